// dosnames DIR: each entry of the host directory DIR as "DOSNAME<TAB>HOST"
// on a line of its own, by the DOS view's name rules (for scripts that type
// a DOS name of a host file).
#include <dirent.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/names.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::vector<std::string> names;
  DIR* d = opendir(argv[1]);
  if (!d) return 1;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  for (const auto& n : zb::dos::AssignDosNames(names)) std::printf("%s\t%s\n", n.dos.c_str(), n.host.c_str());
  return 0;
}
