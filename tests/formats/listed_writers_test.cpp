// The kit's writers read each file only as the lister saw it: a file that
// another plain file took the place of, or that was rewritten (its size and
// modification time put back), between the walk and the writer's reading,
// or while the writer read it, is left out and named, and none of its new
// bytes reach the archive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/host_change.h"
#include "common/temp_tree.h"
#include "formats/kit_list.h"
#include "formats/lha/lha_pack.h"
#include "formats/listed_file.h"
#include "formats/rar/rar_writer.h"
#include "kit/messages.h"

namespace zb::kit {
namespace {

using testing::InDirectory;
using testing::RewriteKeepingTime;
using testing::TempTree;

// What a writer made of its names: its status, its lines, the archive.
struct Written {
  int status = -1;
  std::string lines, archive;
};

using Writer = std::function<Written(const TempTree&, const std::vector<ListedName>&,
                                     const std::function<void()>& whileReading)>;

Written WithLha(const TempTree& t, const std::vector<ListedName>& names, const std::function<void()>& whileReading) {
  Written w;
  PackRequest request;
  request.archive = t.Path("T.LZH");
  request.names = names;
  PackReport report;
  report.progress = [](const PackedEntry&) {};
  report.problem = [&](const PackProblem& p) { w.lines += PackProblemLine(p) + "\n"; };
  report.working = [&](const std::string&, uint64_t, uint64_t) { whileReading(); };
  {
    InDirectory in(t.Path("src"));
    w.status = Pack(request, report);
  }
  w.archive = t.Read("T.LZH");
  return w;
}

Written WithRar(const TempTree& t, const std::vector<ListedName>& names, const std::function<void()>& whileReading) {
  Written w;
  std::ostringstream out, err;
  {
    InDirectory in(t.Path("src"));
    w.status = AddToRar(t.Path("T.RAR"), names, RarNotesTo(out, err),
                        [&](const std::string&, uint64_t, uint64_t) { whileReading(); });
  }
  w.lines = err.str();
  w.archive = t.Read("T.RAR");
  return w;
}

TEST(ListedWriters, AFileNotAsTheListerSawItIsLeftOutNamed) {
  // A.TXT is large enough to be read in several pieces; SECRET.TXT lies
  // outside the packed directory.
  const std::string listed(300000, 'p'), secret(300000, 's');
  struct Case {
    const char* what;
    bool beforeReading;  // else while the writer reads A.TXT
    std::function<void(const TempTree&)> change;
  } cases[] = {
      {"untouched", true, nullptr},
      {"swapped for another plain file", true,
       [](const TempTree& t) { std::filesystem::rename(t.Path("SECRET.TXT"), t.Path("src/A.TXT")); }},
      {"rewritten, its size and time put back", true,
       [&](const TempTree& t) { RewriteKeepingTime(t.Path("src/A.TXT"), secret); }},
      {"removed and made anew with the old time", true,
       [&](const TempTree& t) {
         struct stat st {};
         stat(t.Path("src/A.TXT").c_str(), &st);
         std::filesystem::remove(t.Path("src/A.TXT"));
         t.File("src/A.TXT", secret);
         const struct timespec times[2] = {st.st_atim, st.st_mtim};
         utimensat(AT_FDCWD, t.Path("src/A.TXT").c_str(), times, 0);
       }},
      {"rewritten while read, its size and time put back", false,
       [&](const TempTree& t) { RewriteKeepingTime(t.Path("src/A.TXT"), secret); }},
  };
  const std::pair<const char*, Writer> writers[] = {{"LHA", WithLha}, {"RAR", WithRar}};
  for (const auto& [format, write] : writers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(format) + ": " + c.what);
      TempTree t;
      t.File("src/A.TXT", listed);
      t.File("src/B.TXT", "b");
      t.File("SECRET.TXT", secret);
      ListResult list;
      {
        InDirectory in(t.Path("src"));
        list = ListDirectory(".", ListMode::kFlat, "", {t.root()});
      }
      std::vector<ListedName> names;
      for (const ListEntry& e : list.entries) names.emplace_back(e.path, e.stamp);
      ASSERT_EQ(names.size(), 2u);
      if (c.change && c.beforeReading) c.change(t);
      bool changed = false;
      const Written w = write(t, names, [&] {
        if (c.change && !c.beforeReading && !changed) {
          changed = true;
          c.change(t);
        }
      });
      if (!c.change) {
        EXPECT_EQ(w.status, 0) << w.lines;
        EXPECT_EQ(w.lines, "");
        continue;
      }
      EXPECT_EQ(w.status, 1);
      EXPECT_NE(w.lines.find("A.TXT"), std::string::npos) << w.lines;
      EXPECT_NE(w.lines.find("ge\xC3\xA4ndert"), std::string::npos) << w.lines;
      EXPECT_EQ(w.archive.find("A.TXT"), std::string::npos) << "A.TXT stored";
      EXPECT_EQ(w.archive.find("sssssssss"), std::string::npos) << "the new bytes stored";
      EXPECT_NE(w.archive.find("B.TXT"), std::string::npos) << "B.TXT not stored";
    }
  }
}

// The lister's records carry any name a host file can have, and a record
// that is not one of them is refused rather than read as a name.
TEST(ListedRecords, GoThroughAndWhatIsNoRecordIsRefused) {
  FileStamp seen{true, 65024, 12345678901234ull, 42, -5, 1798874058232733546};
  std::string records;
  for (const char* name : {"A.TXT", "SUB/", "a b\nc\r", "7 8 9 0 1 x", "-x"}) records += ListedRecord(name, seen);
  std::vector<ListedName> back;
  ASSERT_TRUE(ParseListed(records, back));
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[2].name, "a b\nc\r");
  EXPECT_EQ(back[3].name, "7 8 9 0 1 x");
  for (const ListedName& n : back) EXPECT_EQ(n.seen, seen) << n.name;
  for (std::string bad : {std::string("A.TXT", 6), std::string("1 2 3 4 5 ", 11), std::string("1 2 3 4 A.TXT", 14),
                          std::string("1 2 x 4 5 A.TXT", 16), std::string("1 2 3 4 5 A.TXT")}) {
    std::vector<ListedName> none;
    EXPECT_FALSE(ParseListed(bad, none)) << bad;
  }
}

}  // namespace
}  // namespace zb::kit
