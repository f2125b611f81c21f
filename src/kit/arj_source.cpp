#include "kit/arj_source.h"

#include <unistd.h>

#include <cerrno>

#include "platform/codepage/cp437.h"

namespace zb::kit {

ArjSource::ArjSource(const ArchiveRange& range) : range_(range) {
  at_ = [r = range_](uint64_t offset, void* buffer, size_t size) {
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

std::string ArjProblem(arj::Status status) {
  switch (status) {
    case arj::Status::kOk: return "ist in Ordnung";
    case arj::Status::kNotArj: return "ist kein ARJ-Archiv";
    case arj::Status::kTruncated: return "ist beschädigt: es endet mitten in einem Eintrag";
    case arj::Status::kBadHeader: return "ist beschädigt: ein Kopf passt nicht";
    case arj::Status::kHeaderCrc: return "ist beschädigt: Prüfsumme eines Kopfes falsch";
    case arj::Status::kNoEnd: return "ist beschädigt: das Ende fehlt";
    case arj::Status::kUnsupportedMethod: return "packt mit einer unbekannten Methode";
    case arj::Status::kGarbled: return "ist verschlüsselt";
    case arj::Status::kVolumePiece: return "ist Teil eines mehrteiligen Archivs";
    case arj::Status::kBadData: return "ist beschädigt: Daten nicht lesbar";
    case arj::Status::kDataCrc: return "ist beschädigt: Prüfsumme falsch";
    case arj::Status::kReadFailed: return "kann nicht gelesen werden";
    case arj::Status::kSinkFailed: return "kann nicht geschrieben werden";
  }
  return "ist beschädigt";
}

bool LooksLikeArj(const ArchiveRange& range) {
  unsigned char id[2];
  return range.size >= 2 && pread(range.fd, id, 2, static_cast<off_t>(range.offset)) == 2 && id[0] == 0x60 &&
         id[1] == 0xEA;
}

arj::Status ArjSource::Read() {
  if (!read_) read_ = arj::ReadArchive(at_, range_.size, archive_);
  return *read_;
}

bool ArjSource::Entries(std::vector<SourceEntry>& entries, std::string& error) {
  entries.clear();
  const arj::Status s = Read();
  if (s != arj::Status::kOk) {
    error = ArjProblem(s);
    return false;
  }
  if (archive_.main.multiVolume()) {
    error = ArjProblem(arj::Status::kVolumePiece);
    return false;
  }
  for (const arj::Entry& e : archive_.entries) {
    SourceEntry out;
    // DOS names: CP437, and "\" between the parts unless the packer turned
    // them into "/".
    out.name = e.unixHost() ? e.name : codepage::Utf8FromCp437(e.name);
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
        error = ArjProblem(arj::Status::kGarbled) + " (" + out.name + ")";
        return false;
      }
      if (e.method > 4) {
        error = ArjProblem(arj::Status::kUnsupportedMethod) + " " + std::to_string(e.method) + " (" + out.name + ")";
        return false;
      }
    }
    out.size = e.originalSize;
    if (auto t = arj::TimeOf(e, e.modified)) out.mtime = *t;
    if (auto mode = e.unixMode()) {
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

bool ArjSource::Data(size_t index, const DataWriter& write, std::string& error) {
  bool writeFailed = false;
  const arj::Status s = arj::Decode(at_, archive_.entries.at(index), [&](const uint8_t* data, size_t size) {
    if (write(data, size)) return true;
    writeFailed = true;
    return false;
  });
  if (s == arj::Status::kOk) return true;
  if (!writeFailed) error = ArjProblem(s);
  return false;
}

}  // namespace zb::kit
