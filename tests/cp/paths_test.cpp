// Files and directories by the program's paths: case-insensitive lookup,
// relative paths, the per-drive current directories, the virtual system
// directory, and putting the host's working directory back exactly.
#include <gtest/gtest.h>

#include <cstring>

#include "cp_test_util.h"

namespace {

using cptest::CurrentDir;
using cptest::FileSize;
using cptest::HostCwd;
using cptest::MakeDirs;
using cptest::TempDir;
using cptest::UserPath;
using cptest::WriteFile;

// A tree under /tmp; the working directory and the layer's current
// directories are put back after each test.
class Paths : public ::testing::Test {
protected:
  // Builds the tree the tests share. "MiXeD Case" and "mixed case" sit side by side, which needs a
  // case-sensitive filesystem under /tmp, and their files differ in length (5 and 6 bytes).
  // CpResetCurrentDirs comes last, so a test starts from the layer's own view of the host
  // directory and not from what the test before it set.
  void SetUp() override {
    saved_ = HostCwd();
    MakeDirs(tree_ / "Alpha Beta/Gamma");
    WriteFile(tree_ / "Alpha Beta/Gamma/File.TXT", "hello");
    MakeDirs(tree_ / "MiXeD Case");
    MakeDirs(tree_ / "mixed case");
    WriteFile(tree_ / "MiXeD Case/which", "upper");
    WriteFile(tree_ / "mixed case/which", "lower!");
    MakeDirs(tree_ / "ünïcødé");
    WriteFile(tree_ / "ünïcødé/Ä.txt", "1234");
    MakeDirs(tree_ / "日本");
    WriteFile(tree_ / "日本/x", "12");
    MakeDirs(tree_ / "Swap");
    WriteFile(tree_ / "Swap/SWAPPER.DAT", std::string(12345, 's'));
    WriteFile(tree_ / "plainfile", "p");
    root_ = UserPath(tree_.path());
    CpResetCurrentDirs();
  }
  void TearDown() override {
    // The host directory goes back before the reset, because the layer takes its current drive and
    // directory from the host's at that point. In the other order it would start the next test
    // from a directory inside the tree.
    ASSERT_EQ(chdir(saved_.c_str()), 0);
    CpResetCurrentDirs();
  }
  // `rel` must not begin with a separator, since the joining backslash is added here.
  std::string U(const std::string& rel) const { return root_ + "\\" + rel; }

  TempDir tree_;
  // Begins with a drive letter, colon and backslash. Tests cut it up by position: substr(0, 2) is
  // the drive, and substr(3) is the form in which DosQueryCurrentDir reports a directory.
  std::string root_;  // the tree's path in the program's form
  std::string saved_;
};

// The size shows which file a name reached: 5 for "hello", 4 for the accented name, 2 for the
// Japanese one. The error shows where a lookup stopped: a missing last component gives
// ERROR_FILE_NOT_FOUND, while a missing directory before it, or a plain file used as one, gives
// ERROR_PATH_NOT_FOUND. "Alpha" checks that a mere prefix of "Alpha Beta" does not match.
TEST_F(Paths, ComponentsMatchTheHostWithoutRegardToCase) {
  struct Case {
    std::string path;
    APIRET rc;
    ULONGLONG size;
  } cases[] = {
      {U("Alpha Beta\\Gamma\\File.TXT"), NO_ERROR, 5},
      {U("ALPHA BETA\\gamma\\file.txt"), NO_ERROR, 5},
      {U("alpha beta/GAMMA/FILE.txt"), NO_ERROR, 5},
      {U("alpha beta/gamma\\File.Txt"), NO_ERROR, 5},
      {"c" + U("alpha beta\\gamma\\file.txt").substr(1), NO_ERROR, 5},
      // Code page 437 names against UTF-8 ones, upper case included.
      {U("\x81"
         "n"
         "\x8B"
         "c?d"
         "\x82"
         "\\"
         "\x8E"
         ".TXT"),
       NO_ERROR, 4},
      {U("\x9A"
         "N"
         "\x8B"
         "C?D"
         "\x90"
         "\\"
         "\x84"
         ".txt"),
       NO_ERROR, 4},
      // Characters code page 437 lacks read as '?'.
      {U("??\\X"), NO_ERROR, 2},
      {U("Alpha Beta\\Gamma\\nofile"), ERROR_FILE_NOT_FOUND, 0},
      {U("nodir\\Gamma\\File.TXT"), ERROR_PATH_NOT_FOUND, 0},
      {U("plainfile\\x"), ERROR_PATH_NOT_FOUND, 0},
      {U("Alpha"), ERROR_FILE_NOT_FOUND, 0},
  };
  for (const Case& c : cases) {
    APIRET rc;
    const ULONGLONG size = FileSize(c.path.c_str(), &rc);
    EXPECT_EQ(rc, c.rc) << c.path;
    // A failed lookup has no meaningful size, so the 0 in the failing rows is not compared.
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(size, c.size) << c.path;
    }
  }
}

