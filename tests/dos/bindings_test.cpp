/*
 * Checks how drive bindings are read, first from text and then from a program directory.
 * ParseBindings gets the text, the directory that relative paths start from and the file name its
 * messages quote, and hands back drives or an error. LoadBindings looks for the file itself and
 * falls back to one default drive when there is none.
 */
#include <gtest/gtest.h>

#include "fixture.h"

namespace zb::dos {
namespace {

TEST(Bindings, ParsesLinesCommentsAndRelativePaths) {
  auto r = ParseBindings(
      "; Laufwerke\r\n"
      "\r\n"
      "  c:   /        ; die Wurzel\r\n"
      "A: A A.IMG\n"
      "D:\t../daten/\n"
      "E: /mnt/e/",
      "/opt/zb", "ZORBEL.DRV");
  // Drives come back ordered by letter, not by line, so A: is first although C: is written first.
  // "../daten/" from /opt/zb becomes /opt/daten: the dots are resolved and the closing slash goes,
  // but a bare "/" stays.
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.drives.size(), 4u);
  EXPECT_EQ(r.drives[0].letter, 'A');
  EXPECT_EQ(r.drives[0].hostDir, "/opt/zb/A");
  EXPECT_EQ(r.drives[0].diskette, "/opt/zb/A.IMG");
  EXPECT_EQ(r.drives[1].letter, 'C');
  EXPECT_EQ(r.drives[1].hostDir, "/");
  EXPECT_EQ(r.drives[1].diskette, "");
  EXPECT_EQ(r.drives[2].hostDir, "/opt/daten");
  EXPECT_EQ(r.drives[3].hostDir, "/mnt/e");
}

TEST(Bindings, BadLinesNameFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"C: /\n1: /tmp", "ZORBEL.DRV, Zeile 2: \"1:\" ist kein Laufwerksbuchstabe"},
      {"; x\n\nC:", "ZORBEL.DRV, Zeile 3: zu Laufwerk C: fehlt das Verzeichnis"},
      {"C: / C.IMG", "ZORBEL.DRV, Zeile 1: eine Diskette (\"C.IMG\") ist nur bei Laufwerk A: erlaubt"},
      {"C: /\nc: /tmp", "ZORBEL.DRV, Zeile 2: Laufwerk C: ist doppelt vergeben"},
      {"A: A A.IMG extra", "ZORBEL.DRV, Zeile 1: zu viele Angaben"},
      {"C /", "ZORBEL.DRV, Zeile 1: \"C\" ist kein Laufwerksbuchstabe"},
      {"CC: /", "ZORBEL.DRV, Zeile 1: \"CC:\" ist kein Laufwerksbuchstabe"},
      {"\xc3\x84: /", "ZORBEL.DRV, Zeile 1: \""},
  };
  // Only the start of each message is compared. The last case ends at the opening quote, which
  // leaves open how the non-ASCII bytes are shown.
  for (const auto& c : cases) {
    auto r = ParseBindings(c.text, "/opt/zb", "ZORBEL.DRV");
    EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << c.text << " -> " << r.error;
    // One bad line voids the whole text, even a good C: line before it.
    EXPECT_TRUE(r.drives.empty());
  }
  // A long word is quoted cut, so one bad line cannot flood the terminal.
  const std::string longWord(70000, 'x');
  auto r = ParseBindings("C: /\n" + longWord, "/opt/zb", "ZORBEL.DRV");
  EXPECT_EQ(r.error, "ZORBEL.DRV, Zeile 2: \"" + longWord.substr(0, 40) +
                         "...\" ist kein Laufwerksbuchstabe (erwartet: X: VERZEICHNIS [DISKETTE])");
}

TEST(Bindings, LoadDefaultsAndFile) {
  test::TempTree t;
  auto def = LoadBindings(t.root());
  ASSERT_EQ(def.error, "");
  ASSERT_EQ(def.drives.size(), 1u);
  EXPECT_EQ(def.drives[0].letter, 'C');
  EXPECT_EQ(def.drives[0].hostDir, "/");

  // Found regardless of letter case; a missing A: folder is no error.
  t.File("zorbel.drv", "C: /\nA: A A.IMG\n");
  auto r = LoadBindings(t.root());
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.drives.size(), 2u);
  EXPECT_EQ(r.drives[0].hostDir, t.Path("A"));

  // The message quotes the name as it is spelled on the host.
  t.File("zorbel.drv", "C: /\nQ\n");
  r = LoadBindings(t.root());
  EXPECT_NE(r.error.find("zorbel.drv, Zeile 2"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace zb::dos
