// "Programm-Einstellungen": the three directories, the standard packer and
// the five flags in one form, then the question whether to save them.
#include <array>

#include "config/config_file.h"
#include "core/messages.h"
#include "core/packers.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/toolkit.h"
#include "core/format.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {

namespace {

constexpr int kDirColumns = 50;
constexpr size_t kErrorPathChars = 60;

// The radio group: first KEIN-PACKER, which "***" selects and which sets
// no packer, then the packers in screen order.
constexpr const char* kNoPackerItem = " KEIN-PACKER  ";
constexpr std::array<std::string_view, 6> kPackerOrder = {"ARJ", "RAR", "LHA", "PKZIP", "LIMIT", "PKARC"};

// 0 for a name outside the list: no item chosen, and the name is kept.
int PackerItemFor(const std::string& packer) {
  if (packer == "***") return 1;
  for (size_t i = 0; i < kPackerOrder.size(); ++i) {
    if (packer == kPackerOrder[i]) return static_cast<int>(i) + 2;
  }
  return 0;
}

// The packer an item sets: "" for KEIN-PACKER.
std::string PackerOfItem(int item) {
  return item == 1 ? std::string() : std::string(kPackerOrder[static_cast<size_t>(item - 2)]);
}

// The check boxes in screen order with their flags.
struct FlagItem {
  const char* text;  // 36 characters, in UTF-8
  std::string Settings::*flag;
};
const std::array<FlagItem, 5> kFlagItems = {{
    {"Werbung (ZORBEL.CMT) mit einpacken  ", &Settings::AddComment},
    {"Uhrzeit ein bzw- ausschalten        ", &Settings::ShowClock},
    {"Sicherheitsabfragen einschalten     ", &Settings::ConfirmActions},
    {"Beschreibung (File_id.Diz) abfragen ", &Settings::AskDescription},
    {"Unterverzeichnis-Größe mit einlesen ", &Settings::CountSubdirs},
}};

enum Field { kPackDirField = 1, kUnpackDirField, kTempDirField, kPackerField, kFlagsField };

}  // namespace

void EditSettings(Program& p) {
  ProgramState& s = p.state;
  Settings& set = s.settings;
  toolkit::Toolkit& tk = p.tk;

  const toolkit::Toolkit::Region before = tk.SaveRegion(1, 1, video::kCols, video::kRows);
  tk.DrawBox(1, 2, 80, 24, 127, 112, toolkit::kFrameSingle);
  tk.DrawBox(26, 3, 55, 5, 112, 127, toolkit::kFrameSingle);
  tk.WriteCentered(4, 112, " ZORBEL-Voreinstellungen ");
  tk.MoveCursor(1, 1);

  // Jump keys: Alt and the letter each label marks (P, E, T, S, A).
  toolkit::InputForm form;
  // The directories whole: each field shows 50 columns and holds a whole
  // DOS path (a longer one from the file is held as it stands).
  const int dirChars = static_cast<int>(dos::kMaxPathChars);
  form.AddText(25, 7, kDirColumns, "~P~ackverzeichnis: ", set.PackDir, false, toolkit::kJumpFromLabel, dirChars);
  form.AddText(25, 8, kDirColumns, "~E~ntpackverzeichnis: ", set.UnpackDir, false, toolkit::kJumpFromLabel, dirChars);
  form.AddText(25, 9, kDirColumns, "~T~emp-Verzeichnis: ", set.TempDir, false, toolkit::kJumpFromLabel, dirChars);
  std::vector<std::string> packers = {kNoPackerItem};
  for (std::string_view name : kPackerOrder) packers.emplace_back(FindPacker(name)->settingsLabel);
  form.AddRadio(7, 14, 23, "~S~tandart-Packer", 7, 13, packers, PackerItemFor(s.CurrentPacker));
  // The 36-character texts are wider than the 27 columns of the group; the
  // group grows to fit them (columns 35 to 74), inside the page's frame.
  std::vector<std::string> flags;
  std::vector<bool> marks;
  for (const FlagItem& item : kFlagItems) {
    flags.push_back(Cp(item.text));
    marks.push_back(FlagOn(set.*item.flag));
  }
  form.AddChecks(35, 14, 27, "~A~llgemeines", 35, 13, flags, marks);
  tk.DrawBox(46, 21, 77, 23, 112, 127, toolkit::kFrameSingle);
  tk.WriteMarked(49, 22, 127, 112, "~~[TAB]~ weiter~ [ESC]~ beenden~");

  // However the form ends, the edits go on to the save question.
  form.Run(tk, kPackDirField);
  for (size_t i = 0; i < kFlagItems.size(); ++i) {
    set.*kFlagItems[i].flag = std::string(form.Marked(kFlagsField, static_cast<int>(i) + 1) ? "1" : "");
  }
  if (int item = form.Chosen(kPackerField); item != 0) {
    s.CurrentPacker = PackerOfItem(item);
  }

  // The question stands over the page it asks about; then the page goes.
  const int answer =
      tk.ButtonDialog(" Speichern ", "^Konfiguration Abspeichern?", " ~O~k ", " ~N~ein ", "");
  tk.RestoreRegion(before);
  if (answer == 1) {
    std::vector<std::pair<int, std::string>> lines = {
        {SettingsLineOf(&Settings::StandardPacker), s.CurrentPacker},
        {SettingsLineOf(&Settings::PackDir), dos::UpperDos(form.Text(kPackDirField))},
        {SettingsLineOf(&Settings::UnpackDir), dos::UpperDos(form.Text(kUnpackDirField))},
        {SettingsLineOf(&Settings::TempDir), dos::UpperDos(form.Text(kTempDirField))}};
    for (const FlagItem& item : kFlagItems) lines.emplace_back(SettingsLineOf(item.flag), set.*item.flag);
    for (const auto& [line, text] : lines) {
      // The first line that cannot be saved ends the save: the file keeps
      // what it had, and the user learns why.
      if (int err = SaveConfigLine(p, line, text); err != dos::kOk) {
        ShowError(p, Cp("^Die Einstellungen wurden nicht gespeichert:|^") +
                         EscapeMarks(FitPath(ConfigPath(SettingsDir(s)), kErrorPathChars)) + "|^" +
                         DosErrorText(err));
        break;
      }
    }
  }
  s.PackSubmenuChoice = kBackToMainMenu;
}

}  // namespace zb
