#include "formats/lha/lha_pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "formats/lha/lh5_encoder.h"
#include "formats/kit_list.h"
#include "formats/lha/lha_format.h"
#include "formats/listed_file.h"
#include "formats/temp_output.h"
#include "platform/io/write_all.h"

namespace zb::kit {

namespace {

constexpr size_t kChunk = 1 << 16;

std::string Why() { return std::strerror(errno); }

uint32_t Mtime(const struct stat& st) {
  if (st.st_mtime < 0) return 0;
  return st.st_mtime > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_mtime);
}

// One entry to store: the path it gets (read from there, or from "/" and
// the path when the name was absolute) and, for a directory, what its
// header says. Kept small: a whole tree's entries are held at once.
struct Item {
  std::string path;
  bool absolute = false;
  bool directory = false;
  uint16_t mode = 0;
  uint32_t mtime = 0;
  uint64_t size = 0;  // a file's size when it was listed
  FileStamp seen;     // the file seen when it was listed
  std::string Source() const { return absolute ? "/" + path : path; }
};

// A file to compress: its name and the file seen under it when listed.
struct Source {
  std::string name;
  FileStamp seen;
};

// The output file with the offset its next byte goes to.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  uint64_t Position() const { return pos_; }
  bool Write(const void* data, size_t size) {
    if (!io::WriteAll(fd_, data, size)) return false;
    pos_ += size;
    return true;
  }
  bool WriteAt(uint64_t offset, const std::vector<uint8_t>& bytes) {
    return pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes.size());
  }
  bool CutTo(uint64_t offset) {
    if (ftruncate(fd_, static_cast<off_t>(offset)) != 0) return false;
    if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    pos_ = offset;
    return true;
  }
  // Copies size bytes of `from` from offset on.
  bool CopyFrom(int from, uint64_t offset, uint64_t size) {
    std::vector<char> buffer(kChunk);
    while (size > 0) {
      ssize_t n = pread(from, buffer.data(), std::min<uint64_t>(size, kChunk), static_cast<off_t>(offset));
      if (n <= 0) return false;
      if (!Write(buffer.data(), static_cast<size_t>(n))) return false;
      offset += static_cast<uint64_t>(n);
      size -= static_cast<uint64_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  uint64_t pos_ = 0;
};

// A file compressed ahead of the writer, by a thread of its own: what the
// writer needs to store it. The compressed bytes are kept in memory up to
// kInMemory, the rest in an unnamed temporary file.
struct Packed {
  bool leftOut = false;  // not stored, for this reason:
  PackProblem::Reason reason = PackProblem::kSystemError;
  std::string detail;
  int writeError = 0;   // the temporary file could not be written (errno)
  bool stored = false;  // compression does not pay: -lh0-, copied from `src`
  int src = -1;         // open for the copy of a stored file
  struct stat st {};
  uint16_t crc = 0;
  uint64_t original = 0;
  std::vector<uint8_t> data;
  int spill = -1;
  uint64_t spilled = 0;

  Packed() = default;
  Packed(const Packed&) = delete;
  Packed& operator=(const Packed&) = delete;
  Packed(Packed&& o) noexcept { *this = std::move(o); }
  Packed& operator=(Packed&& o) noexcept {
    if (this != &o) {
      Close();
      leftOut = o.leftOut;
      reason = o.reason;
      detail = std::move(o.detail);
      writeError = o.writeError;
      stored = o.stored;
      src = std::exchange(o.src, -1);
      st = o.st;
      crc = o.crc;
      original = o.original;
      data = std::move(o.data);
      spill = std::exchange(o.spill, -1);
      spilled = o.spilled;
    }
    return *this;
  }
  ~Packed() { Close(); }
  void Close() {
    if (src >= 0) close(std::exchange(src, -1));
    if (spill >= 0) close(std::exchange(spill, -1));
  }
  uint64_t PackedSize() const { return data.size() + spilled; }
  void LeaveOut(PackProblem::Reason why, std::string what = "") {
    leftOut = true;
    reason = why;
    detail = std::move(what);
  }
};

constexpr size_t kInMemory = 256 << 10;
// Compressed bytes held in memory by files compressed ahead, beyond which
// no further file is begun.
constexpr size_t kAheadBytes = 32 << 20;

// Reads `src` from where it stands to its end, adding to crc and original,
// and hands each piece to take until take returns false. False on a read
// error.
template <typename Take>
bool ReadThrough(int src, std::vector<uint8_t>& chunk, uint16_t& crc, uint64_t& original, Take take) {
  for (;;) {
    ssize_t n = read(src, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    crc = Crc16(crc, chunk.data(), static_cast<size_t>(n));
    original += static_cast<uint64_t>(n);
    if (!take(chunk.data(), static_cast<size_t>(n))) return true;
  }
}

// What one thread needs to compress files.
struct Compressor {
  Lh5Encoder encoder;
  std::vector<uint8_t> chunk = std::vector<uint8_t>(kChunk);
  int spillDir = -1;                         // where temporary files are made (not owned)
  std::atomic<uint64_t>* read = nullptr;     // bytes read by every compressor
  std::function<void()> afterRead;           // called after every piece read (may be empty)

  // Compresses the file `source` until the result would be no smaller than
  // the file (then it is to be stored as it is).
  Packed Compress(const Source& source) {
    Packed r;
    // The file seen when the names were collected, reached the same way:
    // one swapped, or moved behind a link, meanwhile is not read.
    r.src = OpenListed(source.name, source.seen);
    if (r.src < 0 || fstat(r.src, &r.st) != 0 || !S_ISREG(r.st.st_mode)) {
      r.LeaveOut(r.src < 0 ? (ChangedSinceListed(errno) ? PackProblem::kChanged : PackProblem::kSystemError)
                           : PackProblem::kNoFile,
                 r.src < 0 ? Why() : "");
      r.Close();
      return r;
    }
    if (static_cast<uint64_t>(r.st.st_size) > 0xFFFFFFFFu) {
      r.LeaveOut(PackProblem::kTooBig);
      r.Close();
      return r;
    }
    const uint64_t limit = static_cast<uint64_t>(r.st.st_size);
    bool tooBig = limit == 0;
    if (!tooBig) {
      encoder.Reset([&](const uint8_t* data, size_t size) {
        if (r.PackedSize() + size >= limit) {
          tooBig = true;
          return false;
        }
        return Keep(r, data, size);
      });
      const bool fine = ReadThrough(r.src, chunk, r.crc, r.original, [&](const uint8_t* data, size_t size) {
        if (read) read->fetch_add(size, std::memory_order_relaxed);
        if (afterRead) afterRead();
        return encoder.Write(data, size);
      });
      if (!fine || r.original > 0xFFFFFFFFu || (!tooBig && !StillAsSeen(r.src, source.seen))) {
        if (!fine) r.LeaveOut(PackProblem::kReadError, Why());
        else if (r.original > 0xFFFFFFFFu) r.LeaveOut(PackProblem::kTooBig);
        else r.LeaveOut(PackProblem::kChanged);
        r.Close();
        return r;
      }
      if (!tooBig && r.writeError == 0) encoder.Finish();
      if (!tooBig && r.PackedSize() >= r.original) tooBig = true;
    }
    if (r.writeError != 0) {
      r.Close();
      return r;
    }
    if (tooBig) {
      // The writer copies the file as it is, from its start.
      r.stored = true;
      r.data = {};
      if (r.spill >= 0) close(std::exchange(r.spill, -1));
      r.spilled = 0;
      return r;
    }
    close(std::exchange(r.src, -1));
    return r;
  }

  // Keeps compressed bytes: in memory up to kInMemory, beyond that in an
  // unnamed temporary file.
  bool Keep(Packed& r, const uint8_t* data, size_t size) {
    if (r.spill < 0 && r.data.size() + size > kInMemory && spillDir >= 0) {
      r.spill = openat(spillDir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
      if (r.spill < 0) r.spill = open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    }
    if (r.spill < 0) {
      r.data.insert(r.data.end(), data, data + size);
      return true;
    }
    if (!io::WriteAll(r.spill, data, size)) {
      r.writeError = errno;
      return false;
    }
    r.spilled += size;
    return true;
  }
};

// Compresses the files to store, in the order they are written, on
// threads of their own, ahead of the writer (so far that a large file on
// one thread leaves the others work, within kAheadBytes of memory);
// without further threads the writer's own Take compresses.
class Ahead {
 public:
  Ahead(std::vector<Source> sources, size_t threads, int spillDir)
      : sources_(std::move(sources)), window_(16 * threads + 1), slots_(window_) {
    own_.spillDir = spillDir;
    own_.read = &read_;
    for (size_t t = 0; t < threads; ++t) {
      try {
        workers_.emplace_back([this, spillDir] { Work(spillDir); });
      } catch (const std::system_error&) {
        break;  // those there are do the work, or Take does
      }
    }
  }
  ~Ahead() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : workers_) t.join();
  }
  Ahead(const Ahead&) = delete;
  Ahead& operator=(const Ahead&) = delete;

  // The next file's result, in the order of `sources`; `meanwhile` is
  // called now and then until it is there.
  Packed Take(const std::function<void()>& meanwhile) {
    const size_t k = taken_;
    Slot& slot = slots_[k % window_];
    std::unique_lock<std::mutex> lock(mu_);
    if (workers_.empty() && next_ == k) {
      ++next_;
      lock.unlock();
      own_.afterRead = meanwhile;
      Packed r = own_.Compress(sources_[k]);
      lock.lock();
      ++taken_;
      return r;
    }
    while (!changed_.wait_for(lock, std::chrono::milliseconds(100), [&] { return slot.ready; })) {
      lock.unlock();
      meanwhile();
      lock.lock();
    }
    Packed r = std::move(slot.packed);
    slot.ready = false;
    held_ -= r.data.size();
    ++taken_;
    lock.unlock();
    changed_.notify_all();
    return r;
  }

  // Bytes of the files read so far, by whichever thread.
  uint64_t Read() const { return read_.load(std::memory_order_relaxed); }

 private:
  struct Slot {
    Packed packed;
    bool ready = false;
  };

  void Work(int spillDir) {
    Compressor compressor;
    compressor.spillDir = spillDir;
    compressor.read = &read_;
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
      // The writer's next file is always begun (it is the one it waits for).
      changed_.wait(lock, [&] {
        return stop_ ||
               (next_ < sources_.size() && next_ < taken_ + window_ && (held_ <= kAheadBytes || next_ == taken_));
      });
      if (stop_) return;
      const size_t k = next_++;
      lock.unlock();
      Packed r = compressor.Compress(sources_[k]);
      lock.lock();
      held_ += r.data.size();
      slots_[k % window_].packed = std::move(r);
      slots_[k % window_].ready = true;
      changed_.notify_all();
    }
  }

  std::vector<Source> sources_;
  const size_t window_;  // files compressed ahead at most
  std::vector<Slot> slots_;
  std::vector<std::thread> workers_;
  Compressor own_;
  std::atomic<uint64_t> read_{0};
  std::mutex mu_;
  std::condition_variable changed_;
  size_t next_ = 0;   // the next file to compress
  size_t taken_ = 0;  // files the writer has taken
  size_t held_ = 0;   // compressed bytes in memory in the slots
  bool stop_ = false;
};

