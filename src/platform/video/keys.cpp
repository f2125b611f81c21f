#include "platform/video/keys.h"

namespace zb::video {

namespace {

// Scan codes of the letter keys A..Z on the PC keyboard.
constexpr unsigned char kLetterScan[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A..M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N..Z
};

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int AltKey(char letter) {
  char c = Upper(letter);
  if (c >= 'A' && c <= 'Z') return kExt + kLetterScan[c - 'A'];
  // Alt+1..Alt+9, Alt+0: scan codes 120..129.
  if (c >= '1' && c <= '9') return kExt + 120 + (c - '1');
  if (c == '0') return kExt + 129;
  return 0;
}

char AltLetter(int key) {
  for (int i = 0; i < 26; ++i)
    if (key == kExt + kLetterScan[i]) return static_cast<char>('A' + i);
  if (key >= kExt + 120 && key <= kExt + 128) return static_cast<char>('1' + (key - kExt - 120));
  if (key == kExt + 129) return '0';
  return 0;
}

}  // namespace zb::video
