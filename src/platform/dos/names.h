// Pure name rules of the DOS view: which host names are shown as they are,
// the aliases of all others, and the code page conversion of names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zb::dos {

// One host directory entry with the DOS name it is shown under.
struct DirName {
  std::string host;  // the host's bytes
  std::string dos;   // valid 8.3 name or alias
};

// How old a directory entry is, for names that want the same DOS name:
// (birth time in nanoseconds or 0 where the host keeps none, inode number);
// the smaller is the older.
using Age = std::pair<int64_t, uint64_t>;
using AgeOf = std::function<Age(const std::string& hostName)>;

// The DOS name a host name wants: the name in capitals when that is a valid
// 8.3 name (IsValid83; a UTF-8 name with the capitals of CP437, such as
// MÜLL.TXT, in its CP437 form), else its first alias.
std::string PreferredDosName(std::string_view hostName);

// The n-th alias of a host name (n from 1), taken from the name alone so that
// it never depends on the other names of its directory: up to two of its
// valid characters in capitals, four hexadecimal digits of a hash of the
// whole name, "~" and n, and up to three valid characters of its extension
// ("Jahresbericht 2023.zip" gives JAxxxx~1.ZIP). Leading dots are left out.
std::string AliasOf(std::string_view hostName, int n = 1);

// Gives every host name of one directory its DOS name; the result is sorted
// by host name (bytewise). Each entry gets the name it wants
// (PreferredDosName). When several want the same one, the oldest by `age`
// keeps it (by host name without `age`; `age` is asked only about those),
// and each of the others, oldest first, its next alias that no entry wants
// and none has been given. A name that appears later thus never takes the
// DOS name of one that was there before.
std::vector<DirName> AssignDosNames(std::vector<std::string> hostNames, const AgeOf& age = {});

// A DOS name as the host should create it: CP437 letters above 7Fh become
// UTF-8, trailing blanks are dropped (DOS ignores them).
std::string DosToHostName(std::string_view dosName);

// ASCII-only case-insensitive comparison, as DOS compares names.
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace zb::dos
