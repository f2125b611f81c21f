/*
 * Drives a curses screen that shows the 80x25 buffer and delivers input. Flush copies the buffer
 * to wanted_, DrawRows writes the cells that differ from shown_, ApplyCursor places the cursor,
 * and doupdate sends the result. In the other direction Poll, KeyWaiting and KeysWaiting call
 * Read, which passes keys through decoder_ and queues events in events_. active_ tells whether the
 * terminal is held: Suspend and Restore clear it, Resume sets it, and nothing is drawn or read
 * while it is false.
 */
#include "platform/video/terminal.h"

// Must come before curses.h, which otherwise may not declare the wide-character calls used below
// (setcchar, wget_wch).
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>

#include "platform/codepage/cp437.h"
#include "platform/video/keys.h"
#include "platform/video/term_colors.h"
#include "platform/video/terminal_keys.h"
#include "platform/video/terminal_restore.h"

// term.h defines macros named like capabilities; none may leak into the code
// below.
#undef lines
#undef columns

namespace zb::video {

namespace {

// The one live back end, for OnExit, which gets no argument. Set only after the constructor's last
// throw, so a refused terminal leaves it null.
TerminalBackend* g_active = nullptr;

void OnExit() {
  if (g_active) g_active->Restore();
}

// tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
// capability; neither may be read as a string.
bool HaveCap(const char* s) { return s != nullptr && s != reinterpret_cast<char*>(-1); }

void AppendCap(const char* name) {
  if (const char* s = tigetstr(name); HaveCap(s)) restore::AppendLeaveBytes(s);
}

// The steady clock keeps a change of the system time from stretching or cutting a wait in Poll.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The mouse events taken: clicks of the three buttons and the wheel.
constexpr mmask_t kMouseEvents = BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON2_PRESSED | BUTTON2_CLICKED |
                                 BUTTON3_PRESSED | BUTTON3_CLICKED | BUTTON4_PRESSED | BUTTON5_PRESSED;

std::string TermName() {
  const char* t = std::getenv("TERM");
  return t ? t : "";
}

// Ctrl+letter codes count from Ctrl+A = 1, so C is 3, L is 12 and Z is 26.
constexpr int kKeyCtrlC = kKeyCtrlA + 2;
constexpr int kKeyCtrlL = kKeyCtrlA + 11;
constexpr int kKeyCtrlZ = kKeyCtrlA + 25;

}  // namespace

bool MonochromeAsked(const char* env) { return env != nullptr && *env != '\0'; }

void TerminalBackend::SetFatalSignalHook(void (*hook)()) { restore::SetFatalSignalHook(hook); }

struct TerminalBackend::Impl {
  SCREEN* screen = nullptr;
  std::array<std::array<short, 8>, 16> pairs{};  // terminal fg, bg -> pair (0: none yet)
  // Curses reserves pair 0 for the default colours, which leaves 0 free to mean "none yet" in
  // pairs.
  int nextPair = 1;
  // Says whether attrs and pairOf are filled in for a DOS attribute. The entries stay valid
  // because color_ and sixteen_ are settled before the first drawing.
  std::array<bool, 256> styled{};
  std::array<attr_t, 256> attrs{};
  std::array<short, 256> pairOf{};

  // Allocates a pair at its first use. When the terminal has no more pairs, or the number would
  // outgrow a short, the result is 0 and the text appears in the default colours.
  short Pair(int fg, int bg) {
    short& p = pairs[fg][bg];
    if (p == 0 && nextPair < COLOR_PAIRS && nextPair < 0x7FFF) {
      p = static_cast<short>(nextPair++);
      init_pair(p, static_cast<short>(fg), static_cast<short>(bg));
    }
    return p;
  }
};

TerminalBackend::TerminalBackend() : impl_(std::make_unique<Impl>()) {
  if (g_active) throw std::runtime_error("es ist schon ein Terminal in Gebrauch");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("Standardeingabe und -ausgabe müssen ein Terminal sein");
  const std::string term = TermName();
  if (term.empty())
    throw std::runtime_error("TERM ist nicht gesetzt: bitte den Typ des Terminals angeben (zum Beispiel TERM=xterm)");

  // Unicode output needs a UTF-8 character type, whatever the environment says.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  // The terminal's description is looked at before the full screen is set
  // up: an unknown one, or one that cannot place the cursor anywhere, is
  // refused with nothing changed.
  int status = 0;
  // With a status pointer setupterm returns an error; without one it would print a message and end
  // the program.
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != OK)
    throw std::runtime_error("unbekannter Terminaltyp TERM=" + term +
                             ": bitte den Typ des Terminals angeben (zum Beispiel TERM=xterm)");
  const bool placesCursor = HaveCap(tigetstr("cup"));
  // newterm loads its own description, so this one is freed once "cup" has been looked up.
  del_curterm(cur_term);
  if (!placesCursor)
    throw std::runtime_error("das Terminal (TERM=" + term +
                             ") kann den Cursor nicht setzen; Zorbel-Box braucht ein Terminal mit"
                             " ganzem Bildschirm (zum Beispiel TERM=xterm)");

