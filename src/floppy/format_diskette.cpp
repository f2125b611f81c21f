#include "shell/operations.h"

namespace zb {

void FormatDiskette(Program&) {}

}  // namespace zb
