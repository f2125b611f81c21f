// The walk as a user without the superuser's rights: what that user cannot
// read is named, never skipped without a word by the packer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/temp_tree.h"
#include "formats/kit_list.h"
#include "platform/io/write_all.h"
#include "kit/left_out_line.h"

namespace zb::kit {
namespace {

using testing::TempTree;

// A directory that can be read but not searched, and a file that cannot be
// read: each is left out and named, and the rest is stored; also where the
// directory is large enough to be looked at on several threads.
class KitListAccess : public ::testing::TestWithParam<size_t> {};

TEST_P(KitListAccess, WhatTheUserCannotReadIsNamed) {
  if (geteuid() != 0) GTEST_SKIP() << "becoming another user needs the superuser";
  const size_t many = GetParam();
  TempTree t;
  chmod(t.root().c_str(), 0755);
  t.File("WORK/a.txt", "a");
  t.File("WORK/secret.txt", "s", 0600);
  t.File("WORK/NOSEARCH/x.txt", "x");
  t.File("WORK/OPEN/y.txt", "y");
  std::string more;
  for (size_t i = 0; i < many; ++i) {
    std::string name = "m";
    name += std::to_string(10000 + i);
    t.File("WORK/" + name, "m");
    more += name + "\n";
  }
  chmod(t.Path("WORK/NOSEARCH").c_str(), 0744);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    ListResult r = ListDirectory(t.Path("WORK"), ListMode::kTree, "", {t.root()}, 4);
    std::string text;
    for (const ListEntry& e : r.entries) text += e.path + "\n";
    text += "--\n";
    for (const LeftOut& l : r.leftOut) text += LeftOutLine(l) + "\n";
    _exit(io::WriteAll(out[1], text) ? 0 : 4);
  }
  close(out[1]);
  std::string got;
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(got,
            "OPEN/\nOPEN/y.txt\na.txt\n" + more + "--\n"
            "Nicht gepackt: NOSEARCH/ (Verzeichnis nicht lesbar)\n"
            "Nicht gepackt: secret.txt (Datei nicht lesbar)\n");
}

INSTANTIATE_TEST_SUITE_P(Sizes, KitListAccess, ::testing::Values(0, 3000));

}  // namespace
}  // namespace zb::kit
