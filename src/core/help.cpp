/*
 * Shows the help texts and the thanks, turning UTF-8 into CP437 on the way. A dialog's help number
 * is bound into a hook, which opens the message box when it is called. The thanks screen saves
 * what it covers, waits for ESC and restores it.
 */
#include "core/help.h"

#include "core/texts.h"
#include "platform/toolkit/toolkit.h"

namespace zb {

void ShowHelp(Program& p, int number) { p.tk.MessageBox(" Hilfe ", Cp(HelpText(number))); }

void InstallHelp(Program& p, int number) {
  // The hook keeps a reference to the Program but its own copy of the number, so the Program must
  // outlive the hook.
  p.tk.SetHelpHook([&p, number] { ShowHelp(p, number); });
}

void ShowAcknowledgements(Program& p) {
  toolkit::Toolkit& tk = p.tk;
  // Saved before the first box is drawn, in a slot of its own, so the pictures in the other slots
  // stay intact.
  tk.SaveScreen(kAcknowledgementsSlot);
  tk.DrawBox(1, 2, 80, 24, 127, 112, 1);
  tk.DrawBox(26, 3, 55, 5, 112, 127, 1);
  tk.WriteCentered(4, 112, " Danksagungen ");
  tk.DrawBox(3, 6, 77, 23, 112, 127, 1);
  struct Line { int x, y; const char* text; };
  // The program stands on free software; its thanks go to the projects whose
  // work it runs on, since the project names no persons.
  static const Line kLines[] = {
      {5, 7, "~Hiermit möchte ich mich bei allen Bedanken,die mir durch Ihre~"},
      {5, 8, "~Hilfestellungen beim Programieren oder durch das Beta-Testen dieser~"},
      {5, 9, "~Software gehofen haben,das Programm so auf die Beine zu stellen wie Sie~"},
      {5, 10, "~es heute benutzen können.~"},
      {5, 12, "~Inbesondere möchte ich mich bedanken bei:~"},
      {7, 14, "~~Debian und allen Betreuern seiner Pakete"},
      {7, 15, "~~den Autoren von ncurses (Bildschirm und Tastatur)"},
      {7, 16, "~~den Autoren von arj, Info-ZIP, arc, lhasa und libarchive"},
      {7, 17, "~~den Autoren von mtools, dosfstools und QEMU (Disketten)"},
      {7, 18, "~~den Autoren von GoogleTest und tmux (Tests)"},
  };
  for (const auto& line : kLines) tk.WriteMarked(line.x, line.y, 112, 126, Cp(line.text));
  tk.DrawBox(45, 20, 75, 22, 112, 127, 1);
  tk.WriteMarked(48, 21, 112, 126, "~Weiter mit [ ESC ]-Taste~");
  p.tk.WaitForEsc();
  tk.RestoreScreen(kAcknowledgementsSlot);
}

}  // namespace zb
