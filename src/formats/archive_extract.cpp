/*
 * Unpacks archives into a target directory, tests them, lists them and looks ahead at what an
 * unpacking would meet. Archive entries arrive from an ArchiveReader or an EntrySource as
 * EntryFacts, and a Placer carries them one by one into a TargetTree. What an external packer has
 * already unpacked takes another path: a Mover walks its directory and hands each file to the
 * tree. Both collect directory modes and dates, which must be applied after the last file.
 * Problems and successes go out as notes, and the outcome as an exit status. Names are checked
 * before the tree is opened for an extraction.
 */
#include "formats/archive_extract.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "formats/entry_path.h"
#include "formats/target_tree.h"
#include "platform/io/owned_dirs.h"

namespace zb::kit {

// Works byte by byte, so the length stays the same and bytes from 0x80 up, as in UTF-8 names, pass
// unchanged: "a", line break, "b" becomes "a?b". The cast matters where char is signed, since such
// bytes would otherwise count as below 0x20. The result is for showing; two different names can
// give the same text, so paths and map keys are built from the raw name.
std::string Printable(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

namespace {

// The bytes done of all an extraction has to do, told to `report`.
class Tally {
 public:
  // Keeps a reference to `report`, so the caller's WorkProgress must outlive the tally.
  Tally(const WorkProgress& report, uint64_t total) : report_(report), total_(total) {}
  // The entry `name` of `size` bytes begins.
  void Begin(const std::string& name, uint64_t size) {
    name_ = name;
    // The entry's progress is counted from here. With 100 bytes done and an entry of 50, At(20)
    // shows 120, and At(70) is held at 150 because an entry cannot count for more than its stated
    // size.
    base_ = done_;
    size_ = size;
    Show(done_);
  }
  // The entry's bytes up to `end` are done.
  void At(uint64_t end) { Show(base_ + std::min(end, size_)); }
  // The entry is done (or left out): all its bytes count.
  void End() {
    done_ = base_ + size_;
    Show(done_);
  }

 private:
  void Show(uint64_t done) {
    // An empty `report_` makes the whole tally silent. The cap at `total_` keeps the shown figure
    // from passing 100 percent.
    if (report_) report_(name_, std::min(done, total_), total_);
  }
  const WorkProgress& report_;
  uint64_t total_, done_ = 0, base_ = 0, size_ = 0;
  std::string name_;
};

// The bytes of the file entries among `entries`, as many times as they are
// gone through.
uint64_t FileBytes(const std::vector<EntryFacts>& entries, bool testFirst) {
  // Directories, links and special files add nothing, which matches the callers: they begin a
  // tally entry for files only. Files of 100 and 50 bytes give 150, or 300 with `testFirst`.
  uint64_t sum = 0;
  for (const EntryFacts& e : entries) {
    if (e.kind == EntryFacts::kFile) sum += e.size;
  }
  return testFirst ? 2 * sum : sum;
}

bool AllZero(const char* p, size_t n) {
  // Compares against a fixed page of zeros piece by piece: 5000 bytes take one comparison of 4096
  // and one of 904. Zero bytes of input count as all zero.
  static const char zeros[4096] = {};
  while (n > 0) {
    const size_t k = n < sizeof zeros ? n : sizeof zeros;
    if (memcmp(p, zeros, k) != 0) return false;
    p += k;
    n -= k;
  }
  return true;
}

// Writes one block at its offset; whole runs of 64 KiB zeros stay holes.
// `written` is moved to the end of what was written.
bool WriteBlock(int fd, const void* data, size_t size, uint64_t offset, uint64_t& written) {
  // Runs are counted from the start of the block, not of the file. A block of 150000 bytes is
  // taken as 65536, 65536 and 18928; the last is written even if it is all zeros, because only a
  // full run may be skipped. Skipping relies on the file being new, where an unwritten range reads
  // back as zeros.
  constexpr size_t kRun = 65536;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const size_t k = size < kRun ? size : kRun;
    if (!(k == kRun && AllZero(p, k))) {
      for (size_t done = 0; done < k;) {
        const ssize_t n = pwrite(fd, p + done, k - done, static_cast<off_t>(offset + done));
        // pwrite may be interrupted or write only part of the run, so the loop goes on from `done`
        // until the run is complete.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
      }
      // A skipped run does not move `written`, so afterwards it can lie below the file's full
      // size. Placer compares the two to see whether the file ends in a hole and must be
      // lengthened.
      written = std::max(written, offset + k);
    }
    p += k;
    offset += k;
    size -= k;
  }
  return true;
}

// The note that nothing was extracted because of `damage` (met in the
// entry `name`, when given).
ExtractNote NothingExtracted(std::string name, const Damage& damage) {
  ExtractNote n{ExtractNote::kNothingExtracted, std::move(name)};
  n.damage = damage;
  return n;
}

// The note for an entry left out because its way meets something.
ExtractNote InTheWay(const std::string& shown, const TargetTree::Look& look) {
  // `shown` must have been through Printable already; only `look.where` is still raw here.
  ExtractNote n{ExtractNote::kInTheWay, shown};
  n.meets = look.meets;
  n.where = Printable(look.where);
  n.detail = look.error;
  return n;
}

void AppendRecord(std::string& records, char tag, const std::string& text) {
  records += tag;
  records += text;
  records += '\0';
}

// The modes and dates of the directories an extraction made, given once
// every file is in: the deepest first, so that a directory that allows no
// writing or searching does not block those below it, and no file written
// later changes a date again.
class DirectoryStamps {
 public:
  void Add(std::vector<std::string> parts, mode_t mode, std::optional<struct timespec> mtime) {
    dirs_.push_back({std::move(parts), mode, mtime});
  }
  void Apply(TargetTree& tree) {
    // Depth is the number of parts, so a/b/c comes before a/b and a/b before a. The stable sort
    // keeps directories of equal depth in the order they were added, so if one was added twice the
    // later mode and date win.
    std::stable_sort(dirs_.begin(), dirs_.end(),
                     [](const Dir& a, const Dir& b) { return a.parts.size() > b.parts.size(); });
    for (const Dir& d : dirs_) tree.SetDirectory(d.parts, d.mode, d.mtime);
    // Emptying the list makes a second Apply do nothing.
    dirs_.clear();
  }

 private:
  struct Dir {
    std::vector<std::string> parts;
    mode_t mode;
    std::optional<struct timespec> mtime;
  };
  std::vector<Dir> dirs_;
};

// What MoveExtracted walks: the private directory, depth by depth.
struct Mover {
  // MoveExtracted fills this struct by position, so a field added or moved here needs the same
  // change there. The references must outlive the walk.
  TargetTree& tree;
  const ExtractOptions& options;
  const ExtractNotes& say;
  int status = kExtractOk;
  DirectoryStamps dirs;
  const PlacedNames* placed = nullptr;  // where each goes; none: as the packer named it
  std::set<std::string> seen;          // of `names`, what the packer made

  void Walk(int dir, std::vector<std::string>& parts) {
    // closedir also closes the descriptor that fdopendir took over, while `dir` belongs to the
    // caller and is still needed for the Place calls below. Opening "." gives the listing a
    // descriptor of its own.
    const int copy = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = copy >= 0 ? fdopendir(copy) : nullptr;
    if (!d) {
      if (copy >= 0) close(copy);
      say({ExtractNote::kFailed, Printable(JoinParts(parts)), std::strerror(errno)});
      status = kExtractFailed;
      return;
    }
    // All names are read and the listing closed before the first is placed. Placing files
    // therefore cannot disturb the reading, and no listing stays open for each level of the
    // recursion. Sorting makes the order of notes and of placing independent of the file system.
    std::vector<std::string> names;
    while (const struct dirent* e = readdir(d)) {
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      // `parts` is shared by the whole recursion and always names the item at hand below the
      // private directory; each push needs its pop.
      parts.push_back(name);
      Place(dir, name, parts);
      parts.pop_back();
    }
  }

  // Works with two paths: `parts` is where the item lies in the private directory, `to` is where
  // it goes in the target. They differ only when `placed` is given. Directories are made first and
  // then walked, so a file's parents have been dealt with before the file comes up.
  void Place(int dir, const std::string& name, std::vector<std::string>& parts) {
    std::string shown = Printable(JoinParts(parts));
    struct stat st {};
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    std::vector<std::string> to = parts;
    if (placed) {
      const auto it = placed->find(JoinParts(parts));
      // A directory that `placed` does not name is left out with everything in it, since the walk
      // does not enter it. The map must therefore hold the directories above a file as well as the
      // file itself.
      if (it == placed->end()) {
        say({ExtractNote::kNotInArchive, shown});
        status = kExtractFailed;
        return;
      }
      // Marked as soon as it is found, even if it is then left out because something is in its
      // way. Otherwise MoveExtracted would report it a second time as not made.
      seen.insert(it->first);
      to = it->second;
      shown = Printable(JoinParts(to));
    }
    if (S_ISDIR(st.st_mode)) {
      if (options.keepPaths) {
        const TargetTree::Look look = tree.MakeDirectory(to);
        if (look.meets != TargetTree::Meets::kNothing) {
          say(InTheWay(shown, look));
          status = kExtractPartly;
          // Nothing below a directory that could not be made is tried, so one note stands for the
          // whole subtree.
          return;
        }
        // The mode is only noted here. Applied at once, a mode such as 0555 would stop the files
        // that still have to go into the directory.
        dirs.Add(to, st.st_mode & 0777, st.st_mtim);
      }
      // Also reached without `keepPaths`: the directory is not made in the target, but its files
      // must still be found. O_NOFOLLOW makes the open fail if the name has become a link since it
      // was looked at.
      const int sub = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        say({ExtractNote::kFailed, shown, std::strerror(errno)});
        status = kExtractFailed;
        return;
      }
      Walk(sub, parts);
      close(sub);
      return;
    }
    if (!S_ISREG(st.st_mode)) {
      say({ExtractNote::kNoFileOrDirectory, shown});
      status = kExtractPartly;
      return;
    }
    // Without `keepPaths` only the last part counts, so a/b.txt goes to b.txt. Files of the same
    // name from different directories then meet in one place, and the later one falls under the
    // overwrite question.
    const std::vector<std::string> place = options.keepPaths ? to : std::vector<std::string>{to.back()};
    const TargetTree::Look look = tree.Adopt(place, dir, name, st.st_mode & 0777, [&](const std::string& path) {
      return !options.ask || options.ask(path);
    });
    if (look.written) {
      say({ExtractNote::kPlaced, shown});
    } else if (look.meets == TargetTree::Meets::kFile) {
      // A file kept because the question was answered with no is an outcome the user chose, so the
      // status stays as it was.
      say({ExtractNote::kNotReplaced, Printable(look.where)});
    } else {
      say(InTheWay(shown, look));
      status = kExtractPartly;
    }
  }
};

// The data of one file entry to `sink` (bytes, size, offset); false with
// `damage` set on damage, or when the sink failed.
using EntryData = std::function<bool(const std::function<bool(const void*, size_t, uint64_t)>& sink,
                                     Damage& damage)>;

// Puts the checked entries into the target one after the other, naming
// each, under the tree's rules.
class Placer {
 public:
  // Holds references only; the tree, options, tally and note receiver must outlive it. One Placer
  // serves a whole run: Place for each entry in order, then Finish, unless the run is taken back.
  Placer(TargetTree& tree, const ExtractOptions& options, Tally& tally, const ExtractNotes& say)
      : tree_(tree), options_(options), tally_(tally), say_(say) {}

