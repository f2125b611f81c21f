#include "kit/programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace zb::kit {
namespace {

// The list zcmd keeps to the kit names every program the build makes of
// src/kit, so that none of them can be planted in the current directory.
TEST(KitPrograms, ListNamesEveryProgramOfTheKit) {
  std::set<std::string> built;
  for (const auto& e : std::filesystem::directory_iterator(std::string(ZB_SOURCE_DIR) + "/src/kit")) {
    const std::string name = e.path().filename().string();
    const std::string tail = "_main.cpp";
    if (name.size() > tail.size() && name.ends_with(tail)) built.insert(name.substr(0, name.size() - tail.size()));
  }
  std::set<std::string> listed(kPrograms.begin(), kPrograms.end());
  EXPECT_EQ(listed, built);
}

}  // namespace
}  // namespace zb::kit