class Packer {
 public:
  Packer(PackRequest request, const PackReport& report) : request_(std::move(request)), report_(report) {}

  PackStatus Run();

 private:
  void Collect();
  // Stores one entry. kSkipped: it was left out (with a line) and nothing
  // was written; kFailed: a write error, the run cannot go on.
  enum Stored { kDone, kSkipped, kFailed };
  Stored Store(const Item& item);
  Stored StoreFile(const Item& item, Packed packed);
  void LeaveOut(const std::string& name, PackProblem::Reason reason, std::string detail = "") {
    PackProblem p;
    p.reason = reason;
    p.name = name;
    p.detail = std::move(detail);
    report_.problem(p);
    leftOut_ = true;
  }
  // A problem with the archive `name` itself.
  void ArchiveProblem(PackProblem::Code code, const std::string& name, std::string detail = "", bool oldKept = false) {
    PackProblem p;
    p.code = code;
    p.name = name;
    p.detail = std::move(detail);
    p.oldKept = oldKept;
    report_.problem(p);
  }

  PackRequest request_;
  const PackReport& report_;
  std::vector<Item> items_;
  uint64_t totalBytes_ = 0;  // the sizes of all files to store
  uint64_t reported_ = 0;    // the figure last reported
  // items_ sorted by path, each path once (the first item listed with it):
  // four bytes an entry where a hash table would take fifty.
  std::vector<uint32_t> byPath_;
  // The item stored under `path`, or items_.size().
  size_t Find(const std::string& path) const {
    auto it = std::lower_bound(byPath_.begin(), byPath_.end(), path,
                               [&](uint32_t i, const std::string& p) { return items_[i].path < p; });
    return it != byPath_.end() && items_[*it].path == path ? *it : items_.size();
  }
  bool leftOut_ = false;
  bool haveArchiveId_ = false;
  struct stat archiveSt_ {};
  Output* out_ = nullptr;
  Ahead* ahead_ = nullptr;
  std::vector<uint8_t> chunk_ = std::vector<uint8_t>(kChunk);
};

