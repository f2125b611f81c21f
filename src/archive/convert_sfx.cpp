#include "shell/operations.h"

namespace zb {

void ConvertToSfx(Program&) {}

}  // namespace zb