  restore::SaveModes();
  // newterm returns null on failure, where initscr would end the program.
  impl_->screen = newterm(nullptr, stdout, stdin);
  if (impl_->screen == nullptr)
    throw std::runtime_error("unbekannter Terminaltyp TERM=" + term +
                             ": bitte den Typ des Terminals angeben (zum Beispiel TERM=xterm)");
  set_term(impl_->screen);
  escDelayMs_ = EscapeDelayMs(std::getenv("ESCDELAY"));
  set_escdelay(escDelayMs_);
  // Ctrl+C and Ctrl+Z now arrive as the characters 3 and 26 and raise no signal; Read depends on
  // that.
  raw();
  noecho();
  // Keeps Enter as 13, which is kKeyEnter; with newline translation it would arrive as 10.
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  leaveok(stdscr, FALSE);

  // COLORS is set by start_color, so it can only be tested after that call. If any test fails,
  // color_ stays false and DrawRows uses MonoStyle.
  if (!MonochromeAsked(std::getenv("NO_COLOR")) && has_colors() && start_color() == OK && COLORS >= 8) {
    color_ = true;
    sixteen_ = COLORS >= 16;
  }

  // No waiting to join press and release into a click: a press is reported at once.
  mouseinterval(0);
  mouse_ = mousemask(kMouseEvents, nullptr) != 0;
  decoder_ = KeyDecoder(TerminalKeyCodes());

  // What leaves the full-screen mode when only raw writes are possible.
  restore::ClearLeaveBytes();
  AppendCap("sgr0");
  AppendCap("cnorm");
  AppendCap("rmkx");
  if (mouse_) restore::AppendLeaveBytes("\033[?1000l\033[?1002l\033[?1006l");
  AppendCap("rmcup");

  g_active = this;
  restore::Arm();
  active_ = true;
  // One registration serves the whole process, since OnExit looks up g_active when it runs and so
  // finds a back end created later too.
  static bool atexitDone = false;
  if (!atexitDone) {
    std::atexit(OnExit);
    atexitDone = true;
  }
  restore::InstallSignalHandlers();
  Repaint();
}

// Restore comes first because endwin still needs the screen that delscreen frees.
TerminalBackend::~TerminalBackend() {
  Restore();
  restore::RemoveSignalHandlers();
  if (impl_->screen) delscreen(impl_->screen);
  g_active = nullptr;
}

void TerminalBackend::Restore() {
  if (!active_) {
    restore::RawRestore();  // suspended then killed: nothing else to undo
    return;
  }
  active_ = false;
  curs_set(1);
  endwin();
  restore::Disarm();
}

bool TerminalBackend::TooSmall() const { return TooSmallFor(COLS, LINES); }

void TerminalBackend::DrawRows(bool all) {
  Impl& im = *impl_;
  for (int y = 0; y < kRows; ++y) {
    const auto& want = wanted_.cells[y];
    const auto& have = shown_.cells[y];
    int first = 0, last = kCols - 1;
    if (!all) {
      while (first < kCols && want[first] == have[first]) ++first;
      // An unchanged row is skipped. Otherwise want[first] differs, so the scan from the right
      // stops there at the latest and needs no bound. Changes at indexes 3 and 7 write 3 to 7, the
      // equal cells between them included.
      if (first == kCols) continue;
      while (want[last] == have[last]) --last;
    }
    for (int x = first; x <= last; ++x) {
      const Cell c = want[x];
      if (!im.styled[c.attr]) {
        CellStyle s = color_ ? ColorStyle(c.attr, sixteen_) : MonoStyle(c.attr);
        attr_t a = A_NORMAL;
        if (s.bold) a |= A_BOLD;
        if (s.blink) a |= A_BLINK;
        if (s.reverse) a |= A_REVERSE;
        if (s.underline) a |= A_UNDERLINE;
        im.attrs[c.attr] = a;
        im.pairOf[c.attr] = color_ ? im.Pair(s.fg, s.bg) : 0;
        im.styled[c.attr] = true;
      }
      wchar_t wc[2] = {static_cast<wchar_t>(c.ch == 0 ? U' ' : codepage::UnicodeFromCp437(c.ch)), 0};
      cchar_t cc;
      setcchar(&cc, wc, im.attrs[c.attr], im.pairOf[c.attr], nullptr);
      // The terminal's bottom-right cell reports ERR but is written.
      mvwadd_wch(stdscr, origin_.y + y, origin_.x + x, &cc);
    }
  }
  shown_.cells = wanted_.cells;
  shownValid_ = true;
}

