#include "formats/rar/rar_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>

#include "formats/listed_file.h"
#include "formats/rar/rar_format.h"
#include "formats/temp_output.h"
#include "platform/io/write_all.h"
#include "platform/paths/path_parts.h"

namespace zb::kit {
namespace {

constexpr size_t kBufferSize = 1 << 20;

// A name as the host gives it, checked and stat'ed.
struct Source {
  std::string name;  // without a trailing "/"
  struct stat st {};
};

bool UnsafeName(const std::string& name) {
  return name.empty() || name[0] == '/' || paths::HasDotPart(name, paths::kHostSeparators, true);
}

// The sources to pack, in the order given; what cannot be packed is named
// to `say` and sets `status` to kRarLeftOut.
std::vector<Source> CollectSources(const std::vector<ListedName>& names, const struct stat* archive,
                                   const RarNotes& say, int& status) {
  std::vector<Source> sources;
  std::set<std::string> seen;
  for (const ListedName& listed : names) {
    std::string name = listed.name;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    while (name.rfind("./", 0) == 0) name.erase(0, 2);
    Source s{name};
    std::optional<RarNote::Code> why;
    if (UnsafeName(name)) {
      why = RarNote::kOutside;
    } else if (name.find('\\') != std::string::npos) {
      why = RarNote::kBackslash;
    } else if (!StatListed(name, s.st)) {
      why = ChangedSinceListed(errno) ? RarNote::kChanged : RarNote::kNotFound;
    } else if (listed.seen.set && !StillMatches(listed.seen, s.st)) {
      // A file swapped for another since the lister saw it, or rewritten,
      // is not read.
      why = RarNote::kChanged;
    } else if (!S_ISREG(s.st.st_mode) && !S_ISDIR(s.st.st_mode)) {
      why = RarNote::kSpecial;
    }
    if (why) {
      say({*why, name, "", false});
      status = kRarLeftOut;
      continue;
    }
    if (archive && s.st.st_dev == archive->st_dev && s.st.st_ino == archive->st_ino) continue;
    if (seen.insert(name).second) sources.push_back(std::move(s));
  }
  return sources;
}

// Copies `size` bytes at `offset` of `in` to the end of `out`.
bool CopyRange(int in, uint64_t offset, uint64_t size, int out, std::vector<char>& buffer) {
  while (size > 0) {
    size_t want = size < buffer.size() ? static_cast<size_t>(size) : buffer.size();
    ssize_t n = pread(in, buffer.data(), want, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !io::WriteAll(out, buffer.data(), static_cast<size_t>(n))) return false;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<uint64_t>(n);
  }
  return true;
}

uint32_t DosAttributes(const Source& s) {
  size_t slash = s.name.rfind('/');
  bool hidden = s.name[slash == std::string::npos ? 0 : slash + 1] == '.';
  uint32_t attr = S_ISDIR(s.st.st_mode) ? rar::kAttrDirectory : rar::kAttrArchive;
  if (!(s.st.st_mode & S_IWUSR)) attr |= rar::kAttrReadOnly;
  if (hidden) attr |= rar::kAttrHidden;
  return attr;
}

// The bytes of all sources stored so far, told to `report` now and then.
struct Work {
  const WorkProgress& report;
  uint64_t done = 0, total = 0;
};

// Stores one source at the end of `out`. A file that cannot be read, or
// that changes size while it is read, is taken out again and named.
bool StoreSource(const Source& s, int out, std::vector<char>& buffer, const RarNotes& say, int& status,
                 bool& ioError, Work& work) {
  rar::Entry entry;
  entry.name = s.name;
  entry.directory = S_ISDIR(s.st.st_mode);
  rar::SetTime(entry, s.st.st_mtim.tv_sec, static_cast<uint32_t>(s.st.st_mtim.tv_nsec));
  entry.attributes = DosAttributes(s);
  entry.size = entry.directory ? 0 : static_cast<uint64_t>(s.st.st_size);
  off_t start = lseek(out, 0, SEEK_CUR);
  std::string header = rar::FileHeader(entry);
  if (start < 0 || !io::WriteAll(out, header.data(), header.size())) {
    ioError = true;
    return false;
  }
  if (entry.directory) return true;
  // The file seen when the names were collected, reached the same way: one
  // swapped, or moved behind a link, meanwhile is not read.
  const FileStamp listed = StampOf(s.st);
  int in = OpenListed(s.name, listed);
  std::optional<RarNote> why;
  uint64_t done = 0;
  uint32_t crc = 0;
  if (in < 0) {
    why = ChangedSinceListed(errno) ? RarNote{RarNote::kChanged, s.name, "", false}
                                    : RarNote{RarNote::kUnreadable, s.name, std::strerror(errno), false};
  } else {
    posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    while (done < entry.size) {
      size_t want = entry.size - done < buffer.size() ? static_cast<size_t>(entry.size - done) : buffer.size();
      ssize_t n = read(in, buffer.data(), want);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = RarNote{RarNote::kUnreadable, s.name, std::strerror(errno), false};
        break;
      }
      if (n == 0) break;
      crc = rar::Crc32(crc, buffer.data(), static_cast<size_t>(n));
      if (!io::WriteAll(out, buffer.data(), static_cast<size_t>(n))) {
        ioError = true;
        close(in);
        return false;
      }
      done += static_cast<uint64_t>(n);
      if (work.report) work.report(s.name, work.done + done, work.total);
    }
    work.done += entry.size;
    char extra;
    if (!why && (done != entry.size || read(in, &extra, 1) > 0 || !StillAsSeen(in, listed))) {
      why = RarNote{RarNote::kChanged, s.name, "", false};
    }
    close(in);
  }
  if (why) {
    say(*why);
    status = kRarLeftOut;
    if (ftruncate(out, start) != 0 || lseek(out, start, SEEK_SET) != start) ioError = true;
    return false;
  }
  entry.crc = crc;
  header = rar::FileHeader(entry);
  if (pwrite(out, header.data(), header.size(), start) != static_cast<ssize_t>(header.size())) {
    ioError = true;
    return false;
  }
  return true;
}

bool IsComment(const rar::Block& b) { return b.type == rar::kServiceBlock && b.name == "CMT"; }

// Writes the archive anew: the kept blocks of `old` (when there is one), the
// comment, then `sources`. `newComment` replaces an earlier comment.
int Rewrite(const std::string& archive, std::optional<int> oldFd, const rar::Archive& old,
            const std::vector<Source>& sources, const std::optional<std::string>& newComment,
            const RarNotes& say, int status, const WorkProgress& working = {}) {
  TempOutput temp(archive);
  if (!temp.ok()) {
    say({RarNote::kArchiveUnwritable, archive, temp.error(), false});
    return kRarFailed;
  }
  const int fd = temp.fd();
  std::vector<char> buffer(kBufferSize);
  bool ok = io::WriteAll(fd, rar::kMarker.data(), rar::kMarker.size());

  std::set<std::string> replaced;
  for (const auto& s : sources) replaced.insert(s.name);
  const rar::Block* main = oldFd ? &old.blocks.front() : nullptr;
  // An old-style comment lives in the archive header; that header is kept as
  // it was when nothing in it has become wrong.
  bool keepMain = main && !newComment &&
                  !(old.mainFlags & (rar::kMainAuthenticity | rar::kMainRecovery));
  if (keepMain) {
    ok = ok && CopyRange(*oldFd, main->offset, main->headerSize, fd, buffer);
  } else {
    if (main && (old.mainFlags & rar::kMainComment) && !newComment) {
      say({RarNote::kOldCommentLost, archive, "", false});
    }
    std::string header = rar::MainHeader();
    ok = ok && io::WriteAll(fd, header.data(), header.size());
  }
  if (newComment) {
    std::string header = rar::CommentHeader(*newComment);
    ok = ok && io::WriteAll(fd, header.data(), header.size()) &&
         io::WriteAll(fd, newComment->data(), newComment->size());
  }
  if (oldFd) {
    // A file block owns the service blocks after it (streams, rights); a
    // replaced file takes them along. Recovery data and authenticity marks
    // would be wrong in the new archive and are dropped.
    bool dropping = false;
    for (size_t i = 1; i < old.blocks.size() && ok; ++i) {
      const rar::Block& b = old.blocks[i];
      if (b.type == rar::kFileBlock) dropping = replaced.count(b.name) > 0;
      bool keep = !dropping && b.type != rar::kEndBlock && b.type != rar::kAuthenticityBlock &&
                  b.type != rar::kRecoveryBlock && !(b.type == rar::kServiceBlock && b.name == "RR") &&
                  !(newComment && IsComment(b));
      if (keep) ok = CopyRange(*oldFd, b.offset, b.end() - b.offset, fd, buffer);
    }
  }
  bool ioError = !ok;
  size_t stored = 0;
  Work work{working};
  for (const auto& s : sources)
    if (!S_ISDIR(s.st.st_mode)) work.total += static_cast<uint64_t>(s.st.st_size);
  for (const auto& s : sources) {
    if (ioError) break;
    if (StoreSource(s, fd, buffer, say, status, ioError, work)) {
      say({RarNote::kStored, s.name, "", S_ISDIR(s.st.st_mode)});
      ++stored;
    }
  }
  std::string end = rar::EndBlock();
  if (ioError || !io::WriteAll(fd, end.data(), end.size())) {
    say({RarNote::kWriteFailed, archive, std::strerror(errno ? errno : EIO), false});
    return kRarFailed;
  }
  if (!oldFd && stored == 0 && !newComment) {
    say({RarNote::kNothingToPack, archive, "", false});
    return kRarLeftOut;
  }
  struct stat st {};
  mode_t mode = oldFd && fstat(*oldFd, &st) == 0 ? st.st_mode & 07777 : TempOutput::NewFileMode(0666);
  std::string error;
  if (!temp.Commit(mode, true, error)) {
    say({RarNote::kWriteFailed, archive, error, false});
    return kRarFailed;
  }
  return status;
}

// Opens and reads an existing archive for an update; false (with the message
// written) when it cannot be updated.
bool OpenForUpdate(const std::string& archive, int& fd, rar::Archive& parsed, const RarNotes& say) {
  fd = open(archive.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    say({RarNote::kArchiveUnreadable, archive, std::strerror(errno), false});
    return false;
  }
  parsed = rar::ReadArchive(fd);
  std::optional<RarNote::Code> why;
  if (!parsed.damage.ok()) why = RarNote::kUnusable;
  else if (parsed.mainFlags & rar::kMainVolume) why = RarNote::kVolume;
  else if (parsed.mainFlags & rar::kMainSolid) why = RarNote::kSolid;
  else if (parsed.mainFlags & rar::kMainLocked) why = RarNote::kLocked;
  else if (parsed.mainFlags & rar::kMainEncrypted) why = RarNote::kEncrypted;
  if (why) {
    say({*why, archive, "", false, parsed.damage});
    close(fd);
    fd = -1;
    return false;
  }
  return true;
}

}  // namespace

