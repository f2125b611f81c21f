/*
 * Shows the text screen through ncursesw and turns terminal input into events. Flush keeps the
 * buffer in wanted_, DrawRows writes what differs from shown_, and the cursor is placed last,
 * before a single doupdate. Poll serves events_ and calls Read to fill it; Read sends characters
 * and key codes through decoder_ but handles resizes and mouse clicks itself. The constructor
 * prepares the globals a signal handler needs before it installs the handlers. While active_ is
 * false, between Suspend and Resume, nothing is drawn or read.
 */
#include "platform/video/terminal.h"

// Has to stand before curses.h, which may otherwise leave out the wide-character calls used below.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <stdexcept>
#include <string>

#include "platform/codepage/cp437.h"
#include "platform/video/keys.h"
#include "platform/video/term_colors.h"

// term.h defines macros named like capabilities; none may leak into the code
// below.
#undef lines
#undef columns

namespace zb::video {

namespace {

// Used both for the library's own escape delay and for the waits in Read while decoder_ holds an
// ESC.
constexpr int kEscWaitMs = 25;  // how long the rest of an escape sequence may take

// --- restoring the terminal from any exit path -------------------------------
// A signal handler can only use what is set up before: the terminal modes
// found at start and the bytes that leave the full-screen mode.

TerminalBackend* g_active = nullptr;
// Set while the terminal is in full-screen mode. The signal handler and the normal code both touch
// it, hence the type.
volatile sig_atomic_t g_inCurses = 0;
struct termios g_savedModes;
bool g_haveSavedModes = false;
// Filled in advance because terminfo lookups are not allowed inside a signal handler.
char g_leaveSeq[256];
size_t g_leaveLen = 0;

// Every signal whose default action ends the program (SIGXFSZ is ignored
// instead, so that a write beyond a file-size limit fails with EFBIG).
constexpr int kSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGSEGV, SIGABRT, SIGBUS,
                            SIGFPE,  SIGILL,  SIGTRAP, SIGSYS,    SIGXCPU, SIGPIPE, SIGALRM,
                            SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
// Same index as kSignals; the destructor puts these actions back.
struct sigaction g_oldActions[std::size(kSignals)];

// Runs inside signal handlers, so it keeps to write and tcsetattr, which are async-signal-safe.
// The flag is cleared first, so a second call does nothing.
void RawRestore() {
  if (!g_inCurses) return;
  g_inCurses = 0;
  if (g_leaveLen) {
    ssize_t ignored = write(STDOUT_FILENO, g_leaveSeq, g_leaveLen);
    (void)ignored;
  }
  if (g_haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &g_savedModes);
}

// Called from within the signal handler once the terminal is restored, so the hook may use only
// async-signal-safe functions.
void (*volatile g_fatalHook)() = nullptr;

// Restores the terminal, runs the hook and then ends the process by the same signal, so that the
// parent sees the true cause in the exit status.
void OnFatalSignal(int sig) {
  const int saved = errno;
  RawRestore();
  if (g_fatalHook) g_fatalHook();
  errno = saved;
  // Die of the same signal, with its default action.
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  // The signal is blocked while its own handler runs; without this, raise would leave it pending
  // until the handler returns.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

}  // namespace

void TerminalBackend::SetFatalSignalHook(void (*hook)()) { g_fatalHook = hook; }

namespace {

// Covers programs that call exit while a back end still exists; the destructor clears g_active.
void OnExit() {
  if (g_active) g_active->Restore();
}

// Adds one terminfo string to the leave sequence. tigetstr gives null for an absent capability and
// -1 for a name that is not a string capability. A string that does not fit is left out whole, so
// no sequence is ever cut in half.
void AppendCap(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
  size_t n = std::strlen(s);
  if (g_leaveLen + n >= sizeof g_leaveSeq) return;
  std::memcpy(g_leaveSeq + g_leaveLen, s, n);
  g_leaveLen += n;
}

void AppendRaw(const char* s) {
  size_t n = std::strlen(s);
  if (g_leaveLen + n >= sizeof g_leaveSeq) return;
  std::memcpy(g_leaveSeq + g_leaveLen, s, n);
  g_leaveLen += n;
}

int64_t NowMs() {
  using namespace std::chrono;
  // The steady clock keeps timeouts right when the system time is changed.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Keys known by their terminfo names only (not every terminal has them).
struct NamedKey {
  const char* cap;
  int key;
};
// ncurses has no fixed KEY_ constants for these, so the constructor asks at run time which code
// each one was given.
constexpr NamedKey kNamedKeys[] = {
    {"kPRV5", kKeyCtrlPgUp}, {"kNXT5", kKeyCtrlPgDn},  {"kLFT5", kKeyCtrlLeft},
    {"kRIT5", kKeyCtrlRight}, {"kHOM5", kKeyCtrlHome}, {"kEND5", kKeyCtrlEnd},
    {"kUP5", kExt + 141},    {"kDN5", kExt + 145},     {"kDC5", kExt + 147},
    {"kIC5", kExt + 146},
};

}  // namespace

const std::vector<std::pair<int, int>>& CursesKeyTable() {
  static const std::vector<std::pair<int, int>> table = [] {
    std::vector<std::pair<int, int>> t = {
        {KEY_UP, kKeyUp},         {KEY_DOWN, kKeyDown},     {KEY_LEFT, kKeyLeft},
        {KEY_RIGHT, kKeyRight},   {KEY_HOME, kKeyHome},     {KEY_END, kKeyEnd},
        {KEY_PPAGE, kKeyPgUp},    {KEY_NPAGE, kKeyPgDn},    {KEY_IC, kKeyIns},
        {KEY_DC, kKeyDel},        {KEY_BTAB, kKeyShiftTab}, {KEY_BACKSPACE, kKeyBackspace},
        {KEY_ENTER, kKeyEnter},   {KEY_A1, kKeyHome},       {KEY_A3, kKeyPgUp},
        {KEY_C1, kKeyEnd},        {KEY_C3, kKeyPgDn},       {KEY_SLEFT, kKeyLeft},
        {KEY_SRIGHT, kKeyRight},  {KEY_SHOME, kKeyHome},    {KEY_SEND, kKeyEnd},
        {KEY_SDC, kKeyDel},       {KEY_SIC, kKeyIns},       {KEY_F(11), kExt + 133},
        {KEY_F(12), kExt + 134},
    };
    // F1..F10 and, as the terminal numbers them, Shift (F13..), Ctrl (F25..)
    // and Alt (F49..) with F1..F10.
    for (int i = 0; i < 10; ++i) {
      t.emplace_back(KEY_F(1 + i), kKeyF1 + i);
      // With i = 0, KEY_F(13) becomes 256 + 84 = 340 for Shift+F1, KEY_F(25) becomes 350 for
      // Ctrl+F1 and KEY_F(49) becomes 360 for Alt+F1.
      t.emplace_back(KEY_F(13 + i), kExt + 84 + i);
      t.emplace_back(KEY_F(25 + i), kExt + 94 + i);
      t.emplace_back(KEY_F(49 + i), kExt + 104 + i);
    }
    return t;
  }();
  return table;
}

// Holds the curses screen and remembers, for each of the 256 attribute bytes, the curses
// attributes and colour pair worked out at its first use.
struct TerminalBackend::Impl {
  SCREEN* screen = nullptr;
  std::array<std::array<short, 8>, 16> pairs{};  // terminal fg, bg -> pair (0: none yet)
  int nextPair = 1;
  std::array<bool, 256> styled{};
  std::array<attr_t, 256> attrs{};
  std::array<short, 256> pairOf{};

