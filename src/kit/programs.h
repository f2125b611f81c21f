// The kit's own programs, one per src/kit/NAME_main.cpp, built into the
// packer kit beside the adapters under these names.
#pragma once

#include <array>
#include <string_view>

namespace zb::kit {

inline constexpr std::array<std::string_view, 7> kPrograms = {
    "arjx", "kitentries", "kitlist", "kitx", "lhapack", "rarwrite", "sfxstub"};

}  // namespace zb::kit
