#include "shell/operations.h"

namespace zb {

void PackDirectory(Program&) {}

}  // namespace zb