  // False when the run must stop (damaged data, a failing write).
  bool Place(const EntryFacts& facts, const EntryData& data) {
    const std::string shown = Printable(facts.name);
    if (facts.kind == EntryFacts::kLink || facts.kind == EntryFacts::kOther) {
      // A left-out entry returns true, since true means that the run may go on, not that something
      // was written.
      say_({ExtractNote::kNoFileOrDirectory, shown});
      status_ = kExtractPartly;
      return true;
    }
    std::vector<std::string> parts = facts.parts;
    if (!options_.keepPaths) {
      if (facts.kind == EntryFacts::kDirectory) return true;
      // Needs at least one part. The callers' name checks ensure it by refusing an archive with an
      // entry whose `parts` is empty.
      parts = {parts.back()};
    }
    if (facts.kind == EntryFacts::kDirectory) {
      const TargetTree::Look look = tree_.MakeDirectory(parts);
      if (look.meets != TargetTree::Meets::kNothing) {
        say_(InTheWay(shown, look));
        status_ = kExtractPartly;
      } else {
        // An entry without a stored mode gets 0777 as a directory; files get 0666.
        dirs_.Add(parts, facts.mode.value_or(0777), facts.mtime);
      }
      return true;
    }
    tally_.Begin(shown, facts.size);
    TargetTree::NewFile file;
    TargetTree::Look look = tree_.CreateFile(parts, file, facts.mode.value_or(0666));
    if (file.fd < 0) {
      // The bytes of a file left out still count as done, or the progress would stay short of the
      // total at the end of the run.
      tally_.End();
      say_(InTheWay(shown, look));
      status_ = kExtractPartly;
      return true;
    }
    // `data` returns false for a failing write as well as for damage. This flag tells them apart,
    // and the error text is taken inside the callback, before a later system call can change
    // errno.
    bool writeFailed = false;
    std::string error;
    Damage damage;
    uint64_t end = 0;
    const bool read = data([&](const void* bytes, size_t size, uint64_t offset) {
      tally_.At(offset + size);
      if (WriteBlock(file.fd, bytes, size, offset, end)) return true;
      writeFailed = true;
      error = std::strerror(errno);
      return false;
    }, damage);
    // A file that ends in a hole gets its size; the others have it.
    if (!read || (end < facts.size && ftruncate(file.fd, static_cast<off_t>(facts.size)) != 0)) {
      // From a successful CreateFile on, the new file ends in either Discard or Commit. Here it is
      // dropped before the note is given, so nothing incomplete takes the entry's name.
      tree_.Discard(file);
      if (writeFailed) {
        say_({ExtractNote::kFailed, shown, error});
      } else {
        ExtractNote n{ExtractNote::kAborted};
        n.damage = damage;
        say_(n);
      }
      status_ = kExtractFailed;
      return false;
    }
    tally_.End();
    look = tree_.Commit(file, facts.mode.value_or(0666), facts.mtime, [&](const std::string& path) {
      return !options_.ask || options_.ask(path);
    });
    if (look.written) {
      say_({ExtractNote::kPlaced, Printable(JoinParts(parts))});
    } else if (look.meets == TargetTree::Meets::kFile) {
      say_({ExtractNote::kNotReplaced, Printable(look.where)});
    } else {
      say_(InTheWay(shown, look));
      status_ = kExtractPartly;
    }
    return true;
  }
  void Fail() { status_ = kExtractFailed; }

