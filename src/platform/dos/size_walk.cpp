// The size walk: directories are read with getdents64 in large blocks and
// their entries looked at relative to the directory's descriptor, so a
// directory costs the same however many siblings it has; a stat only where
// the entry's type leaves the size or the kind open. A thread goes on into
// one subdirectory of the directory it read itself; the other
// subdirectories, and the names of very large directories in blocks, go
// onto a shared stack of work, with as many further threads started as
// there are pieces nobody waits for (up to the cores there are).
#include "platform/dos/size_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/dos/dirents.h"
#include "platform/dos/entry_kind.h"
#include "platform/dos/usable_cores.h"

namespace zb::dos {

namespace {

// An open directory, closed when the last piece of work in it is done.
struct OpenDirFd {
  int fd;
  explicit OpenDirFd(int f) : fd(f) {}
  OpenDirFd(const OpenDirFd&) = delete;
  OpenDirFd& operator=(const OpenDirFd&) = delete;
  ~OpenDirFd() {
    if (fd >= 0) close(fd);
  }
};

// One piece of work: a subdirectory `name` of `dir` to read (`dir` itself
// when the name is empty), or the names of a block of `dir`'s entries to
// size.
struct Task {
  std::shared_ptr<OpenDirFd> dir;
  std::string name;
  std::vector<std::string> names;
};

// Names of one directory handed to other threads in blocks of this many;
// smaller directories are sized by the thread that reads them.
constexpr size_t kNamesPerBlock = 4096;
// Sizing names, a thread looks whether the walk was stopped after this many
// (a power of two).
constexpr size_t kStopLook = 16;
constexpr size_t kDirentBuffer = 64 * 1024;

size_t MaxThreads() { return std::clamp<size_t>(UsableCores(), 1, 8); }

}  // namespace

struct SizeWalk::State : std::enable_shared_from_this<SizeWalk::State> {
  bool recurse = false;
  bool dotDirs = false;  // hidden directories entered too
  SizeWalkProbe probe;
  std::atomic<bool> stop{false};
  std::atomic<int64_t> total{0};
  // The figure at the moment the walk was stopped: threads still finishing
  // their piece of work add to `total` afterwards.
  int64_t stoppedTotal = 0;
  // The walked directory itself, and whether a plain subdirectory was met
  // in it.
  std::shared_ptr<OpenDirFd> root;
  std::atomic<bool> rootHasSubdir{false};
  // Readable once the walk has ended by itself (for a wait that also
  // watches another descriptor).
  int endedFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

  ~State() {
    if (endedFd >= 0) close(endedFd);
  }

  std::mutex mu;
  std::condition_variable work;   // new work, or the end
  std::condition_variable ended;  // the walk has ended
  std::vector<Task> tasks;        // a stack: the newest first, depth first
  std::vector<std::thread> threads;
  size_t maxThreads = 1;
  size_t busy = 0;     // threads working on a task
  size_t waiting = 0;  // threads waiting for one
  bool done = false;
  size_t probing = 0;     // threads inside `probe`
  bool probeOff = false;  // the owner is gone: `probe` is not called again

  // Under `mu`: whether the walk has ended, by itself or stopped.
  bool Over() const { return done || stop; }

  void Push(std::vector<Task>&& more) {
    if (more.empty()) return;
    std::lock_guard<std::mutex> lock(mu);
    if (stop) return;
    for (Task& t : more) tasks.push_back(std::move(t));
    // Another thread only pays for work nobody waits for: one for each such
    // piece, so that a directory of many subdirectories spreads at once.
    for (size_t unclaimed = tasks.size() - std::min(tasks.size(), waiting);
         unclaimed > 0 && threads.size() < maxThreads; --unclaimed) {
      try {
        threads.emplace_back([self = shared_from_this()] { self->Worker(); });
      } catch (const std::system_error&) {
        // No thread to be had: those there are do the work (or the caller
        // itself, see StartHostSizeWalk).
        break;
      }
    }
    if (waiting > 0) work.notify_all();
  }

  void Worker() {
    std::vector<char> buffer(kDirentBuffer);
    std::unique_lock<std::mutex> lock(mu);
    for (;;) {
      ++waiting;
      work.wait(lock, [this] { return stop || done || !tasks.empty(); });
      --waiting;
      if (stop || done) {
        // Work left by a stop is dropped here, not by the one who stopped
        // the walk: freeing thousands of blocks of names takes a while.
        std::vector<Task> dropped;
        dropped.swap(tasks);
        lock.unlock();
        return;
      }
      Task t = std::move(tasks.back());
      tasks.pop_back();
      ++busy;
      lock.unlock();
      Run(t, buffer);
      t = Task{};  // the directory closes outside the lock
      lock.lock();
      --busy;
      if (busy == 0 && (tasks.empty() || stop)) {
        if (!stop) {
          done = true;
          const uint64_t one = 1;
          if (endedFd >= 0 && write(endedFd, &one, sizeof one) < 0) {
            // Only a full counter refuses, and it is readable then anyway.
          }
        }
        work.notify_all();
        ended.notify_all();
      }
    }
  }

