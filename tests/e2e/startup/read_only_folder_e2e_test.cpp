// Started by a user from a folder that user may not write to: one box with
// the program's title says the settings cannot be saved there, the program
// runs on its defaults, and it ends without a word about a file it never
// wrote.  Root may write anywhere, so as root the program is started as the
// unprivileged user "nobody" (setpriv, from util-linux).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "tests/e2e/harness/harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const char kVandrel[] = VANDREL_BINARY;

// The box's text, line by line: bands of rows holding dark pixels right of
// the icon, each read by OCR.  Only letters and digits are kept, in lower
// case: OCR's quotes and spaces are not to be trusted.
std::string BoxText(const Screenshot& s, Rect box) {
  const int left = box.x + 50, right = box.x + box.w - 5;
  auto dark = [&](int y) {
    for (int x = left; x < right; ++x) {
      const Rgb c = s.Pixel(x, y);
      if (c.r < 90 && c.g < 90 && c.b < 90) return true;
    }
    return false;
  };
  std::string text;
  for (int y = box.y + 25; y < box.y + box.h - 2;) {
    if (!dark(y)) {
      ++y;
      continue;
    }
    int end = y;
    while (end < box.y + box.h - 2 && dark(end)) ++end;
    if (end - y >= 5)
      for (char c : s.Ocr({left - 2, y - 2, right - left + 4, end - y + 4}))
        if (std::isalnum(static_cast<unsigned char>(c))) text += char(std::tolower(static_cast<unsigned char>(c)));
    y = end;
  }
  return text;
}

class ReadOnlyFolder : public ::testing::Test {
protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vandrel-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    base_ = tmpl;
    fs::permissions(base_, fs::perms(0755));
    folder_ = base_ / "nowrite";
    fs::create_directory(folder_);
    fs::permissions(folder_, fs::perms(0555));
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(folder_, fs::perms::owner_all, ec);
    fs::remove_all(base_, ec);
  }

  fs::path base_, folder_;
};

TEST_F(ReadOnlyFolder, OneBoxWithTheProgramsTitleNamesTheFolderAndTheProgramRunsOnAndEnds) {
  std::vector<std::string> argv{kVandrel};
  if (::geteuid() == 0) argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", kVandrel};
  // The program itself must be reachable by that user.
  ASSERT_EQ(::access(kVandrel, X_OK), 0);

  XServer x;
  Desktop desk(x);
  ProcessOptions o;
  o.cwd = folder_;
  Process p = x.Run(argv, o);

  auto box = desk.FindWindow("^Vandrel v1\\.1$", 15s);
  ASSERT_TRUE(box) << p.Stderr();
  std::this_thread::sleep_for(500ms);
  const auto rect = desk.Geometry(*box);
  ASSERT_TRUE(rect);
  EXPECT_FALSE(rect->w == 260 && rect->h == 111) << "the box comes before the window";
  const Screenshot s = Screenshot::Grab(x);
  s.SavePng("startup-read-only-folder.png");
  const std::string text = BoxText(s, *rect);
  EXPECT_NE(text.find("thesettingscouldnotbesaved"), std::string::npos) << text;
  EXPECT_NE(text.find("thefolder"), std::string::npos) << text;
  EXPECT_NE(text.find("nowritemaynotbewrittento"), std::string::npos) << "names the folder: " << text;

  desk.Key(*box, {"Return"});
  // The window itself, at its size, and no second box.
  std::optional<WindowId> w;
  ASSERT_TRUE(WaitFor(
      [&] {
        w = desk.FindWindow("^Vandrel v1\\.1$", 0ms);
        auto g = w ? desk.Geometry(*w) : std::nullopt;
        return g && g->w == 260 && g->h == 111;
      },
      10s))
      << p.Stderr();
  // No profile could be written, so this is a new user: the about box
  // comes at the planet's first tick, and goes with Esc.
  auto about = desk.FindWindow("^About Vandrel v1\\.1$", 10s);
  ASSERT_TRUE(about) << "no about box for a new user";
  desk.Key(*about, {"Escape"});
  ASSERT_TRUE(WaitFor([&] { return !desk.FindWindow("^About Vandrel v1\\.1$", 0ms); }, 5s));
  std::this_thread::sleep_for(1s);
  Screenshot::Grab(x).SavePng("startup-read-only-folder-running.png");
  EXPECT_TRUE(p.Running());

  desk.Key(*w, {"alt+F4"});
  // A box at exit would hold the program until someone answered it.
  EXPECT_EQ(p.WaitExit(10s), 0) << p.Stderr();
  EXPECT_TRUE(fs::is_empty(folder_));
}

}  // namespace
}  // namespace e2e
