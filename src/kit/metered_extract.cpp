/*
 * Runs an extraction whose output, error text and questions all pass one meter, so that the figure
 * is wiped before anything else reaches the terminal; the caller's options stay unchanged.
 */
#include "kit/metered_extract.h"

#include <iostream>
#include <string>

#include "kit/work_meter.h"

namespace zb::kit {

int MeteredExtract(const ExtractOptions& options, const Extraction& extract) {
  WorkMeter meter = WorkMeter::OnStandardOutput();
  ClearingBuffer outBuffer(std::cout.rdbuf(), meter), errBuffer(std::cerr.rdbuf(), meter);
  std::ostream out(&outBuffer), err(&errBuffer);
  ExtractOptions metered = options;
  metered.progress = [&](const std::string& name, uint64_t done, uint64_t total) { meter.Update(name, done, total); };
  if (options.ask) {
    metered.ask = [&](const std::string& name) {
      meter.Clear();
      return options.ask(name);
    };
  }
  if (options.password) {
    metered.password = [&] {
      meter.Clear();
      return options.password();
    };
  }
  const int status = extract(metered, out, err);
  // The last figure would otherwise stay on the line where the next program writes.
  meter.Clear();
  return status;
}

}  // namespace zb::kit