  // Does `t`, then goes on into one of the subdirectories it found, and so
  // on down: a deep chain of directories stays on one thread.
  void Run(Task& t, std::vector<char>& buffer) {
    std::vector<Task> subdirs;
    if (!t.names.empty()) {
      SizeNames(t.dir, t.names, subdirs);
      t = Task{};
    } else if (!ReadDir(t, buffer, subdirs)) {
      return;
    }
    while (!subdirs.empty() && !stop.load(std::memory_order_relaxed)) {
      Task next = std::move(subdirs.back());
      subdirs.pop_back();
      Push(std::move(subdirs));
      subdirs.clear();
      if (!ReadDir(next, buffer, subdirs)) return;
    }
  }

  // Reads the directory of `t` (`t.dir` itself, or its subdirectory
  // `t.name`) and sizes its entries; the subdirectories to enter are left
  // in `subdirs` (some may have gone to the shared stack already). False
  // when it could not be read or the walk was stopped.
  bool ReadDir(Task& t, std::vector<char>& buffer, std::vector<Task>& subdirs) {
    std::shared_ptr<OpenDirFd> dir = std::move(t.dir);
    if (!t.name.empty()) {
      // O_NOFOLLOW: a link put in the place of the directory meanwhile is
      // not followed.
      int fd = openat(dir->fd, t.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      dir.reset();
      if (fd < 0) return false;  // vanished or unreadable: adds nothing
      dir = std::make_shared<OpenDirFd>(fd);
    }
    t = Task{};
    if (probe) Probe();
    std::vector<std::string> names;
    const bool read = ForEachDirent(
        dir->fd, buffer,
        [&](const char* name, unsigned char type) {
          switch (type) {
            case DT_DIR:
              Entered(dir, name, TypeAttr(S_IFDIR, false, 0), subdirs);
              break;
            case DT_REG:
            case DT_LNK:
            case DT_UNKNOWN:
              names.emplace_back(name);
              break;
            default:
              break;  // pipes, sockets, devices: attribute 04h, size 0
          }
          return true;
        },
        [&] {
          if (names.size() >= kNamesPerBlock && maxThreads > 1) {
            std::vector<Task> block;
            block.push_back({dir, {}, std::move(names)});
            names.clear();
            Push(std::move(block));
          }
          return !stop.load(std::memory_order_relaxed);
        });
    if (!read) return false;
    // All but one subdirectory go to other threads before the names are
    // sized here.
    if (subdirs.size() > 1) {
      std::vector<Task> others(std::make_move_iterator(subdirs.begin() + 1), std::make_move_iterator(subdirs.end()));
      subdirs.resize(1);
      Push(std::move(others));
    }
    SizeNames(dir, names, subdirs);
    return true;
  }

  // An entry `name` of `dir` that is no file (attribute `attr`): a plain
  // subdirectory of the walked directory is noted (hidden ones are not
  // plain, whatever the walk enters), one the walk enters goes to
  // `subdirs`.
  void Entered(const std::shared_ptr<OpenDirFd>& dir, const char* name, uint8_t attr, std::vector<Task>& subdirs) {
    if (dir == root && EnteredByWalk(attr, name, false)) rootHasSubdir.store(true, std::memory_order_relaxed);
    if (recurse && EnteredByWalk(attr, name, dotDirs)) subdirs.push_back({dir, name, {}});
  }

  // Adds the sizes of `names` in `dir`; entries that turn out to be plain
  // directories (the directory entry did not say) go to `subdirs`.
  void SizeNames(const std::shared_ptr<OpenDirFd>& dir, const std::vector<std::string>& names,
                 std::vector<Task>& subdirs) {
    constexpr unsigned kWant = STATX_TYPE | STATX_SIZE;
    int64_t sum = 0;
    size_t count = 0;
    for (const std::string& name : names) {
      // A stopped walk's thread ends within a few system calls, so that it
      // takes no time from the menu the key brought; the figure is shared
      // less often.
      if ((++count & (kStopLook - 1)) == 0) {
        if (stop.load(std::memory_order_relaxed)) break;
        if ((count & 255) == 0) {
          total.fetch_add(sum, std::memory_order_relaxed);
          sum = 0;
        }
      }
      struct statx own {};
      if (statx(dir->fd, name.c_str(), AT_SYMLINK_NOFOLLOW, kWant, &own) != 0) continue;  // vanished
      struct statx target = own;
      const bool link = S_ISLNK(own.stx_mode);
      const bool found = !link || statx(dir->fd, name.c_str(), 0, kWant, &target) == 0;
      const uint8_t attr = TypeAttr(own.stx_mode, found, target.stx_mode);
      if (attr & 0x20)
        sum += static_cast<int64_t>(target.stx_size);
      else
        Entered(dir, name.c_str(), attr, subdirs);
    }
    total.fetch_add(sum, std::memory_order_relaxed);
  }

  // Calls `probe` unless the walk's owner has gone (what it holds may be
  // gone with it).
  void Probe() {
    {
      std::lock_guard<std::mutex> lock(mu);
      if (probeOff) return;
      ++probing;
    }
    probe(stop);
    std::lock_guard<std::mutex> lock(mu);
    if (--probing == 0) ended.notify_all();
  }

  // Under `mu`: no new work is taken, running work ends at its next look at
  // `stop`, and the figure so far is kept.
  void StopLocked() {
    if (done || stop) return;
    stop = true;
    stoppedTotal = total.load();
    work.notify_all();
    ended.notify_all();
  }

  // Ends the walk for its owner. Threads of a walk that ended by itself are
  // leaving and are joined; those of a stopped walk may still be finishing a
  // block of names or a directory read, and finish in the background (they
  // hold the state), so that nobody waits for them.
  void Release() {
    std::vector<std::thread> left;
    {
      std::unique_lock<std::mutex> lock(mu);
      StopLocked();
      probeOff = true;
      ended.wait(lock, [this] { return probing == 0; });
      left.swap(threads);
    }
    for (std::thread& t : left) {
      if (stop)
        t.detach();
      else
        t.join();
    }
  }
};

SizeWalk::SizeWalk(std::shared_ptr<State> state) : state_(std::move(state)) {}

SizeWalk::~SizeWalk() { state_->Release(); }

bool SizeWalk::Wait(int ms, int alsoFd) {
  if (alsoFd >= 0 && state_->endedFd >= 0) {
    if (Wait(0)) return true;
    struct pollfd fds[2] = {{state_->endedFd, POLLIN, 0}, {alsoFd, POLLIN, 0}};
    while (poll(fds, 2, ms) < 0 && errno == EINTR) {
    }
    return Wait(0);
  }
  std::unique_lock<std::mutex> lock(state_->mu);
  if (ms < 0)
    state_->ended.wait(lock, [this] { return state_->Over(); });
  else
    state_->ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return state_->Over(); });
  return state_->Over();
}