void TerminalBackend::ApplyCursor() {
  const CursorState& c = wanted_.cursor;
  int mode = 0;
  // Bit 0x2000 of the shape hides the cursor, even when visible is set.
  if (c.visible && !(c.shape & 0x2000)) {
    const int start = (c.shape >> 8) & 0x1F;
    mode = start <= 2 ? 2 : 1;  // a cursor from the top scan lines is a block
  }
  if (mode != cursorMode_) {
    curs_set(mode);
    cursorMode_ = mode;
  }
  wmove(stdscr, origin_.y + std::clamp(c.y, 1, kRows) - 1, origin_.x + std::clamp(c.x, 1, kCols) - 1);
}

void TerminalBackend::Repaint() {
  werase(stdscr);
  // Makes the next doupdate redraw the whole terminal, not just what curses believes has changed,
  // so that foreign output disappears.
  clearok(curscr, TRUE);
  shownValid_ = false;
  origin_ = CentredOrigin(COLS, LINES);
  if (TooSmall()) {
    curs_set(0);
    cursorMode_ = 0;
    const std::vector<std::wstring> request = EnlargeRequest(COLS, LINES);
    for (size_t i = 0; i < request.size(); ++i)
      mvwaddnwstr(stdscr, static_cast<int>(i), 0, request[i].c_str(), COLS);
  } else {
    DrawRows(true);
    ApplyCursor();
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::Flush(const ScreenBuffer& screen) {
  // Kept even when nothing can be drawn now: the Repaint after Resume or an enlargement shows this
  // buffer.
  wanted_ = screen;
  if (!active_ || TooSmall()) return;
  DrawRows(!shownValid_);
  ApplyCursor();
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::HandleResize() { Repaint(); }

// Waits up to timeoutMs for one unit of input (negative: without limit), then reads on only while
// an ESC is undecided. May add no event at all, for instance after a refused key or a click
// outside the screen, so callers must check events_.
void TerminalBackend::Read(int timeoutMs) {
  std::vector<int> keys;
  auto handleCode = [&](int code) {
    if (code == KEY_RESIZE) {
      HandleResize();
      InputEvent ev;
      ev.kind = InputEvent::kResize;
      events_.push_back(ev);
      return;
    }
    if (code == KEY_MOUSE) {
      MEVENT me;
      if (getmouse(&me) != OK) return;
      // The wheel moves as the cursor keys do, wherever the pointer is.
      if (me.bstate & (BUTTON4_PRESSED | BUTTON5_PRESSED)) {
        keys.push_back(me.bstate & BUTTON4_PRESSED ? kKeyUp : kKeyDown);
        return;
      }
      int button = 0;
      if (me.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) button = 1;
      else if (me.bstate & (BUTTON2_PRESSED | BUTTON2_CLICKED)) button = 2;
      else if (me.bstate & (BUTTON3_PRESSED | BUTTON3_CLICKED)) button = 3;
      InputEvent ev;
      if (button == 0 || TooSmall() || !ScreenCellAt(origin_, me.x, me.y, ev.x, ev.y)) return;
      ev.kind = InputEvent::kMouse;
      ev.button = button;
      events_.push_back(ev);
      return;
    }
    decoder_.Feed({TermInput::kCode, code}, keys);
  };
  auto readOne = [&](int t) {
    wtimeout(stdscr, t);
    wint_t ch = 0;
    int r = wget_wch(stdscr, &ch);
    if (r == ERR) return false;
    if (r == KEY_CODE_YES) {
      // These two codes do not go through decoder_.Feed, which would decide a pending ESC, so it
      // is decided here.
      if (ch == KEY_RESIZE || ch == KEY_MOUSE) decoder_.Timeout(keys);
      handleCode(static_cast<int>(ch));
    } else {
      decoder_.Feed({TermInput::kChar, static_cast<int>(ch)}, keys);
    }
    return true;
  };

  if (!readOne(timeoutMs)) {
    EndOnHangup();
    return;
  }
  // Each further byte gets the full escape delay. For ESC [ A, "[" is still partial and "A"
  // completes kKeyUp (328); if nothing follows, Timeout decides and always ends the pending state.
  while (decoder_.Pending())
    if (!readOne(escDelayMs_)) decoder_.Timeout(keys);

  for (int k : keys) {
    if (TooSmall() && (k == kKeyCtrlC || k == kKeyEsc))
      throw LeftWhileTooSmall("beendet mit Strg+C oder Esc: das Terminal ist kleiner als 80x25 Zeichen (jetzt " +
                              std::to_string(COLS) + "x" + std::to_string(LINES) + ")");
    if (k == KeyDecoder::kRefused || (TooSmall() && k != kKeyCtrlZ && k != kKeyCtrlL)) {
      beep();
      continue;
    }
    InputEvent ev;
    ev.kind = InputEvent::kKey;
    ev.key = k;
    events_.push_back(ev);
  }
}

void TerminalBackend::EndOnHangup() {
  // A read that found nothing may have met the end of the input: a closed
  // terminal reads as nothing, at once and for ever. That ends the program
  // as a hang-up does (terminal put back, children ended), whether or not
  // the terminal sent SIGHUP (it does not when it is not our controlling
  // terminal).
  struct pollfd p {STDIN_FILENO, POLLIN, 0};
  // A timeout of 0 only asks for the present state. poll reports these three conditions without
  // their being requested.
  if (poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) raise(SIGHUP);
}

InputEvent TerminalBackend::Poll(int timeoutMs) {
  if (!active_) {
    // Sleeps through the wait so that a caller polling in a loop does not spin while the terminal
    // is given up.
    if (timeoutMs > 0) napms(timeoutMs);
    return {};
  }
  // Fixed once, because Read can return early without an event. With a timeout of 500 ms and such
  // a return after 200, the next Read gets 300.
  const int64_t deadline = NowMs() + std::max(timeoutMs, 0);
  for (;;) {
    if (!events_.empty()) {
      InputEvent ev = events_.front();
      events_.pop_front();
      return ev;
    }
    int left = -1;
    // Never below 0 here, since wtimeout takes a negative value as a wait without end.
    if (timeoutMs >= 0) left = static_cast<int>(std::max<int64_t>(0, deadline - NowMs()));
    Read(left);
    if (events_.empty() && timeoutMs >= 0 && NowMs() >= deadline) return {};
  }
}

bool TerminalBackend::KeyWaiting() {
  if (active_ && events_.empty()) Read(0);
  return std::any_of(events_.begin(), events_.end(),
                     [](const InputEvent& e) { return e.kind == InputEvent::kKey; });
}

// Reads even when events are queued, unlike KeyWaiting, so that a newly pressed key raises the
// count. What is read stays in events_ for Poll.
int TerminalBackend::KeysWaiting() {
  if (active_) Read(0);
  return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                        [](const InputEvent& e) { return e.kind == InputEvent::kKey; }));
}

int TerminalBackend::InputFd() { return active_ ? STDIN_FILENO : -1; }

void TerminalBackend::Beep() {
  if (active_) beep();
}

void TerminalBackend::Tone(int, int ms) {
  Beep();
  if (ms > 0) Sleep(ms);
}

void TerminalBackend::Sleep(int ms) {
  if (ms > 0) napms(ms);
}

void TerminalBackend::Suspend() {
  if (!active_) return;
  // Saves the curses modes for reset_prog_mode in Resume; must precede endwin, which switches back
  // to the shell's modes.
  def_prog_mode();
  endwin();
  restore::Disarm();
  active_ = false;
}

void TerminalBackend::SetMouseMask() {
  if (mouse_) mousemask(kMouseEvents, nullptr);
}

void TerminalBackend::Resume() {
  if (active_ || impl_->screen == nullptr) return;
  reset_prog_mode();
  restore::Arm();
  active_ = true;
  SetMouseMask();
  // Matches no real mode, so ApplyCursor sets the cursor shape anew.
  cursorMode_ = -1;
  Repaint();
}

void TerminalBackend::SuspendToShell() {
  if (!active_) return;
  Suspend();
  // Stopped as a terminal's Ctrl+Z stops a program, whatever handler the
  // terminal library keeps for it; the shell's fg continues here.
  struct sigaction dfl, old;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  // Only the default action stops the process. raise returns once the program is continued, and
  // the former handler is back in place before Resume takes the terminal.
  sigaction(SIGTSTP, &dfl, &old);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &old, nullptr);
  Resume();
}

void TerminalBackend::Redraw() {
  if (active_) Repaint();
}

}  // namespace zb::video
