// zcmd: the command interpreter that COMSPEC names. Called as "zcmd /C
// COMMAND" (the tail as one argument or several), it reads the drive
// bindings beside its own program file, takes the host's current directory
// as the DOS current directory and runs the command.
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/comspec/exec.h"
#include "platform/comspec/interpreter.h"
#include "platform/dos/dos.h"
#include "platform/dos/user_places.h"
#include "platform/io/write_all.h"
#include "zcmd/kit_names.h"

namespace {

void Say(const std::string& text) { zb::io::SayError(text); }

}  // namespace

int main(int argc, char** argv) {
  using namespace zb;
  std::string tail = comspec::JoinTail(std::vector<std::string>(argv + 1, argv + argc));
  auto command = comspec::CommandOfTail(tail);
  if (!command) {
    Say("Aufruf: zcmd /C BEFEHL\r\n");
    return 1;
  }

  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    Say("zcmd: eigene Programmdatei nicht gefunden\r\n");
    return 1;
  }
  std::string programDir = self.parent_path().string();
  const dos::UserEnv userEnv = dos::HostUserEnv(programDir);
  dos::BindingsResult bindings = dos::LoadUserBindings(programDir, userEnv);
  if (!bindings.error.empty()) {
    Say(bindings.error + "\r\n");
    return 1;
  }
  dos::Dos dosView(std::move(bindings.drives), self.string());
  // The program's own directories of a shared install, under the drive
  // letters the program gave them: the same call on the same environment.
  dos::PrepareUserPlaces(dosView, programDir, userEnv);
  char cwd[PATH_MAX];
  std::string error;
  if (!getcwd(cwd, sizeof cwd) || !dosView.SetStartDirectory(cwd, error)) {
    Say((error.empty() ? std::string("zcmd: aktuelles Verzeichnis unbekannt") : error) + "\r\n");
    return 1;
  }

  comspec::Interpreter interpreter(dosView, programDir + "/packers", zcmd::KitOnlyNames());
  comspec::Prepared prepared = interpreter.Prepare(*command);
  if (!prepared.launch) {
    Say(prepared.message);
    return prepared.status;
  }
  return comspec::Execute(*prepared.launch);
}