int64_t SizeWalk::Total() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->stop ? state_->stoppedTotal : state_->total.load();
}

void SizeWalk::Stop() {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->StopLocked();
}

bool SizeWalk::Complete() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->done && !state_->stop;
}

std::optional<bool> SizeWalk::HasPlainSubdirectory() const {
  if (state_->rootHasSubdir.load()) return true;
  if (Complete()) return false;
  return std::nullopt;
}

std::unique_ptr<SizeWalk> StartHostSizeWalk(int dirFd, bool recurse, bool dotDirs, SizeWalkProbe probe) {
  auto state = std::make_shared<SizeWalk::State>();
  state->recurse = recurse;
  state->dotDirs = dotDirs;
  state->probe = std::move(probe);
  state->maxThreads = MaxThreads();
  if (dirFd < 0) {
    state->done = true;
  } else {
    std::vector<Task> first;
    first.push_back({std::make_shared<OpenDirFd>(dirFd), {}, {}});
    state->root = first.back().dir;
    state->Push(std::move(first));
    // Without a thread of its own the walk is made here, to its end.
    bool alone = false;
    {
      std::lock_guard<std::mutex> lock(state->mu);
      alone = state->threads.empty();
    }
    if (alone) state->Worker();
  }
  return std::make_unique<SizeWalk>(std::move(state));
}

bool HostHasPlainSubdirectory(int dirFd) {
  std::vector<char> buffer(kDirentBuffer);
  // Stopping early means one was found.
  return !ForEachDirent(dirFd, buffer, [&](const char* name, unsigned char type) {
    if (name[0] == '.') return true;  // hidden: never entered
    if (type == DT_DIR) return false;
    if (type != DT_UNKNOWN) return true;
    struct statx st {};
    return !(statx(dirFd, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE, &st) == 0 &&
             EnteredByWalk(TypeAttr(st.stx_mode, false, 0), name));
  });
}

}  // namespace zb::dos
