// An extraction of a kit program with the running figure on the terminal:
// the share of all bytes done and the entry at hand, cleared before every
// line the extraction writes and before every question it asks.
#pragma once

#include <functional>
#include <ostream>

#include "formats/archive_extract.h"

namespace zb::kit {

// What runs the extraction with the options, output and error stream given.
using Extraction = std::function<int(const ExtractOptions& options, std::ostream& out, std::ostream& err)>;

// Runs `extract` with `options`, writing to standard output and error with
// the meter of WorkMeter::OnStandardOutput; its status.
int MeteredExtract(const ExtractOptions& options, const Extraction& extract);

}  // namespace zb::kit
