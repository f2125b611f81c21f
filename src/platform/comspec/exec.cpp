#include "platform/comspec/exec.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace zb::comspec {

namespace {

void Say(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

int Execute(const Launch& launch) {
  if (launch.output) {
    int fd = open(launch.output->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      Say("Datei kann nicht angelegt werden: " + launch.outputAsTyped + "\r\n");
      return 1;
    }
    if (fd != STDOUT_FILENO) {
      bool moved = dup2(fd, STDOUT_FILENO) >= 0;
      close(fd);
      if (!moved) {
        Say("Datei kann nicht angelegt werden: " + launch.outputAsTyped + "\r\n");
        return 1;
      }
    }
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(launch.program.c_str()));
  for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(launch.program.c_str(), argv.data());
  Say(kNotFound);
  return 1;
}

}  // namespace zb::comspec
