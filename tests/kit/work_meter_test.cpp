// The kit's running figure for long work: quiet for the first second, at
// most five pictures a second, one line rewritten in place, cleared before
// any other line.
#include "kit/work_meter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zb::kit {
namespace {

struct MeterTest : ::testing::Test {
  std::string written;
  int64_t now = 5000;
  WorkMeter meter{[this](const std::string& s) { written += s; }, 30, [this] { return now; }};
};

TEST_F(MeterTest, QuietForASecondThenAtMostFiveTimesASecond) {
  meter.Update("erste.txt", 10, 100);
  now += 999;
  meter.Update("erste.txt", 20, 100);
  EXPECT_EQ(written, "");  // short work shows nothing
  now += 1;
  meter.Update("erste.txt", 45, 100);
  EXPECT_EQ(written, "\r 45% erste.txt");
  now += 199;
  meter.Update("zweite.txt", 50, 100);
  EXPECT_EQ(written, "\r 45% erste.txt");
  now += 1;
  meter.Update("z.txt", 100, 100);  // shorter: what stood beyond it is blanked
  EXPECT_EQ(written, "\r 45% erste.txt\r100% z.txt    ");
}

TEST_F(MeterTest, LongNamesKeepTheirEndAndClearLeavesAnEmptyLine) {
  now += 1000;
  meter.Update("ein/sehr/langer/pfad/mit/\xc3\xbc" "bung/datei.bin", 1, 3);
  // 30 columns: " 33% " and the end of the name in whole characters.
  EXPECT_EQ(written, "\r 33% ...ad/mit/\xc3\xbc" "bung/datei.bin");
  written.clear();
  meter.Clear();
  EXPECT_EQ(written, "\r" + std::string(30, ' ') + "\r");
  written.clear();
  meter.Clear();  // nothing shown: nothing written
  meter.Update("x", 0, 0);  // within the redraw pause
  EXPECT_EQ(written, "");
}

TEST_F(MeterTest, AStreamThroughTheClearingBufferClearsTheMeterFirst) {
  std::string target;
  struct : std::streambuf {
    std::string* to;
    int_type overflow(int_type c) override { return *to += static_cast<char>(c), c; }
  } sink;
  sink.to = &target;
  ClearingBuffer buffer(&sink, meter);
  std::ostream out(&buffer);
  now += 1000;
  meter.Update("a", 1, 2);
  out << "  fertig.txt\n" << std::flush;
  EXPECT_EQ(written, "\r 50% a\r      \r");
  EXPECT_EQ(target, "  fertig.txt\n");
}

}  // namespace
}  // namespace zb::kit