  // Hands out pair numbers on demand, from 1 because pair 0 is the terminal's default colours. fg
  // must be 0..15 and bg 0..7. When the pairs run out the result is 0, so the cell appears in the
  // default colours.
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
  // This check and the next come before anything is changed, so a throw here leaves the terminal
  // as it was.
  if (g_active) throw std::runtime_error("a terminal back end is already active");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("standard input and output must be a terminal");

  // Unicode output needs a UTF-8 character type, whatever the environment says.
  std::setlocale(LC_CTYPE, "");
  // The locale has to be settled before newterm, since ncurses takes its character encoding from
  // it.
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  // Must be read before newterm and raw change the modes, or RawRestore would put back the wrong
  // ones.
  g_haveSavedModes = tcgetattr(STDIN_FILENO, &g_savedModes) == 0;
  impl_->screen = newterm(nullptr, stdout, stdin);
  if (impl_->screen == nullptr) throw std::runtime_error("the terminal type is unknown (TERM)");
  set_term(impl_->screen);
  set_escdelay(kEscWaitMs);
  // Ctrl+C, Ctrl+Z and the like now arrive as keys instead of raising signals.
  raw();
  noecho();
  // Keeps Enter as code 13, which is kKeyEnter; with newline translation on it would arrive as 10.
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  leaveok(stdscr, FALSE);

