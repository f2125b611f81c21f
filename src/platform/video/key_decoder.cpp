#include "platform/video/key_decoder.h"

#include <utility>

#include "platform/codepage/cp437.h"
#include "platform/video/keys.h"

namespace zb::video {

namespace {

constexpr int kCtrlUp = kExt + 141, kCtrlDown = kExt + 145;
constexpr int kF11 = kExt + 133, kF12 = kExt + 134;

// Escape sequences of xterm-like terminals and the Linux console, without
// the leading ESC.
const std::unordered_map<std::string_view, int>& SequenceTable() {
  // The map keys are views of string literals, which live as long as the program.
  static const std::unordered_map<std::string_view, int> table = {
      {"[A", kKeyUp},       {"[B", kKeyDown},       {"[C", kKeyRight},     {"[D", kKeyLeft},
      {"OA", kKeyUp},       {"OB", kKeyDown},       {"OC", kKeyRight},     {"OD", kKeyLeft},
      {"[H", kKeyHome},     {"[F", kKeyEnd},        {"OH", kKeyHome},      {"OF", kKeyEnd},
      {"[1~", kKeyHome},    {"[4~", kKeyEnd},       {"[7~", kKeyHome},     {"[8~", kKeyEnd},
      {"[2~", kKeyIns},     {"[3~", kKeyDel},       {"[5~", kKeyPgUp},     {"[6~", kKeyPgDn},
      {"OP", kKeyF1},       {"OQ", kKeyF2},         {"OR", kKeyF3},        {"OS", kKeyF4},
      {"[11~", kKeyF1},     {"[12~", kKeyF2},       {"[13~", kKeyF3},      {"[14~", kKeyF4},
      {"[15~", kKeyF5},     {"[17~", kKeyF6},       {"[18~", kKeyF7},      {"[19~", kKeyF8},
      {"[20~", kKeyF9},     {"[21~", kKeyF10},      {"[23~", kF11},        {"[24~", kF12},
      {"[[A", kKeyF1},      {"[[B", kKeyF2},        {"[[C", kKeyF3},       {"[[D", kKeyF4},
      {"[[E", kKeyF5},      {"[Z", kKeyShiftTab},   {"OM", kKeyEnter},
      {"[5;5~", kKeyCtrlPgUp}, {"[6;5~", kKeyCtrlPgDn},
      {"[1;5D", kKeyCtrlLeft}, {"[1;5C", kKeyCtrlRight}, {"[1;5H", kKeyCtrlHome},
      {"[1;5F", kKeyCtrlEnd},  {"[1;5A", kCtrlUp},       {"[1;5B", kCtrlDown},
      // Shift with a cursor key is the key itself, as on the PC.
      {"[1;2A", kKeyUp},    {"[1;2B", kKeyDown},    {"[1;2C", kKeyRight},  {"[1;2D", kKeyLeft},
      {"[1;2H", kKeyHome},  {"[1;2F", kKeyEnd},
  };
  return table;
}

// Gives 0 for an unknown sequence, which Resolve then drops without a key.
int Lookup(std::string_view seq) {
  const auto& t = SequenceTable();
  auto it = t.find(seq);
  return it == t.end() ? 0 : it->second;
}

bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

EscapeMatch MatchEscape(std::string_view s, bool final) {
  using M = EscapeMatch;
  if (s.empty()) return final ? M{M::kEsc, 0, 0} : M{M::kPartial, 0, 0};
  if (s[0] == '[') {
    if (s.size() == 1) return final ? M{M::kEsc, 0, 0} : M{M::kPartial, 0, 0};
    if (s[1] == '[') {  // Linux console F1..F5: ESC [ [ letter
      if (s.size() == 2) return final ? M{M::kKey, 0, 2} : M{M::kPartial, 0, 0};
      return {M::kKey, Lookup(s.substr(0, 3)), 3};
    }
    size_t i = 1;
    while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x3F) ++i;
    if (i == s.size()) return final ? M{M::kKey, 0, i} : M{M::kPartial, 0, 0};
    if (s[i] < 0x40 || s[i] > 0x7E) return {M::kKey, 0, i};  // broken: drop it
    return {M::kKey, Lookup(s.substr(0, i + 1)), i + 1};
  }
  if (s[0] == 'O') {
    if (s.size() == 1) return final ? M{M::kKey, AltKey('O'), 1} : M{M::kPartial, 0, 0};
    if (s[1] >= 0x40 && s[1] <= 0x7E) return {M::kKey, Lookup(s.substr(0, 2)), 2};
    return {M::kKey, AltKey('O'), 1};
  }
  // Esc and a digit: the function key of that number (0 for F10), the way
  // to F1..F10 on a terminal without function keys.
  if (s[0] >= '1' && s[0] <= '9') return {M::kKey, kKeyF1 + (s[0] - '1'), 1};
  if (s[0] == '0') return {M::kKey, kKeyF10, 1};
  if (IsAlnum(s[0])) return {M::kKey, AltKey(s[0]), 1};
  return {M::kEsc, 0, 0};
}

void KeyDecoder::Feed(TermInput in, std::vector<int>& keys) {
  if (in.kind == TermInput::kCode) {
    // A library code cannot continue a sequence, so the pending ESC is decided first and its key
    // comes before this one.
    if (pending_) Resolve(true, keys);
    auto it = codes_.find(in.value);
    if (it != codes_.end()) keys.push_back(it->second);
    return;
  }
  FeedChar(in.value, keys);
}

void KeyDecoder::FeedChar(int cp, std::vector<int>& keys) {
  if (pending_) {
    // A second ESC, a NUL or a non-ASCII character ends the sequence; ESC ESC thus gives one Esc
    // and leaves the second pending.
    if (cp > 0 && cp < 0x80 && cp != 27) {
      seq_ += static_cast<char>(cp);
      Resolve(false, keys);
      return;
    }
    Resolve(true, keys);
  }
  if (cp == 27) {
    pending_ = true;
    seq_.clear();
    return;
  }
  // Terminals send either code for the Backspace key, so Ctrl+H arrives as Backspace too.
  if (cp == 127 || cp == 8) {
    keys.push_back(kKeyBackspace);
  } else if (cp == 0) {
    // Ctrl+Space: nothing the PC would give as a character.
  } else if (cp < 0x20) {
    keys.push_back(cp);  // Enter, Tab and Ctrl+letter as they come
  } else {
    int c = codepage::Cp437FromUnicode(static_cast<char32_t>(cp));
    // A glyph of the control range typed as a character would act as a
    // control key: refused like any character without a CP437 form.
    keys.push_back(c >= 0x20 ? c : kRefused);
  }
}

void KeyDecoder::Resolve(bool final, std::vector<int>& keys) {
  EscapeMatch m = MatchEscape(seq_, final);
  if (m.kind == EscapeMatch::kPartial) return;
  // Cleared before the leftover bytes are fed again; otherwise FeedChar would add them to seq_
  // instead of taking them as input.
  pending_ = false;
  std::string rest = seq_.substr(m.used);
  seq_.clear();
  if (m.kind == EscapeMatch::kEsc)
    keys.push_back(kKeyEsc);
  else if (m.key != 0)
    keys.push_back(m.key);
  for (char c : rest) FeedChar(static_cast<unsigned char>(c), keys);
  if (final && pending_) Resolve(true, keys);
}

void KeyDecoder::Timeout(std::vector<int>& keys) {
  if (pending_) Resolve(true, keys);
}

}  // namespace zb::video
