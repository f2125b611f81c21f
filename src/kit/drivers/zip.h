// PKZIP's row: zip -@ with the lister's names.
#pragma once

#include <string>
#include <vector>

#include "formats/kit_list.h"
#include "kit/drivers/driver.h"

namespace zb::kit {

// Runs `argv` (zip ... -@, updating `archive`) with the names of `list`
// one a line on its standard input; names holding a line break or CR,
// which a line cannot carry, are appended as arguments. Every entry left
// out is named first. zip writes its temporary archive in a private
// directory beside `archive` (-b), which goes with all it holds however
// the run ends; one that a run killed outright left there goes with the
// next run.
int PackZip(DriverContext& ctx, const ListResult& list, const std::string& archive, std::vector<std::string> argv);

}  // namespace zb::kit