TEST_F(Paths, DirectoryStatusAndLevels) {
  FILESTATUS fs{};
  ASSERT_EQ(DosQueryPathInfo(U("alpha beta").c_str(), FIL_STANDARD, &fs, sizeof fs), NO_ERROR);
  EXPECT_TRUE(fs.attrFile & FILE_DIRECTORY);
  // `fs` still holds the directory bit from the query above, so the check after this call also
  // shows that attrFile is written afresh.
  ASSERT_EQ(DosQueryPathInfo(U("plainfile").c_str(), FIL_STANDARD, &fs, sizeof fs), NO_ERROR);
  EXPECT_FALSE(fs.attrFile & FILE_DIRECTORY);
  EXPECT_EQ(fs.cbFile, 1u);
  EXPECT_EQ(DosQueryPathInfo(U("plainfile").c_str(), 2, &fs, sizeof fs), ERROR_INVALID_LEVEL);
  // One byte less than the structure is already too small; the call does not fill in part of it.
  EXPECT_EQ(DosQueryPathInfo(U("plainfile").c_str(), FIL_STANDARD, &fs, sizeof fs - 1), ERROR_BUFFER_OVERFLOW);
  // The length is judged before the lookup: a name of 5000 characters gets its own error and not
  // the one for a missing file.
  const std::string huge(5000, 'a');
  EXPECT_EQ(DosQueryPathInfo(huge.c_str(), FIL_STANDARD, &fs, sizeof fs), ERROR_FILENAME_EXCED_RANGE);
}

