/*
 * Splits configuration bytes into lines, maps them to settings through the layout table and builds
 * the bytes to write back. Reader and writer both fill a LineStore with Feed and then call Finish,
 * which settles a trailing CR or an unfinished line; before that the lines may be incomplete.
 */
#include "config/config_file.h"

#include <cstdint>


namespace zb {

LineStore::LineStore(size_t maxLines) : maxLines_(maxLines) {}

void LineStore::EndLine() {
  lines_.push_back(std::move(line_));
  line_.clear();
  inLine_ = false;
}

size_t LineStore::Feed(std::string_view piece) {
  size_t i = 0;
  for (; i < piece.size(); ++i) {
    const char c = piece[i];
    // A CR has ended its line already, but its LF may come with the next piece, so the flag
    // outlives the call.
    if (afterCr_) {
      afterCr_ = false;
      if (c == '\n') continue;
      exact_ = false;  // a lone CR
    }
    // Tested after the LF of a CR LF is taken, so that LF still counts as used: with room for one
    // line, "a\r\nb" returns 3.
    if (Full()) return i;
    if (c == '\r') {
      EndLine();
      afterCr_ = true;
    } else if (c == '\n') {
      EndLine();
      exact_ = false;
    } else {
      inLine_ = true;
      line_ += c;
    }
  }
  return i;
}

void LineStore::Finish() {
  if (afterCr_) {
    afterCr_ = false;
    exact_ = false;
  }
  if (inLine_ && lines_.size() < maxLines_) {
    EndLine();
    exact_ = false;
  }
}

std::vector<std::string> SplitLines(std::string_view bytes, bool atLeastOne) {
  LineStore store(SIZE_MAX);
  store.Feed(bytes);
  store.Finish();
  std::vector<std::string> lines = store.Lines();
  if (lines.empty() && atLeastOne) lines.emplace_back();
  return lines;
}

std::vector<std::string> ReadConfigLines(std::string_view bytes) {
  LineStore store(kReaderLines);
  store.Feed(bytes);
  store.Finish();
  std::vector<std::string> lines = store.Lines();
  if (lines.empty()) lines.emplace_back();
  return lines;
}

Settings SettingsFromLines(const std::vector<std::string>& lines) {
  auto line = [&](size_t n) { return n <= lines.size() ? lines[n - 1] : std::string(); };
  Settings s;
  for (const SettingsLine& l : kSettingsLayout) {
    const std::string text = line(static_cast<size_t>(l.line));
    s.*l.member = l.chars == 0 ? text : text.substr(0, l.chars);
  }
  return s;
}

std::string WriterHead(const LineStore& store, int lineNumber, std::string_view text, bool& changed) {
  const std::vector<std::string>& lines = store.Lines();
  // Line ends other than CR LF count as a change even when the text stays the same.
  changed = !store.Exact();
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (static_cast<size_t>(lineNumber) == i + 1) {
      changed = changed || text != lines[i];
      out += text;
    } else {
      out += lines[i];
    }
    out += "\r\n";
  }
  return out;
}

std::string RewriteConfig(std::string_view bytes, int lineNumber, std::string_view text) {
  LineStore store(kWriterLines);
  // The tail starts at the first byte the store did not take.
  const size_t used = store.Feed(bytes);
  store.Finish();
  bool changed = false;
  std::string out = WriterHead(store, lineNumber, text, changed);
  out.append(bytes.substr(used));
  return out;
}

}  // namespace zb
