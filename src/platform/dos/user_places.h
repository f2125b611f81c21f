// A shared install: when the user may not write the program directory, the
// program keeps its own files elsewhere. The settings (ZORBEL.CFG) and the
// comment file (ZORBEL.CMT) live in a per-user directory,
// $XDG_CONFIG_HOME/zorbel or else ~/.config/zorbel, seeded from the program
// directory's files on the first start; temporary files go to a private
// directory zorbel-UID under $TMPDIR (else /tmp), so that no other user can
// put a file or a link where the program writes. Drive A:'s relative folder
// and image are the user's own, under $XDG_DATA_HOME/zorbel or else
// ~/.local/share/zorbel.
#pragma once

#include <string>
#include <sys/types.h>

#include "platform/dos/dos.h"

namespace zb::dos {

class Dos;

// What the host says about the user, gathered once at start-up.
struct UserEnv {
  bool programDirWritable = true;
  std::string xdgConfigHome;  // empty or relative: not used
  std::string xdgDataHome;    // empty or relative: not used
  std::string home;
  std::string tmpDir;         // empty or relative: /tmp
  uid_t uid = 0;
};
// The real user's view: access(2) on the program directory, the environment
// and the real user id.
UserEnv HostUserEnv(const std::string& programHostDir);

// The DOS directories (each with a trailing backslash) for the program's
// files; empty when the program directory serves, that is when it is
// writable or when no per-user directory could be made (the settings then
// cannot be saved, and the save says why).
struct UserPlaces {
  std::string settingsDir;
  std::string tempDir;
};

// The bindings of the program directory's ZORBEL.DRV as this user sees
// them. In a shared install a ZORBEL.DRV in the user's settings directory
// takes the place of the program directory's (its relative paths are taken
// from the program directory all the same), drive A:'s relative folder and
// image lie in the user's data directory (made for the user alone), and
// where they are missing the folder is made and the image made as an empty,
// unformatted 1.44 MB diskette. Without a home or data directory, or with a
// writable program directory, it is LoadBindings.
BindingsResult LoadUserBindings(const std::string& programHostDir, const UserEnv& env);

// Makes the per-user and the temporary directory when the program directory
// is not writable, copies ZORBEL.CFG and ZORBEL.CMT from `programHostDir`
// into the per-user directory where it has none yet (found regardless of
// letter case), and binds each directory to a drive letter when no drive
// covers it. The command interpreter makes the same call on the same
// (inherited) environment, so that it knows those drive letters too.
UserPlaces PrepareUserPlaces(Dos& dos, const std::string& programHostDir, const UserEnv& env);

}  // namespace zb::dos