// Two directories here differ in nothing but case, so a lookup that took the first match without
// regard to case would reach the wrong one for one of the exact spellings. With neither exact,
// byte order decides: 'M' (0x4D) sorts before 'm' (0x6D), so "MIXED CASE" gives "MiXeD Case".
TEST_F(Paths, AnExactNameWinsOverOnesEqualButForCase) {
  struct Case {
    std::string dir, shown, host;
  } cases[] = {
      {"mixed case", "mixed case", "mixed case"},
      {"MiXeD Case", "MiXeD Case", "MiXeD Case"},
      // Neither exact: the first in byte order.
      {"MIXED CASE", "MiXeD Case", "MiXeD Case"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(DosSetCurrentDir(U(c.dir).c_str()), NO_ERROR) << c.dir;
    const std::string cur = CurrentDir();
    // Keeps the last component. Should the text hold no backslash, rfind gives npos, and npos + 1
    // wraps to 0, which keeps the whole text.
    EXPECT_EQ(cur.substr(cur.rfind('\\') + 1), c.shown) << c.dir;
    // The host's directory is checked as well as the reported text, since the two could name
    // different twins.
    EXPECT_EQ(HostCwd(), tree_ / c.host) << c.dir;
  }
}

TEST_F(Paths, RelativePathsFollowTheCurrentDirectoryOfTheirDrive) {
  ASSERT_EQ(DosSetCurrentDir(U("alpha beta").c_str()), NO_ERROR);
  // Without drive letter or leading backslash, in the host's case.
  EXPECT_EQ(CurrentDir(), root_.substr(3) + "\\Alpha Beta");
  // The letter and colon alone. Put before a name without a backslash, as in "C:gamma/file.txt",
  // it means the current directory of that drive and not its root.
  const std::string drive = root_.substr(0, 2);
  // These spellings lead to the same five-byte file from "Alpha Beta". In the second, ".." cancels
  // the "gamma" before it and "." drops out, which leaves gamma\FILE.TXT.
  for (const std::string& p :
       {std::string("gamma\\file.txt"), std::string("gamma\\..\\gamma\\.\\FILE.TXT"),
        std::string("..\\Alpha Beta\\Gamma\\File.TXT"), drive + "gamma/file.txt", std::string(".\\gamma\\file.txt"),
        // ".." above the root stays at the root.
        drive + "\\..\\..\\..\\" + root_.substr(3) + "\\Alpha Beta\\Gamma\\File.TXT"}) {
    APIRET rc;
    EXPECT_EQ(FileSize(p.c_str(), &rc), 5u) << p;
    EXPECT_EQ(rc, NO_ERROR) << p;
  }
  // ".." is taken from the text, so a missing directory before it is fine.
  EXPECT_EQ(FileSize("nothere\\..\\gamma\\file.txt"), 5u);

  // A relative argument is resolved against the directory set before, so this goes from "Alpha
  // Beta" down into "Gamma", and the ".." further on comes back up one level.
  ASSERT_EQ(DosSetCurrentDir("Gamma"), NO_ERROR);
  EXPECT_EQ(CurrentDir(), root_.substr(3) + "\\Alpha Beta\\Gamma");
  EXPECT_EQ(HostCwd(), tree_ / "Alpha Beta/Gamma");
  ASSERT_EQ(DosSetCurrentDir(".."), NO_ERROR);
  EXPECT_EQ(HostCwd(), tree_ / "Alpha Beta");
  // A lone backslash is the root of the current drive. The reported text leaves out both the
  // letter and the leading backslash, so nothing remains of it.
  ASSERT_EQ(DosSetCurrentDir("\\"), NO_ERROR);
  EXPECT_EQ(CurrentDir(), "");
}

// A failed change must leave both the layer's text and the host's directory as they were, so both
// are compared after each attempt. Unlike DosQueryPathInfo, this call gives ERROR_PATH_NOT_FOUND
// even when just the last component is missing, or when it is a file.
TEST_F(Paths, SetCurrentDirFailsForWhatIsNotADirectoryAndChangesNothing) {
  ASSERT_EQ(DosSetCurrentDir(U("Alpha Beta").c_str()), NO_ERROR);
  const std::string before = CurrentDir();
  for (const std::string& p :
       {U("nowhere"), U("plainfile"), U("Alpha Beta\\Gamma\\File.TXT"), U("nowhere\\deeper"), std::string("")}) {
    EXPECT_EQ(DosSetCurrentDir(p.c_str()), ERROR_PATH_NOT_FOUND) << p;
    EXPECT_EQ(CurrentDir(), before) << p;
    EXPECT_EQ(HostCwd(), tree_ / "Alpha Beta") << p;
  }
  // A null pointer is a caller's mistake and has an error of its own, apart from the one for a
  // path that leads nowhere.
  EXPECT_EQ(DosSetCurrentDir(nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(Paths, DriveLettersWithoutAFilesystemAreRefused) {
  ULONG disk = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &map), NO_ERROR);
  std::vector<ULONG> unmapped = {1, 2};  // A: and B: never have one
  // Drive d has bit d - 1 in the map, so C: (3) is bit 2. The first free letter from C: on joins
  // the list; on a machine with all of them taken, the test goes on with A: and B: alone.
  for (ULONG d = 3; d <= 26; ++d)
    if (!(map & (1u << (d - 1)))) {
      unmapped.push_back(d);
      break;
    }
  for (ULONG d : unmapped) {
    const std::string letter(1, static_cast<char>('A' + d - 1));
    SCOPED_TRACE(letter);
    APIRET rc;
    FileSize((letter + ":\\x").c_str(), &rc);
    EXPECT_EQ(rc, ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosSetCurrentDir((letter + ":\\").c_str()), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosSetDefaultDisk(d), ERROR_INVALID_DRIVE);
    // The buffer and, below, cUnit start with recognisable contents, so that a call which fails
    // but still writes its output is caught.
    char buf[64] = "unchanged";
    ULONG len = sizeof buf;
    EXPECT_EQ(DosQueryCurrentDir(d, reinterpret_cast<PBYTE>(buf), &len), ERROR_INVALID_DRIVE);
    EXPECT_STREQ(buf, "unchanged");
    FSALLOCATE fa{};
    fa.cUnit = 4242;
    EXPECT_EQ(DosQueryFSInfo(d, FSIL_ALLOC, &fa, sizeof fa), ERROR_INVALID_DRIVE);
    EXPECT_EQ(fa.cUnit, 4242u);
  }
  // The refused DosSetDefaultDisk and DosSetCurrentDir calls in the loop must not have moved the
  // current drive.
  ULONG after = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&after, &map), NO_ERROR);
  EXPECT_EQ(after, disk);
  // The numbers just outside 1 to 26 on either side.
  EXPECT_EQ(DosSetDefaultDisk(0), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosSetDefaultDisk(27), ERROR_INVALID_DRIVE);
  APIRET rc;
  // A character before the colon that is not a letter is an invalid drive, not part of a file
  // name.
  FileSize("1:\\x", &rc);
  EXPECT_EQ(rc, ERROR_INVALID_DRIVE);
}

