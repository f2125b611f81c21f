/*
 * Translates one DOS key code into what the child reads from its terminal. Keys with a fixed
 * sequence are settled by the switch, the rest by numeric range. An unmatched code gives an empty
 * string, which adds nothing when passed to Session::Send.
 */
#include <string>

#include "platform/codepage/cp437.h"
#include "platform/pty/pty.h"
#include "platform/video/keys.h"

namespace zb::pty {

namespace k = zb::video;

std::string KeyToBytes(int dosKey) {
  switch (dosKey) {
    case k::kKeyEnter: return "\r";
    case k::kKeyBackspace: return "\x7f";  // the terminal's erase character
    case k::kKeyTab: return "\t";
    case k::kKeyEsc: return "\x1b";
    case k::kKeyUp: return "\x1b[A";
    case k::kKeyDown: return "\x1b[B";
    case k::kKeyRight: return "\x1b[C";
    case k::kKeyLeft: return "\x1b[D";
    case k::kKeyHome: return "\x1b[H";
    case k::kKeyEnd: return "\x1b[F";
    case k::kKeyIns: return "\x1b[2~";
    case k::kKeyDel: return "\x1b[3~";
    case k::kKeyPgUp: return "\x1b[5~";
    case k::kKeyPgDn: return "\x1b[6~";
    case k::kKeyF1: return "\x1bOP";
    case k::kKeyF2: return "\x1bOQ";
    case k::kKeyF3: return "\x1bOR";
    case k::kKeyF4: return "\x1bOS";
    // From here the number in the sequence names the key; it skips 16, so it cannot be computed
    // from the key's position.
    case k::kKeyF5: return "\x1b[15~";
    case k::kKeyF6: return "\x1b[17~";
    case k::kKeyF7: return "\x1b[18~";
    case k::kKeyF8: return "\x1b[19~";
    case k::kKeyF9: return "\x1b[20~";
    case k::kKeyF10: return "\x1b[21~";
    default: break;
  }
  if (dosKey >= k::CtrlKey('A') && dosKey <= k::CtrlKey('Z')) {
    return std::string(1, static_cast<char>(dosKey));
  }
  if (dosKey >= 32 && dosKey < 127) return std::string(1, static_cast<char>(dosKey));
  // One code can become several bytes: 130 (é) is sent as C3 A9.
  if (dosKey >= 128 && dosKey < 256) return codepage::Utf8FromCp437(std::string(1, static_cast<char>(dosKey)));
  return "";
}

}  // namespace zb::pty
