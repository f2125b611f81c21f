// A look at the terminal back end: frames in several colours, shade blocks,
// umlauts, and the DOS code of every key pressed. Esc twice in a row ends it;
// F9 hands the terminal back to the shell's line mode until Enter.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/codepage/cp437.h"
#include "platform/video/keys.h"
#include "platform/video/screen.h"
#include "platform/video/terminal.h"
#include "platform/video/text_output.h"

using namespace zb::video;

namespace {

// Both corners belong to the frame. A cell starts as a blank, then the edge and corner tests
// overwrite it in turn, so the corners have to come last: at (x1, y1) ch becomes h, then v, then
// tl. The inside of the frame is blanked as well.
void Frame(ScreenBuffer& s, int x1, int y1, int x2, int y2, uint8_t attr, bool dbl) {
  const uint8_t h = dbl ? 0xCD : 0xC4, v = dbl ? 0xBA : 0xB3;
  const uint8_t tl = dbl ? 0xC9 : 0xDA, tr = dbl ? 0xBB : 0xBF;
  const uint8_t bl = dbl ? 0xC8 : 0xC0, br = dbl ? 0xBC : 0xD9;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      uint8_t ch = ' ';
      if (y == y1 || y == y2) ch = h;
      if (x == x1 || x == x2) ch = v;
      if (y == y1 && x == x1) ch = tl;
      if (y == y1 && x == x2) ch = tr;
      if (y == y2 && x == x1) ch = bl;
      if (y == y2 && x == x2) ch = br;
      s.At(x, y) = Cell{ch, attr};
    }
}

// The text must already be CP437, one byte to a cell; nothing here wraps at the right edge. The
// cast keeps bytes from 0x80 up, such as 0xE1, from turning negative where char is signed.
void Put(ScreenBuffer& s, int x, int y, uint8_t attr, const std::string& cp437) {
  for (char c : cp437) s.At(x++, y) = Cell{static_cast<uint8_t>(c), attr};
}

int Run() {
  TerminalBackend term;
  ScreenBuffer s;
  for (auto& row : s.cells) row.fill(Cell{' ', 0x17});
  Frame(s, 2, 2, 25, 7, 0x1F, false);
  Frame(s, 28, 2, 51, 7, 0x4E, true);
  Frame(s, 54, 2, 78, 7, 0x70, false);
  Put(s, 4, 4, 0x1F, "einfach wei\xE1/blau");
  Put(s, 30, 4, 0x4E, "doppelt gelb/rot");
  Put(s, 56, 4, 0x70, "schwarz/grau");
  for (int i = 0; i < 4; ++i) {
    const uint8_t shade[] = {0xB0, 0xB1, 0xB2, 0xDB};
    // Block i starts at column 2 + 10 * i: i = 2 fills columns 22 to 31 with 0xB2 in attribute
    // 0x1C.
    for (int x = 0; x < 10; ++x) s.At(2 + i * 10 + x, 9) = Cell{shade[i], static_cast<uint8_t>(0x1A + i)};
  }
  Put(s, 2, 11, 0x1E, zb::codepage::Cp437FromUtf8("Grüße äöü ß"));
  Put(s, 2, 22, 0x17, "Eine Taste zeigt ihren Code; Esc zweimal beendet.");
  // Set before out is built, because TextOutput takes its normal attribute from the cell under the
  // cursor, here 0x17.
  s.cursor = {2, 14};

  TextOutput out(s, term);
  out.SetWindow(2, 14, 60, 20);
  out.SetAttr(0x1F);
  out.ClrScr();
  out.Write("BEREIT");
  term.Flush(s);

  int escapes = 0;
  for (;;) {
    InputEvent ev = term.Poll(-1);
    out.WriteLn();
    if (ev.kind == InputEvent::kKey) {
      out.Write("KEY ");
      out.WriteInt(ev.key);
      // The two Esc must be neighbours: Esc, a, Esc counts 1, 0, 1. A click resets the count too,
      // a resize does not.
      escapes = ev.key == kKeyEsc ? escapes + 1 : 0;
      if (ev.key == kKeyF9) {
        term.Suspend();
        std::fputs("DRAUSSEN, weiter mit Enter\n", stdout);
        std::fflush(stdout);
        char line[80];
        if (std::fgets(line, sizeof line, stdin) == nullptr) return 1;
        term.Resume();
      }
    } else if (ev.kind == InputEvent::kMouse) {
      out.Write("MOUSE ");
      out.WriteInt(ev.x);
      out.Write(" ");
      out.WriteInt(ev.y);
      escapes = 0;
    } else if (ev.kind == InputEvent::kResize) {
      out.Write("RESIZE");
    }
    term.Flush(s);
    if (escapes == 2) return 0;
  }
}

}  // namespace

int main() {
  // An exception leaving Run destroys its TerminalBackend before the handler prints.
  try {
    return Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo: %s\n", e.what());
    return 2;
  }
}
