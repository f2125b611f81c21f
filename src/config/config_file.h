// ZORBEL.CFG: the line layout, the reader that fills the settings and the
// writer that replaces one line. The rules are pure functions over the file's
// bytes; the file itself is reached through the DOS services.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/state.h"

namespace zb {

constexpr size_t kReaderLines = 50;   // the reader's store
constexpr size_t kWriterLines = 100;  // the writer's store
constexpr size_t kLineChars = 80;     // characters kept of a line

// Splits a DOS text file into lines. A line ends at CR LF, at a lone LF or at
// a lone CR. With `atLeastOne`, an empty file gives one empty line (the
// reader); otherwise it gives none (the writer).
std::vector<std::string> SplitLines(std::string_view bytes, bool atLeastOne);

// The reader's store: at most 50 lines of at most 80 characters.
std::vector<std::string> ReadConfigLines(std::string_view bytes);

// Fills the settings from the reader's store; missing lines give empty fields.
Settings SettingsFromLines(const std::vector<std::string>& lines);

// The file after replacing line `lineNumber` (1..100) by `text` cut to 80
// characters. The file keeps the number of lines it had: a line number above
// that count changes nothing. Lines 1 to 100 come back cut to 80 characters,
// each ended by CR LF; lines beyond the writer's store are kept byte for byte.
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
