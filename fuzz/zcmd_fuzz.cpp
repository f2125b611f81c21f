// The interpreter's command splitting and path translation on any command
// text: no crash, no word with a blank inside, every translated path inside
// the drive's host directory.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/comspec/interpreter.h"
#include "platform/dos/dos.h"
#include "zcmd/kit_names.h"

namespace {

struct Tree {
  Tree() {
    char tmpl[] = "/tmp/zbzcmdXXXXXX";
    root = mkdtemp(tmpl);
    std::filesystem::create_directories(root + "/c/work/sub dir");
    std::filesystem::create_directories(root + "/a");
    std::ofstream(root + "/c/work/a;rm -rf x") << "x";
    std::ofstream(root + "/c/work/$(touch y)") << "y";
    std::ofstream(root + "/c/work/readme.txt") << "r";
  }
  ~Tree() { std::filesystem::remove_all(root); }
  std::string root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  static zb::dos::Dos dos({{'A', tree.root + "/a", ""}, {'C', tree.root + "/c", ""}},
                          tree.root + "/c/zorbel");
  static bool started = [] {
    std::string error;
    return dos.SetStartDirectory(tree.root + "/c/work", error);
  }();
  if (!started) std::abort();
  static zb::comspec::Interpreter interpreter(dos, tree.root + "/kit", zb::zcmd::KitOnlyNames());

  std::string tail(reinterpret_cast<const char*>(data), size);
  std::string joined = zb::comspec::JoinTail({tail});
  if (joined != tail) std::abort();  // never cut
  auto command = zb::comspec::CommandOfTail(joined);
  if (!command) return 0;
  zb::comspec::SplitResult split = zb::comspec::SplitCommand(*command);
  for (const auto& word : split.words) {
    if (word.empty() || word.find(' ') != std::string::npos) std::abort();
    std::string host = interpreter.TranslateArgument(word);
    // An absolute host path from a DOS path stays inside a bound drive.
    if (zb::comspec::Classify(word) == zb::comspec::WordKind::kDrivePath && !host.empty() &&
        host[0] == '/' && host.rfind(tree.root, 0) != 0) {
      std::abort();
    }
  }
  interpreter.Prepare(*command);
  return 0;
}