  if (has_colors() && start_color() == OK && COLORS >= 8) {
    color_ = true;
    sixteen_ = COLORS >= 16;
  }

  // Turns off click detection, which would hold back a press to see whether a release follows.
  mouseinterval(0);
  mmask_t want = BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON2_PRESSED | BUTTON2_CLICKED |
                 BUTTON3_PRESSED | BUTTON3_CLICKED;
  mouse_ = mousemask(want, nullptr) != 0;

  std::unordered_map<int, int> codes;
  // emplace keeps an existing entry, so this table wins over kNamedKeys where both name the same
  // code.
  for (auto [code, key] : CursesKeyTable()) codes.emplace(code, key);
  for (const NamedKey& k : kNamedKeys) {
    char* s = tigetstr(k.cap);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) continue;
    // Positive only if the string is bound to a key code; 0 means unbound and -1 that it conflicts
    // with longer bindings.
    int code = key_defined(s);
    if (code > 0) codes.emplace(code, k.key);
  }
  decoder_ = KeyDecoder(std::move(codes));

  // What leaves the full-screen mode when only raw writes are possible.
  g_leaveLen = 0;
  // Attributes, cursor and keypad mode are reset first; rmcup comes last because it switches back
  // to the normal screen.
  AppendCap("sgr0");
  AppendCap("cnorm");
  AppendCap("rmkx");
  if (mouse_) AppendRaw("\033[?1000l\033[?1002l\033[?1006l");
  AppendCap("rmcup");

  g_active = this;
  g_inCurses = 1;
  active_ = true;
  // Back ends may be created one after another, but the exit handler is registered just once.
  static bool atexitDone = false;
  if (!atexitDone) {
    std::atexit(OnExit);
    atexitDone = true;
  }
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    // Installed only now, when the saved modes, the leave sequence and g_inCurses are all in place
    // for OnFatalSignal.
    sigaction(kSignals[i], &sa, &g_oldActions[i]);
  }
  Repaint();
}

// The terminal is restored while the curses screen still exists; delscreen then frees it.
TerminalBackend::~TerminalBackend() {
  Restore();
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_oldActions[i], nullptr);
  if (impl_->screen) delscreen(impl_->screen);
  g_active = nullptr;
}

// May run more than once, from the destructor and from OnExit: active_ lets the curses part run a
// single time.
void TerminalBackend::Restore() {
  if (!active_) {
    if (g_inCurses) RawRestore();  // suspended then killed: nothing to undo
    return;
  }
  active_ = false;
  curs_set(1);
  endwin();
  // Cleared after endwin, so a signal arriving before that point still makes RawRestore do the
  // work.
  g_inCurses = 0;
}

// A 120x40 terminal gives the origin (20, 7); one smaller than the screen gives 0 instead of a
// negative offset.
ScreenOrigin CentredOrigin(int cols, int rows) {
  return {std::max(0, (cols - kCols) / 2), std::max(0, (rows - kRows) / 2)};
}

// Turns 0-based terminal coordinates into 1-based cells: with origin (20, 7), column 20 and row 7
// are cell (1, 1). x and y are written even when the result is false.
bool ScreenCellAt(const ScreenOrigin& origin, int col, int row, int& x, int& y) {
  x = col - origin.x + 1;
  y = row - origin.y + 1;
  return ScreenBuffer::Inside(x, y);
}

