// Data shown as it is. Names, paths and packer names inside marked texts: a
// `~` (every 8.3 alias holds one), a `|` or a leading `^` in the data shows
// as it is and changes neither the colours nor the lines of the text around
// it. A long program directory is used whole and only its display shortened.
#include "archive/archive_ops.h"
#include "archive/fixture.h"
#include "core/messages.h"
#include "platform/video/keys.h"
#include "config/config_file.h"
#include "shell/main_screen.h"
#include "core/texts.h"

namespace zb {
namespace {

using namespace video;  // key codes
namespace fs = std::filesystem;

// `text` stands on one row of `screen`, every cell of it in one colour.
void ExpectPlain(const video::ScreenBuffer& screen, const std::string& text) {
  for (int y = 1; y <= 25; ++y) {
    const size_t at = screen.Text(y, 1, 80).find(text);
    if (at == std::string::npos) continue;
    const int x = static_cast<int>(at) + 1;
    for (int i = 0; i < static_cast<int>(text.size()); ++i)
      EXPECT_EQ(screen.At(x + i, y).attr, screen.At(x, y).attr) << text << " at " << i;
    return;
  }
  ADD_FAILURE() << "not shown: " << text;
}

class MarkedData : public testing::ArchiveFixture {
 protected:
  void ExpectShownPlain(const std::string& text) const { ExpectPlain(backend.Shown(), text); }
};

// Keeps the picture shown when the tone sounds.
struct ToneSnapshot : video::HeadlessBackend {
  void Tone(int hz, int ms) override {
    atTone = Shown();
    HeadlessBackend::Tone(hz, ms);
  }
  video::ScreenBuffer atTone;
};

TEST_F(MarkedData, ConfirmationsAndErrorsOfRenameAndDelete) {
  state.settings.ConfirmActions = "1";
  // Rename asked for, then Nein.
  Choose("ARCHIV/MEINAR~1.ZIP");
  P().tk.SaveScreen(2);
  AnswerKeys(8, "NEU");
  backend.PushKey('N');
  RenameArchive(P());
  ExpectShownPlain("Datei MEINAR~1.ZIP in NEU.ZIP umbenennen ?");

  // Rename onto an existing name with a `~` of its own.
  WriteHost("ARCHIV/NEU~1.ZIP", "x");
  AnswerKeys(8, "NEU~1");
  backend.PushKeys({'O', kKeyEnter});
  RenameArchive(P());
  ExpectShownPlain("Eine Datei NEU~1.ZIP gibt es dort schon.");
  ExpectShownPlain("MEINAR~1.ZIP wurde nicht umbenannt.");

  // Delete asked for, then Nein; then the file vanishes before Ok.
  Choose("ARCHIV/LANGER~1.ARJ");
  backend.PushKey('N');
  DeleteArchive(P());
  ExpectShownPlain(Cp("Das Archiv LANGER~1.ARJ wirklich löschen ?"));
  fs::remove(Root() / "ARCHIV" / "LANGER~1.ARJ");
  backend.PushKeys({'O', kKeyEnter});
  DeleteArchive(P());
  ExpectShownPlain(Cp("LANGER~1.ARJ wurde nicht gelöscht:"));
  EXPECT_TRUE(backend.ScriptEmpty());
}

TEST_F(MarkedData, CopyErrorNamesTheArchive) {
  Choose("ARCHIV/ALT~1.ARJ");
  fs::remove(Root() / "ARCHIV" / "ALT~1.ARJ");
  backend.PushKey(kKeyEnter);
  CopyArchive(P());
  ExpectShownPlain("Das Archiv ALT~1.ARJ kann nicht gelesen werden:");
}

TEST_F(MarkedData, PackerNamesOnTheStatusLineAndInTheRefusal) {
  // A hand-edited line 1 may hold any characters.
  for (const char* name : {"A~B", "~~|^"}) {
    SCOPED_TRACE(name);
    state.CurrentPacker = name;
    WritePackerStatus(P());
    EXPECT_EQ(BufferRow(25, 65, 72 + static_cast<int>(std::string(name).size())),
              std::string("PACKER: ") + name);
    EXPECT_EQ(AttrAt(73, 25), AttrAt(72 + static_cast<int>(std::string(name).size()), 25));
    DrawDirPanel(P());
    EXPECT_EQ(BufferRow(25, 73, 77), (std::string(name) + "     ").substr(0, 5));
    backend.PushKey(kKeyEnter);
    RefuseUnknownPacker(P());
    ExpectShownPlain(std::string("Unbekannter Packer: ") + name);
  }
}

TEST_F(MarkedData, MissingConfigScreenShowsTheProgramDirectory) {
  // The program in a directory whose DOS name is an alias.
  fs::create_directories(Root() / "Meine Programme");
  dos::Dos dos({{'C', Root().string(), ""}}, (Root() / "Meine Programme" / "zorbel").string());
  ToneSnapshot screen;
  toolkit::Toolkit tk(screen);
  video::TextOutput out(tk.Screen(), screen);
  Program p{state, dos, tk, out, runner, disk};
  screen.PushKey('x');
  EXPECT_FALSE(LocateConfig(p));
  ExpectPlain(screen.atTone, "Hauptprogramm: C:\\MEA8D7~1\\ZORBEL.CFG");
  EXPECT_EQ(screen.atTone.Text(11, 10, 24), "Hauptprogramm: ");
}

TEST_F(MarkedData, LongProgramDirectoryIsUsedWholeAndShownShortened) {
  std::string rel;
  for (char c = 'A'; c <= 'H'; ++c) rel += std::string(8, c) + "/";
  rel += "ZB";
  WriteHost(rel + "/zorbel", "");
  dos::Dos dos({{'C', Root().string(), ""}}, (Root() / rel / "zorbel").string());
  ToneSnapshot screen;
  toolkit::Toolkit tk(screen);
  video::TextOutput out(tk.Screen(), screen);
  Program p{state, dos, tk, out, runner, disk};
  const std::string dir = "C:\\" + rel + "\\";
  std::string dosDir = dir;
  for (char& c : dosDir) c = c == '/' ? '\\' : c;
  ASSERT_GE(dosDir.size(), 68u);

  WriteHost(rel + "/ZORBEL.CFG", "RAR\r\n");
  ASSERT_TRUE(LocateConfig(p));
  EXPECT_EQ(state.ProgramDir, dosDir);
  LoadSettings(p);
  EXPECT_EQ(state.CurrentPacker, "RAR");

  fs::remove(Root() / rel / "ZORBEL.CFG");
  screen.PushKey('x');
  EXPECT_FALSE(LocateConfig(p));
  const std::string row = screen.atTone.Text(11, 10, 80);
  EXPECT_EQ(row.substr(0, 21), "Hauptprogramm: C:\\...");
  EXPECT_EQ(screen.atTone.Text(11, 64, 73), "ZORBEL.CFG");
  EXPECT_EQ(screen.atTone.At(74, 11).ch, 0xB3);  // the box's right frame stays
}

}  // namespace
}  // namespace zb
