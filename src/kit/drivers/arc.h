// PKARC's row: arc in a private directory of links named as arc is to store
// the files (arc stores names of at most 12 bytes and expands wildcards).
#pragma once

#include <string>
#include <vector>

#include "formats/kit_list.h"
#include "kit/drivers/driver.h"

namespace zb::kit {

// Runs arc `argv` NAME... among links to `files` (host paths relative to
// the current directory), each named as arc is to store it: the host name
// where it fits 8.3, else its DOS name (each such name said). The links and
// arc's temporary files are in a private directory beside `archive` (the
// archive operand among `argv`, an absolute path: arc a ARCHIVE), removed
// whatever the end, so that arc's rename of its new archive stays on one
// file system. A time a DOS time cannot hold (before 1980, after 2107),
// which arc wraps, is stored as the nearest one it holds, each named.
int PackArcFiles(DriverContext& ctx, const std::vector<std::string>& files, const std::string& archive,
                 std::vector<std::string> argv, bool leftOut);

// Packs the files at the top of `list`; arc holds no directories, so each
// subdirectory of the packed directory is named as left out, with all it
// holds.
int PackArc(DriverContext& ctx, const ListResult& list, const std::string& archive, std::vector<std::string> argv);

// Packs the marked files of `list` (listed by name); a directory among
// them is named as left out. Checked afterwards as PackArc is.
int PackArcNames(DriverContext& ctx, const ListResult& list, const std::string& archive,
                 std::vector<std::string> argv);

// Runs "arc x ARCHIVE" in the current directory and gives each file arc
// unpacked the stored time in local time (arc's are off by an hour or more
// outside UTC); arc's exit status.
int UnpackArc(DriverContext& ctx, const std::string& archive);

}  // namespace zb::kit
