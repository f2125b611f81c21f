// How far long work has come, as the format code reports it upwards: the
// entry at hand and the bytes done of all there are to do. The kit's
// programs word it for the user.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zb::kit {

using WorkProgress = std::function<void(const std::string& name, uint64_t done, uint64_t total)>;

}  // namespace zb::kit
