// The directory an archive is extracted into, open once: every directory
// and file of an extraction is made beneath it and never through a
// symbolic link, whatever the names say, whatever stands in the target,
// whatever changes there while the extraction runs. Each step opens one
// part in the directory before it (openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_SYMLINKS, or openat with O_NOFOLLOW where the kernel lacks
// openat2); a file is written under a temporary name beside its place and
// renamed there when it is complete and right.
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

  // A file being written: `fd` is open for writing under a temporary name
  // in the directory of its place.
  struct NewFile {
    int fd = -1;
    int dir = -1;  // the directory's descriptor, owned by the tree
    size_t depth = 0;
    std::string temp, leaf, path;
  };
  // Makes the directories of `parts` as needed and a new temporary file in
  // the last one.
  Look CreateFile(const std::vector<std::string>& parts, NewFile& file);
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
  // A new temporary name in the directory of `parts` (made as needed) for
  // `file`, the file made there by `make` (its descriptor, or -1 with errno
  // set); what stands at the name is looked at first.
  Look NewPlace(const std::vector<std::string>& parts, NewFile& file,
                const std::function<int(int dir, const std::string& temp)>& make);

  int root_;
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
