// One file onto a freshly formatted 1.44 MB diskette, through the disk BIOS:
// its clusters one after the other from the first, their chain in both
// FATs, and its entry first in the root directory, as DOS would leave a
// file copied onto an empty diskette.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/bios/disk_bios.h"
#include "platform/bios/disk_layout.h"

namespace zb::bios {

// `name83`: the DOS name ("BACKUP.A01"); `date`/`time`: DOS packed. False
// when the name is no 8.3 name, the file does not fit, or a write fails.
bool WriteFileToEmptyDiskette(DiskBios& bios, uint8_t drive, const DriveParams& params,
                              const FormatInfo& info, std::string_view name83, uint16_t date,
                              uint16_t time, std::span<const uint8_t> bytes);

}  // namespace zb::bios
