// arj's question before every further volume, as the diskette drive finds
// it in a child's output that comes in pieces.
#include "floppy/diskette_drive.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zb {
namespace {

TEST(VolumePrompt, FoundOnceWhereTheOutputEndsWithIt) {
  struct Case {
    std::vector<std::string> pieces;
    std::optional<int> volume;
  };
  for (const Case& c : {
           Case{{"     1 file(s)\r\nOK to process next volume (1)? "}, 1},
           Case{{"OK to process ne", "xt volume (1", "2)?"}, 12},
           // Answered already, or only a similar text: nothing to do.
           Case{{"OK to process next volume (1)? y\r\n"}, std::nullopt},
           Case{{"OK to process next volume ()? "}, std::nullopt},
           Case{{"Processing archive: WORK.A01\r\n"}, std::nullopt},
       }) {
    VolumePrompt prompt;
    std::optional<int> found;
    for (const std::string& piece : c.pieces) {
      std::optional<int> v = prompt.Feed(piece);
      if (v) found = v;
    }
    EXPECT_EQ(found, c.volume) << c.pieces[0];
    EXPECT_EQ(prompt.Feed(""), std::nullopt) << "once only: " << c.pieces[0];
  }
}

}  // namespace
}  // namespace zb
