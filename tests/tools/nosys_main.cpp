// Runs a program as on a kernel that lacks some system calls: each one
// named fails with ENOSYS in it and in all it starts (a seccomp filter), so
// that the code for such kernels runs in the tests without a second build.
//
//   nosys CALL[,CALL...] PROGRAM ARG...
#include <seccomp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: nosys CALL[,CALL...] PROGRAM ARG...\n");
    return 2;
  }
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
  if (!filter) return 2;
  std::string calls = argv[1];
  for (size_t at = 0; at <= calls.size();) {
    const size_t end = std::min(calls.find(',', at), calls.size());
    const std::string name = calls.substr(at, end - at);
    at = end + 1;
    const int nr = seccomp_syscall_resolve_name(name.c_str());
    if (nr == __NR_SCMP_ERROR || seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), nr, 0) != 0) {
      std::fprintf(stderr, "nosys: no system call %s here\n", name.c_str());
      return 2;
    }
  }
  if (seccomp_load(filter) != 0) {
    std::fprintf(stderr, "nosys: the filter was not taken\n");
    return 2;
  }
  seccomp_release(filter);
  execvp(argv[2], argv + 2);
  std::fprintf(stderr, "nosys: %s: %s\n", argv[2], std::strerror(errno));
  return 127;
}
