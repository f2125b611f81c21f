/*
 * Decides whether a RAR archive is a case for unar and gets its entries from lsar. UnarListing
 * opens the archive and finds its volumes, UnarEntries runs lsar on the path and collects its
 * output, and ParseUnarListing turns that JSON into entries. The number of volumes travels along
 * the whole way, so that a listing made from a different number of parts is refused.
 */
#include "kit/unar_listing.h"

#include <fcntl.h>
#include <jansson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "formats/archive_extract.h"
#include "formats/rar/rar_format.h"
#include "formats/rar/rar_volumes.h"
#include "platform/paths/path_parts.h"
#include "platform/process/process.h"

namespace zb::kit {
namespace {

// Releases the root of the listing. The values looked up inside it are borrowed from the root and
// must not be released or used after it.
struct JsonFree {
  void operator()(json_t* j) const { json_decref(j); }
};

// The listing may give a flag as a number or as a boolean; a missing key counts as not set.
bool Flag(json_t* entry, const char* key) {
  json_t* v = json_object_get(entry, key);
  return v && ((json_is_integer(v) && json_integer_value(v) != 0) || json_is_true(v));
}

// "2011-06-12 12:53:32 +0000"
std::optional<struct timespec> Time(json_t* entry) {
  const char* text = json_string_value(json_object_get(entry, "XADLastModificationDate"));
  struct tm tm {};
  int zone = 0;
  char sign = '+';
  // All eight fields must be read, so a date without a zone gives no time at all.
  if (!text || sscanf(text, "%d-%d-%d %d:%d:%d %c%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                      &tm.tm_sec, &sign, &zone) != 8) {
    return std::nullopt;
  }
  // struct tm counts years from 1900 and months from 0.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // The zone is hours and minutes written as one number: "+0530" is read as 530, which gives 5 *
  // 60 + 30 = 330 minutes or 19800 seconds. Subtracting them turns local time into UTC.
  const long offset = (zone / 100 * 60 + zone % 100) * 60L * (sign == '-' ? -1 : 1);
  return timespec{timegm(&tm) - offset, 0};
}

// A name unar writes as it stands: no empty, "." or ".." part.
bool PlainName(const std::string& name) { return !paths::HasDotPart(name, paths::kHostSeparators, true); }

// `program` in a directory of PATH that is absolute: a relative entry
// ("." or an empty one) would reach into the current directory, where an
// archive may have left a program of that name. Empty when none has it.
std::string OnAbsolutePath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string rest = path && *path ? path : "/usr/bin:/bin";
  // The bound includes rest.size(), so an empty entry after a final colon is still visited, and
  // then skipped like the other relative ones.
  for (size_t start = 0; start <= rest.size();) {
    size_t end = rest.find(':', start);
    if (end == std::string::npos) end = rest.size();
    const std::string dir = rest.substr(start, end - start);
    start = end + 1;
    if (dir.empty() || dir[0] != '/') continue;
    const std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

}  // namespace

bool UnarUnpacks(const ArchiveRange& archive) {
  auto one = [](const ArchiveRange& v) {
    const rar::Archive parsed = rar::ReadArchive(v.fd, v.offset, v.size);
    // A RAR 5 archive and damage are libarchive's to read and to name.
    return parsed.damage.ok() && !rar::LibarchiveReads(parsed);
  };
  // One volume that libarchive cannot decode is enough to send the whole set to unar.
  if (one(archive)) return true;
  for (const ArchiveRange& v : archive.next)
    if (one(v)) return true;
  return false;
}

bool ParseUnarListing(std::string_view json, size_t volumes, std::vector<EntryFacts>& entries, Damage& damage,
                      std::string* comment) {
  entries.clear();
  json_error_t error;
  // JSON_ALLOW_NUL lets a name with a zero byte load, so that it is refused below as an unsafe
  // name and not as an unreadable listing. Strings are therefore copied with their length.
  std::unique_ptr<json_t, JsonFree> root(json_loadb(json.data(), json.size(), JSON_ALLOW_NUL, &error));
  json_t* contents = root ? json_object_get(root.get(), "lsarContents") : nullptr;
  json_t* failure = root ? json_object_get(root.get(), "lsarError") : nullptr;
  json_t* properties = root ? json_object_get(root.get(), "lsarProperties") : nullptr;
  json_t* read = properties ? json_object_get(properties, "XADVolumes") : nullptr;
  // This also catches text that is no JSON, as `contents` is null then. A missing lsarError or the
  // number 0 means success; any other value is a failure.
  if (!json_is_array(contents) || (failure && !(json_is_integer(failure) && json_integer_value(failure) == 0))) {
    damage = Damage::kUnarUnreadable;
    return false;
  }
  // Without XADVolumes the archive counts as a single volume.
  if ((read ? json_array_size(read) : 1) != volumes) {
    damage = Damage::kUnarVolumes;
    return false;
  }
  json_t* said = properties ? json_object_get(properties, "XADComment") : nullptr;
  // An archive without a comment leaves the caller's string untouched.
  if (comment && json_is_string(said)) comment->assign(json_string_value(said), json_string_length(said));
  // A return with false from this loop leaves the entries read so far in `entries`, so callers
  // must go by the result.
  for (size_t i = 0; i < json_array_size(contents); ++i) {
    json_t* e = json_array_get(contents, i);
    json_t* name = json_object_get(e, "XADFileName");
    if (!json_is_string(name)) {
      damage = Damage::kNoName;
      return false;
    }
    // Resource forks of Mac files: unar leaves them out (-k skip).
    if (Flag(e, "XADIsResourceFork")) continue;
    const std::string text(json_string_value(name), json_string_length(name));
    if (text.find('\0') != std::string::npos || !PlainName(text)) {
      damage = {Damage::kUnsafeName, Printable(text)};
      return false;
    }
    // The directory flag is tested first and wins over the link flags; hard links count as links
    // too.
    const EntryFacts::Kind kind = Flag(e, "XADIsDirectory")                               ? EntryFacts::kDirectory
                                  : Flag(e, "XADIsLink") || Flag(e, "XADIsHardLink")      ? EntryFacts::kLink
                                                                                          : EntryFacts::kFile;
    EntryFacts f = NamedEntry(text, kind);
    json_t* size = json_object_get(e, "XADFileSize");
    // A missing, zero or negative size leaves the value that NamedEntry set.
    if (json_is_integer(size) && json_integer_value(size) > 0) f.size = static_cast<uint64_t>(json_integer_value(size));
    json_t* mode = json_object_get(e, "XADPosixPermissions");
    // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644.
    if (json_is_integer(mode)) f.mode = static_cast<mode_t>(json_integer_value(mode) & 07777);
    f.mtime = Time(e);
    f.encrypted = Flag(e, "XADIsEncrypted");
    entries.push_back(std::move(f));
  }
  return true;
}

bool UnarEntries(const std::string& path, size_t volumes, std::vector<EntryFacts>& entries, Damage& damage,
                 std::string* comment) {
  // The listing into an unnamed temporary file: it can be larger than a
  // pipe holds while lsar runs.
  const char* dir = std::getenv("TMPDIR");
  int out = open(dir && *dir ? dir : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // A second try in /tmp, for a TMPDIR that is missing or whose file system has no O_TMPFILE.
  if (out < 0) out = open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (out < 0 || in < 0) {
    if (out >= 0) close(out);
    if (in >= 0) close(in);
    damage = SystemDamage(std::strerror(errno));
    return false;
  }
  process::Child child;
  // "--" ends the options, so that a path beginning with "-" is still taken as a file.
  child.argv = {OnAbsolutePath("lsar"), "-j", "--", path};
  if (child.argv[0].empty()) child.argv[0] = "/usr/bin/lsar";
  child.stdinFd = in;
  child.stdoutFd = out;
  child.notStarted = "lsar fehlt (Debian-Paket unar)\n";
  const process::Ended ended = process::Run(child);
  close(in);
  std::string json;
  char buffer[65536];
  ssize_t n;
  off_t at = 0;
  // Reads from an offset of its own: the child's writing has moved the file position they share,
  // and a plain read would start at the end.
  while ((n = pread(out, buffer, sizeof buffer, at)) > 0) {
    json.append(buffer, static_cast<size_t>(n));
    at += n;
  }
  close(out);
  // After the loop, n is 0 at the end of the file and negative on a read error; a listing cut
  // short must not be parsed.
  if (ended.status != 0 || n < 0) {
    damage = Damage::kUnarUnreadable;
    return false;
  }
  return ParseUnarListing(json, volumes, entries, damage, comment);
}

bool UnarListing(const std::string& path, std::vector<EntryFacts>& entries, Damage& damage) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    damage = {Damage::kFileUnreadable};
    damage.detail = std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  ArchiveRange range{fd, 0, static_cast<uint64_t>(st.st_size)};
  rar::VolumeSet volumes;
  // The order matters: the parts after the first are counted in range.next once Open has run, so a
  // set of three gives 1 + 2 = 3.
  const bool ok = volumes.Open(path, range, damage) && UnarEntries(path, 1 + range.next.size(), entries, damage);
  close(fd);
  return ok;
}

}  // namespace zb::kit
