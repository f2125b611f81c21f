// Shared pieces of the disk BIOS tests: a temporary directory and a DOS
// services object whose vector table the tests watch.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_tree.h"
#include "platform/dos/dos.h"

namespace zb::bios::test {

using zb::testing::TempTree;

inline std::unique_ptr<dos::Dos> MakeDos(const TempTree& dir) {
  return std::make_unique<dos::Dos>(std::vector<dos::DriveBinding>{}, dir.Path("ZORBEL"));
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace zb::bios::test
