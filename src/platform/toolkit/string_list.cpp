/*
 * Keeps strings with status bits and appends the lines of a text file to such a list. The loader
 * reads blocks and handles them byte by byte, through a UTF-8 decoder if asked, collecting a line
 * until its end. Lines added before a read error or a lack of memory stay in the list, and the
 * file is closed in both cases.
 */
#include "platform/toolkit/string_list.h"

#include <new>

#include "platform/codepage/cp437.h"
#include "platform/dos/dos.h"

namespace zb::toolkit {

void StringList::Add(std::string_view text) {
  items.push_back(StringItem{std::string(text.substr(0, kMaxItemLength)), 0});
}

void TagItem(StringList& list, int item, int bit, bool on) {
  if (item < 1 || static_cast<size_t>(item) > list.Count() || bit < 0 || bit > 7) return;
  uint8_t& status = list.items[static_cast<size_t>(item - 1)].status;
  const auto mask = static_cast<uint8_t>(1u << bit);
  status = on ? static_cast<uint8_t>(status | mask) : static_cast<uint8_t>(status & ~mask);
}

int LoadTextList(dos::Dos& dos, StringList* list, std::string_view fileName, bool fromUtf8) {
  if (list == nullptr) return kLoadNoList;
  dos::FileHandle handle = -1;
  if (dos.Open(fileName, dos::kOpenRead, handle) != dos::kOk) return kLoadCannotOpen;
  int result = kLoadOk;
  try {
    std::string line;
    codepage::Utf8ToCp437 decoder(codepage::Utf8ToCp437::kForDisplay);
    // Counts bytes after decoding, so a character that took three UTF-8 bytes uses one of the 255
    // places.
    auto keep = [&](uint8_t b) {
      if (line.size() < kMaxItemLength) line += static_cast<char>(b);
    };
    bool inLine = false;     // a line has begun (it may still be empty)
    bool afterCr = false;    // the last byte was CR: a following LF belongs to it
    bool done = false;
    char buffer[16384];
    while (!done) {
      uint16_t got = 0;
      if (dos.Read(handle, buffer, sizeof buffer, got) != dos::kOk) {
        result = kLoadReadError;
        break;
      }
      if (got == 0) break;
      for (uint16_t i = 0; i < got && !done; ++i) {
        const char c = buffer[i];
        // afterCr outlives the block, so a CR LF split between two reads still ends only one line.
        if (c == '\n' && afterCr) {
          afterCr = false;
          continue;
        }
        afterCr = c == '\r';
        // Line and file ends are ASCII: never part of a UTF-8 sequence.
        if (c == '\r' || c == '\n' || c == '\x1A') decoder.Finish(keep);
        if (c == '\r' || c == '\n') {
          list->Add(line);
          line.clear();
          inLine = false;
        } else if (c == '\x1A') {
          done = true;
        } else {
          inLine = true;
          if (fromUtf8) {
            decoder.Feed(static_cast<uint8_t>(c), keep);
          } else {
            keep(static_cast<uint8_t>(c));
          }
        }
      }
    }
    decoder.Finish(keep);
    // A last line without a line end still counts: "a", CR LF, "b" gives two items, "a", CR LF
    // only one. After a read error the unfinished line is dropped.
    if (result == kLoadOk && inLine) list->Add(line);
  } catch (const std::bad_alloc&) {
    result = kLoadNoMemory;
  }
  dos.Close(handle);
  return result;
}

}  // namespace zb::toolkit
