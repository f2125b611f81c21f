// The archive file a reader of the kit (kitx, arjx) is named on its command
// line, open for reading as one range of bytes.
#pragma once

#include <ostream>
#include <string>

#include "formats/archive_extract.h"

namespace zb::kit {

class ArchiveFile {
 public:
  // Opens `path`; on failure ok() is false after the line "WHO: TITLE kann
  // nicht gelesen werden: WHY" on `err`.
  ArchiveFile(const std::string& path, const std::string& who, std::ostream& err);
  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  bool ok() const { return range_.fd >= 0; }
  const ArchiveRange& range() const { return range_; }
  // The archive's name without its host directory, for messages: the
  // window's line above them names it in its DOS form.
  const std::string& title() const { return title_; }

 private:
  ArchiveRange range_;
  std::string title_;
};

}  // namespace zb::kit
