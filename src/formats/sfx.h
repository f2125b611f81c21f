// The self-extractor of the packer kit for LHA, RAR and ARJ archives: one stub
// program that, with an archive and a trailer appended, extracts that
// archive into the current directory. The trailer (the last 24 bytes) holds
// where the archive starts, how long it is, and a magic text, so the stub
// finds its archive at its own end and knows when it was cut short. The
// extraction itself is ExtractArchive or, for ARJ, ExtractEntries
// (archive_extract.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "formats/archive_extract.h"

namespace zb::kit {

inline constexpr int kSfxOk = 0, kSfxFailed = 2;

struct SfxTrailer {
  uint64_t offset = 0;
  uint64_t size = 0;
};
inline constexpr size_t kSfxTrailerSize = 24;

std::string EncodeSfxTrailer(const SfxTrailer& t);
// The archive a program file of `fileSize` bytes carries, from its last
// kSfxTrailerSize bytes; nothing when they are no trailer or do not fit.
std::optional<SfxTrailer> DecodeSfxTrailer(const std::string& tail, uint64_t fileSize);

// The test an archive must pass before it goes into a program: every
// header and all data read, every checksum right (TestArchive's form).
using ArchiveTest = std::function<bool(const ArchiveRange& archive, size_t& entries, Damage& damage)>;

// What MakeSfx did: the outcome as a code, with the system's reason in
// `detail`, what the test found in `damage`, and the archive's entry count
// once the program is written. The kit words it (kit/messages.h).
struct SfxMade {
  enum Outcome { kMade, kProgramExists, kArchiveUnreadable, kArchiveFailsTest, kProgramUnwritable };
  Outcome outcome = kMade;
  std::string detail;
  size_t entries = 0;
  Damage damage;
};

// Writes `program`: the stub `stub` (a program file), the archive and the
// trailer. The archive must pass `test` (by default TestArchive: an LHA or
// RAR archive that reads without an error); an existing `program` is never
// replaced.
SfxMade MakeSfx(const std::string& stub, const std::string& archive, const std::string& program,
                const ArchiveTest& test = TestArchive);

}  // namespace zb::kit