  // The directories' modes and dates once their files are in.
  int Finish() {
    // Needed after a failed run too: the directories already made still wait for their modes and
    // dates.
    dirs_.Apply(tree_);
    return status_;
  }

 private:
  TargetTree& tree_;
  const ExtractOptions& options_;
  Tally& tally_;
  const ExtractNotes& say_;
  int status_ = kExtractOk;
  DirectoryStamps dirs_;
};

// The facts of a source's entries; false with `damage` set for a name that
// leaves the target.
bool CheckedFacts(const std::vector<SourceEntry>& entries, std::vector<EntryFacts>& facts, Damage& damage) {
  // FactsOf gives one fact per entry in the same order, and ExtractEntries relies on that when it
  // uses one index for both lists. An empty `parts` marks a name that cannot be placed beneath the
  // target.
  facts = FactsOf(entries);
  for (const EntryFacts& f : facts) {
    if (f.parts.empty()) {
      damage = {Damage::kUnsafeName, Printable(f.name)};
      return false;
    }
  }
  return true;
}

// The data of file entry `index` of `source`, in order.
EntryData SourceData(EntrySource& source, size_t index) {
  // A source hands out data without positions, while the file writer wants an offset for each
  // piece. Counting the accepted bytes supplies it: pieces of 100 and 50 bytes get the offsets 0
  // and 100. The count starts at 0 on each call, and `source` is held by reference.
  return [&source, index](const std::function<bool(const void*, size_t, uint64_t)>& sink, Damage& damage) {
    uint64_t offset = 0;
    return source.Data(index, [&](const void* p, size_t n) {
      if (!sink(p, n, offset)) return false;
      offset += n;
      return true;
    }, damage);
  };
}

}  // namespace

