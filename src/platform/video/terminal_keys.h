// The keys of a real terminal: the terminal library's key codes and the DOS
// keys they stand for, and how long the rest of an escape sequence may take.
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

namespace zb::video {

// The library's key codes (those every terminal description knows) and the
// DOS keys they stand for.
const std::vector<std::pair<int, int>>& CursesKeyTable();
// That table and the keys the terminal in use knows by terminfo names only,
// as the key decoder takes them. Needs the terminal library set up.
std::unordered_map<int, int> TerminalKeyCodes();

// The program's own wait for the rest of an escape sequence, in ms: short,
// so that a plain Esc acts at once.
inline constexpr int kDefaultEscDelayMs = 25;
// The wait to use: ESCDELAY from the environment (`env`, may be null) when
// it is a number of milliseconds, else the program's own.
int EscapeDelayMs(const char* env);

}  // namespace zb::video
