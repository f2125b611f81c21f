// Formatting a 1.44 MB diskette through the disk BIOS: every side of every
// track, then the system area (boot sector, two FATs, root directory).
#pragma once

#include <string_view>

#include "platform/bios/disk_bios.h"
#include "platform/bios/disk_layout.h"

namespace zb::dos { class Dos; }

namespace zb::bios {

// What the track formatter shows while it works; the formatter's screen
// implements it.
class FormatScreen {
 public:
  virtual ~FormatScreen() = default;
  // The track and side about to be formatted, counted from 0.
  virtual void Progress(int track, int head) = 0;
  // A failure in marked text ("~...~"), shown at column 25, row 16.
  virtual void Message(std::string_view marked) = 0;
};

inline constexpr std::string_view kTextWriteProtected = "~Schreibschutz auf Diskette ?~";
inline constexpr std::string_view kTextBadTrack = "~Eine Spur ist fehlerhaft !~";

// Formats all tracks and sides; false after a write-protected diskette or a
// track side that fails 60 calls (its message shown first).
bool FormatTracks(DiskBios& bios, uint8_t drive, const DriveParams& params, FormatScreen& screen);

// Writes the boot sector, both FATs and the root directory; false at the
// first write that fails.
bool WriteSystemArea(DiskBios& bios, uint8_t drive, const DriveParams& params,
                     const FormatInfo& info);

// The whole format of drive A: without a screen, in the formatter's order:
// drive type, media type, parameter table, every track, the system area,
// the table back. What was written may still lie in the host's cache
// (Int13::Sync flushes it).
enum class QuietFormat { kOk, kNoDrive, kWrongFormat, kInUse, kWriteProtected, kFailed };
QuietFormat FormatQuietly(Int13& disk, dos::Dos& dos);

}  // namespace zb::bios
