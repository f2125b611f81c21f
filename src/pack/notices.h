// The input notices: a message box with the notice's text, then the screen
// of slot 2 (where every caller saved the screen it started from) comes back.
#pragma once

#include "core/state.h"

namespace zb {

void NoticeNoName(Program& p);
void NoticeSameName(Program& p);
void NoticeNoCopyTarget(Program& p);
void NoticeNoArchiveName(Program& p);
void NoticeNoDirectory(Program& p);
void NoticeNoFilesMarked(Program& p);
void NoticeNoDiskette(Program& p);

}  // namespace zb
