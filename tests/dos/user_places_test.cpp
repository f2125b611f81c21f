// A shared install: the per-user directory and the private temporary
// directory, seeded and reachable as DOS paths.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fixture.h"
#include "platform/dos/user_places.h"

namespace zb::dos::test {
namespace {

class UserPlacesTest : public ::testing::Test {
 protected:
  UserPlacesTest() {
    tree.File("c/BIN/zorbel.cfg", "ARJ\r\n");  // any letter case
    tree.File("c/BIN/ZORBEL.CMT", "Werbung\r\n");
    tree.Dir("c/HOME/U");
    tree.Dir("c/TMP");
    env.programDirWritable = false;
    env.home = tree.Path("c/HOME/U");
    env.tmpDir = tree.Path("c/TMP");
    env.uid = getuid();
  }
  UserPlaces Prepare() { return PrepareUserPlaces(*t.dos, tree.Path("c/BIN"), env); }
  // The host path a DOS directory stands for.
  std::string Host(const std::string& dosDir) { return t.dos->Resolve(dosDir).host; }

  DosTree t;
  const TempTree& tree = t.tree;
  UserEnv env;
};

TEST_F(UserPlacesTest, WritableProgramDirectoryServesAsItIs) {
  env.programDirWritable = true;
  UserPlaces p = Prepare();
  EXPECT_EQ(p.settingsDir, "");
  EXPECT_EQ(p.tempDir, "");
  EXPECT_FALSE(tree.Exists("c/HOME/U/.config"));
}

TEST_F(UserPlacesTest, SharedInstallSeedsTheUsersDirectoryOnce) {
  UserPlaces p = Prepare();
  ASSERT_FALSE(p.settingsDir.empty());
  EXPECT_EQ(p.settingsDir.back(), '\\');
  EXPECT_EQ(Host(p.settingsDir), tree.Path("c/HOME/U/.config/zorbel"));
  EXPECT_EQ(tree.Read("c/HOME/U/.config/zorbel/ZORBEL.CFG"), "ARJ\r\n");
  EXPECT_EQ(tree.Read("c/HOME/U/.config/zorbel/ZORBEL.CMT"), "Werbung\r\n");
  EXPECT_TRUE(t.dos->FileExists(p.settingsDir + "ZORBEL.CFG"));
  struct stat st {};
  ASSERT_EQ(stat(tree.Path("c/HOME/U/.config/zorbel").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The temporary directory is the user's alone.
  const std::string temp = tree.Path("c/TMP/zorbel-" + std::to_string(getuid()));
  EXPECT_EQ(Host(p.tempDir), temp);
  ASSERT_EQ(stat(temp.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Later starts keep what the user has saved.
  tree.File("c/HOME/U/.config/zorbel/ZORBEL.CFG", "RAR\r\n");
  tree.File("c/BIN/zorbel.cfg", "LHA\r\n");
  p = Prepare();
  EXPECT_EQ(tree.Read("c/HOME/U/.config/zorbel/ZORBEL.CFG"), "RAR\r\n");
}

TEST_F(UserPlacesTest, XdgConfigHomeComesFirstAndOutsideDirectoriesGetALetter) {
  TempTree outside;  // no drive covers it
  env.xdgConfigHome = outside.Path("conf");
  UserPlaces p = Prepare();
  ASSERT_FALSE(p.settingsDir.empty());
  EXPECT_EQ(p.settingsDir, "Z:\\");  // the directory is the new drive's root
  EXPECT_EQ(Host(p.settingsDir), outside.Path("conf/zorbel"));
  EXPECT_EQ(outside.Read("conf/zorbel/ZORBEL.CFG"), "ARJ\r\n");
  EXPECT_FALSE(tree.Exists("c/HOME/U/.config"));
}

TEST_F(UserPlacesTest, ForeignOrOpenTemporaryDirectoryIsNotUsed) {
  const std::string temp = "c/TMP/zorbel-" + std::to_string(getuid());
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
  } cases[] = {
      {"a link", [](const std::string& path) { symlink("/", path.c_str()); }},
      {"writable by others", [](const std::string& path) {
         mkdir(path.c_str(), 0777);
         chmod(path.c_str(), 0777);
       }},
      {"a file", [](const std::string& path) { close(creat(path.c_str(), 0600)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(tree.Path(temp));
    c.make(tree.Path(temp));
    UserPlaces p = Prepare();
    // The user's own directory stands in: as private as the other.
    EXPECT_EQ(p.tempDir, p.settingsDir);
  }
  if (getuid() == 0) {
    // Another user's directory of that name.
    std::filesystem::remove_all(tree.Path(temp));
    mkdir(tree.Path(temp).c_str(), 0700);
    ASSERT_EQ(chown(tree.Path(temp).c_str(), 4242, 4242), 0);
    UserPlaces p = Prepare();
    EXPECT_EQ(p.tempDir, p.settingsDir);
  }
}

TEST_F(UserPlacesTest, WithoutAHomeTheProgramDirectoryServes) {
  env.home.clear();
  env.xdgConfigHome = "relativ/conf";  // not an absolute path: not used
  UserPlaces p = Prepare();
  EXPECT_EQ(p.settingsDir, "");
  EXPECT_EQ(p.tempDir, "");
}

// Drive A: of a shared install is the user's own: the shipped relative
// folder and image resolve in the user's data directory and are made on the
// first start; what the user has there survives later starts.
TEST_F(UserPlacesTest, SharedInstallGivesTheUserAnOwnDriveA) {
  tree.File("c/BIN/ZORBEL.DRV", "C: /\nA: A A.IMG\n");
  const std::string data = "c/HOME/U/.local/share/zorbel";
  BindingsResult b = LoadUserBindings(tree.Path("c/BIN"), env);
  ASSERT_EQ(b.error, "");
  ASSERT_EQ(b.drives.size(), 2u);
  EXPECT_EQ(b.drives[0].hostDir, tree.Path(data + "/A"));
  EXPECT_EQ(b.drives[0].diskette, tree.Path(data + "/A.IMG"));
  EXPECT_EQ(b.drives[1].hostDir, "/");
  EXPECT_TRUE(std::filesystem::is_directory(tree.Path(data + "/A")));
  struct stat st {};
  ASSERT_EQ(stat(tree.Path(data).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(tree.Path(data + "/A.IMG").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 1474560);
  EXPECT_FALSE(tree.Exists("c/BIN/A"));
  EXPECT_FALSE(tree.Exists("c/BIN/A.IMG"));

  tree.File(data + "/A.IMG", "formatiert");
  b = LoadUserBindings(tree.Path("c/BIN"), env);
  EXPECT_EQ(tree.Read(data + "/A.IMG"), "formatiert");
}

// The user's own ZORBEL.DRV beside the settings takes the place of the
// shipped one in a shared install, and names itself in its errors.
TEST_F(UserPlacesTest, TheUsersOwnBindingsFileWinsInASharedInstall) {
  tree.File("c/BIN/ZORBEL.DRV", "C: /\nA: A A.IMG\n");
  const std::string conf = "c/HOME/U/.config/zorbel";
  tree.File(conf + "/zorbel.drv", "C: /\nD: DATEN\nA: MEINA MEIN.IMG\n");
  BindingsResult b = LoadUserBindings(tree.Path("c/BIN"), env);
  ASSERT_EQ(b.error, "");
  ASSERT_EQ(b.drives.size(), 3u);
  EXPECT_EQ(b.drives[0].hostDir, tree.Path("c/HOME/U/.local/share/zorbel/MEINA"));
  EXPECT_EQ(b.drives[0].diskette, tree.Path("c/HOME/U/.local/share/zorbel/MEIN.IMG"));
  EXPECT_EQ(b.drives[2].hostDir, tree.Path("c/BIN/DATEN"));  // relative to the program, as shipped

  tree.File(conf + "/zorbel.drv", "Q\n");
  b = LoadUserBindings(tree.Path("c/BIN"), env);
  EXPECT_EQ(b.error.rfind(tree.Path(conf + "/zorbel.drv") + ", Zeile 1: ", 0), 0u) << b.error;

  env.programDirWritable = true;  // not shared: the program directory's file alone
  b = LoadUserBindings(tree.Path("c/BIN"), env);
  ASSERT_EQ(b.error, "");
  EXPECT_EQ(b.drives[0].hostDir, tree.Path("c/BIN/A"));
}

TEST_F(UserPlacesTest, DriveAStaysWhereTheBindingsPutIt) {
  TempTree outside;
  struct Case {
    const char* name;
    bool writable;
    std::string xdgData;
    std::string drv;
    std::string folder;  // the host folder A: is bound to
  } cases[] = {
      {"writable program directory", true, "", "A: A A.IMG\n", tree.Path("c/BIN/A")},
      {"XDG_DATA_HOME first", false, outside.Path("data"), "A: A A.IMG\n", outside.Path("data/zorbel/A")},
      {"absolute paths as given", false, "", "A: " + outside.Path("a") + " " + outside.Path("a.img") + "\n",
       outside.Path("a")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.programDirWritable = c.writable;
    env.xdgDataHome = c.xdgData;
    tree.File("c/BIN/ZORBEL.DRV", c.drv);
    BindingsResult b = LoadUserBindings(tree.Path("c/BIN"), env);
    ASSERT_EQ(b.drives.size(), 1u);
    EXPECT_EQ(b.drives[0].hostDir, c.folder);
  }
  // Nothing was made for the bindings that are not the user's own.
  EXPECT_FALSE(outside.Exists("a"));
  EXPECT_FALSE(outside.Exists("a.img"));
  EXPECT_FALSE(tree.Exists("c/HOME/U/.local"));
}

}  // namespace
}  // namespace zb::dos::test
