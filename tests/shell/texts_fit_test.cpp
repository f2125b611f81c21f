// Every screen text that carries a value stays inside its box, whatever the
// value: sizes from 0 to the largest 64-bit figure, paths from 3 to 250
// characters, packer names of any length. Each screen is drawn once with
// the smallest values and once with each other; outside the columns where
// the value's text may stand nothing differs.
#include <cstdint>
#include <filesystem>

#include "archive/archive_ops.h"
#include "common/program_fixture.h"
#include "core/messages.h"
#include "core/operations.h"
#include "core/texts.h"
#include "pack/packer_job.h"
#include "platform/video/keys.h"
#include "shell/main_screen.h"

namespace zb {
namespace {

namespace fs = std::filesystem;
using testing::ProgramFixture;

// Columns x1..x2 of row y, where a value's text may stand.
struct Area {
  int y, x1, x2;
};

// A DOS path of exactly `length` characters: C:\ and 8-character parts.
std::string PathOf(size_t length) {
  std::string path = "C:\\";
  while (path.size() < length) {
    if (path.back() != '\\') path += '\\';
    const size_t part = std::min<size_t>(8, length - path.size());
    path += std::string(part, 'D');
  }
  return path.substr(0, length);
}

const size_t kPathLengths[] = {3, 20, 21, 38, 39, 42, 43, 60, 61, 80, 120, 200, 250};
const int64_t kSizes[] = {0, 999, 1000, 2147483647, 2147483648, 4294967296, 999999999999999, INT64_MAX};

class TextsFit : public ProgramFixture {
 protected:
  // Compares the screen with `base` outside the areas; true when equal.
  ::testing::AssertionResult SameOutside(const video::ScreenBuffer& base, const std::vector<Area>& areas) {
    const video::ScreenBuffer& now = P().tk.Screen();
    for (int y = 1; y <= video::kRows; ++y)
      for (int x = 1; x <= video::kCols; ++x) {
        bool inside = false;
        for (const Area& a : areas) inside = inside || (a.y == y && x >= a.x1 && x <= a.x2);
        if (inside) continue;
        if (now.At(x, y).ch != base.At(x, y).ch || now.At(x, y).attr != base.At(x, y).attr)
          return ::testing::AssertionFailure() << "column " << x << ", row " << y << ": " << now.Text(y, 1, 80);
      }
    return ::testing::AssertionSuccess();
  }
  // Makes the host directories of a DOS path under drive C: and goes there.
  void EnterPath(const std::string& dosPath) {
    std::string host = dosPath.substr(3);
    for (char& c : host)
      if (c == '\\') c = '/';
    if (!host.empty()) fs::create_directories(Root() / host);
    ASSERT_EQ(P().dos.ChangeDir(dosPath), dos::kOk) << dosPath;
  }
};

TEST_F(TextsFit, MainPanelPathsSizesAndPacker) {
  // Row 18: the current directory up to the size box (column 52), the size
  // inside it (55 to 72); rows 20 and 22: the targets up to the frame (74);
  // row 25: the packer's five columns.
  const std::vector<Area> areas = {{18, 33, 52}, {18, 55, 72}, {20, 33, 74}, {22, 33, 74}, {25, 73, 77}};
  ASSERT_TRUE(DrawMainScreen(P()));
  P().tk.SaveScreen(kMainScreenSlot);
  EnterPath("C:\\");
  state.DirSize = 0;
  state.CurrentPacker = "";
  DrawDirPanel(P());
  const video::ScreenBuffer base = P().tk.Screen();
  for (size_t length : kPathLengths) {
    const std::string path = PathOf(length);
    EnterPath(path);
    for (const std::string& target : {std::string(), path}) {
      for (int64_t size : kSizes) {
        for (const char* packer : {"ARJ", "PKZIPX", "EIN-SEHR-LANGER-NAME"}) {
          SCOPED_TRACE(std::to_string(length) + " " + std::to_string(size) + " " + packer);
          P().tk.RestoreScreen(kMainScreenSlot);
          state.settings.PackDir = target;
          state.settings.UnpackDir = target;
          state.DirSize = size;
          state.CurrentPacker = packer;
          DrawDirPanel(P());
          ASSERT_TRUE(SameOutside(base, areas));
        }
      }
    }
  }
}

TEST_F(TextsFit, StatusLinePackerFieldIsClearedToItsWidth) {
  // A longer name drawn before leaves no trace; a name longer than the
  // field is shortened on the screen only.
  struct Case { const char* before; const char* now; const char* shown; } cases[] = {
      {"PKZIP", "ARJ", "ARJ  "}, {"PKZIP", "", "     "}, {"ARJ", "PKZIPX", "PK..."}, {"X", "LIMIT", "LIMIT"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    state.CurrentPacker = c.before;
    WritePackerStatus(P());
    state.CurrentPacker = c.now;
    WritePackerStatus(P());
    EXPECT_EQ(BufferRow(25, 65, 77), std::string("PACKER: ") + c.shown);
    EXPECT_EQ(state.CurrentPacker, c.now);  // the name itself stays whole
  }
}

TEST_F(TextsFit, BackupScreenKeepsThePathInsideItsFrame) {
  // Row 7 from column 37 to the frame's inside (74).
  auto draw = [&](const std::string& dir) {
    state.CurrentDir = dir;
    P().tk.ClearBox(1, 1, 80, 25, 7);
    backend.PushKeys({video::kKeyEnter});  // the name; the start question then waits
    EXPECT_THROW(BackupToDiskettes(P()), video::ScriptExhausted);
  };
  draw("C:\\WORK");
  const video::ScreenBuffer base = P().tk.Screen();
  for (size_t length : kPathLengths) {
    SCOPED_TRACE(length);
    const std::string path = PathOf(length) + "\\WORK";
    draw(path);
    ASSERT_TRUE(SameOutside(base, {{7, 37, 74}}));
    const std::string shown = BufferRow(7, 37, 74);
    EXPECT_EQ(shown.substr(0, std::min<size_t>(path.size(), 38)), FitPath(path, 38));
  }
}

TEST_F(TextsFit, TargetPromptAndItsRefusalKeepTheirBoxes) {
  // The prompt's field shows 30 columns of a path of any length; the box
  // that refuses a path too long for DOS shows it shortened.
  for (size_t length : kPathLengths) {
    SCOPED_TRACE(length);
    const std::string path = PathOf(length);
    P().tk.ClearBox(1, 1, 80, 25, 7);
    const video::ScreenBuffer empty = P().tk.Screen();
    backend.PushKeys({video::kKeyHome});
    std::string answer;
    EXPECT_THROW(AskTargetPath(P(), answer, "Verzeichnis: ", path), video::ScriptExhausted);
    const std::string row = backend.Shown().Text(7, 1, 80);
    const size_t at = row.find("Verzeichnis: ");
    ASSERT_NE(at, std::string::npos);
    const std::string field = row.substr(at + 13, 30);
    EXPECT_EQ(field.substr(0, std::min<size_t>(length, 29)), path.substr(0, std::min<size_t>(length, 29)));
    if (length > 30) {
      EXPECT_EQ(field.back(), '\x10');  // more text to the right
    }
    EXPECT_EQ(row.substr(at + 43).find_first_not_of(' '), row.substr(at + 43).find('\xB3'));
    P().tk.Screen() = empty;
  }
  const std::string tooLong = PathOf(300);
  backend.PushKeys({});
  EXPECT_THROW(TargetUsable(P(), tooLong), video::ScriptExhausted);
  bool found = false;
  for (int y = 1; y <= 25; ++y) {
    const std::string row = backend.Shown().Text(y, 1, 80);
    if (row.find("Ung\x81ltiges Ziel: C:\\...") != std::string::npos) found = true;
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace zb
