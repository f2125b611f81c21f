// A temporary host tree for the interpreter tests, removed after each test:
// drive C: is <tree>/c with the working directory C:\WORK, drive A: is
// <tree>/a, and the program directory <tree>/prog (outside every drive)
// holds the packer kit.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_tree.h"
#include "platform/dos/dos.h"

namespace zb::comspec::test {

using TempTree = zb::testing::TempTree;

// The tree above with its DOS view, the current directory C:\WORK.
struct DosTree {
  TempTree tree;
  std::unique_ptr<dos::Dos> dos;
  std::string kit;

  DosTree() {
    tree.Dir("c/WORK");
    tree.Dir("a");
    kit = tree.Dir("prog/packers");
    tree.File("prog/zcmd", "", 0755);
    dos = std::make_unique<dos::Dos>(
        std::vector<dos::DriveBinding>{{'A', tree.Path("a"), ""}, {'C', tree.Path("c"), ""}},
        tree.Path("prog/zcmd"));
    std::string error;
    dos->SetStartDirectory(tree.Path("c/WORK"), error);
  }

  // The DOS name a host entry of `dosDir` is shown under.
  std::string DosNameOf(const std::string& dosDir, const std::string& hostName) const {
    dos::FindState st;
    for (int err = dos->FindFirst(dosDir + "\\*.*", 0x37, st); err == dos::kOk; err = dos->FindNext(st)) {
      dos::Resolved r = dos->Resolve(dosDir + "\\" + st.entry.name);
      if (std::filesystem::path(r.host).filename() == hostName) return st.entry.name;
    }
    return "";
  }
};

}  // namespace zb::comspec::test
