// The extraction's writer where the kernel or the file system cannot make a
// file without a name (O_TMPFILE refused) or cannot give one a name
// (linkat refused): files go under hidden names and into place by the same
// rules, holes and modes kept, nothing left beside them. Each case runs in
// a child whose system calls a seccomp filter refuses as such a system
// would.
#include "formats/target_tree.h"
#include "formats/temp_output.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <set>

#include "common/temp_tree.h"

namespace zb::kit {
namespace {

namespace fs = std::filesystem;

#if defined(__x86_64__)
constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t kArch = 0;
#endif

enum class Refused { kUnnamedFiles, kLinking };

// Makes openat with O_TMPFILE fail with EOPNOTSUPP, or every linkat with
// ENOENT (as for a user without AT_EMPTY_PATH and without /proc).
bool Refuse(Refused what) {
  const uint32_t nr = what == Refused::kUnnamedFiles ? __NR_openat : __NR_linkat;
  const uint32_t answer = SECCOMP_RET_ERRNO | (what == Refused::kUnnamedFiles ? EOPNOTSUPP : ENOENT);
  // For openat only the calls with the O_TMPFILE bit (low word of the flags).
  const uint32_t bit = what == Refused::kUnnamedFiles ? (O_TMPFILE & ~O_DIRECTORY) : 0xFFFFFFFF;
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, bit, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, answer),
  };
  if (what == Refused::kLinking) filter[7] = BPF_JUMP(BPF_JMP | BPF_JA, 1, 0, 0);  // every call
  struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

// In the child: a sparse file first (the one that must be copied when it
// cannot be named), a new file in a new directory, and a replaced one.
int WriteThree(const std::string& target) {
  std::string error;
  auto tree = TargetTree::Open(target, true, error);
  if (!tree) return 10;
  const auto keep = [](const std::string&) { return true; };
  const struct {
    std::vector<std::string> parts;
    off_t at;
    const char* data;
  } files[] = {{{"HOLE.BIN"}, 4 << 20, "x"}, {{"SUB", "A.TXT"}, 0, "neu a"}, {{"OLD.TXT"}, 0, "neu"}};
  int n = 0;
  for (const auto& f : files) {
    ++n;
    TargetTree::NewFile file;
    tree->CreateFile(f.parts, file, 0640);
    if (file.fd < 0) return 20 + n;
    const ssize_t size = static_cast<ssize_t>(strlen(f.data));
    if (pwrite(file.fd, f.data, static_cast<size_t>(size), f.at) != size) return 30 + n;
    if (!tree->Commit(file, 0640, timespec{993988800, 0}, keep).written) return 40 + n;
  }
  return 0;
}

TEST(TargetTreeFallback, WithoutUnnamedFilesOrLinkingTheSameTreeComesBack) {
  if (kArch == 0) GTEST_SKIP() << "no seccomp architecture for this processor";
  for (const Refused what : {Refused::kUnnamedFiles, Refused::kLinking}) {
    SCOPED_TRACE(what == Refused::kUnnamedFiles ? "O_TMPFILE refused" : "linkat refused");
    zb::testing::TempTree t;
    t.File("target/OLD.TXT", "alt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(Refuse(what) ? WriteThree(t.Path("target")) : 9);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(t.Path("target"))) {
      names.insert(fs::relative(e.path(), t.Path("target")).string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"HOLE.BIN", "OLD.TXT", "SUB", "SUB/A.TXT"}));
    EXPECT_EQ(t.Read("target/SUB/A.TXT"), "neu a");
    EXPECT_EQ(t.Read("target/OLD.TXT"), "neu");
    struct stat st {};
    ASSERT_EQ(stat(t.Path("target/HOLE.BIN").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, (4 << 20) + 1);
    EXPECT_LT(st.st_blocks * 512, 1 << 20);  // the hole stayed one
    EXPECT_EQ(st.st_mtime, 993988800);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0640 & ~mask);
  }
}

// A kit writer's archive where the file system cannot make a file without a
// name: it goes under a hidden name beside the old one and replaces it
// whole, nothing else left; a new one never replaces a file that is there.
TEST(TargetTreeFallback, WithoutUnnamedFilesAnArchiveIsReplacedWhole) {
  if (kArch == 0) GTEST_SKIP() << "no seccomp architecture for this processor";
  zb::testing::TempTree t;
  t.File("dir/OLD.LZH", "alt");
  t.File("dir/EXE", "da");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!Refuse(Refused::kUnnamedFiles)) _exit(9);
    // The writers end before the child does, as the kit's programs do.
    _exit([&] {
      std::string error;
      TempOutput archive(t.Path("dir/OLD.LZH"));
      if (!archive.ok() || write(archive.fd(), "neu", 3) != 3) return 10;
      if (!archive.Commit(0640, true, error)) return 11;
      TempOutput program(t.Path("dir/EXE"));
      if (!program.ok() || program.Commit(0755, false, error) || errno != EEXIST) return 12;
      return 0;
    }());
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(t.Path("dir"))) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"EXE", "OLD.LZH"}));
  EXPECT_EQ(t.Read("dir/OLD.LZH"), "neu");
  EXPECT_EQ(t.Read("dir/EXE"), "da");
  struct stat st {};
  ASSERT_EQ(stat(t.Path("dir/OLD.LZH").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace zb::kit