std::string StoredPath(const std::string& name, PathFault& why) {
  std::string p = name;
  for (;;) {
    if (!p.empty() && p[0] == '/') {
      p.erase(0, 1);
    } else if (p.compare(0, 2, "./") == 0) {
      p.erase(0, 2);
    } else {
      break;
    }
  }
  size_t start = 0;
  while (start < p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    std::string part = p.substr(start, end - start);
    if (part == "." || part == "..") {
      why = PathFault::kDotPart;
      return "";
    }
    start = end + 1;
  }
  why = Unstorable(p);
  return why == PathFault::kNone ? p : "";
}

void Packer::Collect() {
  items_.reserve(request_.names.size());
  for (ListedName& listed : request_.names) {
    std::string name = std::move(listed.name);
    struct stat st {};
    if (!StatListed(name, st)) {
      LeaveOut(name, ChangedSinceListed(errno) ? PackProblem::kChanged : PackProblem::kSystemError, Why());
      continue;
    }
    // What stands there now must be what the lister saw: a file swapped
    // for another since, or rewritten, is not read.
    if (listed.seen.set && !StillMatches(listed.seen, st)) {
      LeaveOut(name, PackProblem::kChanged);
      continue;
    }
    if (haveArchiveId_ && st.st_dev == archiveSt_.st_dev && st.st_ino == archiveSt_.st_ino) continue;
    Item item;
    item.absolute = !name.empty() && name[0] == '/';
    item.directory = S_ISDIR(st.st_mode);
    item.mode = static_cast<uint16_t>(st.st_mode);
    item.mtime = Mtime(st);
    item.seen = StampOf(st);
    std::string path = name;
    if (item.directory) {
      if (path.empty() || path.back() != '/') path += '/';
    } else if (!S_ISREG(st.st_mode)) {
      LeaveOut(name, PackProblem::kSpecial);
      continue;
    } else if (!path.empty() && path.back() == '/') {
      path.pop_back();
    }
    PathFault why = PathFault::kNone;
    item.path = StoredPath(path, why);
    if (item.path.empty()) {
      PackProblem p;
      p.reason = PackProblem::kPathRefused;
      p.name = name;
      p.path = why;
      report_.problem(p);
      leftOut_ = true;
      continue;
    }
    if (!item.directory) item.size = static_cast<uint64_t>(st.st_size);
    items_.push_back(std::move(item));
  }
  request_.names.clear();
  request_.names.shrink_to_fit();
  // A path listed twice is stored once, from its first listing.
  byPath_.resize(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) byPath_[i] = static_cast<uint32_t>(i);
  std::stable_sort(byPath_.begin(), byPath_.end(),
                   [&](uint32_t a, uint32_t b) { return items_[a].path < items_[b].path; });
  byPath_.erase(std::unique(byPath_.begin(), byPath_.end(),
                            [&](uint32_t a, uint32_t b) { return items_[a].path == items_[b].path; }),
                byPath_.end());
  for (uint32_t i : byPath_) totalBytes_ += items_[i].size;
}

