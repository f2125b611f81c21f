// How the names of a pack reach the Debian packers literally: arj takes
// every name as a wildcard pattern, arc stores names of at most 12 bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/kit_list.h"

namespace zb::kit {

// arj's list character while the kit runs it ("-!" switch): a byte no
// pattern begins with, so that a name beginning with "!" stays a name.
inline constexpr char kArjListChar = '\x01';

// An arj pattern that matches exactly `path`. arj takes wildcards in the
// last component only: there '[', '*' and '?' are written as one-character
// classes, a backslash, which arj cannot match, as '?'. A leading '-' or
// list character becomes a class (or, before a directory, "./"), so that arj
// never takes the name for a switch or a list file.
std::string ArjLiteral(std::string_view path);

// The patterns that make arj, run in the packed directory, pick exactly the
// entries of `list`: "DIR/*" for a directory with nothing to leave out, and
// for one with leftovers the shortest prefixes "DIR/PREFIX*" (or exact
// names) that reach every entry to store and none that is left out. arj
// reads a directory once per pattern, so a directory of many files costs a
// handful of reads, never one per file. In a tree every directory but the
// packed one comes from its parent's pattern. With `linksApart` the links
// to files are avoided as well (arj storing directories stores a link as a
// link; the kit adds those files in a run of their own).
std::vector<std::string> ArjPatterns(const ListResult& list, ListMode mode, bool linksApart = false);

// arj hangs for good unpacking a stored path that begins with a dot. On
// diskette volumes, which only arj unpacks, such a path goes by way of a
// directory of the packed tree that is stored as well: "DIR/../.env", which
// arj unpacks as ".env" beside DIR. The detour "DIR/../" (the first such
// directory whose name arj takes as it is), or "" when the tree has none.
std::string ArjDotDetour(const ListResult& list);
// The list with every path that begins with a dot sent round `detour`; the
// names at the top are added to the leftovers of the other way, so that
// ArjPatterns reaches each name by one way only.
void TakeDotDetour(ListResult& list, const std::string& detour);

// One file of a directory as arc gets it.
struct ArcName {
  std::string host;    // the host name
  std::string stored;  // the name arc stores: the host name, or its DOS name
};

// The names arc stores for `files` (host names of the directory whose
// entries are all `dirEntries`): a host name that is a valid 8.3 name in
// any letter case and unique in upper case stays as it is; every other name
// is stored under its DOS name, as the DOS view shows it.
std::vector<ArcName> ArcNames(const std::vector<std::string>& files, const std::vector<std::string>& dirEntries);

}  // namespace zb::kit
