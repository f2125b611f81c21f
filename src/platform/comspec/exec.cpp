#include "platform/comspec/exec.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/io/write_all.h"
#include "platform/process/process.h"

namespace zb::comspec {

int Execute(const Launch& launch) {
  int outFd = -1;
  if (launch.output) {
    // A new file only: a link planted under the name is never followed, and
    // nothing that stands there is cut or replaced.
    outFd = open(launch.output->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (outFd < 0) {
      io::SayError("Datei kann nicht angelegt werden: " + launch.outputAsTyped + "\r\n");
      return 1;
    }
  }
  process::Child child;
  child.argv.push_back(launch.program);
  child.argv.insert(child.argv.end(), launch.args.begin(), launch.args.end());
  child.stdoutFd = outFd;
  child.notStarted = std::string(kNotFound);
  child.notStartedStatus = 1;
  const process::Ended ended = process::Run(child);
  if (outFd >= 0) close(outFd);
  if (ended.status == process::kNotStarted) {
    io::SayError(kNotFound);
    return 1;
  }
  return ended.status;
}

}  // namespace zb::comspec