Packer::Stored Packer::Store(const Item& item) {
  if (!item.directory) {
    // The share of all bytes read so far, under the name of the file the
    // writer is at.
    auto report = [&] {
      reported_ = std::max(reported_, std::min(ahead_->Read(), totalBytes_));
      if (report_.working) report_.working(item.path, reported_, totalBytes_);
    };
    const Stored stored = StoreFile(item, ahead_->Take(report));
    report();
    return stored;
  }
  HeaderFields f;
  f.method = "-lhd-";
  f.mtime = item.mtime;
  f.mode = item.mode;
  f.path = item.path;
  std::vector<uint8_t> header = Level2Header(f);
  if (!out_->Write(header.data(), header.size())) return kFailed;
  report_.progress({item.path, PackedEntry::kDirectory, 100});
  return kDone;
}

Packer::Stored Packer::StoreFile(const Item& item, Packed r) {
  const std::string source = item.Source();
  if (r.leftOut) {
    LeaveOut(source, r.reason, std::move(r.detail));
    return kSkipped;
  }
  if (r.writeError != 0) {
    errno = r.writeError;
    return kFailed;
  }
  HeaderFields f;
  f.method = r.stored ? "-lh0-" : "-lh5-";
  f.mtime = Mtime(r.st);
  f.mode = static_cast<uint16_t>(r.st.st_mode);
  f.path = item.path;
  f.packedSize = static_cast<uint32_t>(r.PackedSize());
  f.originalSize = static_cast<uint32_t>(r.original);
  f.dataCrc = r.crc;
  const uint64_t headerAt = out_->Position();
  std::vector<uint8_t> header = Level2Header(f);
  if (!out_->Write(header.data(), header.size())) return kFailed;
  const uint64_t dataAt = out_->Position();

  if (!r.stored) {
    if (!out_->Write(r.data.data(), r.data.size())) return kFailed;
    if (r.spilled > 0 && !out_->CopyFrom(r.spill, 0, r.spilled)) return kFailed;
  } else {
    // Compression did not pay: the bytes as they are, read again from the
    // file's start.
    if (lseek(r.src, 0, SEEK_SET) < 0) return kFailed;
    uint64_t original = 0;
    uint16_t crc = 0;
    bool wrote = true;
    const bool read = ReadThrough(r.src, chunk_, crc, original, [&](const uint8_t* data, size_t size) {
      wrote = out_->Write(data, size);
      return wrote;
    });
    if (!wrote) return kFailed;
    if (!read || original > 0xFFFFFFFFu || !StillAsSeen(r.src, item.seen)) {
      if (!read) LeaveOut(source, PackProblem::kReadError, Why());
      else if (original > 0xFFFFFFFFu) LeaveOut(source, PackProblem::kTooBig);
      else LeaveOut(source, PackProblem::kChanged);
      return out_->CutTo(headerAt) ? kSkipped : kFailed;
    }
    f.packedSize = static_cast<uint32_t>(out_->Position() - dataAt);
    f.originalSize = static_cast<uint32_t>(original);
    f.dataCrc = crc;
    if (!out_->WriteAt(headerAt, Level2Header(f))) return kFailed;
  }
  PackedEntry entry{item.path, PackedEntry::kStored, 100};
  if (f.method == "-lh5-") {
    entry.how = PackedEntry::kPacked;
    entry.percent = static_cast<unsigned>(f.originalSize ? f.packedSize * 100ull / f.originalSize : 100);
  }
  report_.progress(entry);
  return kDone;
}