TEST_F(Paths, TextsLongerThanTheCallersBufferAreNotWritten) {
  ASSERT_EQ(DosSetCurrentDir(U("Alpha Beta\\Gamma").c_str()), NO_ERROR);
  const std::string text = root_.substr(3) + "\\Alpha Beta\\Gamma";
  char buf[512];
  // The last size has room for the characters but not for the terminating zero, so it must fail as
  // well.
  for (ULONG size : {0u, 1u, static_cast<ULONG>(text.size())}) {
    std::memset(buf, '#', sizeof buf);
    // `len` goes in as the buffer's size and comes back, on overflow, as the size needed with the
    // terminator counted. It is set again for each round because the call overwrites it.
    ULONG len = size;
    EXPECT_EQ(DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(buf), &len), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(len, text.size() + 1);
    // Compares the full 512 bytes, not a C string, so a single stray byte anywhere in the buffer
    // shows.
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '#'));
  }
  ULONG len = static_cast<ULONG>(text.size() + 1);
  std::memset(buf, '#', sizeof buf);
  ASSERT_EQ(DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(buf), &len), NO_ERROR);
  EXPECT_EQ(std::string(buf), text);
  // buf[text.size()] holds the terminator, so this is the first byte past what the call may write.
  EXPECT_EQ(buf[text.size() + 1], '#');

  const std::string found = root_ + "\\Alpha Beta\\Gamma\\File.TXT";
  // DosSearchPath takes its size by value and so cannot report the size needed. The boundary is
  // the same: found.size() is one short, and found.size() + 1 just fits.
  for (ULONG size : {0u, static_cast<ULONG>(found.size())}) {
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(DosSearchPath(SEARCH_CUR_DIRECTORY, "", "file.txt", reinterpret_cast<PBYTE>(buf), size),
              ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '#'));
  }
  ASSERT_EQ(DosSearchPath(SEARCH_CUR_DIRECTORY, "", "file.txt", reinterpret_cast<PBYTE>(buf),
                          static_cast<ULONG>(found.size() + 1)),
            NO_ERROR);
  EXPECT_EQ(std::string(buf), found);
}

TEST_F(Paths, TheVirtualSystemDirectoryHoldsTheSwapFile) {
  ASSERT_EQ(DosSetCurrentDir(U("Alpha Beta").c_str()), NO_ERROR);
  // The swap file's size is the swap in use: 4000 - 1000 = 3000 kB, reported in bytes. The memory
  // lines play no part in it.
  cptest::FixtureProc proc("MemTotal: 100 kB\nMemAvailable: 50 kB\nSwapTotal: 4000 kB\nSwapFree: 1000 kB\n");
  for (const char* p :
       {"C:\\OS2\\SYSTEM\\SWAPPER.DAT", "c:/os2/system/swapper.dat", "C:\\os2\\SYSTEM\\.\\Swapper.Dat"}) {
    APIRET rc;
    EXPECT_EQ(FileSize(p, &rc), 3000u * 1024u) << p;
    EXPECT_EQ(rc, NO_ERROR) << p;
  }
  FILESTATUS fs{};
  ASSERT_EQ(DosQueryPathInfo("C:\\os2\\system", FIL_STANDARD, &fs, sizeof fs), NO_ERROR);
  EXPECT_TRUE(fs.attrFile & FILE_DIRECTORY);
  APIRET rc;
  // The directory exists and the file does not, hence ERROR_FILE_NOT_FOUND. In the two lookups
  // that follow, a directory on the way is missing, hence ERROR_PATH_NOT_FOUND: the virtual path
  // counts as a whole, not by its last components.
  FileSize("C:\\OS2\\SYSTEM\\OTHER.DAT", &rc);
  EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
  FileSize("C:\\OS2\\OTHER\\SWAPPER.DAT", &rc);
  EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);
  FileSize("C:\\SYSTEM\\SWAPPER.DAT", &rc);
  EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);

  // It can be the current directory; the host's stays where it was.
  ASSERT_EQ(DosSetCurrentDir("C:\\os2\\system"), NO_ERROR);
  // Given as "os2\system" but reported in the fixed upper-case spelling, since there is no host
  // directory to take the case from.
  EXPECT_EQ(CurrentDir(3), "OS2\\SYSTEM");
  EXPECT_EQ(HostCwd(), tree_ / "Alpha Beta");
  // The host's working directory is still "Alpha Beta", so this relative name can be found only
  // through the layer's own record of the current directory.
  EXPECT_EQ(FileSize("swapper.dat"), 3000u * 1024u);
  char buf[128];
  ASSERT_EQ(
      DosSearchPath(SEARCH_CUR_DIRECTORY, "C:\\os2\\system", "SWAPPER.DAT", reinterpret_cast<PBYTE>(buf), sizeof buf),
      NO_ERROR);
  EXPECT_STREQ(buf, "C:\\OS2\\SYSTEM\\SWAPPER.DAT");
  // Two levels up from OS2\SYSTEM is the root of C:, which shows that ".." works from a directory
  // the host does not have.
  ASSERT_EQ(DosSetCurrentDir("..\\.."), NO_ERROR);
  EXPECT_EQ(CurrentDir(3), "");
}

