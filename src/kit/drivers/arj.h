// ARJ's row: arj with patterns that match exactly the names to store.
#pragma once

#include <string>
#include <vector>

#include "formats/kit_list.h"
#include "kit/drivers/driver.h"

namespace zb::kit {

// Runs arj `argv` with `patterns`: in a list file (-!) where a line can
// hold them, the others (line breaks, blanks at either end) as arguments.
int RunArj(DriverContext& ctx, const std::vector<std::string>& patterns, std::vector<std::string> argv,
           bool quiet = false);

// Packs the entries of `list` (listed in `mode` for the archive `archive`,
// the operand of the add in `argv`) with arj `argv`. On volumes (-v) the
// dot paths arj would hang on go round a directory of the tree or stay out,
// named; storing directories (-a1) the linked files go in a second run as
// files. Stored entries that an escaped pattern would add a second time
// are deleted first, and come back when the add fails.
int PackArj(DriverContext& ctx, ListResult list, ListMode mode, const std::string& archive,
            std::vector<std::string> argv);

// Packs the marked files of `list` (listed by name) with arj `argv`, its
// last word the archive; checked afterwards as PackArj is.
int PackArjNames(DriverContext& ctx, const ListResult& list, std::vector<std::string> argv);

}  // namespace zb::kit