std::string MakePrivateDirectory(const std::string& target, pid_t owner, std::string& error) {
  return io::MakeOwnedDirectory(target, ".zbx-", owner, error);
}

int MoveExtracted(const std::string& from, const std::string& target, const ExtractOptions& options,
                  const ExtractNotes& say, const PlacedNames* names) {
  std::string error;
  std::string path = from;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Splits off the last part, once slashes at the end are gone: "/t/x/" gives the parent "/t/" and
  // the name "x", and a plain "x" gives "." and "x". The parent stays open because the directory
  // is removed by its name within it at the end.
  const size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int fd = parentFd < 0 ? -1 : openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // The target is opened only when `from` could be, so that errno below still tells why `from`
  // failed.
  std::unique_ptr<TargetTree> tree = fd < 0 ? nullptr : TargetTree::Open(target, true, error);
  int status = kExtractFailed;
  if (fd < 0) {
    say({ExtractNote::kFailed, from, std::strerror(errno)});
  } else if (!tree) {
    say({ExtractNote::kTargetFailed, target, error});
  } else {
    Mover mover{*tree, options, say, kExtractOk, {}, names, {}};
    std::vector<std::string> parts;
    mover.Walk(fd, parts);
    // Must follow the complete walk, when the last file is in its directory.
    mover.dirs.Apply(*tree);
    if (names) {
      for (const auto& [made, place] : *names) {
        // `seen` holds the keys of `names`, that is paths in the private directory, so it is
        // compared with `made` and not with the place in the target.
        if (mover.seen.count(made)) continue;
        say({ExtractNote::kNotMade, Printable(JoinParts(place))});
        mover.status = kExtractFailed;
      }
    }
    status = mover.status;
  }
  if (fd >= 0) close(fd);
  if (parentFd >= 0) {
    io::RemoveTree(parentFd, name);
    close(parentFd);
  }
  return status;
}

