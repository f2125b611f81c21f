// DOS key codes as the toolkit sees them: plain characters as their CP437
// code, extended keys as 256 + the BIOS scan code.
#pragma once

namespace zb::video {

constexpr int kExt = 256;

enum Key : int {
  kKeyNone = 0,
  kKeyCtrlA = 1,   // Ctrl+letter: 1 (A) .. 26 (Z)
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyEsc = 27,
  kKeySpace = 32,
  kKeyClearField = 25,  // Ctrl+Y

  kKeyShiftTab = kExt + 15,
  kKeyF1 = kExt + 59,  // 315
  kKeyF2 = kExt + 60,  // 316
  kKeyF3 = kExt + 61,  // 317
  kKeyF4 = kExt + 62,
  kKeyF5 = kExt + 63,
  kKeyF6 = kExt + 64,
  kKeyF7 = kExt + 65,
  kKeyF8 = kExt + 66,
  kKeyF9 = kExt + 67,
  kKeyF10 = kExt + 68,
  kKeyHome = kExt + 71,
  kKeyUp = kExt + 72,
  kKeyPgUp = kExt + 73,
  kKeyLeft = kExt + 75,
  kKeyRight = kExt + 77,
  kKeyEnd = kExt + 79,
  kKeyDown = kExt + 80,
  kKeyPgDn = kExt + 81,
  kKeyIns = kExt + 82,
  kKeyDel = kExt + 83,
  kKeyCtrlLeft = kExt + 115,
  kKeyCtrlRight = kExt + 116,
  kKeyCtrlEnd = kExt + 117,
  kKeyCtrlPgDn = kExt + 118,
  kKeyCtrlHome = kExt + 119,
  kKeyCtrlPgUp = kExt + 132,
};

constexpr int CtrlKey(char upperLetter) { return upperLetter - 'A' + 1; }

// Alt+letter: 256 + the scan code of the letter key (either case); Alt+digit
// likewise (Alt+1 .. Alt+0 = 376 .. 385); 0 for any other character.
int AltKey(char letter);
// The upper-case letter (or digit) of an Alt+key code, or 0.
char AltLetter(int key);

}  // namespace zb::video
