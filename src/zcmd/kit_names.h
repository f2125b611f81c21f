// The names that zcmd looks up in the packer kit only, never in the current
// directory or on PATH: every command word of the packer table (the packer's
// name and the first word of its extract and list lines) and every program
// of the kit. A program of such a name that an unpacked archive left in the
// current directory never runs in the kit's place, also where the kit lacks
// it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/packers.h"
#include "kit/programs.h"

namespace zb::zcmd {

inline std::vector<std::string> KitOnlyNames() {
  std::vector<std::string> names;
  auto add = [&names](std::string_view line) {
    std::string word(line.substr(0, line.find(' ')));
    for (const std::string& known : names)
      if (known == word) return;
    names.push_back(std::move(word));
  };
  for (const Packer& packer : kPackerTable) {
    // A row that is only read has no program of its name.
    if (!packer.readOnly) add(packer.name);
    add(packer.extract);
    add(packer.list);
  }
  for (std::string_view program : kit::kPrograms) add(program);
  return names;
}

}  // namespace zb::zcmd
