// The directory an archive is extracted into, open once: every directory
// and file of an extraction is made beneath it and never through a
// symbolic link, whatever the names say, whatever stands in the target,
// whatever changes there while the extraction runs. Each step opens one
// part in the directory before it (openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_SYMLINKS, or openat with O_NOFOLLOW where the kernel lacks
// openat2); a file is written without a name in the directory of its place
// (or, where the file system cannot, under a hidden temporary name) and
// gets its name only when it is complete and right.
//
// The same object answers, without changing anything, what an entry would
// meet: nothing, a file it would replace (in the same or in other letter
// case, as DOS compares names), or a link or file in its way. The check
// before an extraction and the extraction itself ask it alike.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace zb::kit {

class TargetTree {
 public:
  // What an entry meets at its place. `where` is the part of its path
  // (joined by "/") that the answer is about.
  enum class Meets {
    kNothing,      // a new name
    kFile,         // a file it replaces: `where` names that file
    kLink,         // a symbolic link in its way or at its name
    kNotDirectory, // a file where a directory of its path must be
    kDirectory,    // a directory at the name of a file entry
    kOther,        // a device, pipe or socket at its name
    kError,        // the host refused to look (`error`)
  };
  struct Look {
    Meets meets = Meets::kNothing;
    std::string where;
    std::string error;
    bool written = false;  // Commit: the file is in its place
  };

  // The tree at the host directory `root`. With `mustExist` false a missing
  // root counts as an empty one (for the look before an extraction that
  // makes it). Nothing with `error` set when it cannot be opened.
  static std::unique_ptr<TargetTree> Open(const std::string& root, bool mustExist, std::string& error);
  ~TargetTree();
  TargetTree(const TargetTree&) = delete;
  TargetTree& operator=(const TargetTree&) = delete;

  // What the entry with the (checked) `parts` would meet.
  Look Inspect(const std::vector<std::string>& parts, bool directory);

  // Makes the directory `parts` and those above it that are missing.
  Look MakeDirectory(const std::vector<std::string>& parts);

  // A file being written: `fd` is open for writing in the directory of its
  // place, without a name (`temp` empty) where the kernel and the file
  // system allow it, else under the hidden temporary name `temp`.
  struct NewFile {
    int fd = -1;
    int dir = -1;  // the directory's descriptor, owned by the tree
    size_t depth = 0;
    std::string temp, leaf, path;
    std::optional<mode_t> mode;  // the mode it was made with, when final
  };
  // Makes the directories of `parts` as needed and a new file to be written
  // in the last one, with `mode` (less the umask) when it has no name.
  Look CreateFile(const std::vector<std::string>& parts, NewFile& file, mode_t mode = 0600);
  // Gives the file `mode` (less the umask) and `mtime` (when set), closes it
  // and renames it to its place. What is there is replaced only when
  // `replace` says so for the file it names (the same name, or its twin in
  // other letter case, which then goes); a link or directory there is never
  // replaced. The answer says what stood there and whether the file is in
  // its place now (`written`).
  Look Commit(NewFile& file, mode_t mode, std::optional<struct timespec> mtime,
              const std::function<bool(const std::string& path)>& replace);
  // Puts the regular file `name` of the open directory `from` (on the same
  // file system) in the place of `parts`, as Commit does with a new file:
  // `mode` less the umask, its own date, the same rules for what is there.
  Look Adopt(const std::vector<std::string>& parts, int from, const std::string& name, mode_t mode,
             const std::function<bool(const std::string& path)>& replace);

  // Gives the directory `parts` (when it is one, reached without a link)
  // `mode` (less the umask) and `mtime` (when set).
  void SetDirectory(const std::vector<std::string>& parts, mode_t mode, std::optional<struct timespec> mtime);
  // Removes the temporary file of a file that is not to be kept.
  void Discard(NewFile& file);

  // From now on the tree keeps what it needs to take back what it places:
  // the files it puts in place, the files they replace (kept aside under a
  // hidden name until KeepPlaced or Undo) and the directories it makes.
  void Undoable();
  // Takes back what it placed since Undoable(), the newest first: its files
  // go (a file put there by someone else since stays), the files they
  // replaced come back, and the directories it made go when empty.
  void Undo();
  // What it placed stays; the replaced files kept aside go.
  void KeepPlaced();

  // Whether the kernel walked with openat2 (false: the O_NOFOLLOW steps).
  static bool UsesOpenat2();

 private:
  explicit TargetTree(int root) : root_(root) {}
  // The directory of parts[0, n): an open descriptor kept by the tree, or
  // -1 with the answer in `look` (with `make` the missing ones are made; a
  // missing one without `make` gives kNothing).
  int Directory(const std::vector<std::string>& parts, size_t n, bool make, Look& look);
  // The names of the directory at chain depth `depth` in lower case, for
  // the twins in other letter case; read once per directory.
  std::unordered_map<std::string, std::vector<std::string>>& Names(size_t depth);
  std::string PathOf(size_t depth) const;
  // Puts the complete `file` at its name, never over what is there (false
  // with errno EEXIST then).
  bool PlaceNew(NewFile& file);
  // Gives an unnamed `file` a hidden temporary name beside its place (for a
  // rename over the file it replaces); a file that has one keeps it.
  bool NameTemporary(NewFile& file);
  // A new temporary name in the directory of `parts` (made as needed) for
  // `file`, the file made there by `make` (its descriptor, or -1 with errno
  // set; it clears the name when it made a file without one); what stands
  // at the name is looked at first.
  Look NewPlace(const std::vector<std::string>& parts, NewFile& file,
                const std::function<int(int dir, std::string& temp)>& make);

  void Forget();

  int root_;
  // What Undo takes back: a file placed as `name` in the directory
  // placedDirs_[dir] (its device and inode), and the file it replaced
  // (`was`, kept aside as `aside`; both empty when it replaced none).
  struct Placed {
    size_t dir;
    std::string name, aside, was;
    dev_t dev;
    ino_t ino;
  };
  bool undoable_ = false;
  std::vector<Placed> placed_;
  std::vector<std::vector<std::string>> placedDirs_;  // each once for the files placed in a row
  std::vector<std::vector<std::string>> made_;  // the directories made, in order
  struct Step {
    std::string name;
    int fd;
  };
  std::vector<Step> chain_;  // the directories open below the root
  std::map<std::string, std::unordered_map<std::string, std::vector<std::string>>> names_;
  // The files this tree wrote: never the twin another entry replaces (an
  // archive may hold README.TXT and readme.txt).
  std::set<std::string> written_;
  unsigned counter_ = 0;
};

}  // namespace zb::kit
