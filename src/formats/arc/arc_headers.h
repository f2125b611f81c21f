// The entry names of an ARC archive, read from its headers alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/header_reader.h"

namespace zb::kit {

// ARC: entries of 1Ah, a method (0 ends the archive), a name of 13 bytes
// ended by NUL, the stored size, date, time, CRC and (but for method 1) the
// original size, then the data.
// The names go to `names` (ARC stores no links: the fourth argument, kept
// for the readers' common shape, stays untouched); false with `error` set for
// bytes that are no ARC archive or a damaged one.
bool ReadArc(const ReadAt& at, uint64_t size, std::vector<std::string>& names, std::vector<std::string>& links,
             std::string& error);

}  // namespace zb::kit
