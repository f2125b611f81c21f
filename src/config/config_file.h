// ZORBEL.CFG: the line layout, the reader that fills the settings and the
// writer that replaces one line. The rules are pure functions over the file's
// bytes; the file itself is reached through the DOS services.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/state.h"

namespace zb {

constexpr size_t kReaderLines = 50;   // the reader's store
constexpr size_t kWriterLines = 100;  // the writer's store

// The first lines of a DOS text file handed over in pieces, so that no file
// is ever held whole: at most `maxLines` lines, each kept whole (a value is
// used as it stands in the file or refused where it is used, never cut). A
// line ends at CR LF, at a lone LF or at a lone CR; an unfinished last line
// counts as a line.
class LineStore {
 public:
  explicit LineStore(size_t maxLines);
  // Takes the next piece of the file; returns how many of its bytes belong
  // to the stored lines: all of them until the store is full, then the
  // bytes before the first one beyond it.
  size_t Feed(std::string_view piece);
  // The end of the file.
  void Finish();
  bool Full() const { return lines_.size() >= maxLines_ && !afterCr_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  // Whether the lines, each written back with CR LF, are the very bytes
  // they came from: each ended with CR LF.
  bool Exact() const { return exact_; }

 private:
  void EndLine();

  size_t maxLines_;
  std::vector<std::string> lines_;
  std::string line_;
  bool inLine_ = false;   // the unfinished line has a character
  bool afterCr_ = false;  // the last byte was CR: a following LF belongs to it
  bool exact_ = true;
};

// Splits a whole DOS text file into lines (as LineStore, without a limit).
// With `atLeastOne`, an empty file gives one empty line (the reader);
// otherwise it gives none (the writer).
std::vector<std::string> SplitLines(std::string_view bytes, bool atLeastOne);

// The reader's store: at most 50 lines.
std::vector<std::string> ReadConfigLines(std::string_view bytes);

// Where each setting stands in ZORBEL.CFG (line from 1) and what of its
// line it takes: the whole line (0), or a flag's first character (1); lines
// 5 and 6 hold none.
struct SettingsLine {
  int line;
  std::string Settings::*member;
  size_t chars;
};
inline constexpr SettingsLine kSettingsLayout[] = {
    {1, &Settings::StandardPacker, 0}, {2, &Settings::UnpackDir, 0},      {3, &Settings::PackDir, 0},
    {4, &Settings::TempDir, 0},        {7, &Settings::AddComment, 1},     {8, &Settings::ShowClock, 1},
    {9, &Settings::ConfirmActions, 1}, {10, &Settings::AskDescription, 0}, {11, &Settings::CountSubdirs, 1},
};
// The line of `member` in the layout.
constexpr int SettingsLineOf(std::string Settings::*member) {
  for (const SettingsLine& l : kSettingsLayout)
    if (l.member == member) return l.line;
  return 0;
}

// Fills the settings from the reader's store; missing lines give empty
// fields. The texts are taken whole (a value is used as it stands or
// refused where it is used, never cut); a flag is its line's first
// character, so a line that begins with "1" ("1 ", "10") turns it on.
Settings SettingsFromLines(const std::vector<std::string>& lines);

// What the writer puts in place of the lines of its store (at most 100, see
// LineStore): each line with CR LF, line `lineNumber` replaced by `text`
// when the store has it (the file keeps the number of lines it had: a line
// number above that count changes nothing).
// `changed` tells whether that differs from the bytes the lines came from.
std::string WriterHead(const LineStore& store, int lineNumber, std::string_view text, bool& changed);

// The whole file after the rewrite: WriterHead, then the bytes beyond the
// writer's store kept byte for byte.
std::string RewriteConfig(std::string_view bytes, int lineNumber, std::string_view text);

// The path of ZORBEL.CFG for a program directory ending in a backslash.
inline std::string ConfigPath(const std::string& programDir) { return programDir + "ZORBEL.CFG"; }

// Whether the standard DOS file search finds `name` in `programDir` or behind
// one of the `path` directories (';'-separated). Only a file counts.
bool FindConfigFile(const dos::Dos& dos, const std::string& programDir, const std::string& path);

// Reads ZORBEL.CFG into the state (ConfigLines, settings, CurrentPacker).
// When the file cannot be read during the run, the lines read last are used.
void LoadSettings(Program& p);
// Replaces one line of ZORBEL.CFG (clears the screen first) and returns the
// DOS error code (0 when saved). A file that cannot be read is left alone; a
// failed rewrite leaves the old file whole.
int SaveConfigLine(Program& p, int lineNumber, const std::string& text);

}  // namespace zb
