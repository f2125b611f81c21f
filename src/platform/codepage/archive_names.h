// The code page of names in archives made on DOS-like systems. Such
// archives do not say which code page their packer wrote: CP437, the PC's
// own, unless the setting ZB_DOS_CODEPAGE (in the environment) names the
// DOS code page of the country the archives come from, such as 850 or 866.
#pragma once

#include <string>
#include <string_view>

namespace zb::codepage {

// The DOS code page archive names are read in: ZB_DOS_CODEPAGE when it
// names one the system can convert (digits only), else 437.
int ArchiveCodePage();

// Bytes of a name from a DOS-made archive as UTF-8, in ArchiveCodePage()
// (00h..7Fh as CP437 gives them in every code page).
std::string Utf8FromArchiveName(std::string_view bytes);

}  // namespace zb::codepage
