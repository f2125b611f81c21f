// The -lh5- coder, checked through readers we did not write: every input
// must come back byte for byte from lhasa and from bsdtar, and inputs that
// compress must be stored compressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "formats/fixture.h"
#include "formats/lha/lh5_encoder.h"

namespace zb::kit::test {
namespace {

std::string Random(size_t n, unsigned seed) {
  std::mt19937 rnd(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rnd());
  return s;
}

std::string Repeated(const std::string& unit, size_t n) {
  std::string s;
  while (s.size() < n) s += unit;
  return s.substr(0, n);
}

// Text from a small vocabulary: matches at every distance of the window.
std::string Words(size_t n) {
  static const char* words[] = {"Archiv ", "packen ", "Datei ", "Verzeichnis ", "und ", "der ", "die ",
                                "Diskette ", "\r\n", "Zorbel ", "LHA ", "sichern ", "42 "};
  std::mt19937 rnd(7);
  std::string s;
  while (s.size() < n) s += words[rnd() % 13];
  return s.substr(0, n);
}

// Byte frequencies that grow like the Fibonacci numbers: codes of 13 bits
// and more, whose lengths take the long form in the block's tree.
std::string Skewed() {
  std::string s;
  uint64_t a = 1, b = 1;
  for (int sym = 0; sym < 26; ++sym) {
    s += std::string(a, static_cast<char>('A' + sym));
    uint64_t c = a + b;
    a = b;
    b = c;
  }
  std::mt19937 rnd(3);
  std::shuffle(s.begin(), s.end(), rnd);
  return s;
}

struct Case {
  const char* name;
  std::string bytes;
  const char* method;  // how it must be stored
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Lh5RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(Lh5RoundTrip, ComesBackFromLhasaAndBsdtar) {
  const Case& c = GetParam();
  LhaTree t;
  t.tree.File("src/data.bin", c.bytes);
  ASSERT_EQ(kPackedAll, t.Pack("T.LZH", {"data.bin"}));
  EXPECT_EQ(std::string(c.method) + " data.bin\n", t.Listing("T.LZH"));
  EXPECT_EQ(0, Sh("lhasa t " + Quoted(t.tree.Path("T.LZH")) + " >/dev/null").status);
  ASSERT_EQ(0, t.ExtractWithLhasa("T.LZH", "lhasa"));
  EXPECT_TRUE(t.tree.Read("lhasa/data.bin") == c.bytes) << "lhasa gave other bytes";
  ASSERT_EQ(0, t.ExtractWithBsdtar("T.LZH", "bsdtar"));
  EXPECT_TRUE(t.tree.Read("bsdtar/data.bin") == c.bytes) << "bsdtar gave other bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Lh5RoundTrip,
    ::testing::Values(Case{"Empty", "", "-lh0-"}, Case{"OneByte", "x", "-lh0-"},
                      Case{"Random", Random(300000, 1), "-lh0-"},
                      Case{"Repetitive", Repeated("abc", 600000), "-lh5-"},
                      Case{"Zeros", std::string(1 << 20, '\0'), "-lh5-"},
                      Case{"Text", Words(3 << 20), "-lh5-"},
                      Case{"RandomThenText", Random(150000, 2) + Words(300000), "-lh5-"},
                      Case{"FarMatches", Repeated(Random(8191, 4), 50000), "-lh5-"},
                      Case{"SkewedLiterals", Skewed(), "-lh5-"}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(HuffmanLengths, StayWithinTheLimitAndFillTheCodeSpace) {
  std::vector<std::vector<uint32_t>> tables;
  std::vector<uint32_t> fib{1, 1};
  while (fib.size() < 40) fib.push_back(fib[fib.size() - 1] + fib[fib.size() - 2]);
  tables.push_back(fib);
  tables.push_back({5, 0, 9});
  tables.push_back(std::vector<uint32_t>(510, 1));
  for (const auto& freq : tables) {
    std::vector<uint8_t> len = HuffmanLengths(freq.data(), static_cast<int>(freq.size()), 16);
    uint64_t space = 0;
    for (size_t i = 0; i < len.size(); ++i) {
      EXPECT_LE(len[i], 16);
      EXPECT_EQ(freq[i] == 0, len[i] == 0);
      if (len[i]) space += uint64_t{1} << (16 - len[i]);
    }
    EXPECT_EQ(uint64_t{1} << 16, space);
  }
}

}  // namespace
}  // namespace zb::kit::test
