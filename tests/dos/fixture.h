// A temporary host tree for the DOS services, removed again after each test.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/dos/dos.h"

namespace zb::dos::test {

class TempTree {
 public:
  TempTree() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zbdos-XXXXXX").string();
    root_ = mkdtemp(tmpl.data());
  }
  ~TempTree() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string Path(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }

  // Writes a file, creating its parent directories.
  std::string File(const std::string& rel, const std::string& bytes = "") const {
    std::string p = Path(rel);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::string Dir(const std::string& rel) const {
    std::string p = Path(rel);
    std::filesystem::create_directories(p);
    return p;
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
