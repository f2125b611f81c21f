// The names an archive holds, read from its headers without extracting
// anything: ARJ and ARC by our own readers of their headers, ZIP, LHA and
// RAR through libarchive. The program asks for them before an extraction
// (kitentries), to refuse names that would land outside the target and to
// ask before files there are replaced.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zb::kit {

// The entry names of the archive in the host file `path`, as stored (the
// separators as the format has them). False with a message in `error` when
// the file cannot be read or is no archive of these formats.
bool ReadArchiveEntries(const std::string& path, std::vector<std::string>& names, std::string& error);
// The same with the link entries (symbolic and hard links, and the Unix
// special files of ARJ) apart in `links`, not in `names`.
bool ReadArchiveEntries(const std::string& path, std::vector<std::string>& names, std::vector<std::string>& links,
                        std::string& error);

// The names of one ARJ or ARC archive from its bytes (tests build them).
bool ArjEntries(std::string_view bytes, std::vector<std::string>& names, std::string& error);
bool ArcEntries(std::string_view bytes, std::vector<std::string>& names, std::string& error);

}  // namespace zb::kit
