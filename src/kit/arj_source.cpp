/*
 * Serves an ARJ archive to the extractor as a list of entries and, by index, their decoded data.
 * Everything reads through one function that maps archive offsets into the file's range. The
 * headers are parsed once and kept, and both the listing and the decoding work from that copy, so
 * Data needs a successful Read or Entries before it.
 */
#include "kit/arj_source.h"

#include <unistd.h>

#include <cerrno>

#include "platform/codepage/archive_names.h"

namespace zb::kit {

ArjSource::ArjSource(const ArchiveRange& range) : range_(range) {
  at_ = [r = range_](uint64_t offset, void* buffer, size_t size) {
    // The second test subtracts instead of adding, so a huge offset or size cannot wrap. With a
    // range of 100 bytes, offset 90 and size 20, it compares 10 with 20 and refuses.
    if (offset > r.size || r.size - offset < size) return false;
    for (size_t done = 0; done < size;) {
      const ssize_t n = pread(r.fd, static_cast<char*>(buffer) + done, size - done,
                              static_cast<off_t>(r.offset + offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  };
}

bool LooksLikeArj(const ArchiveRange& range) {
  unsigned char id[2];
  return range.size >= 2 && pread(range.fd, id, 2, static_cast<off_t>(range.offset)) == 2 && id[0] == 0x60 &&
         id[1] == 0xEA;
}

arj::Status ArjSource::Read() {
  // A failure is kept as well, so later calls give the same status without reading again.
  if (!read_) read_ = arj::ReadArchive(at_, range_.size, archive_);
  return *read_;
}

bool ArjSource::Entries(std::vector<SourceEntry>& entries, Damage& damage) {
  entries.clear();
  const arj::Status s = Read();
  if (s != arj::Status::kOk) {
    damage = arj::DamageOf(s);
    return false;
  }
  if (archive_.main.multiVolume()) {
    damage = Damage::kArjVolumePiece;
    return false;
  }
  for (const arj::Entry& e : archive_.entries) {
    SourceEntry out;
    // DOS names: CP437 (or the DOS code page set for archives), and "\"
    // between the parts unless the packer turned them into "/".
    out.name = e.unixHost() ? e.name : codepage::Utf8FromArchiveName(e.name);
    // The name is UTF-8 by now, where a backslash byte never occurs inside a longer character, so
    // replacing byte by byte is enough.
    if (!e.pathSlash() && !e.unixHost()) {
      for (char& c : out.name) {
        if (c == '\\') c = '/';
      }
    }
    out.kind = e.fileType == arj::kTypeDirectory                                   ? SourceEntry::Kind::kDirectory
               : e.fileType == arj::kTypeBinary || e.fileType == arj::kTypeText ? SourceEntry::Kind::kFile
                                                                                   : SourceEntry::Kind::kOther;
    if (out.kind == SourceEntry::Kind::kFile) {
      if (e.garbled()) {
        damage = Damage::kEncrypted;
        damage.entry = out.name;
        return false;
      }
      if (e.method > 4) {
        damage = Damage::kArjUnknownMethod;
        damage.entry = out.name;
        damage.number = e.method;
        return false;
      }
    }
    out.size = e.originalSize;
    if (auto t = arj::TimeOf(e, e.modified)) out.mtime = *t;
    if (auto mode = e.unixMode()) {
      // The mask keeps the permission bits and drops the file type, set-user-ID, set-group-ID and
      // sticky bits.
      out.perm = *mode & 0777;
    } else if (out.kind != SourceEntry::Kind::kDirectory) {
      // Read-only is the one DOS attribute a Unix file keeps; a DOS
      // directory gets the default mode (it is always searchable there).
      out.perm = (*e.dosAttributes() & 0x01) ? 0444 : 0666;
    }
    entries.push_back(std::move(out));
  }
  return true;
}

bool ArjSource::Data(size_t index, const DataWriter& write, Damage& damage) {
  bool writeFailed = false;
  // Entries adds one item for each header in the same order, so its index fits here too; at()
  // throws on one beyond the end.
  const arj::Status s = arj::Decode(at_, archive_.entries.at(index), [&](const uint8_t* data, size_t size) {
    if (write(data, size)) return true;
    writeFailed = true;
    return false;
  });
  if (s == arj::Status::kOk) return true;
  // When the writer itself refused the data, `damage` stays untouched, so the archive is not
  // blamed for a failed write.
  if (!writeFailed) damage = arj::DamageOf(s);
  return false;
}

}  // namespace zb::kit
