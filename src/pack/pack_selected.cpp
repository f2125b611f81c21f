#include "shell/operations.h"

namespace zb {

void PackSelectedFiles(Program&) {}

}  // namespace zb
