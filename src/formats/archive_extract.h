// Extracting ZIP, LHA and RAR archives (read by ArchiveReader over
// libarchive) and archives that a decoder of the kit's own reads
// (EntrySource: ARJ) with the kit's own safety rules, for the packer
// adapters (kitx, arjx) and the self-extractor; a test of every checksum,
// a plain listing, and the look before an extraction that tells the
// program what it would meet. Every entry is placed by TargetTree, so the
// check and the extraction cannot disagree.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/archive_reader.h"
#include "formats/damage.h"
#include "formats/target_tree.h"
#include "formats/work_progress.h"

namespace zb::kit {

// Exit statuses: all done, some entries left out, an error; and nothing
// done because a ZIP entry uses a method only unzip decodes.
inline constexpr int kExtractOk = 0, kExtractPartly = 1, kExtractFailed = 2, kExtractOldMethod = 3;
// A RAR archive that another decoder unpacks says so with the same status.
inline constexpr int kExtractOtherDecoder = kExtractOldMethod;

// What the extractor asks before it replaces an existing file (its path
// below the target, which may differ from the entry's in letter case):
// true = replace.
using OverwriteQuestion = std::function<bool(const std::string& name)>;

struct ExtractOptions {
  // False: every file straight into the target, without the archive's
  // directories (which are not made).
  bool keepPaths = true;
  // True: all data is read and every checksum tested before anything is
  // written, so a damaged archive leaves the target as it was. False: each
  // byte is read once, and each file appears only when its data is right.
  bool testFirst = false;
  // True (ExtractEntries): each byte is read once, and a run that stops
  // (damaged data, a failing write) takes back all it placed: its files go,
  // the files they replaced come back, the directories it made go; the
  // notes of the entries wait until the end. So a damaged archive leaves
  // the target as it was, as with `testFirst`, at the cost of one reading.
  bool undoOnStop = false;
  // Asked before an existing file is replaced; empty: replaced.
  OverwriteQuestion ask;
  // The formats the archive may be (ArchiveFormats).
  unsigned formats = kAnyFormat;
  // Asked once, before anything is written, for the password of an
  // archive whose entries libarchive decrypts (ZIP); empty: none given.
  // Without it an encrypted archive is refused.
  std::function<std::string()> password;
  // Told, as the data goes, the entry at hand and the bytes done of all the
  // files' bytes (ExtractEntries with `testFirst`: twice those, tested and
  // then written).
  WorkProgress progress;
};

// What an extraction has to say, as a code with its facts (names already
// shown with control characters as "?"); the kit words it.
struct ExtractNote {
  enum Code {
    kPlaced,             // `name` written
    kNotReplaced,        // `name` kept, as asked
    kInTheWay,           // `name` left out: its way meets `meets` at `where` (`detail`: the error)
    kNoFileOrDirectory,  // `name` left out: a link or special file
    kFailed,             // `name`: `detail` (the system's reason)
    kAborted,            // the archive's data is damaged (`damage`); the run stops
    kTargetFailed,       // the target directory `name`: `detail`
    kNothingExtracted,   // the archive's `damage` (in entry `name` when given): nothing extracted
    kDamaged,            // the archive's `damage`, met after some entries
    kNotInArchive,       // `name`, which the packer made, is none of the archive's entries: left out
    kNotMade,            // `name`, an entry of the archive, was not made by the packer
  };
  Code code = kPlaced;
  std::string name;
  std::string detail;
  TargetTree::Meets meets = TargetTree::Meets::kNothing;
  std::string where;
  Damage damage;
};
using ExtractNotes = std::function<void(const ExtractNote&)>;

// Extracts the archive into the directory `target`. Every header is read
// before anything is written: an encrypted or damaged archive, or a name
// that leaves the target, refuses the whole archive. Every directory and
// file is made beneath the target, never through a link (an entry whose
// way meets one is named and left out), and link entries are named and
// left out. Each file is written under a temporary name and renamed when
// its data is complete and right, so damage leaves no half file behind
// (and stops the run). `say` gets a note per entry written and per problem.
int ExtractArchive(const ArchiveRange& archive, const std::string& target, const ExtractOptions& options,
                   const ExtractNotes& say);

// An entry of an archive that a decoder of the kit's own reads (not
// libarchive): what the extractor needs to place it.
struct SourceEntry {
  enum class Kind { kFile, kDirectory, kOther };  // kOther: left out, named
  std::string name;  // "/" between the parts, as stored; checked like every name
  Kind kind = Kind::kFile;
  uint64_t size = 0;
  std::optional<int64_t> mtime;  // seconds since 1970
  uint32_t perm = 0;             // permission bits; 0: none stored
};

// Decoded data in order; false stops the entry (the writer failed).
using DataWriter = std::function<bool(const void* data, size_t size)>;

// The entries and data of such an archive.
class EntrySource {
 public:
  virtual ~EntrySource() = default;
  // Every entry, all headers read and checked; false with `damage` set when
  // the archive cannot be read completely.
  virtual bool Entries(std::vector<SourceEntry>& entries, Damage& damage) = 0;
  // Hands the data of file entry `index` to `write`, its checksum tested at
  // the end; false on damage (with `damage` set) or when `write` failed.
  virtual bool Data(size_t index, const DataWriter& write, Damage& damage) = 0;
};

// ExtractArchive, TestArchive and ListArchive for such a source, with the
// same rules and messages.
int ExtractEntries(EntrySource& source, const std::string& target, const ExtractOptions& options,
                   const ExtractNotes& say);
bool TestEntries(EntrySource& source, size_t& entries, Damage& damage);
// A source's entries one by one to `row`; false with `damage` set (and no
// entry given) when its headers cannot be read.
using ListingRow = std::function<void(const EntryFacts&)>;
bool ReadListing(EntrySource& source, const ListingRow& row, Damage& damage);
// A source's entries as the look before an extraction takes them.
std::vector<EntryFacts> FactsOf(const std::vector<SourceEntry>& entries);

// Where each file and directory a packer made goes: its path below the
// private directory ("/" between the parts) and its parts below the target.
using PlacedNames = std::map<std::string, std::vector<std::string>>;

// Puts what an external packer extracted into the private directory `from`
// (on the target's file system, see MakePrivateDirectory) into `target`
// with the same rules: beneath the target, never through a link, files
// replaced only as `options.ask` says; links and special files the packer
// made are named and left out. With `names`, each goes where `names` says,
// what it does not name is left out and what it names but the packer did
// not make is named; without, each goes under the name the packer gave.
// `from` is removed afterwards, whatever happened. `say` gets a note per
// file placed and per problem.
int MoveExtracted(const std::string& from, const std::string& target, const ExtractOptions& options,
                  const ExtractNotes& say, const PlacedNames* names = nullptr);
// A new private directory (mode 700) in `target` for an external packer,
// owned by the process `owner` (the adapter that removes it); empty with
// `error` set when it cannot be made. Those left there by runs that were
// killed outright go first.
std::string MakePrivateDirectory(const std::string& target, pid_t owner, std::string& error);

// Every header (and with `readData` all data) of the archive: false with
// `damage` set when it is not sound, encrypted, or (unless `unsafeNames`)
// holds a name that leaves the target. With `decryptable` (and without
// `readData`) encrypted entries that libarchive decrypts with the password
// are taken.
bool ScanArchive(const ArchiveRange& archive, unsigned formats, bool readData, bool unsafeNames,
                 std::vector<EntryFacts>& entries, Damage& damage, bool decryptable = false);

// Reads every header and all data, testing every checksum. False with
// `damage` set on damage, on an unsafe name and on a format other than ZIP,
// LHA and RAR; `entries` is the number of entries.
bool TestArchive(const ArchiveRange& archive, size_t& entries, Damage& damage);

// The entries of `archive` one by one to `row` (for a listing: kit/
// archive_listing.h), then its comment. kUnopened: it is none of `formats`
// or unreadable (nothing given to `row`); kBroken: damage after the entries
// given. `damage` says what the reader found.
enum class ListingRead { kUnopened, kComplete, kBroken };
ListingRead ReadListing(const ArchiveRange& archive, unsigned formats, const ListingRow& row, std::string& comment,
                        Damage& damage);

// A stored name for a line of a listing or a message: control characters
// (a line break would break the table) shown as "?", everything else as it
// is.
std::string Printable(const std::string& name);

// The look before an extraction into `target` (which need not exist yet),
// as records of one tag byte, a text and NUL for the program (kitentries):
//   F name, D name, L name   a file, directory or link entry
//   X name                   an entry that would land outside the target
//   R path                   a file in the target the extraction replaces
//   W name NUL path          an entry whose way (or name) meets a link
//   B name NUL path          an entry whose place a file, directory or
//                            device takes (the extraction leaves it out)
// False with `damage` set when the archive cannot be read completely (or
// the target cannot be looked at: kSystemError).
bool LookBeforeExtraction(const ArchiveRange& archive, unsigned formats, const std::string& target, std::string& records,
                          Damage& damage);
// The same records for entries another reader gave (ARJ, ARC).
bool LookAt(const std::vector<EntryFacts>& entries, const std::string& target, std::string& records,
            Damage& damage);

}  // namespace zb::kit