// The swap file is looked up once a second: whatever is kept of the lookup,
// its size is what meminfo says at the time, and a real swap directory is
// still looked up as such.
TEST_F(Paths, TheVirtualSwapFileSizeIsReadAtEachQuery) {
  cptest::FixtureProc proc("SwapTotal: 4000 kB\nSwapFree: 1000 kB\n");
  // The file is rewritten in place while the proc root stays the same, so a size kept from an
  // earlier query would show as a stale figure.
  const std::string meminfo = proc.path() + "/meminfo";
  APIRET rc;
  EXPECT_EQ(FileSize("C:\\OS2\\SYSTEM\\SWAPPER.DAT", &rc), 3000u * 1024u);
  WriteFile(meminfo, "SwapTotal: 4000 kB\nSwapFree: 3500 kB\n");
  // 4000 - 3500 = 500 kB, which is 512000 bytes.
  EXPECT_EQ(FileSize("C:\\OS2\\SYSTEM\\SWAPPER.DAT", &rc), 500u * 1024u);
  EXPECT_EQ(rc, NO_ERROR);
  // With no swap lines the figure is unknown, and the query must fail rather than report an empty
  // file or repeat the last size.
  WriteFile(meminfo, "MemTotal: 100 kB\n");
  FileSize("C:\\OS2\\SYSTEM\\SWAPPER.DAT", &rc);
  EXPECT_EQ(rc, ERROR_NOT_READY);
  // Asked while meminfo has no swap figures: a file of the same name in a real directory has its
  // own size and does not depend on them.
  EXPECT_EQ(FileSize(U("Swap\\SWAPPER.DAT").c_str(), &rc), 12345u);
  EXPECT_EQ(rc, NO_ERROR);
  // The query works again once the figures are back, so a failure is not remembered either. With
  // nothing free, the full 4000 kB is in use.
  WriteFile(meminfo, "SwapTotal: 4000 kB\nSwapFree: 0 kB\n");
  EXPECT_EQ(FileSize("C:\\OS2\\SYSTEM\\SWAPPER.DAT", &rc), 4000u * 1024u);
  EXPECT_EQ(rc, NO_ERROR);
}

TEST_F(Paths, ARealSwapFileInARealDirectory) {
  char buf[256];
  ASSERT_EQ(
      DosSearchPath(SEARCH_CUR_DIRECTORY, U("swap").c_str(), "swapper.dat", reinterpret_cast<PBYTE>(buf), sizeof buf),
      NO_ERROR);
  // The result carries the host's spelling although the search was made in lower case, and it can
  // be handed straight back to a query.
  EXPECT_EQ(std::string(buf), U("Swap\\SWAPPER.DAT"));
  EXPECT_EQ(FileSize(buf), 12345u);
  EXPECT_EQ(FileSize(U("SWAP\\swapper.dat").c_str()), 12345u);
}

