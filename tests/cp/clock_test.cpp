// The clock against date(1), in the machine's zone and in a few others.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "cp_test_util.h"

namespace {

struct DateOut {
  int year, month, day, hours, minutes, seconds, weekday, offsetMinutes;
};

DateOut RunDate(const std::string& tz) {
  const std::string cmd = (tz.empty() ? std::string() : "TZ='" + tz + "' ") + "date '+%Y %m %d %H %M %S %w %z'";
  const std::vector<std::string> w = cptest::Words(cptest::Shell(cmd));
  DateOut d{};
  if (w.size() != 8) return d;
  d = {std::stoi(w[0]), std::stoi(w[1]), std::stoi(w[2]), std::stoi(w[3]),
       std::stoi(w[4]), std::stoi(w[5]), std::stoi(w[6]), 0};
  const int z = std::stoi(w[7].substr(1));
  d.offsetMinutes = (w[7][0] == '-' ? -1 : 1) * (z / 100 * 60 + z % 100);
  return d;
}

bool SameSecond(const DATETIME& a, const DATETIME& b) {
  return a.seconds == b.seconds && a.minutes == b.minutes && a.hours == b.hours && a.day == b.day;
}

// Reads the clock around one run of date(1); retried until both readings
// fall in the same second, so the fields can be compared exactly.
void ExpectMatchesDate(const std::string& tz) {
  SCOPED_TRACE(tz.empty() ? "machine zone" : tz);
  for (int attempt = 0; attempt < 10; ++attempt) {
    DATETIME before{}, after{};
    ASSERT_EQ(DosGetDateTime(&before), NO_ERROR);
    const DateOut d = RunDate(tz);
    ASSERT_EQ(DosGetDateTime(&after), NO_ERROR);
    if (!SameSecond(before, after)) continue;
    ASSERT_NE(d.year, 0) << "date gave no output";
    EXPECT_EQ(before.year, d.year);
    EXPECT_EQ(before.month, d.month);
    EXPECT_EQ(before.day, d.day);
    EXPECT_EQ(before.hours, d.hours);
    EXPECT_EQ(before.minutes, d.minutes);
    EXPECT_EQ(before.seconds, d.seconds);
    EXPECT_EQ(before.weekday, d.weekday);  // 0 = Sunday for both
    EXPECT_EQ(before.timezone, -d.offsetMinutes);
    EXPECT_LE(before.hundredths, after.hundredths);
    EXPECT_LT(after.hundredths, 100);
    return;
  }
  FAIL() << "never read the clock twice within one second";
}

TEST(Clock, MatchesDateInTheMachinesZone) { ExpectMatchesDate(""); }

class ClockZones : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    hadTz_ = old != nullptr;
    if (old) oldTz_ = old;
    setenv("TZ", GetParam(), 1);
  }
  void TearDown() override {
    if (hadTz_) setenv("TZ", oldTz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  bool hadTz_ = false;
  std::string oldTz_;
};

TEST_P(ClockZones, MatchesDateInThatZone) { ExpectMatchesDate(GetParam()); }

// Half-hour and quarter-hour offsets, both sides of UTC, and a rule given
// as a POSIX string rather than a zone file.
INSTANTIATE_TEST_SUITE_P(Zones, ClockZones,
                         ::testing::Values("UTC0", "Asia/Kolkata", "America/St_Johns", "Pacific/Chatham",
                                           "Asia/Kathmandu", "America/Los_Angeles", "Pacific/Kiritimati", "ABC+3:30"));

TEST(Clock, HundredthsAdvance) {
  DATETIME a{}, b{};
  ASSERT_EQ(DosGetDateTime(&a), NO_ERROR);
  timespec ts{0, 30 * 1000 * 1000};
  nanosleep(&ts, nullptr);
  ASSERT_EQ(DosGetDateTime(&b), NO_ERROR);
  const int ta = a.seconds * 100 + a.hundredths, tb = b.seconds * 100 + b.hundredths;
  const int diff = (tb - ta + 6000) % 6000;
  EXPECT_GE(diff, 3);
  EXPECT_LT(diff, 100);
  EXPECT_EQ(DosGetDateTime(nullptr), ERROR_INVALID_PARAMETER);
}

}  // namespace
