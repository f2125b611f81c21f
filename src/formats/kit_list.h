// What a whole-directory pack stores: the entries of the directory it runs
// in, walked once, each sorted into "to store" or "left out" with the reason.
// The packer adapters of the kit and the kit's own writers all take their
// names from here, so every packer packs the same files and names the same
// leftovers.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zb::kit {

enum class ListMode {
  kFlat,  // the regular files of the directory itself
  kTree,  // every directory and regular file below it
};

// Why an entry is not stored.
enum class LeftOutReason {
  kLinkOutside,   // a link to a file outside every bound drive
  kLinkToDir,     // a link to a directory (never followed)
  kLinkDangling,  // a link whose target does not exist
  kSpecial,       // neither a regular file nor a directory (pipe, device, socket)
  kUnreadable,    // a directory that cannot be read or searched
  kUnreadableFile,  // a file that cannot be read
  kArjVolumes,    // a dot name at the top of arj volumes, which arj cannot unpack
  kDiskette,      // drive A:'s folder, its image or a backup set's image
  kNotFound,      // a named entry that does not exist
};

// What the walk saw of an entry (for a link: of the file it leads to), so
// that a writer can check it reads that very file, and after an external
// packer ran each stored entry can be checked to be still that one: device
// and inode, for a file its size and its times of change, for a directory
// its inode change time (a directory renamed away and back, or an entry
// made or removed in it, changes that). The inode change time is the
// kernel's own, which no program can set back: a file rewritten with its
// size and modification time restored is not what was listed, nor is a
// new file that took a removed one's inode, nor one moved away and back.
// The directory that holds the archive and the temporary directory get no
// time (the packers and the kit make their temporary files there): their
// change time is 0.
struct FileStamp {
  bool set = false;
  uint64_t dev = 0, ino = 0;
  int64_t size = 0, mtimeNs = 0, ctimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of `st`; a directory's size and modification time are left
// out.
FileStamp StampOf(const struct stat& st);
// Whether `now` is what the stamp `seen` says (a directory's change time
// compared where `seen` has one).
bool StillMatches(const FileStamp& seen, const struct stat& now);

struct ListEntry {
  std::string path;  // relative to the directory packed, no "./"; directories end in "/"
  bool directory = false;
  bool link = false;  // a link to a file inside the bound drives
  FileStamp stamp;    // as the walk found it
};

struct LeftOut {
  std::string path;  // as in ListEntry
  LeftOutReason reason;
};

struct ListResult {
  std::vector<ListEntry> entries;  // sorted bytewise by path
  std::vector<LeftOut> leftOut;    // sorted bytewise by path
  bool unreadable = false;         // the directory itself cannot be read
};

// Walks the host directory `dir`. `archive` (a path as the packer gets it,
// relative to `dir` or absolute) is left out silently when it exists.
// `driveRoots` are the host directories of the bound drives: a link counts
// as a file when its real target lies inside one of them. The files of a
// large directory are looked at on up to `threads` threads.
ListResult ListDirectory(const std::string& dir, ListMode mode, const std::string& archive,
                         const std::vector<std::string>& driveRoots, size_t threads = 1);

// The named entries `names` (relative to the current directory, or
// absolute), sorted the same way by the same rules, without going into a
// directory: a pack of marked files. A name given twice is listed once.
ListResult ListNames(const std::vector<std::string>& names, const std::string& archive,
                     const std::vector<std::string>& driveRoots);

// Drive A:'s own files, which a pack of a tree around them must not take
// (a backup would swallow the other sets and grow by its own volumes): A:'s
// folder `folder` with all it holds, when it lies below `dir`; A:'s image
// `image` and the sets' images beside it (NAME-N.IMG). Those entries of
// `list` (walked in `dir`) move to its left-out ones, the folder named
// once. Empty paths stand for nothing.
void LeaveOutDiskette(ListResult& list, const std::string& dir, const std::string& folder,
                      const std::string& image);

// A name shown on one line: bytes below 20h become ^@..^_, DEL becomes ^?.
std::string OneLine(std::string_view name);

}  // namespace zb::kit
