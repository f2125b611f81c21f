#include "formats/archive_entries.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "formats/arc/arc_headers.h"
#include "formats/arj/arj_headers.h"
#include "formats/header_reader.h"

namespace zb::kit {

namespace {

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
