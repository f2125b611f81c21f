#include "shell/operations.h"

namespace zb {

void EditSettings(Program&) {}

}  // namespace zb
