// Country conventions: real locales of the C library, set inside the test
// (or in a child process that starts from an environment of its choosing).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <clocale>
#include <cstring>

#include "cp_test_util.h"
#include "platform/cp/internal.h"

namespace {

// One row of the locale table below. The separators are single characters because the test wants
// exactly one in the record, and clock24 stands for bit 0 of fsTimeFmt.
struct Expect {
  const char* locale;
  ULONG order;
  char dateSep, timeSep;
  bool clock24;
};

// Asks with country 0 and code page 0, which select the current ones, and hands over the whole
// record, so the byte count must equal its size. A wrong count fails the test without stopping it.
// The return code reaches the caller through rc, and a caller that leaves rc out does not see it.
COUNTRYINFO Query(APIRET* rc = nullptr) {
  COUNTRYCODE cc{0, 0};
  COUNTRYINFO ci{};
  ULONG got = 0;
  const APIRET r = DosQueryCtryInfo(sizeof ci, &cc, &ci, &got);
  if (rc) *rc = r;
  EXPECT_EQ(got, sizeof ci);
  return ci;
}

class CountryLocales : public ::testing::TestWithParam<Expect> {
protected:
  // The locale belongs to the whole process, so it goes back to "C" here; otherwise the last row's
  // locale would leak into the tests that follow.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(CountryLocales, OrderSeparatorsAndClock) {
  const Expect& e = GetParam();
  // A failed setlocale changes nothing, so without this stop the row would be compared with the
  // conventions of the locale in force before it.
  ASSERT_NE(std::setlocale(LC_ALL, e.locale), nullptr) << e.locale << " is not installed";
  APIRET rc;
  const COUNTRYINFO ci = Query(&rc);
  ASSERT_EQ(rc, NO_ERROR);
  EXPECT_EQ(ci.fsDateFmt, e.order);
  // Comparing as strings also checks the terminator: a separator followed by a blank, such as ".
  // ", would fail.
  EXPECT_EQ(std::string(ci.szDateSeparator), std::string(1, e.dateSep));
  EXPECT_EQ(std::string(ci.szTimeSeparator), std::string(1, e.timeSep));
  EXPECT_EQ(ci.fsTimeFmt & 1, e.clock24 ? 1 : 0);
  // The code page stays 437 whatever the locale's own encoding, also for the ISO-8859-1 and EUC
  // rows.
  EXPECT_EQ(ci.codepage, 437u);
}

const Expect kLocales[] = {
    {"C", DATEFMT_MM_DD_YY, '/', ':', true},
    {"POSIX", DATEFMT_MM_DD_YY, '/', ':', true},
    {"en_US.UTF-8", DATEFMT_MM_DD_YY, '/', ':', false},
    {"en_GB.UTF-8", DATEFMT_DD_MM_YY, '/', ':', true},
    {"de_DE.UTF-8", DATEFMT_DD_MM_YY, '.', ':', true},
    {"de_DE", DATEFMT_DD_MM_YY, '.', ':', true},  // ISO-8859-1
    {"fr_FR.UTF-8", DATEFMT_DD_MM_YY, '/', ':', true},
    {"fi_FI.UTF-8", DATEFMT_DD_MM_YY, '.', '.', true},
    {"cs_CZ.UTF-8", DATEFMT_DD_MM_YY, '.', ':', true},
    {"sv_SE.UTF-8", DATEFMT_YY_MM_DD, '-', ':', true},
    // Year, month and day marks are not ASCII: the year-first default.
    {"ja_JP.UTF-8", DATEFMT_YY_MM_DD, '-', ':', true},
    {"ja_JP.eucjp", DATEFMT_YY_MM_DD, '-', ':', true},
    {"en_CA.UTF-8", DATEFMT_YY_MM_DD, '-', ':', false},
};

INSTANTIATE_TEST_SUITE_P(Installed, CountryLocales, ::testing::ValuesIn(kLocales), [](const auto& info) {
  // Test names may hold only letters, digits and underscores, and must differ: "de_DE.UTF-8"
  // becomes de_DE_UTF_8, which stays apart from plain de_DE.
  std::string n = info.param.locale;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

// What the program gets when it calls setlocale(LC_ALL, "") in a process
// started with `lang` as its LANG: the conventions and the country code.
std::string InChild(const char* lang) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // These variables outrank LANG, so values inherited from the machine would otherwise decide
    // the fields printed below.
    unsetenv("LC_ALL");
    unsetenv("LC_TIME");
    unsetenv("LC_TELEPHONE");
    setenv("LANG", lang, 1);
    // The result is ignored on purpose of the zz_ZZ case: when the locale is missing, the child
    // keeps the one it inherited through fork, which is "C" as long as the earlier tests have
    // restored it.
    std::setlocale(LC_ALL, "");
    COUNTRYCODE cc{0, 0};
    COUNTRYINFO ci{};
    ULONG got = 0;
    const APIRET rc = DosQueryCtryInfo(sizeof ci, &cc, &ci, &got);
    char out[128];
    // The fields are return code, country, date order, date separator, time separator and clock
    // bit. German gives "0 49 1 . : 1": no error, country 49, day first, a dot, a colon, 24 hours.
    const int n =
        std::snprintf(out, sizeof out, "%u %u %lu %s %s %u", rc, ci.country, static_cast<unsigned long>(ci.fsDateFmt),
                      ci.szDateSeparator, ci.szTimeSeparator, ci.fsTimeFmt & 1u);
    if (write(fds[1], out, static_cast<std::size_t>(n)) < 0) _exit(2);
    // Leaves with _exit so that the child neither runs the test program's exit handlers nor
    // flushes stdio buffers copied from the parent.
    _exit(0);
  }
  // The parent has to drop its own write end, or the read loop would wait forever for an end of
  // file.
  close(fds[1]);
  std::string s;
  char buf[128];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  // Reaps the child. Its status is not looked at: a child that died before writing leaves an empty
  // string, which matches no expectation.
  waitpid(pid, &status, 0);
  return s;
}

TEST(CountryEnvironment, ALocaleThatIsNotInstalledGivesTheConventionsOfC) {
  // Proves the premise in this process first; the failed call leaves the locale as it was, and the
  // child inherits that.
  ASSERT_EQ(std::setlocale(LC_ALL, "zz_ZZ.UTF-8"), nullptr) << "zz_ZZ should not exist";
  EXPECT_EQ(InChild("zz_ZZ.UTF-8"), "0 1 0 / : 1");
}

TEST(CountryEnvironment, TheUsersLocaleComesFromTheEnvironment) {
  EXPECT_EQ(InChild("de_DE.UTF-8"), "0 49 1 . : 1");
  EXPECT_EQ(InChild("fi_FI.UTF-8"), "0 358 1 . . 1");
  EXPECT_EQ(InChild("en_US.UTF-8"), "0 1 0 / : 0");
}

class Country : public ::testing::Test {
protected:
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(Country, NumbersAndCurrencyInCodePage437) {
  struct Case {
    const char* locale;
    ULONG country;
    const char *decimal, *thousands, *currency;
  } cases[] = {
      {"en_US.UTF-8", 1, ".", ",", "$"},     {"de_DE.UTF-8", 49, ",", ".", "EUR"},  // no euro sign in code page 437
      {"fr_FR.UTF-8", 33, ",", " ", "EUR"},                                         // a narrow no-break space
      {"en_GB.UTF-8", 44, ".", ",", "\x9C"},                                        // the pound sign
      {"ja_JP.UTF-8", 81, ".", ",", "JPY"},
  };
  for (const Case& c : cases) {
    // The assertion ends the whole test, so one locale that is not installed also skips the cases
    // after it.
    ASSERT_NE(std::setlocale(LC_ALL, c.locale), nullptr) << c.locale;
    const COUNTRYINFO ci = Query();
    EXPECT_EQ(ci.country, c.country) << c.locale;
    EXPECT_STREQ(ci.szDecimal, c.decimal) << c.locale;
    EXPECT_STREQ(ci.szThousandsSeparator, c.thousands) << c.locale;
    EXPECT_STREQ(ci.szCurrency, c.currency) << c.locale;
  }
}

TEST_F(Country, ShortBuffersGetWhatFitsAndNothingMore) {
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  // Eight bytes beyond the record serve as a guard area for writes past its end.
  unsigned char buf[sizeof(COUNTRYINFO) + 8];
  for (ULONG cb : {0u, 1u, 13u, static_cast<ULONG>(sizeof(COUNTRYINFO) - 1)}) {
    // Refilled for each size, so that a byte written in an earlier round cannot pass for one
    // written in this round.
    std::memset(buf, 0xAB, sizeof buf);
    COUNTRYCODE cc{0, 0};
    // Starts at a value that no case expects, which shows that the count is stored even when cb is
    // 0.
    ULONG got = 999;
    EXPECT_EQ(DosQueryCtryInfo(cb, &cc, reinterpret_cast<COUNTRYINFO*>(buf), &got), ERROR_NLS_TABLE_TRUNCATED);
    EXPECT_EQ(got, cb);
    // Starts at cb, the first byte the call may not touch, and runs through the guard area. With
    // cb 13, bytes 13 onwards must still be 0xAB.
    for (std::size_t i = cb; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0xAB) << "cb " << cb << " byte " << i;
  }
  // A caller that passes more than the record gets the record.
  std::memset(buf, 0xAB, sizeof buf);
  COUNTRYCODE cc{0, 0};
  ULONG got = 0;
  EXPECT_EQ(DosQueryCtryInfo(sizeof buf, &cc, reinterpret_cast<COUNTRYINFO*>(buf), &got), NO_ERROR);
  EXPECT_EQ(got, sizeof(COUNTRYINFO));
  EXPECT_EQ(buf[sizeof(COUNTRYINFO)], 0xAB);
  EXPECT_EQ(reinterpret_cast<COUNTRYINFO*>(buf)->fsDateFmt, DATEFMT_DD_MM_YY);
}

TEST_F(Country, OnlyTheCurrentCountryAndCodePageAreKnown) {
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  // With the German locale in force, 0 or the current value is accepted in either field. Country
  // 33 is refused although it is a real code, and so is code page 850 although the country is left
  // at 0.
  struct Case {
    COUNTRYCODE cc;
    APIRET rc;
  } cases[] = {{{49, 0}, NO_ERROR},
               {{49, 437}, NO_ERROR},
               {{0, 437}, NO_ERROR},
               {{33, 0}, ERROR_NLS_NO_CTRY_CODE},
               {{0, 850}, ERROR_NLS_NO_CTRY_CODE}};
  for (const Case& c : cases) {
    COUNTRYCODE cc = c.cc;
    COUNTRYINFO ci{};
    ULONG got = 0;
    EXPECT_EQ(DosQueryCtryInfo(sizeof ci, &cc, &ci, &got), c.rc) << cc.country << "/" << cc.codepage;
  }
  COUNTRYCODE cc{0, 0};
  ULONG got = 0;
  EXPECT_EQ(DosQueryCtryInfo(44, &cc, nullptr, &got), ERROR_INVALID_PARAMETER);
}

// Formats no installed locale may have, through the same derivation.
TEST(CountryFormats, DerivedFromTheFormatStrings) {
  // The date format, the time format and the 12-hour format that %r stands for, then the expected
  // result. Blanks and non-ASCII marks do not count as separators: "%e %B %Y" falls back to '/',
  // while the year-first "%y %m %d" falls back to '-'. In "%%%d-%m-%Y" the leading %% is a literal
  // percent sign, so the separator is the '-' after the day.
  struct Case {
    const char *d, *t, *ampm;
    ULONG order;
    char dateSep, timeSep;
    bool clock24;
  } cases[] = {
      {"", "", "", DATEFMT_MM_DD_YY, '/', ':', true},
      {"%D", "%r", "%I:%M:%S %p", DATEFMT_MM_DD_YY, '/', ':', false},
      {"%F", "%R", "", DATEFMT_YY_MM_DD, '-', ':', true},
      {"%e %B %Y", "%H:%M", "", DATEFMT_DD_MM_YY, '/', ':', true},
      {"%a %d %b %Y", "%k:%M", "", DATEFMT_DD_MM_YY, '/', ':', true},
      {"%d. %m. %Y", "%H:%M:%S", "", DATEFMT_DD_MM_YY, '.', ':', true},
      {"%Y. %m. %d.", "%H:%M", "", DATEFMT_YY_MM_DD, '.', ':', true},
      {"%-m/%-d/%y", "%l:%M %P", "", DATEFMT_MM_DD_YY, '/', ':', false},
      {"%Ey/%m/%d", "%OH:%OM", "", DATEFMT_YY_MM_DD, '/', ':', true},
      {"%d%m%Y", "%H%M", "", DATEFMT_DD_MM_YY, '/', ':', true},
      {"%%%d-%m-%Y", "%H.%M", "", DATEFMT_DD_MM_YY, '-', '.', true},
      {"%m/%d/%Y", "%r", "", DATEFMT_MM_DD_YY, '/', ':', false},  // %r with no 12-hour format of its own
      {"%y %m %d", "%H h %M", "", DATEFMT_YY_MM_DD, '-', ':', true},
      {"%B %e, %Y", "%I:%M %p", "", DATEFMT_MM_DD_YY, '/', ':', false},
      {"%d\xE2\x80\xA2%m\xE2\x80\xA2%Y", "%H\xEF\xBC\x9A%M", "", DATEFMT_DD_MM_YY, '/', ':', true},
  };
  for (const Case& c : cases) {
    // Calls the derivation directly, so the result does not depend on which locales are installed.
    const cp::DateTimeConventions r = cp::ConventionsFromFormats(c.d, c.t, c.ampm);
    EXPECT_EQ(r.dateOrder, c.order) << c.d;
    EXPECT_EQ(r.dateSeparator, c.dateSep) << c.d;
    EXPECT_EQ(r.timeSeparator, c.timeSep) << c.t;
    EXPECT_EQ(r.clock24, c.clock24) << c.t;
  }
}

}  // namespace
