#include "formats/archive_entries.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

namespace zb::kit {

namespace {

// Bytes at an offset of the archive: false when they are not all there.
using ReadAt = std::function<bool(uint64_t offset, void* buffer, size_t size)>;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// ARJ: a main header, then one header per entry, each followed by its data.
// A header: 60h EAh, the size of the basic header (0 ends the archive), the
// basic header (its first byte the size of its fixed part; the name, ended
// by NUL, follows that part; the stored size at offset 12), four bytes of
// CRC, then extended headers (a size, 0 ends them, the header, its CRC).
bool ReadArj(const ReadAt& at, uint64_t size, std::vector<std::string>& names, std::vector<std::string>& links,
             std::string& error) {
  uint64_t pos = 0;
  // A self-extractor has its stub first: the first header id with a sane size.
  uint8_t id[4];
  for (;; ++pos) {
    if (pos + 4 > size || pos > 1'000'000) {
      error = "kein ARJ-Archiv";
      return false;
    }
    if (!at(pos, id, 4)) break;
    if (id[0] == 0x60 && id[1] == 0xEA && U16(id + 2) > 0 && U16(id + 2) <= 2600) break;
  }
  for (bool main = true;; main = false) {
    if (!at(pos, id, 4) || id[0] != 0x60 || id[1] != 0xEA) {
      error = "ARJ-Archiv beschädigt";
      return false;
    }
    const uint16_t basic = U16(id + 2);
    if (basic == 0) return true;  // the end
    if (basic > 2600) {
      error = "ARJ-Archiv beschädigt";
      return false;
    }
    std::vector<uint8_t> header(basic);
    if (!at(pos + 4, header.data(), basic) || header[0] > basic || header[0] < 30) {
      error = "ARJ-Archiv beschädigt";
      return false;
    }
    pos += 4 + basic + 4;
    for (;;) {
      uint8_t ext[2];
      if (!at(pos, ext, 2)) {
        error = "ARJ-Archiv beschädigt";
        return false;
      }
      pos += 2;
      if (U16(ext) == 0) break;
      pos += U16(ext) + 4u;
    }
    if (main) continue;
    const uint8_t* name = header.data() + header[0];
    const size_t room = basic - header[0];
    std::string entry(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), room));
    // A Unix special file (type 6: links, devices, pipes), or a Unix mode
    // (host 2 Unix, 8 NeXT) that says link.
    const bool unixHost = header[3] == 2 || header[3] == 8;
    if (header[6] == 6 || (unixHost && (U16(header.data() + 26) & 0xF000) == 0xA000)) {
      links.push_back(std::move(entry));
    } else {
      names.push_back(std::move(entry));
    }
    pos += U32(header.data() + 12);
  }
}

// ARC: entries of 1Ah, a method (0 ends the archive), a name of 13 bytes
// ended by NUL, the stored size, date, time, CRC and (but for method 1) the
// original size, then the data.
bool ReadArc(const ReadAt& at, uint64_t size, std::vector<std::string>& names, std::vector<std::string>&,
             std::string& error) {
  uint64_t pos = 0;
  for (;;) {
    uint8_t head[29];
    if (!at(pos, head, 2) || head[0] != 0x1A) {
      // Some writers end without the closing mark.
      if (pos == size && !names.empty()) return true;
      error = names.empty() ? "kein ARC-Archiv" : "ARC-Archiv beschädigt";
      return false;
    }
    if (head[1] == 0) return true;
    const size_t length = head[1] == 1 ? 25 : 29;
    if (!at(pos, head, length)) {
      error = "ARC-Archiv beschädigt";
      return false;
    }
    names.emplace_back(reinterpret_cast<const char*>(head + 2), strnlen(reinterpret_cast<const char*>(head + 2), 13));
    pos += length + U32(head + 15);
  }
}

using Reader = bool (*)(const ReadAt&, uint64_t, std::vector<std::string>&, std::vector<std::string>&, std::string&);

bool FromBytes(std::string_view bytes, Reader reader, std::vector<std::string>& names, std::vector<std::string>& links,
               std::string& error) {
  const ReadAt at = [bytes](uint64_t offset, void* buffer, size_t size) {
    if (offset > bytes.size() || bytes.size() - offset < size) return false;
    memcpy(buffer, bytes.data() + offset, size);
    return true;
  };
  return reader(at, bytes.size(), names, links, error);
}

struct ArchiveFree {
  void operator()(struct archive* a) const { archive_read_free(a); }
};

// ZIP, LHA and RAR through libarchive.
bool ReadWithLibarchive(const std::string& path, std::vector<std::string>& names, std::vector<std::string>& links,
                        std::string& error) {
  std::unique_ptr<struct archive, ArchiveFree> a(archive_read_new());
  archive_read_support_format_zip(a.get());
  archive_read_support_format_lha(a.get());
  archive_read_support_format_rar(a.get());
  archive_read_support_format_rar5(a.get());
  if (archive_read_open_filename(a.get(), path.c_str(), 65536) != ARCHIVE_OK) {
    const char* e = archive_error_string(a.get());
    error = e ? e : "kein bekanntes Archiv";
    return false;
  }
  struct archive_entry* entry = nullptr;
  for (;;) {
    int rc = archive_read_next_header(a.get(), &entry);
    if (rc == ARCHIVE_EOF) return true;
    if (rc < ARCHIVE_WARN) {
      const char* e = archive_error_string(a.get());
      error = e ? e : "Archiv beschädigt";
      return false;
    }
    const char* name = archive_entry_pathname(entry);
    // Symbolic and hard links alike: the packer would make them.
    const bool link = archive_entry_filetype(entry) == AE_IFLNK || archive_entry_symlink(entry) != nullptr ||
                      archive_entry_hardlink(entry) != nullptr;
    (link ? links : names).emplace_back(name ? name : "");
  }
}

}  // namespace

bool ArjEntries(std::string_view bytes, std::vector<std::string>& names, std::string& error) {
  std::vector<std::string> links;
  return FromBytes(bytes, ReadArj, names, links, error);
}

bool ArcEntries(std::string_view bytes, std::vector<std::string>& names, std::string& error) {
  std::vector<std::string> links;
  return FromBytes(bytes, ReadArc, names, links, error);
}

bool ReadArchiveEntries(const std::string& path, std::vector<std::string>& names, std::string& error) {
  std::vector<std::string> links;
  return ReadArchiveEntries(path, names, links, error);
}

bool ReadArchiveEntries(const std::string& path, std::vector<std::string>& names, std::vector<std::string>& links,
                        std::string& error) {
  names.clear();
  links.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "nicht lesbar: " + std::string(strerror(errno));
    return false;
  }
  const off_t end = lseek(fd, 0, SEEK_END);
  const ReadAt at = [fd](uint64_t offset, void* buffer, size_t size) {
    return pread(fd, buffer, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
  };
  uint8_t magic[2] = {};
  at(0, magic, 2);
  bool ok = false;
  if (magic[0] == 0x1A) {
    ok = ReadArc(at, end < 0 ? 0 : static_cast<uint64_t>(end), names, links, error);
  } else {
    // An ARJ archive, or a self-extractor whose stub comes first; what is
    // none goes to libarchive.
    std::string arjError;
    ok = ReadArj(at, end < 0 ? 0 : static_cast<uint64_t>(end), names, links, arjError);
    if (!ok) {
      names.clear();
      links.clear();
      ok = ReadWithLibarchive(path, names, links, error);
      if (!ok && magic[0] == 0x60 && magic[1] == 0xEA) error = arjError;
    }
  }
  close(fd);
  return ok;
}

}  // namespace zb::kit
