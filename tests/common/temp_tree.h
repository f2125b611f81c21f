// A temporary host tree for tests, removed again when the test ends: the one
// way every test area makes its temporary directory.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace zb::testing {

class TempTree {
 public:
  TempTree() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zbtest-XXXXXX").string();
    // Without a tree every path below would name a place under "/".
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed for " + tmpl);
    root_ = tmpl;
  }
  ~TempTree() {
    std::error_code ec;
    // A test may have taken the write permission from the tree itself.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string Path(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }

  // Writes a file, creating its parent directories; `mode` 0755 makes a program.
  std::string File(const std::string& rel, const std::string& bytes = "", mode_t mode = 0644) const {
    std::string p = Path(rel);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    chmod(p.c_str(), mode);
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

}  // namespace zb::testing