// Adds to `entries` without emptying it, and on failure leaves there what was read so far.
// Encrypted entries pass only with `decryptable`, a method the reader can decrypt and no
// `readData`; a test of the data refuses them. Files marked `oldMethod` are taken without reading
// their data, so a caller that wants to unpack must look at that flag, as ExtractArchive does.
bool ScanArchive(const ArchiveRange& archive, unsigned formats, bool readData, bool unsafeNames,
                 std::vector<EntryFacts>& entries, Damage& damage, bool decryptable) {
  std::unique_ptr<ArchiveReader> reader = ArchiveReader::Open(archive, formats, damage);
  if (!reader) return false;
  EntryFacts facts;
  while (reader->Next(facts)) {
    if (facts.encrypted && !(decryptable && facts.decryptable && !readData)) {
      damage = Damage::kEncrypted;
      return false;
    }
    if (facts.parts.empty() && !unsafeNames) {
      damage = {Damage::kUnsafeName, Printable(facts.name)};
      return false;
    }
    // A link keeps its target as its data: not tested, it is left out.
    if (readData && facts.kind == EntryFacts::kFile && !facts.oldMethod &&
        !reader->ReadData([](const void*, size_t, uint64_t) { return true; })) {
      damage = reader->damage();
      return false;
    }
    entries.push_back(std::move(facts));
  }
  // Next returns false at the end of the archive and on damage alike; only the reader's damage
  // tells which it was.
  if (!reader->damage().ok()) {
    damage = reader->damage();
    return false;
  }
  return true;
}

