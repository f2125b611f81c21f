// A temporary host tree for the DOS services, removed again after each test.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/temp_tree.h"
#include "platform/dos/dos.h"

namespace zb::dos::test {

using TempTree = zb::testing::TempTree;

// C: bound to <tree>/c, the program in <tree>/c/BIN/zorbel.
struct DosTree {
  TempTree tree;
  std::unique_ptr<Dos> dos;
  DosTree() {
    tree.Dir("c/BIN");
    tree.File("c/BIN/zorbel");
    dos = std::make_unique<Dos>(std::vector<DriveBinding>{{'C', tree.Path("c"), ""}}, tree.Path("c/BIN/zorbel"));
  }
};

}  // namespace zb::dos::test