TEST_F(Paths, SearchLooksInTheCurrentDirectoryFirstThenTheListInOrder) {
  WriteFile(tree_ / "Alpha Beta/X.DAT", "current");
  WriteFile(tree_ / "Swap/X.DAT", "list");
  WriteFile(tree_ / "Swap/ONLY.DAT", "list");
  ASSERT_EQ(DosSetCurrentDir(U("Alpha Beta").c_str()), NO_ERROR);
  // Before the one good entry, "swap", come empty entries, a missing directory, a drive without a
  // filesystem and a plain file. The search has to step over them and not stop with an error.
  const std::string list = ";;" + U("nowhere") + ";B:\\;" + U("plainfile") + ";" + U("swap") + ";";
  // X.DAT lies in both places, so the flag decides which is found. With SEARCH_PATH the result is
  // the one in Swap, which also shows that an empty list entry does not mean the current
  // directory. "file.txt" lies one level below "Alpha Beta" and is not found, as directories are
  // not searched in depth.
  struct Case {
    ULONG flag;
    const char* name;
    APIRET rc;
    std::string found;
  } cases[] = {
      {SEARCH_CUR_DIRECTORY, "x.dat", NO_ERROR, U("Alpha Beta\\X.DAT")},
      {SEARCH_PATH, "x.dat", NO_ERROR, U("Swap\\X.DAT")},
      {SEARCH_CUR_DIRECTORY, "only.dat", NO_ERROR, U("Swap\\ONLY.DAT")},
      {SEARCH_CUR_DIRECTORY, "absent.dat", ERROR_FILE_NOT_FOUND, ""},
      {SEARCH_PATH, "file.txt", ERROR_FILE_NOT_FOUND, ""},
      {0x80, "x.dat", ERROR_INVALID_PARAMETER, ""},
  };
  for (const Case& c : cases) {
    char buf[256] = "";
    EXPECT_EQ(DosSearchPath(c.flag, list.c_str(), c.name, reinterpret_cast<PBYTE>(buf), sizeof buf), c.rc)
        << c.name << " " << c.flag;
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(std::string(buf), c.found) << c.name;
    }
  }
}

TEST_F(Paths, TheHostWorkingDirectoryFollowsTheCurrentDrive) {
  ASSERT_EQ(DosSetCurrentDir(U("Alpha Beta\\gamma").c_str()), NO_ERROR);
  EXPECT_EQ(HostCwd(), tree_ / "Alpha Beta/Gamma");
  ULONG disk = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &map), NO_ERROR);
  EXPECT_TRUE(map & (1u << (disk - 1)));
  EXPECT_TRUE(map & (1u << 2)) << "C: always exists";
  EXPECT_FALSE(map & 3u) << "A: and B: never do";
  // Selecting the drive that is already current must keep its directory and not go to its root.
  ASSERT_EQ(DosSetDefaultDisk(disk), NO_ERROR);
  EXPECT_EQ(HostCwd(), tree_ / "Alpha Beta/Gamma");
}

// ---- putting the drive and directory back ------------------------------------------

struct RoundTrip {
  // Becomes part of the test's name, where googletest accepts letters, digits and underscores, and
  // it must be unique in the table.
  const char* name;
  const char* start;  // under the tree
  const char* swap;   // "@" stands for the tree's program path
  // Whether changing to `swap` and then finding SWAPPER.DAT there should succeed. searchWorks is
  // not looked at when the change itself fails.
  bool setWorks, searchWorks;
};

// The start directories are ones that a trip through the program's text can lose: twins that
// differ in case, characters code page 437 lacks, and a host name containing a backslash, which
// the program's form uses as a separator. The two "Deep" rows check that putting things back also
// works after a failed change or search.
const RoundTrip kRoundTrips[] = {
    {"Plain_Virtual", "plain", "C:\\os2\\system", true, true},
    {"Spaces_Virtual", "With Space/And More", "C:\\os2\\system", true, true},
    {"MixedCaseWithLowerTwin_Virtual", "MiXeD Case", "C:\\OS2\\System", true, true},
    {"LowerTwin_RealSwap", "mixed case", "@\\swap", true, true},
    {"Accents_RealSwap", "ünïcødé", "@\\Swap", true, true},
    {"NotInCodePage_Virtual", "日本 dir/子", "C:\\os2\\system", true, true},
    {"BackslashInHostName_Virtual", "back\\slash", "C:\\os2\\system", true, true},
    {"Deep_MissingDir", "a/b/c/d", "@\\nowhere", false, false},
    {"Deep_NoSwapFile", "a/b/c/d", "@\\Alpha Beta", true, false},
    {"Root_RealSwap", "", "@\\Swap", true, true},
};

