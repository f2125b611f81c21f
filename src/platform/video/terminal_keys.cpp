#include "platform/video/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <charconv>
#include <cstring>

#include "platform/video/keys.h"

// term.h defines macros named like capabilities; none may leak into the code
// below.
#undef lines
#undef columns

namespace zb::video {

namespace {

// Keys known by their terminfo names only (not every terminal has them).
struct NamedKey {
  const char* cap;
  int key;
};
constexpr NamedKey kNamedKeys[] = {
    {"kPRV5", kKeyCtrlPgUp}, {"kNXT5", kKeyCtrlPgDn},  {"kLFT5", kKeyCtrlLeft},
    {"kRIT5", kKeyCtrlRight}, {"kHOM5", kKeyCtrlHome}, {"kEND5", kKeyCtrlEnd},
    {"kUP5", kExt + 141},    {"kDN5", kExt + 145},     {"kDC5", kExt + 147},
    {"kIC5", kExt + 146},
};

// The longest ESCDELAY taken: beyond it a plain Esc would seem dead.
constexpr int kMaxEscDelayMs = 10000;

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
      t.emplace_back(KEY_F(13 + i), kExt + 84 + i);
      t.emplace_back(KEY_F(25 + i), kExt + 94 + i);
      t.emplace_back(KEY_F(49 + i), kExt + 104 + i);
    }
    return t;
  }();
  return table;
}

std::unordered_map<int, int> TerminalKeyCodes() {
  std::unordered_map<int, int> codes;
  for (auto [code, key] : CursesKeyTable()) codes.emplace(code, key);
  for (const NamedKey& k : kNamedKeys) {
    char* s = tigetstr(k.cap);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) continue;
    int code = key_defined(s);
    if (code > 0) codes.emplace(code, k.key);
  }
  return codes;
}

int EscapeDelayMs(const char* env) {
  if (env == nullptr || *env == '\0') return kDefaultEscDelayMs;
  int ms = 0;
  const char* end = env + std::strlen(env);
  auto [p, ec] = std::from_chars(env, end, ms);
  if (ec != std::errc() || p != end || ms < 0 || ms > kMaxEscDelayMs) return kDefaultEscDelayMs;
  return ms;
}

}  // namespace zb::video
