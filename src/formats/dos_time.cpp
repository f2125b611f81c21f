/*
 * Converts between Unix seconds and packed 32-bit DOS times, both ways through the C library's
 * local time, so results depend on the time zone. Packing clamps to the DOS range, while unpacking
 * refuses fields out of range.
 */
#include "formats/dos_time.h"

#include <ctime>

namespace zb::kit {
namespace {

constexpr uint32_t k1980 = (1 << 5 | 1) << 16;  // 1980-01-01 00:00:00
constexpr uint32_t k2107 = 0xff9fbf7d;          // 2107-12-31 23:59:58

// The parts of a DOS time; false when one is out of range.
bool Parts(uint32_t dos, struct tm& tm) {
  tm = {};
  tm.tm_year = 80 + static_cast<int>(dos >> 25);
  tm.tm_mon = static_cast<int>(dos >> 21 & 0x0F) - 1;
  tm.tm_mday = static_cast<int>(dos >> 16 & 0x1F);
  tm.tm_hour = static_cast<int>(dos >> 11 & 0x1F);
  tm.tm_min = static_cast<int>(dos >> 5 & 0x3F);
  tm.tm_sec = static_cast<int>(dos & 0x1F) * 2;
  // Lets mktime work out itself whether summer time applies.
  tm.tm_isdst = -1;
  // Stored seconds of 30 or 31 double to 60 or 62 and fail; 31 February passes, and mktime carries
  // it into March.
  return tm.tm_mon >= 0 && tm.tm_mon <= 11 && tm.tm_mday >= 1 && tm.tm_hour <= 23 && tm.tm_min <= 59 &&
         tm.tm_sec <= 59;
}

}  // namespace

uint32_t DosTime(int64_t unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm tm {};
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) return k1980;
  if (tm.tm_year > 207) return k2107;
  uint32_t date = ((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday;
  uint32_t time = (tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2);
  return (date << 16) | time;
}

bool DosTimeHolds(int64_t unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm tm {};
  return localtime_r(&t, &tm) && tm.tm_year >= 80 && tm.tm_year <= 207;
}

std::optional<int64_t> LocalTimeOfDos(uint32_t dos) {
  struct tm tm;
  if (!Parts(dos, tm)) return std::nullopt;
  const time_t t = mktime(&tm);
  // No valid result is -1, since the years start at 1980.
  if (t == static_cast<time_t>(-1)) return std::nullopt;
  return static_cast<int64_t>(t);
}

}  // namespace zb::kit