// Deriving from Paths brings the tree and its clean-up. WithParamInterface adds the parameter
// without a second ::testing::Test base, which TestWithParam would bring in.
class PathsRoundTrip : public Paths, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(PathsRoundTrip, TheProgramsSwapCheckLeavesTheHostDirectoryAsItWas) {
  const RoundTrip& c = GetParam();
  const std::string start = *c.start ? tree_ / c.start : tree_.path();
  MakeDirs(start);
  // The start directory is entered through the host and not through DosSetCurrentDir, so the layer
  // learns of it from the reset that follows and has to find a program text for it by itself.
  ASSERT_EQ(chdir(start.c_str()), 0);
  CpResetCurrentDirs();
  const std::string startCwd = HostCwd();
  std::string swap = c.swap;
  // "@\swap" keeps its backslash after substr(1), so it joins on to root_ directly.
  if (swap[0] == '@') swap = root_ + swap.substr(1);

  // What the program does at start-up around its swap-file check.
  ULONG driveNumber = 0, driveMap = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&driveNumber, &driveMap), NO_ERROR);
  char dirPath[256];
  ULONG dirPathLen = sizeof dirPath;
  ASSERT_EQ(DosQueryCurrentDir(driveNumber, reinterpret_cast<PBYTE>(dirPath), &dirPathLen), NO_ERROR);
  const APIRET setRc = DosSetCurrentDir(swap.c_str());
  EXPECT_EQ(setRc == NO_ERROR, c.setWorks);
  // A failed change skips the search and the inner probe, but the restoring calls below run in
  // either case.
  if (setRc == NO_ERROR) {
    char result[128];
    const APIRET searchRc = DosSearchPath(SEARCH_CUR_DIRECTORY, swap.c_str(), "SWAPPER.DAT",
                                          reinterpret_cast<PBYTE>(result), sizeof result);
    EXPECT_EQ(searchRc == NO_ERROR, c.searchWorks);

    // The swap dialog's own probe of a second directory, inside the first.
    ULONG innerDrive = 0;
    // The inner probe saves and restores on its own. Its saved directory is the swap directory,
    // which may be the virtual one.
    ASSERT_EQ(DosQueryCurrentDisk(&innerDrive, &driveMap), NO_ERROR);
    char innerDir[256];
    ULONG innerLen = sizeof innerDir;
    ASSERT_EQ(DosQueryCurrentDir(innerDrive, reinterpret_cast<PBYTE>(innerDir), &innerLen), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir("C:\\OS2\\SYSTEM"), NO_ERROR);
    // The drive goes first because innerDir has no letter and is applied to the current drive. It
    // has no leading backslash either, so read as an ordinary relative path it would start from
    // OS2\SYSTEM; the test requires that it still leads back to the saved directory.
    ASSERT_EQ(DosSetDefaultDisk(innerDrive), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir(innerDir), NO_ERROR) << innerDir;
  }
  ASSERT_EQ(DosSetDefaultDisk(driveNumber), NO_ERROR);
  ASSERT_EQ(DosSetCurrentDir(dirPath), NO_ERROR) << dirPath;

  // Compared with what the host reported at the start, so landing in a twin or in a name with
  // replaced characters fails even if the program's text looks the same.
  EXPECT_EQ(HostCwd(), startCwd);
  EXPECT_EQ(CurrentDir(), dirPath);
  // And the layer finds its way about from there.
  APIRET rc;
  FileSize(".", &rc);
  EXPECT_EQ(rc, NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(StartDirectories, PathsRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// A second drive from a fixture mount table: the swap directory on another
// drive changes that drive's directory, not the current one.
TEST_F(Paths, SwapDirectoryOnAnotherDrive) {
  MakeDirs(tree_ / "drive d/Swap");
  WriteFile(tree_ / "drive d/Swap/SWAPPER.DAT", "sw");
  MakeDirs(tree_ / "drive d/Start Here");
  std::string point = tree_ / "drive d";
  // mountinfo writes a space in a mount point as the octal escape \040, since spaces separate its
  // fields. CpQueryDriveRoot below must give the path back with a real space.
  point.replace(point.find(' '), 1, "\\040");
  const std::string mountinfo =
      "21 1 0:900 / / rw - ext4 /dev/a rw\n"
      "22 21 0:901 / " +
      point + " rw - ext4 /dev/b rw\n";
  cptest::FixtureProc proc("MemTotal: 1 kB\n", &mountinfo);
  // The reset comes after the fixture is in place, so the current drive is worked out from the
  // fixture's mounts.
  CpResetCurrentDirs();
  char root[512];
  ASSERT_EQ(CpQueryDriveRoot(4, root, sizeof root), NO_ERROR);
  ASSERT_EQ(std::string(root), tree_ / "drive d");

  // The first start lies on C:, so the swap directory belongs to another drive. The second lies on
  // D: itself, so the change moves the current drive's own directory and must be undone.
  for (const char* start : {"Alpha Beta", "drive d/Start Here"}) {
    SCOPED_TRACE(start);
    ASSERT_EQ(chdir((tree_ / start).c_str()), 0);
    CpResetCurrentDirs();
    ULONG driveNumber = 0, map = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&driveNumber, &map), NO_ERROR);
    // An exact comparison: bits 2 and 3, for C: and D:, and none of the machine's real mounts.
    EXPECT_EQ(map, (1u << 2) | (1u << 3));
    EXPECT_EQ(driveNumber, std::string(start) == "Alpha Beta" ? 3u : 4u);
    char dirPath[256];
    ULONG len = sizeof dirPath;
    ASSERT_EQ(DosQueryCurrentDir(driveNumber, reinterpret_cast<PBYTE>(dirPath), &len), NO_ERROR);

    ASSERT_EQ(DosSetCurrentDir("d:\\SWAP"), NO_ERROR);
    EXPECT_EQ(CurrentDir(4), "Swap");
    char result[128];
    ASSERT_EQ(
        DosSearchPath(SEARCH_CUR_DIRECTORY, "d:\\SWAP", "SWAPPER.DAT", reinterpret_cast<PBYTE>(result), sizeof result),
        NO_ERROR);
    EXPECT_STREQ(result, "D:\\Swap\\SWAPPER.DAT");
    // dirPath has no drive letter, so the drive has to be selected before the directory is set.
    ASSERT_EQ(DosSetDefaultDisk(driveNumber), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir(dirPath), NO_ERROR);
    EXPECT_EQ(HostCwd(), tree_ / start);
  }
}

