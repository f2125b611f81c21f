#include "shell/operations.h"

namespace zb {

void BackupToDiskettes(Program&) {}

}  // namespace zb
