// Keeping a program that decodes an archive from writing anywhere but the
// private directory it extracts into: whatever names the archive holds
// ("a/../../x", a link it made itself and then a name through it), the
// kernel refuses every write, new name, removal or rename outside that
// directory. Reading stays as it was (the program reads its volumes where
// they lie). The rule holds for the calling process and everything it
// starts from then on, and cannot be lifted.
#pragma once

#include <string>

namespace zb::process {

// Restricts this process (Landlock) so that it can change the file system
// only beneath `dir` (and write to /dev/null and /dev/tty). False with
// `why` when the kernel cannot (no Landlock, or it is switched off): the
// process is then as it was.
bool ConfineWritesBeneath(const std::string& dir, std::string& why);

}  // namespace zb::process
