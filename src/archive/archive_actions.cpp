#include "shell/operations.h"

namespace zb {

void ArchiveActions(Program&) {}

}  // namespace zb
