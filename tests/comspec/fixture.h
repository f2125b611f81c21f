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

#include "platform/dos/dos.h"

namespace zb::comspec::test {

class TempTree {
 public:
  TempTree() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zbcmd-XXXXXX").string();
    if (mkdtemp(tmpl.data())) root_ = tmpl;
  }
  ~TempTree() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }

  // Writes a file (creating its directories); `mode` 0755 makes a program.
  std::string File(const std::string& rel, const std::string& bytes = "", mode_t mode = 0644) const {
    std::string p = Path(rel);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    chmod(p.c_str(), mode);
    return p;
  }
  std::string Dir(const std::string& rel) const {
    std::filesystem::create_directories(Path(rel));
    return Path(rel);
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(Path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& rel) const {
    struct stat st {};
    return lstat(Path(rel).c_str(), &st) == 0;
  }

 private:
  std::string root_;
};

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