PackStatus Packer::Run() {
  const std::string& archive = request_.archive;
  int old = open(archive.c_str(), O_RDONLY | O_CLOEXEC);
  if (old < 0 && errno != ENOENT) {
    ArchiveProblem(PackProblem::kArchiveUnopened, archive, Why());
    return kNothingChanged;
  }
  std::vector<StoredEntry> oldEntries;
  if (old >= 0) {
    if (fstat(old, &archiveSt_) != 0 || !S_ISREG(archiveSt_.st_mode)) {
      ArchiveProblem(PackProblem::kNoArchiveFile, archive);
      close(old);
      return kNothingChanged;
    }
    haveArchiveId_ = true;
    PackProblem damaged;
    if (!ReadEntries(old, static_cast<uint64_t>(archiveSt_.st_size), oldEntries, damaged.damage)) {
      damaged.code = PackProblem::kArchiveUnreadable;
      damaged.name = archive;
      report_.problem(damaged);
      close(old);
      return kNothingChanged;
    }
  }
  Collect();
  if (items_.empty() && old < 0) {
    if (!leftOut_) ArchiveProblem(PackProblem::kNothingToPack, archive);
    return leftOut_ ? kLeftOut : kNothingChanged;
  }

  // The new archive goes beside the old one, so that the rename replaces
  // it in one step.
  TempOutput temp(archive);
  if (!temp.ok()) {
    ArchiveProblem(PackProblem::kArchiveUnwritable, archive, temp.error());
    if (old >= 0) close(old);
    return kNothingChanged;
  }
  Output out(temp.fd());
  out_ = &out;
  // Whether an old archive stays in place when the new one is abandoned,
  // also once its descriptor is closed before the rename at the end.
  const bool oldKept = old >= 0;
  auto abandon = [&](PackProblem::Code code, std::string why) {
    ArchiveProblem(code, archive, std::move(why), oldKept);
    if (old >= 0) close(old);
    return kNothingChanged;
  };

  // Old entries keep their places; one replaced by a new entry gets the
  // new one there; the other new entries follow in their order.
  // Items listed again are done from the start.
  struct Step {
    size_t item;             // items_.size(): the old entry is kept
    const StoredEntry* old;  // the old entry, or none
  };
  std::vector<Step> steps;
  std::vector<bool> done(items_.size(), true);
  for (uint32_t i : byPath_) done[i] = false;
  for (const StoredEntry& e : oldEntries) {
    size_t i = Find(e.path);
    if (i == items_.size()) {
      steps.push_back({i, &e});
    } else if (!done[i]) {
      done[i] = true;
      steps.push_back({i, &e});
    }
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!done[i]) steps.push_back({i, nullptr});
  }
  done = {};

  // The files are compressed ahead, in parallel, and written in this order.
  std::vector<Source> sources;
  for (const Step& step : steps) {
    if (step.item < items_.size() && !items_[step.item].directory) {
      const Item& item = items_[step.item];
      sources.push_back({item.Source(), item.seen});
    }
  }
  const size_t threads = std::min(request_.threads, sources.size());
  const std::string dir = archive.find('/') == std::string::npos ? "." : archive.substr(0, archive.rfind('/') + 1);
  // Closed after the threads that make temporary files in it have ended.
  struct OpenDir {
    int fd;
    ~OpenDir() {
      if (fd >= 0) close(fd);
    }
  } spillDir{open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  Ahead ahead(std::move(sources), threads, spillDir.fd);
  ahead_ = &ahead;
  for (const Step& step : steps) {
    bool ok = true;
    if (step.item == items_.size()) {
      ok = out.CopyFrom(old, step.old->offset, step.old->size);
    } else {
      // An entry whose new form cannot be read keeps its old form.
      Stored stored = Store(items_[step.item]);
      ok = stored != kFailed && (stored == kDone || !step.old || out.CopyFrom(old, step.old->offset, step.old->size));
    }
    if (!ok) return abandon(PackProblem::kWriteFailed, Why());
  }
  const uint8_t endMark = 0;
  if (!out.Write(&endMark, 1)) return abandon(PackProblem::kWriteFailed, Why());

  mode_t mode = old >= 0 ? archiveSt_.st_mode & 07777 : TempOutput::NewFileMode(0666);
  if (old >= 0) close(old);
  old = -1;
  std::string error;
  if (!temp.Commit(mode, true, error)) return abandon(PackProblem::kArchiveUnreplaced, error);
  return leftOut_ ? kLeftOut : kPackedAll;
}

}  // namespace

PackStatus Pack(PackRequest request, const PackReport& report) { return Packer(std::move(request), report).Run(); }

}  // namespace zb::kit
