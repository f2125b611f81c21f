// The entries of an ARJ archive, read from its headers alone, every header
// CRC tested.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/archive_reader.h"
#include "formats/header_reader.h"

namespace zb::kit {

// ARJ: a main header, then one header per entry, each followed by its data.
// A header: 60h EAh, the size of the basic header (0 ends the archive), the
// basic header (its first byte the size of its fixed part; the name, ended
// by NUL, follows that part; the stored size at offset 12), four bytes of
// CRC-32 of the basic header, then extended headers (a size, 0 ends them,
// the header, its CRC-32). A self-extractor has its stub first: the archive
// begins at the first main header whose CRC is right, as arj finds it.
// The entries go to `entries` (a file continued from the volume before is
// not named again); `volume` says whether the main header announces a
// further volume. False with `error` set for bytes that are no such archive
// or a damaged one.
bool ReadArj(const ReadAt& at, uint64_t size, std::vector<EntryFacts>& entries, bool& volume, std::string& error);

}  // namespace zb::kit
