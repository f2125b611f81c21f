// Marked text: `~` switches between the plain and the marked colour (starting
// plain) and is never shown. Dialog texts also use `|` to end a line and a
// leading `^` to centre one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zb::toolkit {

constexpr char kMarkToggle = '~';
constexpr char kLineBreak = '|';
constexpr char kCentreMark = '^';

// Number of characters that show on the screen (every `~` left out).
int VisibleLength(std::string_view text);

// The text cut after `width` visible characters (marks kept as they stand).
std::string CutVisible(std::string_view text, int width);

// The text with every `~` taken out.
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
