// The names of a RAR set's volumes, old and new naming.
#include <gtest/gtest.h>

#include "formats/rar/rar_volumes.h"

namespace zb::kit::rar {
namespace {

// Checks that old naming goes from .rar to .r00, counts to .r99 and then moves the letter on to
// .s00, while new naming adds one to the part number, keeping its leading zeros: part09 and part9
// both become part10, PART0001 becomes PART0002.
TEST(RarVolumes, NextNameCountsUpInTheSetsNaming) {
  struct Case {
    const char* name;
    bool newNumbering;
    const char* next;
  } cases[] = {
      {"/d/set.rar", false, "/d/set.r00"},
      {"/d/SET.RAR", false, "/d/SET.R00"},
      {"/d/SET.R00", false, "/d/SET.R01"},
      {"/d/set.r99", false, "/d/set.s00"},
      {"/d.x/set", false, "/d.x/set.r00"},
      {"/d/a.part1.rar", true, "/d/a.part2.rar"},
      {"/d/a.part9.rar", true, "/d/a.part10.rar"},
      {"/d/a.part09.rar", true, "/d/a.part10.rar"},
      {"/d/A.PART0001.RAR", true, "/d/A.PART0002.RAR"},
      {"/d2/a.part19.rar", true, "/d2/a.part20.rar"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.next, NextVolumeName(c.name, c.newNumbering)) << c.name;
}

}  // namespace
}  // namespace zb::kit::rar
