#include "platform/io/read_at.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/temp_tree.h"

namespace zb::io {
namespace {

// A read that the file holds in full gives its bytes; one that runs past the
// end fails rather than handing back fewer.
TEST(ReadAllAt, ReadsExactlyOrFailsAtTheEnd) {
  testing::TempTree tree;
  const int fd = open(tree.File("f", "0123456789").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct Case {
    uint64_t offset;
    size_t size;
    bool ok;
    std::string bytes;
  };
  for (const Case& c : {Case{0, 10, true, "0123456789"}, Case{7, 3, true, "789"}, Case{10, 0, true, ""},
                        Case{7, 4, false, ""}, Case{10, 1, false, ""}, Case{20, 1, false, ""}}) {
    std::string out(c.size, '?');
    EXPECT_EQ(ReadAllAt(fd, c.offset, out.data(), out.size()), c.ok) << c.offset << "+" << c.size;
    if (c.ok) {
      EXPECT_EQ(out, c.bytes);
    }
  }
  close(fd);
}

TEST(ReadAllAt, FailsOnADescriptorThatCannotBeRead) {
  char byte;
  errno = 0;
  EXPECT_FALSE(ReadAllAt(-1, 0, &byte, 1));
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace zb::io
