#include "platform/process/confine.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace zb::process {

namespace {

// The rights of the kernel's ABI versions 2 and 3, which older headers do
// not name: a rename or link into another directory, and a truncation.
constexpr uint64_t kRefer = 1ULL << 13;
constexpr uint64_t kTruncate = 1ULL << 14;

// Every right that changes the file system, as far as the kernel's ABI
// version knows them (a right it does not know makes the rule set fail).
uint64_t ChangingRights(int abi) {
  uint64_t rights = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                    LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                    LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
                    LANDLOCK_ACCESS_FS_MAKE_SYM;
  if (abi >= 2) rights |= kRefer;
  if (abi >= 3) rights |= kTruncate;
  return rights;
}

bool AllowBeneath(int ruleset, const char* path, uint64_t rights, bool mustExist, std::string& why) {
  const int fd = open(path, O_PATH | O_CLOEXEC);
  if (fd < 0) {
    if (!mustExist) return true;
    why = std::string(path) + ": " + std::strerror(errno);
    return false;
  }
  landlock_path_beneath_attr beneath{};
  beneath.allowed_access = rights;
  beneath.parent_fd = fd;
  const bool added = syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
  if (!added) why = std::string(path) + ": " + std::strerror(errno);
  close(fd);
  return added;
}

}  // namespace

bool ConfineWritesBeneath(const std::string& dir, std::string& why) {
  const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 1) {
    why = errno == ENOSYS || errno == EOPNOTSUPP ? "der Kernel kennt kein Landlock" : std::strerror(errno);
    return false;
  }
  landlock_ruleset_attr attr{};
  attr.handled_access_fs = ChangingRights(static_cast<int>(abi));
  const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
  if (ruleset < 0) {
    why = std::strerror(errno);
    return false;
  }
  // A program's output and its questions may go to these devices by name.
  const uint64_t deviceRights = LANDLOCK_ACCESS_FS_WRITE_FILE | (abi >= 3 ? kTruncate : 0);
  bool ok = AllowBeneath(ruleset, dir.c_str(), attr.handled_access_fs, true, why) &&
            AllowBeneath(ruleset, "/dev/null", deviceRights, false, why) &&
            AllowBeneath(ruleset, "/dev/tty", deviceRights, false, why);
  if (ok && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    why = std::strerror(errno);
    ok = false;
  }
  if (ok && syscall(SYS_landlock_restrict_self, ruleset, 0) != 0) {
    why = std::strerror(errno);
    ok = false;
  }
  close(ruleset);
  return ok;
}

}  // namespace zb::process
