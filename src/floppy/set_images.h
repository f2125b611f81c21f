// The diskette images of a backup's volume set: each volume in a freshly
// formatted 1.44 MB image of its own beside A:'s image (NAME-1.IMG, ...),
// with the program's boot sector, ready for a PC emulator or for dd onto a
// real diskette.
#pragma once

#include <string>
#include <vector>

#include "shell/state.h"

namespace zb {

// Writes one image per volume (DOS paths on A:, in volume order), each line
// of progress into the open packer window, and removes images of the set
// numbered past the last volume. True when every image is complete; nothing
// is done (and true given) when A: is not bound to an image file.
bool WriteSetImages(Program& p, const std::string& name, const std::vector<std::string>& volumes);

}  // namespace zb
