/*
 * Checks how paths are cut at a chosen set of separators, how dot parts are found and what the
 * parent of a host path is. Each test walks a table of cases and prints the path on a mismatch.
 * The separator set passed in decides whether a backslash cuts a path or belongs to a name.
 */
#include "platform/paths/path_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zb::paths {
namespace {

std::vector<std::string> Split(std::string_view path, std::string_view seps) {
  std::vector<std::string> out;
  for (std::string_view p : SplitParts(path, seps)) out.emplace_back(p);
  return out;
}

TEST(PathParts, SplitKeepsEveryPartAsItStands) {
  using V = std::vector<std::string>;
  struct Case {
    const char* path;
    std::string_view seps;
    V parts;
  } cases[] = {
      {"", kAnySeparator, V{""}},
      {"a", kAnySeparator, V{"a"}},
      {"/a//b/", kHostSeparators, V{"", "a", "", "b", ""}},
      {"SUB\\..\\.env", kAnySeparator, V{"SUB", "..", ".env"}},
      {"a\\b/c", kHostSeparators, V{"a\\b", "c"}},  // a backslash is a host name's byte
      {"A\\B/C", kAnySeparator, V{"A", "B", "C"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.path, c.seps), c.parts) << c.path;
}

TEST(PathParts, DotPartsAreFoundWhereverTheyStand) {
  struct Case {
    const char* path;
    bool emptyToo;
    bool has;
  } cases[] = {
      {"a/b", true, false},     {"./a", false, true},   {"a/..", false, true},  {"a/.../b", false, false},
      {"a//b", false, false},   {"a//b", true, true},   {"a/", true, true},     {".env/x", true, false},
  };
  // A part must be exactly one or two dots to count, so "..." and ".env" pass. The empty middle
  // part of "a//b" is reported when emptyToo is set, and so is the empty last part of "a/".
  for (const Case& c : cases) EXPECT_EQ(HasDotPart(c.path, kHostSeparators, c.emptyToo), c.has) << c.path;
}

TEST(PathParts, TheParentOfAHostPathIsNeverEmpty) {
  struct Case {
    const char* path;
    const char* parent;
  } cases[] = {
      {"a.zip", "."}, {"/a.zip", "/"}, {"/d/a.zip", "/d"}, {"d/e/a.zip", "d/e"}, {"./a.zip", "."},
  };
  for (const Case& c : cases) EXPECT_EQ(HostParent(c.path), c.parent) << c.path;
}

}  // namespace
}  // namespace zb::paths