bool TerminalBackend::TooSmall() const { return LINES < kRows || COLS < kCols; }

// Rewrites, in each row, the span from the first to the last differing cell: changes in columns 10
// and 40 also redraw the equal cells between them. With all set, shown_ is not consulted and every
// cell is written.
void TerminalBackend::DrawRows(bool all) {
  Impl& im = *impl_;
  for (int y = 0; y < kRows; ++y) {
    const auto& want = wanted_.cells[y];
    const auto& have = shown_.cells[y];
    int first = 0, last = kCols - 1;
    if (!all) {
      while (first < kCols && want[first] == have[first]) ++first;
      // Past this point the row has a difference, which is what stops the backward search below
      // without a bounds check.
      if (first == kCols) continue;
      while (want[last] == have[last]) --last;
    }
    for (int x = first; x <= last; ++x) {
      const Cell c = want[x];
      // Each attribute byte is translated once; later cells with the same byte reuse the stored
      // result.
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
      // A zero byte becomes a space, because a zero wide character would end the string and leave
      // setcchar with no character.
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
  if (c.visible && !(c.shape & 0x2000)) {
    const int start = (c.shape >> 8) & 0x1F;
    mode = start <= 2 ? 2 : 1;  // a cursor from the top scan lines is a block
  }
  if (mode != cursorMode_) {
    curs_set(mode);
    cursorMode_ = mode;
  }
  // Comes after the drawing, which moves the curses cursor itself. Positions outside the screen
  // are pulled to its edge.
  wmove(stdscr, origin_.y + std::clamp(c.y, 1, kRows) - 1, origin_.x + std::clamp(c.x, 1, kCols) - 1);
}

void TerminalBackend::Repaint() {
  werase(stdscr);
  // Makes the next refresh redraw the whole terminal, whatever a resize or another program left
  // there.
  clearok(curscr, TRUE);
  // Stays false if the terminal is too small, so that the next Flush that can draw writes every
  // cell.
  shownValid_ = false;
  origin_ = CentredOrigin(COLS, LINES);
  if (TooSmall()) {
    curs_set(0);
    cursorMode_ = 0;
    std::wstring words = L"Bitte das Terminal auf mindestens 80x25 Zeichen vergr\u00F6\u00DFern (jetzt " +
                         std::to_wstring(COLS) + L"x" + std::to_wstring(LINES) + L")";
    // Word-wrapped to the width there is.
    std::vector<std::wstring> out(1);
    size_t pos = 0;
    while (pos < words.size()) {
      size_t end = words.find(L' ', pos);
      if (end == std::wstring::npos) end = words.size();
      std::wstring w = words.substr(pos, end - pos);
      // The 1 is the joining space. At 20 columns "Bitte das Terminal" has 18 characters and "auf"
      // would make 22, so it starts a new line. A word wider than the terminal gets a line of its
      // own and is cut when written.
      if (!out.back().empty() && static_cast<int>(out.back().size() + 1 + w.size()) > COLS) out.emplace_back();
      if (!out.back().empty()) out.back() += L' ';
      out.back() += w;
      pos = end + 1;
    }
    for (size_t i = 0; i < out.size() && static_cast<int>(i) < LINES; ++i)
      mvwaddnwstr(stdscr, static_cast<int>(i), 0, out[i].c_str(), COLS);
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  DrawRows(true);
  ApplyCursor();
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::Flush(const ScreenBuffer& screen) {
  // Stored even when nothing can be drawn, so that the Repaint after Resume or a resize shows the
  // latest screen.
  wanted_ = screen;
  if (!active_ || TooSmall()) return;
  DrawRows(!shownValid_);
  ApplyCursor();
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::HandleResize() { Repaint(); }

// Waits up to timeoutMs for one unit of input, then keeps reading while an escape sequence is
// open. It may return without adding an event, for instance after a click outside the screen, so
// callers must check events_.
void TerminalBackend::Read(int timeoutMs) {
  std::vector<int> keys;
  auto handleCode = [&](int code) {
    // ncurses has already updated LINES and COLS when this code arrives, so Repaint can centre the
    // screen anew.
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
      int button = 0;
      if (me.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) button = 1;
      else if (me.bstate & (BUTTON2_PRESSED | BUTTON2_CLICKED)) button = 2;
      else if (me.bstate & (BUTTON3_PRESSED | BUTTON3_CLICKED)) button = 3;
      InputEvent ev;
      // Clicks in the margin around the centred screen are dropped; otherwise ScreenCellAt fills
      // in the cell coordinates.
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
      // These two codes never reach decoder_, so a pending ESC is decided here; left open, it
      // would swallow characters typed after the event.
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
  // Ends in any case: a silent wait calls Timeout, which decides the sequence and clears the
  // pending state.
  while (decoder_.Pending())
    if (!readOne(kEscWaitMs)) decoder_.Timeout(keys);

  for (int k : keys) {
    // While the terminal is too small the user cannot see what a key would do, so keys beep and
    // are dropped.
    if (k == KeyDecoder::kRefused || TooSmall()) {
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
  // The zero timeout only looks at the state, and the three conditions are reported without being
  // asked for. The signal goes to OnFatalSignal, which restores the terminal and ends the process.
  if (poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) raise(SIGHUP);
}

InputEvent TerminalBackend::Poll(int timeoutMs) {
  if (!active_) {
    // While suspended the timeout is slept through, so a polling caller does not spin; a negative
    // timeout returns at once.
    if (timeoutMs > 0) napms(timeoutMs);
    return {};
  }
  const int64_t deadline = NowMs() + std::max(timeoutMs, 0);
  for (;;) {
    if (!events_.empty()) {
      InputEvent ev = events_.front();
      events_.pop_front();
      return ev;
    }
    int left = -1;
    // Read can come back early without an event, so the wait is worked out anew each time: after
    // an ignored click 300 ms into Poll(1000), about 700 ms remain.
    if (timeoutMs >= 0) left = static_cast<int>(std::max<int64_t>(0, deadline - NowMs()));
    Read(left);
    if (events_.empty() && timeoutMs >= 0 && NowMs() >= deadline) return {};
  }
}

bool TerminalBackend::KeyWaiting() {
  // Reads only when the queue is empty; a queue holding just mouse or resize events gives false
  // without a new read.
  if (active_ && events_.empty()) Read(0);
  return std::any_of(events_.begin(), events_.end(),
                     [](const InputEvent& e) { return e.kind == InputEvent::kKey; });
}

int TerminalBackend::KeysWaiting() {
  // Reads even when events are queued, so that the count can grow from call to call.
  if (active_) Read(0);
  return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                        [](const InputEvent& e) { return e.kind == InputEvent::kKey; }));
}

void TerminalBackend::Beep() {
  if (active_) beep();
}

// The pitch is not used; after the beep the call still lasts ms, so the timing of a tune is kept.
void TerminalBackend::Tone(int, int ms) {
  Beep();
  if (ms > 0) Sleep(ms);
}

void TerminalBackend::Sleep(int ms) {
  if (ms > 0) napms(ms);
}

void TerminalBackend::Suspend() {
  if (!active_) return;
  // Saves the curses modes for reset_prog_mode in Resume and so must come before endwin, which
  // leaves them.
  def_prog_mode();
  endwin();
  g_inCurses = 0;
  active_ = false;
}

void TerminalBackend::Resume() {
  if (active_ || impl_->screen == nullptr) return;
  reset_prog_mode();
  g_inCurses = 1;
  active_ = true;
  if (mouse_) {
    mmask_t want = BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON2_PRESSED | BUTTON2_CLICKED |
                   BUTTON3_PRESSED | BUTTON3_CLICKED;
    mousemask(want, nullptr);
  }
  // Matches no real mode, so ApplyCursor is sure to set the cursor again instead of relying on the
  // state before the suspension.
  cursorMode_ = -1;
  Repaint();
}

}  // namespace zb::video
