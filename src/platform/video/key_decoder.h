// Turns terminal input into DOS key codes (keys.h): characters (UTF-8 from the
// terminal, already decoded to code points) become their CP437 codes, key
// codes of the terminal library are looked up in a table the back end gives,
// and escape sequences the library did not decode itself are parsed here.
// Kept free of the terminal library so that it can be tested as a table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zb::video {

// One unit of input as the terminal library delivers it.
struct TermInput {
  enum Kind { kChar, kCode } kind = kChar;
  int value = 0;  // kChar: a Unicode code point; kCode: the library's key code
};

// What the bytes after an ESC amount to.
struct EscapeMatch {
  enum Kind {
    kPartial,  // a proper beginning of a sequence: wait for more
    kKey,      // a sequence (key 0: one we do not know, dropped) or Alt+key
    kEsc,      // a plain Esc; the bytes from `used` on are input of their own
  } kind = kPartial;
  int key = 0;
  size_t used = 0;
};

// afterEsc: the ASCII bytes that followed an ESC. Esc and a letter is Alt
// with it; Esc and a digit is a function key (Esc 1 = F1, ..., Esc 0 = F10). final: no more bytes will
// come (the escape delay has passed), so a partial match must be decided.
EscapeMatch MatchEscape(std::string_view afterEsc, bool final);

class KeyDecoder {
 public:
  // Key code marking a typed character that has no CP437 form: the back end
  // beeps and drops it.
  static constexpr int kRefused = -1;

  explicit KeyDecoder(std::unordered_map<int, int> codes = {}) : codes_(std::move(codes)) {}

  // Feeds one unit; appends the keys now decided (kRefused for a refused
  // character) to keys.
  void Feed(TermInput in, std::vector<int>& keys);
  // Nothing more arrived within the escape delay: decides a pending ESC.
  void Timeout(std::vector<int>& keys);
  bool Pending() const { return pending_; }

 private:
  void FeedChar(int cp, std::vector<int>& keys);
  void Resolve(bool final, std::vector<int>& keys);

  std::unordered_map<int, int> codes_;
  bool pending_ = false;  // an ESC was read
  std::string seq_;       // the bytes after it
};

}  // namespace zb::video
