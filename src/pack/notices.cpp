/*
 * Each public notice passes its fixed text to one shared helper, which shows it and then restores
 * the operation's saved screen.
 */
#include "pack/notices.h"

#include "platform/toolkit/toolkit.h"
#include "core/texts.h"

namespace zb {

namespace {
void Notice(Program& p, const char* text) {
  p.tk.MessageBox("", Cp(text));
  // This also removes whatever the caller drew after saving, such as a prompt, so a caller that
  // continues must draw again.
  p.tk.RestoreScreen(kOperationSlot);
}
}  // namespace

void NoticeNoName(Program& p) { Notice(p, "kein ~\"Name\"~ angegeben"); }
void NoticeSameName(Program& p) { Notice(p, "gleicher ~\"NAME\"~ angegeben"); }
void NoticeNoCopyTarget(Program& p) { Notice(p, "Kein ~\"Verzeichnis\"~ angegeben"); }
void NoticeNoArchiveName(Program& p) { Notice(p, "kein ~\"Archivname\"~ angegeben"); }
void NoticeNoDirectory(Program& p) { Notice(p, "kein ~\"Verzeichnis\"~ angegeben"); }
void NoticeNoFilesMarked(Program& p) { Notice(p, "keine ~\"Datei(en)\"~ makiert"); }
void NoticeNoDiskette(Program& p) { Notice(p, "keine ~\"Diskette im\"~ Laufwerk"); }

}  // namespace zb
