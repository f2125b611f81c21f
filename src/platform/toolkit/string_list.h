// A list of strings of at most 255 characters, each with a status byte, and
// the loading of a text file into it line by line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zb::dos { class Dos; }

namespace zb::toolkit {

constexpr size_t kMaxItemLength = 255;
// Status bit of a tagged item (the list viewer draws it in the tag colour).
constexpr int kTagBit = 1;

struct StringItem {
  std::string text;
  uint8_t status = 0;
};

struct StringList {
  std::vector<StringItem> items;
  // Adds a string, cut to 255 characters.
  void Add(std::string_view text);
  size_t Count() const { return items.size(); }
  void Clear() { items.clear(); items.shrink_to_fit(); }
  bool Tagged(size_t index) const { return (items[index].status >> kTagBit) & 1; }
};

// Sets or clears status bit `bit` (0..7) of item `item` (1-based); items out
// of range are left alone.
void TagItem(StringList& list, int item, int bit, bool on);

// Results of LoadTextList.
enum LoadResult : int {
  kLoadOk = 0,
  kLoadCannotOpen = 1,
  kLoadReadError = 2,
  kLoadNoMemory = 3,
  kLoadNoList = 99,
};

// Reads the text file fileName (a DOS path) into list, one item per line
// (CR LF, LF or CR end a line; Ctrl+Z ends the file). A line longer than
// 255 characters is cut, the rest of it skipped. A null list gives 99.
// With `fromUtf8` the file's UTF-8 characters become CP437 characters, '?'
// where there is none (other bytes stay as they are), and the 255 are
// counted in those characters.
int LoadTextList(dos::Dos& dos, StringList* list, std::string_view fileName, bool fromUtf8 = false);

}  // namespace zb::toolkit