std::vector<EntryFacts> FactsOf(const std::vector<SourceEntry>& entries) {
  std::vector<EntryFacts> facts;
  for (const SourceEntry& e : entries) {
    EntryFacts f = NamedEntry(e.name, e.kind == SourceEntry::Kind::kDirectory ? EntryFacts::kDirectory
                                      : e.kind == SourceEntry::Kind::kFile    ? EntryFacts::kFile
                                                                              : EntryFacts::kOther);
    f.size = e.size;
    // Sources give whole seconds, so the nanoseconds are 0. A missing date or a `perm` of 0 leaves
    // the field unset, and Placer then uses its defaults. Of a stored 0100644 only 0644 is kept.
    if (e.mtime) f.mtime = timespec{static_cast<time_t>(*e.mtime), 0};
    if (e.perm != 0) f.mode = static_cast<mode_t>(e.perm & 0777);
    facts.push_back(std::move(f));
  }
  return facts;
}

// Reads the archive twice: ScanArchive first goes through all entries, then a second reader
// delivers them for placing. Everything that can refuse the archive as a whole, including the
// missing password, is settled before the target is opened.
int ExtractArchive(const ArchiveRange& archive, const std::string& target, const ExtractOptions& options,
                   const ExtractNotes& say) {
  std::vector<EntryFacts> entries;
  Damage damage;
  if (!ScanArchive(archive, options.formats, options.testFirst, false, entries, damage,
                   static_cast<bool>(options.password))) {
    say(NothingExtracted("", damage));
    return kExtractFailed;
  }
  bool locked = false;
  for (const EntryFacts& e : entries) {
    // Returns without a note, before the password question and before the target is touched, so
    // the caller can hand the same archive to another decoder.
    if (e.oldMethod && e.kind == EntryFacts::kFile) return kExtractOldMethod;
    locked = locked || e.encrypted;
  }
  // The password, asked once before anything is written.
  std::string password;
  if (locked) {
    // `options.password` cannot be empty here: without it ScanArchive was told to refuse encrypted
    // entries, and `locked` would never be set.
    password = options.password();
    if (password.empty()) {
      say(NothingExtracted("", Damage::kEncrypted));
      return kExtractFailed;
    }
  }
  std::string error;
  std::unique_ptr<TargetTree> tree = TargetTree::Open(target, true, error);
  if (!tree) {
    say({ExtractNote::kTargetFailed, target, error});
    return kExtractFailed;
  }
  std::unique_ptr<ArchiveReader> reader = ArchiveReader::Open(archive, options.formats, damage, password);
  std::fill(password.begin(), password.end(), '\0');
  if (!reader) {
    say(NothingExtracted("", damage));
    return kExtractFailed;
  }
  // Counts the bytes once even with `testFirst`, because the test inside ScanArchive reports no
  // progress.
  Tally tally(options.progress, FileBytes(entries, false));
  Placer placer(*tree, options, tally, say);
  EntryFacts facts;
  // Runs to the number of entries the scan found, so a second reading that ends early is noticed
  // as damage instead of passing for a shorter archive. Entries may already be placed by then,
  // hence kDamaged and not kNothingExtracted.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!reader->Next(facts)) {
      ExtractNote n{ExtractNote::kDamaged};
      n.damage = reader->damage();
      say(n);
      placer.Fail();
      break;
    }
    // Reads the data of the entry Next gave last, so it is valid only within this round of the
    // loop. Place does not call it for entries it leaves out.
    const EntryData data = [&](const std::function<bool(const void*, size_t, uint64_t)>& sink, Damage& why) {
      if (reader->ReadData(sink)) return true;
      why = reader->damage();
      return false;
    };
    if (!placer.Place(facts, data)) break;
  }
  return placer.Finish();
}

