#include "shell/operations.h"

namespace zb {

void ListArchive(Program&) {}

}  // namespace zb
