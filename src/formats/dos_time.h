// DOS dates and times (the date in the high half: years since 1980, month,
// day; the time in the low half: hours, minutes, seconds / 2), as the DOS
// archive formats store them, in local time.
#pragma once

#include <cstdint>
#include <optional>

namespace zb::kit {

// The DOS time of `unixSeconds` in local time; a time before 1980 or after
// 2107, which a DOS time cannot hold, as the nearest one it holds.
uint32_t DosTime(int64_t unixSeconds);
// Whether a DOS time holds `unixSeconds` (in local time) without clamping.
bool DosTimeHolds(int64_t unixSeconds);

// The seconds since 1970 of a DOS time taken as local time; nothing for a
// part out of range.
std::optional<int64_t> LocalTimeOfDos(uint32_t dos);

}  // namespace zb::kit