// Works in one of two ways after the optional test: placing with notes given at once, or, with
// `undoOnStop`, placing with notes held back until it is certain that the files stay.
int ExtractEntries(EntrySource& source, const std::string& target, const ExtractOptions& options,
                   const ExtractNotes& say) {
  std::vector<SourceEntry> entries;
  std::vector<EntryFacts> facts;
  Damage damage;
  if (!source.Entries(entries, damage) || !CheckedFacts(entries, facts, damage)) {
    say(NothingExtracted("", damage));
    return kExtractFailed;
  }
  Tally tally(options.progress, FileBytes(facts, options.testFirst));
  for (size_t i = 0; options.testFirst && i < entries.size(); ++i) {
    if (entries[i].kind != SourceEntry::Kind::kFile) continue;
    tally.Begin(Printable(facts[i].name), facts[i].size);
    uint64_t end = 0;
    // The comma expression reports the progress and then returns true, so the test never stops the
    // source itself. The same tally goes on into the writing: with 150 bytes of files the test
    // ends at 150 of 300 and the writing continues from there.
    if (!source.Data(i, [&](const void*, size_t n) { return tally.At(end += n), true; }, damage)) {
      say(NothingExtracted(Printable(entries[i].name), damage));
      return kExtractFailed;
    }
    tally.End();
  }
  std::string error;
  std::unique_ptr<TargetTree> tree = TargetTree::Open(target, true, error);
  if (!tree) {
    say({ExtractNote::kTargetFailed, target, error});
    return kExtractFailed;
  }
  if (!options.undoOnStop) {
    Placer placer(*tree, options, tally, say);
    for (size_t i = 0; i < facts.size(); ++i) {
      if (!placer.Place(facts[i], SourceData(source, i))) break;
    }
    return placer.Finish();
  }
  // Has to come before the first entry is placed, so that all of them can be taken back.
  tree->Undoable();
  // The notes wait for the end: the names of the files placed (most of
  // them) as names, the others whole, each after the names before it.
  std::vector<std::string> placed;
  // Each other note is kept with the number of names placed before it. If a and b are placed, then
  // a note comes, then c is placed, the note is stored with 2 and is told between b and c.
  std::vector<std::pair<size_t, ExtractNote>> others;
  const ExtractNotes later = [&](const ExtractNote& n) {
    if (n.code == ExtractNote::kPlaced) {
      placed.push_back(n.name);
    } else {
      others.emplace_back(placed.size(), n);
    }
  };
  Placer placer(*tree, options, tally, later);
  for (size_t i = 0; i < facts.size(); ++i) {
    if (placer.Place(facts[i], SourceData(source, i))) continue;
    // Taken back: damaged data is told as a test first tells it, a failing
    // write as it is.
    tree->Undo();
    // `others` cannot be empty: each way Place returns false gives a note first, and not a kPlaced
    // one. Only this last note is told; the earlier ones speak of entries that are no longer
    // there.
    const ExtractNote& last = others.back().second;
    if (last.code == ExtractNote::kAborted) {
      // A kAborted note carries no name, so the entry's name is added from the index.
      say(NothingExtracted(Printable(entries[i].name), last.damage));
    } else {
      say(last);
    }
    return kExtractFailed;
  }
  tree->KeepPlaced();
  auto other = others.begin();
  // Goes one step beyond the last name, so that notes which came after all placed files are told
  // too.
  for (size_t i = 0; i <= placed.size(); ++i) {
    for (; other != others.end() && other->first == i; ++other) say(other->second);
    if (i < placed.size()) say({ExtractNote::kPlaced, std::move(placed[i])});
  }
  return placer.Finish();
}

bool TestEntries(EntrySource& source, size_t& count, Damage& damage) {
  std::vector<SourceEntry> entries;
  std::vector<EntryFacts> facts;
  count = 0;
  if (!source.Entries(entries, damage) || !CheckedFacts(entries, facts, damage)) return false;
  // Set before the data is read, so after damage in an entry `count` is still the number of all
  // entries, directories included. It stays 0 when the headers or names already fail.
  count = entries.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].kind != SourceEntry::Kind::kFile) continue;
    if (!source.Data(i, [](const void*, size_t) { return true; }, damage)) {
      damage.entry = Printable(entries[i].name);
      return false;
    }
  }
  return true;
}

