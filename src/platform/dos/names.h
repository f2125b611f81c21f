// Pure name rules of the DOS view: which host names are shown as they are,
// the aliases of all others, and the code page conversion of names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zb::dos {

// One host directory entry with the DOS name it is shown under.
struct DirName {
  std::string host;  // the host's bytes
  std::string dos;   // valid 8.3 name or alias
};

// Gives every host name of one directory its DOS name. `hostNames` need not
// be sorted; the result is sorted by host name (bytewise). A name that,
// upper-cased, is a valid 8.3 name (IsValid83) and unique in upper case is
// shown upper-cased; every other name gets NAME~N.EXT from its valid
// characters, N counting from 1 in host-name order among names with the same
// alias base and skipping aliases already taken by another entry.
std::vector<DirName> AssignDosNames(std::vector<std::string> hostNames);

// A DOS name as the host should create it: CP437 letters above 7Fh become
// UTF-8, trailing blanks are dropped (DOS ignores them).
std::string DosToHostName(std::string_view dosName);

// ASCII-only case-insensitive comparison, as DOS compares names.
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace zb::dos
