// The floors for the size benchmarks: getdents64 and fstatat relative to
// each directory's descriptor, the sizes of the regular files summed,
// nothing else (no DOS view, no links followed). With one thread (the
// single-core floor) a plain recursion; with --threads N a shared stack of
// directories, and the names of a large directory in blocks, that N
// threads take from (the threaded floor).
//
//   plainwalk [--threads N] HOSTDIR
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/dirents.h"

namespace {

// Adds up the sizes of the regular files below a host directory and prints the sum. One thread
// recurses through Walk; more threads share a stack of tasks in ThreadedWalk, where a task may add
// further tasks until none is left or running. Both ways leave out symbolic links and silently
// pass over entries that cannot be opened or examined. Walk leaves its descriptor open for the
// caller to close, whereas ThreadedWalk takes over the one it is given.
int64_t Walk(int fd, std::vector<char>& buffer) {
  int64_t total = 0;
  std::vector<std::string> subdirs;
  zb::dos::ForEachDirent(fd, buffer, [&](const char* name, unsigned char type) {
    if (type == DT_DIR) {
      subdirs.emplace_back(name);
      return true;
    }
    // Not every file system reports the entry type, so a directory may only be recognised here.
    struct stat st {};
    if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
    if (S_ISREG(st.st_mode)) total += st.st_size;
    else if (S_ISDIR(st.st_mode)) subdirs.emplace_back(name);
    return true;
  });
  // Descending waits until the listing is finished, because all levels read into the same buffer.
  for (const std::string& name : subdirs) {
    int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) continue;
    total += Walk(sub, buffer);
    close(sub);
  }
  return total;
}

// Owns the descriptor. Tasks share it through a shared_ptr, so it is closed when the last task
// that names the directory is gone.
struct Dir {
  int fd;
  explicit Dir(int f) : fd(f) {}
  ~Dir() { close(fd); }
};

// A directory to read (`dir` itself, or its subdirectory `sub`), or a
// block of its names to stat.
struct Task {
  std::shared_ptr<Dir> dir;
  std::string sub;
  // Empty together with sub means that dir itself is to be read, so an empty block must never be
  // queued.
  std::vector<std::string> names;
};

class ThreadedWalk {
 public:
  explicit ThreadedWalk(size_t threads) : threads_(threads) {}

  int64_t Run(int fd) {
    tasks_.push_back({std::make_shared<Dir>(fd), {}, {}});
    std::vector<std::thread> pool;
    for (size_t i = 0; i < threads_; ++i) pool.emplace_back([this] { Work(); });
    for (std::thread& t : pool) t.join();
    return total_;
  }

 private:
  void Work() {
    std::vector<char> buffer(64 * 1024);
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
      // An empty stack is not the end while another thread is busy, since that one may still add
      // tasks.
      cv_.wait(lock, [this] { return !tasks_.empty() || busy_ == 0; });
      if (tasks_.empty()) return;
      Task t = std::move(tasks_.back());
      tasks_.pop_back();
      // Counted under the same lock as the pop; otherwise another thread could see an empty stack
      // with nobody busy and quit too early.
      ++busy_;
      lock.unlock();
      std::vector<Task> more;
      if (!t.sub.empty()) {
        int sub = openat(t.dir->fd, t.sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) Read(std::make_shared<Dir>(sub), buffer, more);
      } else if (t.names.empty()) {
        Read(t.dir, buffer, more);
      } else {
        Stat(t.dir, t.names, more);
      }
      // Drops the reference before locking, so that a descriptor closed by it does not hold up the
      // other threads.
      t = Task{};
      lock.lock();
      // New tasks go in before busy_ falls, so waiting threads cannot take the walk for finished.
      for (Task& m : more) tasks_.push_back(std::move(m));
      --busy_;
      cv_.notify_all();
    }
  }

  // Queues subdirectories and full blocks of names, and examines the rest itself. With 10000 names
  // that are not known directories, two blocks of 4096 are queued and 1808 are done here.
  void Read(const std::shared_ptr<Dir>& dir, std::vector<char>& buffer, std::vector<Task>& more) {
    std::vector<std::string> names;
    zb::dos::ForEachDirent(dir->fd, buffer, [&](const char* name, unsigned char type) {
      if (type == DT_DIR) {
        more.push_back({dir, name, {}});
      } else {
        names.emplace_back(name);
        if (names.size() == 4096) {
          more.push_back({dir, {}, std::move(names)});
          // A moved-from vector has no guaranteed content, so it is emptied before the next block.
          names.clear();
        }
      }
      return true;
    });
    std::vector<Task> subdirs;
    Stat(dir, names, subdirs);
    for (Task& s : subdirs) more.push_back(std::move(s));
  }

  void Stat(const std::shared_ptr<Dir>& dir, const std::vector<std::string>& names, std::vector<Task>& more) {
    int64_t sum = 0;
    for (const std::string& name : names) {
      struct stat st {};
      if (fstatat(dir->fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (S_ISREG(st.st_mode)) {
        sum += st.st_size;
      } else if (S_ISDIR(st.st_mode)) {
        more.push_back({dir, name, {}});
      }
    }
    // Added once per call, not per file, to keep the threads from contending for the shared total.
    total_ += sum;
  }

  const size_t threads_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Task> tasks_;
  size_t busy_ = 0;
  std::atomic<int64_t> total_{0};
};

}  // namespace

int main(int argc, char** argv) {
  size_t threads = 1;
  if (argc == 4 && std::strcmp(argv[1], "--threads") == 0) {
    threads = static_cast<size_t>(std::atoi(argv[2]));
    // Drops the option and its value, so that the directory is argv[1] in both forms.
    argv += 2;
    argc -= 2;
  }
  // atoi gives 0 for text that is no number, which ends here with the usage line.
  if (argc != 2 || threads < 1) {
    std::fprintf(stderr, "usage: plainwalk [--threads N] HOSTDIR\n");
    return 2;
  }
  int fd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(argv[1]);
    return 2;
  }
  int64_t total = 0;
  if (threads == 1) {
    std::vector<char> buffer(64 * 1024);
    total = Walk(fd, buffer);
    close(fd);
  } else {
    total = ThreadedWalk(threads).Run(fd);
  }
  std::printf("%lld\n", static_cast<long long>(total));
  return 0;
}