bool ReadListing(EntrySource& source, const ListingRow& row, Damage& damage) {
  std::vector<SourceEntry> entries;
  if (!source.Entries(entries, damage)) return false;
  // Uses FactsOf without the name check, so a listing also shows names that an extraction would
  // refuse.
  for (const EntryFacts& e : FactsOf(entries)) row(e);
  return true;
}

bool TestArchive(const ArchiveRange& archive, size_t& entries, Damage& damage) {
  std::vector<EntryFacts> list;
  const bool ok = ScanArchive(archive, kAnyFormat, true, false, list, damage);
  // On failure this is the number of entries that passed before the damage: if the third entry's
  // data is bad, it is 2.
  entries = list.size();
  return ok;
}

ListingRead ReadListing(const ArchiveRange& archive, unsigned formats, const ListingRow& row, std::string& comment,
                        Damage& damage) {
  std::unique_ptr<ArchiveReader> reader = ArchiveReader::Open(archive, formats, damage);
  if (!reader) return ListingRead::kUnopened;
  EntryFacts e;
  while (reader->Next(e)) row(e);
  // Comment and damage are asked for after the last Next, when the reader has gone through the
  // archive. Rows already given stand even if the result is kBroken.
  comment = reader->comment();
  damage = reader->damage();
  return damage.ok() ? ListingRead::kComplete : ListingRead::kBroken;
}

bool LookAt(const std::vector<EntryFacts>& entries, const std::string& target, std::string& records,
            Damage& damage) {
  std::string error;
  std::unique_ptr<TargetTree> tree = TargetTree::Open(target, false, error);
  if (!tree) {
    damage = SystemDamage(error);
    return false;
  }
  // Each entry gives its own record first and then at most one about what it meets. For a/b whose
  // way meets a link at a, the records are F with a/b, then W with a/b and a. Names are stored
  // raw, not through Printable, because they are data for the program.
  for (const EntryFacts& e : entries) {
    if (e.parts.empty()) {
      AppendRecord(records, 'X', e.name);
      continue;
    }
    const bool directory = e.kind == EntryFacts::kDirectory;
    // A special file gets the tag F like a regular one, but like a link it is not looked up in the
    // target, since the extraction leaves it out.
    AppendRecord(records, e.kind == EntryFacts::kLink ? 'L' : directory ? 'D' : 'F', e.name);
    if (e.kind == EntryFacts::kLink || e.kind == EntryFacts::kOther) continue;
    const TargetTree::Look look = tree->Inspect(e.parts, directory);
    if (look.meets == TargetTree::Meets::kFile) {
      AppendRecord(records, 'R', look.where);
    } else if (look.meets != TargetTree::Meets::kNothing) {
      AppendRecord(records, look.meets == TargetTree::Meets::kLink ? 'W' : 'B', e.name);
      // W and B records carry a second text with its own NUL, so a reader must go by the tag to
      // know how many texts follow.
      records += look.where;
      records += '\0';
    }
  }
  return true;
}

bool LookBeforeExtraction(const ArchiveRange& archive, unsigned formats, const std::string& target,
                          std::string& records, Damage& damage) {
  std::unique_ptr<ArchiveReader> reader = ArchiveReader::Open(archive, formats, damage);
  if (!reader) return false;
  std::vector<EntryFacts> entries;
  EntryFacts facts;
  while (reader->Next(facts)) {
    if (facts.encrypted) {
      damage = Damage::kEncrypted;
      return false;
    }
    // Names that leave the target are kept here rather than refused, because LookAt reports them
    // with the tag X. `records` stays untouched until all headers have been read without damage.
    entries.push_back(std::move(facts));
  }
  if (!reader->damage().ok()) {
    damage = reader->damage();
    return false;
  }
  return LookAt(entries, target, records, damage);
}

}  // namespace zb::kit