// A real FUSE mount whose server never answers, as the swap directory or on
// the way to it: every path service answers within a second, and at once
// while the same request is still stuck; other drives go on working.
TEST(PathsOnAHungMount, AnswerWithinASecond) {
  // The pipe carries standard output alone, so the shell's echo adds the helper's exit code to the
  // text.
  FILE* p = popen((std::string(CP_HUNG_MOUNT_HELPER) + " paths; echo rc=$?").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  if (out.find("rc=77") != std::string::npos) GTEST_SKIP() << "no mount namespaces or FUSE here: " << out;
  unsigned setRc = 0, infoRc = 0, viaRc = 0;
  // Values no measured time can have, should the output not parse.
  long long setMs = -1, infoMs = -1, viaMs = -1, againMs = -1;
  int rootOk = 0;
  ASSERT_EQ(std::sscanf(out.c_str(),
                        "set_rc=%u set_ms=%lld info_rc=%u info_ms=%lld via_rc=%u via_ms=%lld again_ms=%lld root_ok=%d",
                        &setRc, &setMs, &infoRc, &infoMs, &viaRc, &viaMs, &againMs, &rootOk),
            8)
      << out;
  EXPECT_NE(setRc, 0u) << out;
  // Half a second above the promised second, to allow for a busy machine.
  EXPECT_LT(setMs, 1500) << out;
  EXPECT_NE(infoRc, 0u) << out;
  EXPECT_LT(infoMs, 1500) << out;
  EXPECT_NE(viaRc, 0u) << out;
  EXPECT_LT(viaMs, 1500) << out;
  // Covers two calls, a directory change and a search. Waiting for the server anew would take far
  // longer, so they have to be answered from the knowledge that a request is already stuck.
  EXPECT_LT(againMs, 300) << out;
  EXPECT_EQ(rootOk, 1) << out;
}

}  // namespace
