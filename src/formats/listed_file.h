// A file of a pack reached as its listed name says, and only as that: the
// directories on its way one by one, none through a link (a directory
// swapped for a link to elsewhere after the names were listed leads
// nowhere), and the file read only when it is the very file the lister saw,
// unchanged since (its stamp). The kit's own writers read every file this
// way, and take their names with the lister's stamps.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/kit_list.h"

namespace zb::kit {

// A name handed to a writer, with the stamp of what the lister saw under
// it; unset where no lister saw it (the writer's own look is the first).
struct ListedName {
  std::string name;
  FileStamp seen;
  ListedName(std::string n, FileStamp s = {}) : name(std::move(n)), seen(s) {}
  ListedName(const char* n) : name(n) {}
};

// The lister's record of `name` for a writer: the fields of `seen` in
// decimal, each followed by a blank, then the name, ended by a NUL byte.
std::string ListedRecord(const std::string& name, const FileStamp& seen);
// The records of `in`, one after another as ListedRecord writes them,
// appended to `out`; false when one is not such a record.
bool ParseListed(std::string_view in, std::vector<ListedName>& out);

// The status of `name` (relative to the current directory; an absolute
// name, as a marked file may be given, is looked up as it stands) reached so;
// a link as its last component is followed (the lister lets
// only links to files inside the drives through). False, errno set, when it
// cannot be reached so.
bool StatListed(const std::string& name, struct stat& st);

// `name` opened for reading the same way, only when the file open has the
// stamp `seen` (the same file, unchanged); -1 otherwise, errno ESTALE when
// another file, or the file changed, stands there now.
int OpenListed(const std::string& name, const FileStamp& seen);

// Whether the file open at `fd` still has the stamp `seen`: after it was
// read, that nothing changed it meanwhile.
bool StillAsSeen(int fd, const FileStamp& seen);

// Whether errno after a failed StatListed or OpenListed says the file is not
// the one listed any more (swapped, or a directory on its way now a link).
bool ChangedSinceListed(int error);

}  // namespace zb::kit
