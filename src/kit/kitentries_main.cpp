// kitentries: what an extraction would meet, for the program to look at
// before it extracts.
//
//   kitentries FORMAT ARCHIVE TARGET
//       reads ARCHIVE as FORMAT (ARJ, ARC, ZIP, LHA, RAR, or TAR, CPIO,
//       7Z, CAB, ISO, which are only read: the format of
//       the packer that extracts it) with the reader the extraction uses,
//       and writes to standard output one record per entry and per thing
//       in TARGET it would meet (which need not exist yet): a tag byte, a
//       text and a NUL byte (F file, D directory, L link, X outside the
//       target, R a file replaced, W an entry whose way meets a link, followed by that place as one more text; B the same for an
//       entry whose place something else takes). Exit status 0; 2 when
//       the archive cannot be read completely: the reason on standard
//       error, and as the record E on standard output. A later volume of
//       an ARJ set that is not there gives the record V with its name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <string>
#include <vector>

#include "formats/archive_entries.h"
#include "formats/archive_extract.h"
#include "kit/arj_source.h"
#include "formats/rar/rar_volumes.h"
#include "kit/messages.h"
#include "kit/unar_listing.h"
#include "platform/io/write_all.h"

namespace {

using namespace zb::kit;

// An ARJ archive as arjx reads it (every header, every CRC); a set of
// volumes, which arj unpacks, volume by volume.
bool ReadArj(const std::string& path, std::vector<EntryFacts>& facts, Damage& damage, std::string& missing) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    damage = Damage::kFileUnreadable;
    damage.detail = std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  ArjSource source({fd, 0, static_cast<uint64_t>(st.st_size)});
  const zb::arj::Status status = source.Read();
  bool ok = false;
  if (status != zb::arj::Status::kOk) {
    damage = zb::arj::DamageOf(status);
  } else if (source.archive().main.multiVolume()) {
    ok = ReadArchiveEntries(path, EntryFormat::kArj, facts, damage, &missing);
  } else {
    std::vector<SourceEntry> entries;
    ok = source.Entries(entries, damage);
    if (ok) facts = FactsOf(entries);
  }
  close(fd);
  return ok;
}

// A RAR archive, every volume of a set, as the extraction reads it: by
// libarchive, or where it cannot decode the archive as unar's lister
// names what unar unpacks.
bool ReadRar(const std::string& path, std::vector<EntryFacts>& facts, Damage& damage) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) close(fd);
    return ReadArchiveEntries(path, EntryFormat::kRar, facts, damage);
  }
  ArchiveRange range{fd, 0, static_cast<uint64_t>(st.st_size)};
  zb::kit::rar::VolumeSet volumes;
  bool ok;
  if (!volumes.Open(path, range, damage)) {
    ok = false;
  } else if (!UnarUnpacks(range)) {
    ok = ReadArchiveEntries(path, EntryFormat::kRar, facts, damage);
  } else {
    ok = UnarEntries(path, 1 + range.next.size(), facts, damage);
    for (const EntryFacts& f : facts) {
      if (ok && f.encrypted) {
        damage = Damage::kEncrypted;
        ok = false;
      }
    }
  }
  close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  EntryFormat format;
  if (argc != 4 || !EntryFormatNamed(argv[1], format)) {
    zb::io::SayError("Aufruf: kitentries FORMAT ARCHIV ZIEL\n");
    return 2;
  }
  std::vector<EntryFacts> entries;
  Damage damage;
  std::string records;
  // The line above it in the window names the archive in its DOS form.
  std::string missing;
  const bool read = format == EntryFormat::kArj   ? ReadArj(argv[2], entries, damage, missing)
                    : format == EntryFormat::kRar ? ReadRar(argv[2], entries, damage)
                                                  : ReadArchiveEntries(argv[2], format, entries, damage);
  if (!read || !LookAt(entries, argv[3], records, damage)) {
    const std::string error = DamageText(damage);
    zb::io::WriteAll(STDOUT_FILENO, "E" + error + std::string(1, '\0'));
    zb::io::SayError("kitentries: Inhalt nicht lesbar (" + error + ")\n");
    return 2;
  }
  // A volume on another diskette: read when arj asks for it.
  if (!missing.empty()) records += "V" + missing + std::string(1, '\0');
  return zb::io::WriteAll(STDOUT_FILENO, records) ? 0 : 2;
}
