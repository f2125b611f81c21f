// A file of a pack reached as its listed name says, and only as that: the
// directories on its way one by one, none through a link (a directory
// swapped for a link to elsewhere after the names were listed leads
// nowhere), and the file read only when it is the very file seen when the
// names were collected. The kit's own writers read every file this way.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace zb::kit {

// The status of `name` (relative to the current directory; an absolute
// name, never one of the lister's, is looked up as it stands) reached so;
// a link as its last component is followed (the lister lets
// only links to files inside the drives through). False, errno set, when it
// cannot be reached so.
bool StatListed(const std::string& name, struct stat& st);

// `name` opened for reading the same way, only when it is the file of
// device `dev` and inode `ino`; -1 otherwise, errno ESTALE when another
// file stands there now.
int OpenListed(const std::string& name, dev_t dev, ino_t ino);

// Whether errno after a failed StatListed or OpenListed says the file is not
// the one listed any more (swapped, or a directory on its way now a link).
bool ChangedSinceListed(int error);

}  // namespace zb::kit