int AddToRar(const std::string& archive, const std::vector<ListedName>& names, const RarNotes& say,
             const WorkProgress& working) {
  int status = kRarOk;
  struct stat ast {};
  bool exists = stat(archive.c_str(), &ast) == 0;
  std::vector<Source> sources = CollectSources(names, exists ? &ast : nullptr, say, status);
  if (sources.empty()) {
    say({RarNote::kNothingToPack, archive, "", false});
    return kRarLeftOut;
  }
  rar::Archive old;
  int fd = -1;
  if (exists && !OpenForUpdate(archive, fd, old, say)) return kRarFailed;
  say({exists ? RarNote::kAdding : RarNote::kCreating, archive, "", false});
  int result = Rewrite(archive, exists ? std::optional<int>(fd) : std::nullopt, old, sources, std::nullopt,
                       say, status, working);
  if (fd >= 0) close(fd);
  return result;
}

int SetRarComment(const std::string& archive, const std::string& commentFile, const RarNotes& say) {
  int cfd = open(commentFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (cfd < 0) {
    say({RarNote::kCommentUnreadable, commentFile, std::strerror(errno), false});
    return kRarFailed;
  }
  std::string comment;
  char buf[4096];
  ssize_t n;
  while ((n = read(cfd, buf, sizeof buf)) > 0 && comment.size() < (1u << 20)) comment.append(buf, n);
  close(cfd);
  if (n < 0 || comment.size() >= (1u << 20)) {
    say({RarNote::kCommentUnreadable, commentFile, "", false});
    return kRarFailed;
  }
  struct stat ast {};
  if (stat(archive.c_str(), &ast) != 0) {
    say({RarNote::kArchiveMissing, archive, "", false});
    return kRarFailed;
  }
  rar::Archive old;
  int fd = -1;
  if (!OpenForUpdate(archive, fd, old, say)) return kRarFailed;
  say({RarNote::kCommenting, archive, "", false});
  int result = Rewrite(archive, fd, old, {}, comment, say, kRarOk);
  close(fd);
  return result;
}

}  // namespace zb::kit
