// The kit's view of the program's drives: the bindings beside the program
// directory (the parent of the kit's own directory), and the archive a
// packer's archive operand means under the DOS view's name rule.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zb::dos { struct DriveBinding; }

namespace zb::kit {

// The host directories of the bound drives; nullopt, with the message in
// `error`, when the bindings cannot be read. `driveA`, when given, gets
// drive A:'s folder and diskette (both empty when A: is not bound).
std::optional<std::vector<std::string>> DriveRoots(std::string& error, dos::DriveBinding* driveA = nullptr);

// The archive `path` (+ `ext` when its last component has none) means: the
// host entry the DOS view resolves its DOS name to, so that a host
// "work.zip" is updated for WORK.ZIP rather than joined by a second file;
// else the path as it is (and, when the bindings cannot be read, their
// message in `error`).
std::string ArchivePath(const std::string& path, const std::string& ext, std::string& error);

}  // namespace zb::kit
