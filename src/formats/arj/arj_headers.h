// The entry names of an ARJ archive, read from its headers alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/header_reader.h"

namespace zb::kit {

// ARJ: a main header, then one header per entry, each followed by its data.
// A header: 60h EAh, the size of the basic header (0 ends the archive), the
// basic header (its first byte the size of its fixed part; the name, ended
// by NUL, follows that part; the stored size at offset 12), four bytes of
// CRC, then extended headers (a size, 0 ends them, the header, its CRC).
// The names go to `names`, links and other special entries to `links`;
// false with `error` set for bytes that are no such archive or a damaged one.
bool ReadArj(const ReadAt& at, uint64_t size, std::vector<std::string>& names, std::vector<std::string>& links,
             std::string& error);

}  // namespace zb::kit
