// The command interpreter behind COMSPEC: it takes "/C COMMAND" as DOS would
// pass it, splits the command at blanks, finds the program, turns every DOS
// path among the arguments into its host path and names the file that
// standard output goes to. Starting the program is in exec.h.
//
// Command texts are CP437 bytes, as the program writes them; host paths are
// the host's bytes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace zb::comspec {

inline constexpr std::string_view kNotFound = "Befehl oder Dateiname nicht gefunden\r\n";

// The command tail from the interpreter's arguments, joined with single
// blanks (the tail may come as one argument or split over several). It is
// never cut: the host has no limit on a command line, and a cut line would
// drop names or change a path.
std::string JoinTail(const std::vector<std::string>& args);

// The command after the "/C" switch (either case) that opens the tail;
// nullopt for a tail without it.
std::optional<std::string> CommandOfTail(std::string_view tail);

// A command split at runs of blanks, with the " >FILE" redirection taken out
// (">FILE" or ">" and the next word; the last one counts).
struct SplitResult {
  std::vector<std::string> words;
  std::optional<std::string> output;  // the DOS path after '>'
  bool missingOutput = false;         // a '>' with no file after it
};
SplitResult SplitCommand(std::string_view command);

// What an argument is, by its form alone.
enum class WordKind {
  kSwitch,          // "-R", "-I1", "-v1440", "/X": passed as it is
  kSwitchWithPath,  // "-zC:\ZB\ZORBEL.CMT": "-z" and a DOS absolute path
  kDrivePath,       // "C:\ARCHIV\TOOLS", "a:BACKUP", "C:"
  kOther,           // a relative name, a command word or anything else
};
WordKind Classify(std::string_view word);

// The program to start: its host path, its arguments (argv[1] on) and the
// host path of the file its standard output goes to, if any.
struct Launch {
  std::string program;
  std::vector<std::string> args;
  std::optional<std::string> output;
  std::string outputAsTyped;  // the DOS name of that file, for messages
};

// Either a launch, or why nothing runs: the message (with its line end) and
// the interpreter's exit code (0 for an empty command, which does nothing).
struct Prepared {
  std::optional<Launch> launch;
  std::string message;
  int status = 0;
};

// Resolves commands against the DOS view `dos` (drive bindings, current
// directory, PATH). `kitHostDir` is the packer kit, searched first;
// `kitOnlyNames` are looked up there alone (compared without regard to case):
// the packer names the program issues and the kit's own programs, so that a
// program of such a name left in the current directory never runs in the
// kit's place.
class Interpreter {
 public:
  Interpreter(const dos::Dos& dos, std::string kitHostDir, std::vector<std::string> kitOnlyNames);

  // The host path of a DOS path (absolute, drive-relative or relative),
  // the last components as typed where they do not exist, a trailing
  // backslash kept as a trailing slash; nullopt for a drive without binding.
  std::optional<std::string> HostPath(std::string_view dosPath) const;

  // One argument as the program receives it: DOS paths, existing relative
  // names (relative host names, a name beginning with "-" too) and the paths
  // inside switches translated, everything else unchanged.
  std::string TranslateArgument(std::string_view word) const;

  // The DOS error of an argument that names a DOS path without a host form
  // (a drive without binding: kErrInvalidDrive; a name DOS refuses or no
  // directory to put it in: kErrPathNotFound), else kOk. Such an argument
  // is never passed on: the program would make a file of that literal name.
  int PathError(std::string_view word) const;

  // The host path of the program a command names: a DOS path, or a name
  // looked up (case-insensitively) in the packer kit, the current directory
  // and the directories of PATH; a name of kitOnlyNames in the kit alone. Only
  // executable regular files count.
  std::optional<std::string> FindProgram(std::string_view name) const;

  // The whole command (what follows "/C").
  Prepared Prepare(std::string_view command) const;

 private:
  std::string Relative(const std::string& host) const;

  const dos::Dos& dos_;
  std::string kitHostDir_;
  std::vector<std::string> kitOnlyNames_;
  std::string cwdHost_;
};

}  // namespace zb::comspec
