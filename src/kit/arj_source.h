// An ARJ archive (a whole file, or the one a self-extractor carries) as the
// kit's checked extractor reads it: every header read and its CRC tested
// before anything is written, each file decoded by our own decoder with its
// CRC-32 tested, dates, DOS attributes and Unix modes from the headers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/archive_extract.h"
#include "formats/arj/arj_decode.h"

namespace zb::kit {

class ArjSource : public EntrySource {
 public:
  explicit ArjSource(const ArchiveRange& range);

  // Reads every header (once); what the decoder says.
  arj::Status Read();

  // Refuses, before anything is written, a damaged archive, a piece of a
  // set of volumes, encrypted entries and methods other than 0 to 4.
  bool Entries(std::vector<SourceEntry>& entries, Damage& damage) override;
  bool Data(size_t index, const DataWriter& write, Damage& damage) override;

  // The archive's headers once Read() has read them.
  const arj::Archive& archive() const { return archive_; }

 private:
  ArchiveRange range_;
  ReadAt at_;
  arj::Archive archive_;
  std::optional<arj::Status> read_;
};

// Whether the bytes at `range` begin like an ARJ archive (60h EAh).
bool LooksLikeArj(const ArchiveRange& range);

}  // namespace zb::kit
