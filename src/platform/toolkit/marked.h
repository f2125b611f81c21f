// Marked text: `~` switches between the plain and the marked colour (starting
// plain) and is never shown. Dialog texts also use `|` to end a line and a
// leading `^` to centre one.
//
// Data inside a marked text (names, paths, packer names, anything the user
// or the host supplies) goes through EscapeMarks, which puts kLiteral before
// each of those characters: the character after kLiteral is always shown as
// it is, and kLiteral itself is never shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zb::toolkit {

constexpr char kMarkToggle = '~';
constexpr char kLineBreak = '|';
constexpr char kCentreMark = '^';
constexpr char kLiteral = '\0';

// `data` as marked text that shows exactly `data`.
std::string EscapeMarks(std::string_view data);

// Calls shown(c) for each character that shows and mark() for each `~`
// that switches the colour; stops early when shown returns false.
template <typename Shown, typename Mark>
void ForEachMarked(std::string_view text, Shown shown, Mark mark) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == kLiteral) {
      if (++i >= text.size()) return;
      c = text[i];
    } else if (c == kMarkToggle) {
      mark();
      continue;
    }
    if (!shown(c)) return;
  }
}

// Number of characters that show on the screen (marks left out).
int VisibleLength(std::string_view text);

// The text cut after `width` visible characters (marks kept as they stand).
std::string CutVisible(std::string_view text, int width);

// The text as it shows, without its marks.
std::string StripMarks(std::string_view text);

// The letter that follows the first `~` of a label (" ~O~k " -> 'O'), or 0.
char MarkedLetter(std::string_view label);

struct DialogLine {
  std::string text;  // without the leading `^`, marks kept
  bool centred = false;
};

// A dialog text split at every `|`.
std::vector<DialogLine> SplitDialogText(std::string_view text);

// The widest line of a split dialog text, in visible characters.
int DialogTextWidth(const std::vector<DialogLine>& lines);

// Upper-casing of typed letters: a-z and the CP437 umlauts ä ö ü.
unsigned char UpperCp437(unsigned char c);

}  // namespace zb::toolkit
