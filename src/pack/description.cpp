#include "shell/operations.h"

namespace zb {

void EditDescription(Program&) {}
void EnsureCommentFile(Program&) {}

}  // namespace zb
