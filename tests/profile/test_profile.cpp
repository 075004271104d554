// The profile functions in one process, one thread: values, buffers, handles,
// the file format and what happens to files that do not parse.
#include "profile_fixture.h"

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <ctime>

namespace {

// The byte at index b has the value b, so the string holds NUL, tab, CR, LF, '=', ';' and the
// backslash along with the bytes from 0x80 up. Its length of 256 also serves the buffer test.
std::string allBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

// A 100-byte data value as the program writes it: "%d", its NUL, then filler.
std::string hundredBytes(int value, char filler) {
    // snprintf returns the count of digits and sign, so n is the index of the NUL: for -12 it is
    // 3. What follows keeps the filler. With the value 1 and a zero filler the result is "1" and
    // 99 zero bytes.
    std::string s(100, filler);
    const int n = std::snprintf(s.data(), s.size(), "%d", value);
    s[static_cast<std::size_t>(n)] = '\0';
    return s;
}

// The value is taken by copy because the API wants a pointer to mutable bytes. An empty value
// still passes a non-null pointer, which matters: a null pointer would delete the key instead of
// storing nothing.
BOOL writeData(HINI hini, const std::string& app, const std::string& key, std::string value) {
    return PrfWriteProfileData(hini, app.c_str(), key.c_str(), value.data(), static_cast<ULONG>(value.size()));
}

// ------------------------------------------------------------ round trips

struct Stored {
    std::string app, key, value;
};

TEST_F(ProfileTest, EveryValueRoundTripsThroughTheFileByteForByte) {
    // These values collide with the file's own syntax: blanks at the ends, line breaks, '=', ';',
    // brackets, and text that looks like an escape in either format. Application and key names get
    // the same treatment. The Cp437 literal is split after \x81 because the 'b' and 'e' that
    // follow would otherwise be read as more hex digits of it.
    const std::vector<Stored> cases = {
        {"Vandrel", "AllBytes", allBytes()},
        {"Vandrel", "Hundred", hundredBytes(500, '\xCC')},
        {"Vandrel", "HundredZeros", hundredBytes(-12, '\0')},
        {"Vandrel", "Cp437",
         "Caf\x82 \xB0\xB1\xB2 \x81"
         "ber \xE1"},
        {"Vandrel", "Swapfile", "C:\\os2\\system"},
        {"Vandrel", "Empty", ""},
        {"Vandrel", "Blanks", "  two blanks each side\t "},
        {"Vandrel", "Escapes", "\\x41 is not A, \\\\ is two"},
        {"Vandrel", "Equals", "=a=b= ;not a comment"},
        {"Vandrel", "LineBreaks", "one\r\ntwo\nthree\r"},
        {"Vandrel", " ;key=with [odd] bytes\xFF ", "v"},
        {"[Other] app=", "#k", "other app"},
        {"vandrel", "AllBytes", "names are case-sensitive"},
        {"Vandrel", "LooksLikeEscapes", "\\<41> \\<00*3> \\\\<5C> \\"},
        {"Vandrel", "Utf8LookingBytes", "\xC3\xA9\xE2\x82\xAC"},
        {"Vandrel", "Runs", std::string(70000 - 69000, '\0') + std::string(5, '\xFF') + "  " + std::string(3, ' ')},
        {"Vandrel\\<", "\\<5C>", "names too"},
    };
    HINI a = PrfOpenProfile(0, kName);
    ASSERT_NE(a, NULLHANDLE);
    // The whole table is written before the first read, so two names that the code confused, such
    // as "Vandrel" and "vandrel" with the same key, would show up as one value overwriting the
    // other.
    for (const auto& c : cases) ASSERT_TRUE(writeData(a, c.app, c.key, c.value)) << c.key;
    for (const auto& c : cases) EXPECT_EQ(queryData(a, c.app, c.key), c.value) << "in memory: " << c.key;
    ASSERT_TRUE(PrfCloseProfile(a));

    HINI b = PrfOpenProfile(0, kName);  // parses the file again
    ASSERT_NE(b, NULLHANDLE);
    for (const auto& c : cases) EXPECT_EQ(queryData(b, c.app, c.key), c.value) << "from the file: " << c.key;
    // No notice means that the parser accepted each line the writer had produced, odd names
    // included.
    EXPECT_TRUE(notices().empty());
    PrfCloseProfile(b);
}

TEST_F(ProfileTest, StringsAreStoredWithoutTheirNulAndHundredByteDataKeepsItsLength) {
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "AlarmMessage", "Alarm is ringing!"));
    // The filler 'x' makes the bytes after "500" and its NUL differ from zero padding, so the text
    // and number reads below show that they stop at the NUL.
    std::string data = hundredBytes(500, 'x');
    ASSERT_TRUE(PrfWriteProfileData(h, "Vandrel", "PlanetTimer", data.data(), 100));
    PrfCloseProfile(h);

    h = PrfOpenProfile(0, kName);
    ULONG size = 0;
    ASSERT_TRUE(PrfQueryProfileSize(h, "Vandrel", "AlarmMessage", &size));
    // "Alarm is ringing!" has 17 characters; a stored NUL would make it 18.
    EXPECT_EQ(size, 17u);
    ASSERT_TRUE(PrfQueryProfileSize(h, "Vandrel", "PlanetTimer", &size));
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(queryString(h, "PlanetTimer"), "500");  // a text read stops at the NUL
    EXPECT_EQ(PrfQueryProfileInt(h, "Vandrel", "PlanetTimer", 7), 500);
    PrfCloseProfile(h);
}

TEST_F(ProfileTest, TextsAreUtf8AndPathsAndZeroRunsReadAsTypedInTheFile) {
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    // The program's strings are code page 437 while the file is UTF-8. Byte 0x82 becomes C3 A9,
    // 0xE1 becomes C3 9F and 0xB0 becomes E2 96 91, as the search for AlarmMessage below spells
    // out.
    PrfWriteProfileString(h, "Vandrel", "AlarmMessage", "Caf\x82 \xE1 \xB0 ringing!");
    PrfWriteProfileString(h, "Vandrel", "Swapfile", "C:\\os2\\system");
    PrfWriteProfileString(h, "Vandrel", "XPosition", "-12");
    std::string data = hundredBytes(1, '\0');
    PrfWriteProfileData(h, "Vandrel", "AmPm", data.data(), 100);
    PrfCloseProfile(h);

    const std::string text = readBytes(dir_ / kName);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test.
    EXPECT_EQ(text.rfind("; Settings of Vandrel (UTF-8).", 0), 0u) << "starts with a comment saying what the file is";
    EXPECT_NE(text.find("\n[Vandrel]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nAlarmMessage=Caf\xC3\xA9 \xC3\x9F \xE2\x96\x91 ringing!\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nSwapfile=C:\\os2\\system\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nXPosition=-12\n"), std::string::npos) << text;
    // The value is 100 bytes: the digit 1, then 99 zeros folded into one run with a decimal count.
    EXPECT_NE(text.find("\nAmPm=1\\<00*99>\n"), std::string::npos) << "the zeros after the number stay short:\n"
                                                                   << text;
    // No control byte but the newline may reach the file, which keeps it editable as text. The
    // cast is needed where char is signed: there, bytes from 0x80 up would compare as negative.
    for (char c : text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << "byte " << int(c);
}

// What a person types into the file is what the program reads, whichever
// version wrote the file.
struct Typed {
    // One spelling of a value in the file and the bytes it must read as. The text in what goes
    // into failure messages and also picks out the case that gets no header.
    const char* what;
    bool earlierFile;  // under the header of the earlier versions
    std::string line, value;
};

TEST_F(ProfileTest, TypedValuesReadAsMeantInTodaysAndEarlierFiles) {
    const std::string earlier =
        "; Settings of Vandrel. Lines: [Application], then Key=Value. \\xHH is a byte in hex, \\\\ a backslash.\n";
    const std::string today = "; Settings of Vandrel (UTF-8). Whatever follows.\n";
    // In today's format "\<42*3>" is three bytes of 0x42, so the byte escape case reads as "A",
    // "A", "BBB" and CR. An escape with one digit, a non-hex digit, a missing or zero count or no
    // '>' is plain text. The euro sign has no place in code page 437 and becomes '?'. In the
    // earlier format \xHH counts with upper-case digits, which is why "C:\xfer" stays a folder
    // name.
    const Typed cases[] = {
        {"dos path", false, "C:\\xampp\\swap", "C:\\xampp\\swap"},
        {"hex-looking folder", false, "C:\\xfer", "C:\\xfer"},
        {"unc path", false, "\\\\server\\share", "\\\\server\\share"},
        {"byte escape", false, "A\\<41>\\<42*3>\\<0d>", "AABBB\r"},
        {"broken escapes stay", false, "\\<4>\\<GG>\\<41*>\\<41*0>\\<41", "\\<4>\\<GG>\\<41*>\\<41*0>\\<41"},
        {"utf8 to cp437", false, "na\xC3\xAFve \xCE\xB2 \xE2\x82\xAC", "na\x8Bve \xE1 ?"},
        {"raw byte stays", false, "\xB0\xB1", "\xB0\xB1"},
        {"earlier escapes", true, "C:\\\\os2\\\\system\\x41\\x00", std::string("C:\\os2\\systemA\0", 15)},
        {"earlier dos path", true, "C:\\xampp\\swap", "C:\\xampp\\swap"},
        {"earlier lower hex", true, "C:\\xfer", "C:\\xfer"},
        {"earlier raw bytes", true, "\xC3\xA9", "\xC3\xA9"},
        {"no header is earlier", true, "C:\\\\dir", "C:\\dir"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.what);
        // The header line decides how backslashes are read, and a file with no header is taken as
        // the earlier format.
        const std::string head = std::string(c.what) == "no header is earlier" ? "" : c.earlierFile ? earlier : today;
        writeBytes(dir_ / kName, head + "[Vandrel]\nSwapfile=" + c.line + "\nOther=1\n");
        HINI h = PrfOpenProfile(0, kName);
        ASSERT_NE(h, NULLHANDLE);
        EXPECT_EQ(queryData(h, "Vandrel", "Swapfile"), c.value);
        // A change elsewhere rewrites an earlier file in today's format: the value stays.
        ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "Other", "2"));
        PrfCloseProfile(h);
        h = PrfOpenProfile(0, kName);
        EXPECT_EQ(queryData(h, "Vandrel", "Swapfile"), c.value) << readBytes(dir_ / kName);
        PrfCloseProfile(h);
        EXPECT_EQ(readBytes(dir_ / kName).rfind("; Settings of Vandrel (UTF-8).", 0), 0u);
    }
    // The streamed text is evaluated just when the check fails, and then there is at least one
    // notice to index.
    EXPECT_TRUE(notices().empty()) << notices()[0];
}

TEST_F(ProfileTest, AFileOfTheEarlierVersionReadsTheSameAndIsRewrittenInTodaysFormat) {
    // Written by the earlier version: its header, doubled backslashes, \xHH escapes.
    std::string file =
        "; Settings of Vandrel. Lines: [Application], then Key=Value. \\xHH is a byte in hex, \\\\ a backslash.\n"
        "[Vandrel]\nXPosition=-12\nSwapfile=C:\\\\os2\\\\system\nAlarmMessage=Caf\\x82\\x20\n"
        "StatsBoth=1";
    // Together with the "1" before the loop, this makes a value of 100 bytes, the same shape as
    // hundredBytes(1, '\0').
    for (int i = 0; i < 99; ++i) file += "\\x00";
    // The escapes protect what the syntax would otherwise take: the leading blank of the key, an
    // '=' inside it that would end the key early, and a tab that would be trimmed from the value.
    file += "\n\\x20Odd\\x3Dkey=\\x09\n";
    writeBytes(dir_ / kName, file);
    // The trailing blank of AlarmMessage counts because the file had it as \x20; a bare blank at
    // the end of a line is trimmed.
    const std::vector<Stored> expected = {
        {"Vandrel", "XPosition", "-12"},         {"Vandrel", "Swapfile", "C:\\os2\\system"},
        {"Vandrel", "AlarmMessage", "Caf\x82 "}, {"Vandrel", "StatsBoth", std::string("1").append(99, '\0')},
        {"Vandrel", " Odd=key", "\t"},
    };
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    for (const auto& e : expected) EXPECT_EQ(queryData(h, e.app, e.key), e.value) << e.key;
    // Adding one key is enough to convert the whole file; the checks after it look at lines this
    // write did not name.
    ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "New", "1"));
    PrfCloseProfile(h);

    const std::string after = readBytes(dir_ / kName);
    EXPECT_EQ(after.find("Settings of Vandrel. Lines"), std::string::npos) << "the earlier header is replaced";
    EXPECT_NE(after.find("\nSwapfile=C:\\os2\\system\n"), std::string::npos) << after;
    EXPECT_NE(after.find("\nStatsBoth=1\\<00*99>\n"), std::string::npos) << after;
    // The second reading goes by the new header, so it fails if a line was left in its old
    // spelling or was decoded twice.
    h = PrfOpenProfile(0, kName);
    for (const auto& e : expected) EXPECT_EQ(queryData(h, e.app, e.key), e.value) << "rewritten: " << e.key;
    PrfCloseProfile(h);
    EXPECT_TRUE(notices().empty());
}

// ------------------------------------------------------------ buffers and defaults

TEST_F(ProfileTest, TextReadsAreCutToTheBufferAndNeverWritePastIt) {
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    PrfWriteProfileString(h, "Vandrel", "Long", "0123456789abcdefghij");
    struct Case {
        const char* key;
        ULONG cch;
        std::string expected;
    };
    // The buffer size includes the NUL. The value has 20 characters, so 21 holds it whole, 20
    // gives 19 characters and 8 gives "0123456". A size of 1 leaves room for the NUL alone. The
    // default text is cut by the same rule: 5 gives "defa".
    const Case cases[] = {
        {"Long", 64, "0123456789abcdefghij"},
        {"Long", 21, "0123456789abcdefghij"},
        {"Long", 20, "0123456789abcdefghi"},
        {"Long", 8, "0123456"},
        {"Long", 1, ""},
        {"Absent", 64, "default text"},
        {"Absent", 5, "defa"},
        {"Absent", 1, ""},
    };
    for (const Case& c : cases) {
        unsigned char buf[64];
        // The whole array is filled with a marker, though c.cch may be smaller, so that a write
        // past the stated size lands on a byte this test can see.
        std::memset(buf, 0xAB, sizeof buf);
        const ULONG n = PrfQueryProfileString(h, "Vandrel", c.key, "default text", buf, c.cch);
        // The result counts the NUL and tells what was copied, not what was stored: 8 for the case
        // of size 8, although the value has 20 characters.
        EXPECT_EQ(n, c.expected.size() + 1) << c.key << " " << c.cch;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), c.expected) << c.key << " " << c.cch;
        for (std::size_t i = c.expected.size() + 1; i < sizeof buf; ++i)
            ASSERT_EQ(buf[i], 0xAB) << "overrun at " << i << " for " << c.key << " " << c.cch;
    }
    PrfCloseProfile(h);
}

TEST_F(ProfileTest, DataReadsAreCutToTheBufferAndSayWhenCut) {
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    std::string value = allBytes();
    writeData(h, "Vandrel", "Bytes", value);

    unsigned char buf[300];
    std::memset(buf, 0xAB, sizeof buf);
    // The length is read as the room available and written back as the bytes copied. With room for
    // 10 of 256 bytes the call copies those 10 but returns FALSE, so a caller can tell a cut value
    // from a whole one.
    ULONG len = 10;
    EXPECT_FALSE(PrfQueryProfileData(h, "Vandrel", "Bytes", buf, &len));
    EXPECT_EQ(len, 10u);
    EXPECT_EQ(std::memcmp(buf, value.data(), 10), 0);
    for (std::size_t i = 10; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0xAB) << i;

    len = sizeof buf;
    EXPECT_TRUE(PrfQueryProfileData(h, "Vandrel", "Bytes", buf, &len));
    EXPECT_EQ(len, 256u);
    // Data reads add no NUL: the byte right after the 256 copied still holds the marker.
    EXPECT_EQ(buf[256], 0xAB);

    len = sizeof buf;
    EXPECT_FALSE(PrfQueryProfileData(h, "Vandrel", "Absent", buf, &len));
    ULONG size = 99;
    EXPECT_FALSE(PrfQueryProfileSize(h, "Vandrel", "Absent", &size));
    PrfCloseProfile(h);
}

TEST_F(ProfileTest, AbsentKeysGiveTheDefaultAndAnEmptyValueIsNotAbsent) {
    // The default answers for a key that is not there, in this application or in this spelling. An
    // existing empty value must win over it, or a user could not clear a setting.
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    PrfWriteProfileString(h, "Vandrel", "Empty", "");
    PrfWriteProfileString(h, "Vandrel", "Planet", "210");

    EXPECT_EQ(queryString(h, "Empty", "dflt"), "");
    EXPECT_EQ(queryString(h, "Absent", "dflt"), "dflt");
    EXPECT_EQ(queryString(h, "Planet", "dflt", "OtherApp"), "dflt");
    EXPECT_EQ(queryString(h, "planet", "dflt"), "dflt") << "keys are case-sensitive";
    char buf[8] = "xxxxxxx";
    // A null default acts as an empty string: the one byte written and counted is the NUL. The
    // buffer starts full of 'x' so that this write is visible.
    EXPECT_EQ(PrfQueryProfileString(h, "Vandrel", "Absent", nullptr, buf, sizeof buf), 1u);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(PrfQueryProfileInt(h, "Vandrel", "Absent", 6192), 6192);
    // An empty value exists, so it is parsed, and having no digits it gives 0; the default of 6192
    // is for the absent key above.
    EXPECT_EQ(PrfQueryProfileInt(h, "Vandrel", "Empty", 6192), 0);
    PrfCloseProfile(h);
}

TEST_F(ProfileTest, IntReadsTakeTheDecimalNumberAtTheStart) {
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    struct Case {
        std::string stored;
        LONG expected;
    };
    // Leading blanks and tabs are skipped, one sign may follow, and digits are read up to the
    // first other character. "- 5" gives 0 because the sign must touch its digits. Numbers too
    // large for the type stop at INT_MAX or INT_MIN rather than wrapping. The "500\0junk" case
    // gives its length of 8, since the string would otherwise end at the NUL.
    const Case cases[] = {
        {hundredBytes(500, 'j'), 500},
        {std::string("500\0junk", 8), 500},
        {"-12", -12},
        {"+5", 5},
        {"abc", 0},
        {"  7x", 7},
        {"\t-3 4", -3},
        {"- 5", 0},
        {"", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT_MIN},
        {"99999999999999999999999", INT_MAX},
        {"-99999999999999999999999", INT_MIN},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string key = std::string("K").append(std::to_string(i++));
        writeData(h, "Vandrel", key, c.stored);
        // The default 42 is not among the expected numbers, so a read that fell back to it would
        // be noticed.
        EXPECT_EQ(PrfQueryProfileInt(h, "Vandrel", key.c_str(), 42), c.expected) << "stored \"" << c.stored << "\"";
    }
    EXPECT_EQ(PrfQueryProfileInt(h, "Vandrel", "Absent", 42), 42);
    PrfCloseProfile(h);
}

TEST_F(ProfileTest, ANullValueDeletesTheKey) {
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    PrfWriteProfileString(h, "Vandrel", "A", "1");
    PrfWriteProfileString(h, "Vandrel", "B", "2");
    PrfWriteProfileString(h, "Vandrel", "C", "3");
    // Both write functions take a null value as a request to delete. The length of 100 passed with
    // the null pointer must not be used, and deleting a key that does not exist counts as success.
    EXPECT_TRUE(PrfWriteProfileString(h, "Vandrel", "A", nullptr));
    EXPECT_TRUE(PrfWriteProfileData(h, "Vandrel", "B", nullptr, 100));
    EXPECT_TRUE(PrfWriteProfileString(h, "Vandrel", "Never", nullptr));
    PrfCloseProfile(h);

    // Reopening shows that the keys are gone from the file and not just from the open handle, and
    // that C was left alone.
    h = PrfOpenProfile(0, kName);
    EXPECT_EQ(queryString(h, "A"), "<absent>");
    EXPECT_EQ(queryString(h, "B"), "<absent>");
    EXPECT_EQ(queryString(h, "C"), "3");
    PrfCloseProfile(h);
}

// ------------------------------------------------------------ handles

TEST_F(ProfileTest, NullStaleAndUnknownHandlesFailWithoutEffect) {
    HINI closed = PrfOpenProfile(0, kName);
    ASSERT_NE(closed, NULLHANDLE);
    ASSERT_TRUE(PrfWriteProfileString(closed, "Vandrel", "Kept", "yes"));
    ASSERT_TRUE(PrfCloseProfile(closed));
    // Taken after the close, so the comparison at the end covers whatever the calls with bad
    // handles might do to this file.
    const std::string before = readBytes(dir_ / kName);

    HINI live = PrfOpenProfile(0, "other.ini");  // may take the closed handle's slot
    ASSERT_NE(live, NULLHANDLE);
    // Handle values must differ even if the slot is reused. Otherwise a caller that kept the
    // closed handle would read and write the settings in other.ini.
    EXPECT_NE(live, closed);

    // The list has the null handle, a closed one, a value with all 32 bits set, and two that
    // differ slightly from the live handle. The last two fail if a lookup checks just part of the
    // handle's value.
    for (HINI bad : {HINI(NULLHANDLE), closed, HINI(0xFFFFFFFFu), HINI(live + 1), HINI(live ^ 0x1000u)}) {
        SCOPED_TRACE(bad);
        char buf[16];
        std::memset(buf, 'g', sizeof buf);
        // With a bad handle the text read returns 0 and leaves the buffer as it was, without even
        // the default. The integer read below has no way to signal failure and returns its
        // default, here 77.
        EXPECT_EQ(PrfQueryProfileString(bad, "Vandrel", "Kept", "dflt", buf, sizeof buf), 0u);
        EXPECT_EQ(buf[0], 'g');
        EXPECT_EQ(PrfQueryProfileInt(bad, "Vandrel", "Kept", 77), 77);
        EXPECT_FALSE(PrfWriteProfileString(bad, "Vandrel", "New", "x"));
        std::string data = hundredBytes(1, 0);
        EXPECT_FALSE(PrfWriteProfileData(bad, "Vandrel", "New", data.data(), 100));
        EXPECT_FALSE(PrfWriteProfileString(bad, "Vandrel", "Kept", nullptr));
        ULONG size = 5;
        EXPECT_FALSE(PrfQueryProfileSize(bad, "Vandrel", "Kept", &size));
        EXPECT_EQ(size, 5u);
        ULONG len = sizeof buf;
        EXPECT_FALSE(PrfQueryProfileData(bad, "Vandrel", "Kept", buf, &len));
        EXPECT_EQ(buf[0], 'g');
        // For the stale handle this is a second close, which must fail and must not close the live
        // handle instead.
        EXPECT_FALSE(PrfCloseProfile(bad));
    }
    EXPECT_EQ(readBytes(dir_ / kName), before);
    // The live handle saw none of the writes aimed at the bad ones, and it can still be read and
    // closed.
    EXPECT_EQ(queryString(live, "New"), "<absent>");
    EXPECT_TRUE(PrfCloseProfile(live));
}

TEST_F(ProfileTest, NullOrEmptyNamesAndBuffersFail) {
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    PrfWriteProfileString(h, "Vandrel", "Key", "v");
    const std::string before = readBytes(dir_ / kName);
    char buf[8] = "ggggggg";
    EXPECT_FALSE(PrfWriteProfileString(h, nullptr, "Key", "x"));
    EXPECT_FALSE(PrfWriteProfileString(h, "Vandrel", nullptr, "x"));
    EXPECT_FALSE(PrfWriteProfileString(h, "", "Key", "x"));
    EXPECT_FALSE(PrfWriteProfileString(h, "Vandrel", "", "x"));
    // The length must be refused before the bytes are touched, because buf has 8 of them and a
    // copy of that length would run far past its end.
    EXPECT_FALSE(PrfWriteProfileData(h, "Vandrel", "Key", buf, PRF_MAX_VALUE + 1));
    EXPECT_EQ(PrfQueryProfileString(h, nullptr, "Key", "d", buf, sizeof buf), 0u);
    EXPECT_EQ(PrfQueryProfileString(h, "Vandrel", "Key", "d", nullptr, 8), 0u);
    // A size of 0 leaves no room even for the NUL, so this is a failure and not an empty result.
    EXPECT_EQ(PrfQueryProfileString(h, "Vandrel", "Key", "d", buf, 0), 0u);
    // One check covers the failed reads above: none may have written a default or a NUL into buf.
    EXPECT_STREQ(buf, "ggggggg");
    EXPECT_FALSE(PrfQueryProfileSize(h, "Vandrel", "Key", nullptr));
    EXPECT_FALSE(PrfQueryProfileData(h, "Vandrel", "Key", buf, nullptr));
    EXPECT_EQ(readBytes(dir_ / kName), before);
    PrfCloseProfile(h);

    EXPECT_EQ(PrfOpenProfile(0, nullptr), NULLHANDLE);
    EXPECT_EQ(PrfOpenProfile(0, ""), NULLHANDLE);
}

TEST_F(ProfileTest, AKeyWrittenThroughOneHandleSurvivesAnotherHandlesWrites) {
    HINI a = PrfOpenProfile(0, kName);
    HINI b = PrfOpenProfile(0, kName);
    ASSERT_NE(a, NULLHANDLE);
    ASSERT_NE(b, NULLHANDLE);
    EXPECT_EQ(queryString(b, "FromA"), "<absent>");  // b has read the file already

    // The writes alternate between handles that have already read the file. If a write stored the
    // handle's own older picture of the file, FromB or FromA would vanish; each write has to start
    // from what the file holds now.
    ASSERT_TRUE(PrfWriteProfileString(a, "Vandrel", "FromA", "1"));
    ASSERT_TRUE(PrfWriteProfileString(b, "Vandrel", "FromB", "2"));
    ASSERT_TRUE(PrfWriteProfileString(a, "Vandrel", "FromA2", "3"));
    EXPECT_EQ(queryString(a, "FromB"), "2");
    EXPECT_EQ(queryString(b, "FromA"), "1");
    EXPECT_EQ(queryString(b, "FromA2"), "3");

    // When both handles write the same key the later write wins, and the other handle sees it
    // without being reopened.
    ASSERT_TRUE(PrfWriteProfileString(b, "Vandrel", "FromA", "changed by b"));
    EXPECT_EQ(queryString(a, "FromA"), "changed by b");
    PrfCloseProfile(a);
    PrfCloseProfile(b);

    // A third handle starts with no earlier reading, so it shows what really reached the file.
    HINI c = PrfOpenProfile(0, kName);
    EXPECT_EQ(queryString(c, "FromA"), "changed by b");
    EXPECT_EQ(queryString(c, "FromB"), "2");
    EXPECT_EQ(queryString(c, "FromA2"), "3");
    PrfCloseProfile(c);
}

TEST_F(ProfileTest, AnUpdateReachesTheFileWholeAtItsEnd) {
    HINI h = PrfOpenProfile(0, kName);
    HINI other = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "Gone", "soon"));
    const std::string before = readBytes(dir_ / kName);

    // An end without a matching begin is an error, which makes unbalanced calls show up at once.
    EXPECT_FALSE(PrfEndUpdate(h)) << "no update is open";
    ASSERT_TRUE(PrfBeginUpdate(h));
    ASSERT_TRUE(PrfBeginUpdate(h));  // updates nest
    // Two additions and one deletion are held back together. The writes return TRUE although the
    // file is still unchanged.
    EXPECT_TRUE(PrfWriteProfileString(h, "Vandrel", "A", "1"));
    std::string data = hundredBytes(7, '\0');
    EXPECT_TRUE(writeData(h, "Vandrel", "B", data));
    EXPECT_TRUE(PrfWriteProfileString(h, "Vandrel", "Gone", nullptr));
    EXPECT_FALSE(PrfWriteProfileString(h, "Vandrel", "", "x")) << "bad arguments still fail at once";
    EXPECT_TRUE(PrfEndUpdate(h));
    // Two begins need two ends. The first end just reduces the nesting, so the file is compared
    // byte for byte between the two.
    EXPECT_EQ(readBytes(dir_ / kName), before) << "nothing written before the outermost end";
    EXPECT_EQ(queryString(other, "A"), "<absent>");
    EXPECT_TRUE(PrfEndUpdate(h));

    // After the outermost end the other handle sees the three changes together, the deletion
    // included.
    EXPECT_EQ(queryString(other, "A"), "1");
    EXPECT_EQ(queryData(other, "Vandrel", "B"), data);
    EXPECT_EQ(queryString(other, "Gone"), "<absent>");
    EXPECT_EQ(queryString(h, "A"), "1");

    // Closing a handle with an update open keeps its writes.
    ASSERT_TRUE(PrfBeginUpdate(h));
    ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "C", "3"));
    // One begin is still open here. If the close dropped pending writes, C would be lost without
    // any error.
    PrfCloseProfile(h);
    EXPECT_EQ(queryString(other, "C"), "3");
    EXPECT_FALSE(PrfBeginUpdate(h)) << "a closed handle";
    PrfCloseProfile(other);
    EXPECT_TRUE(notices().empty());
}

TEST_F(ProfileTest, WritingTheValueTheFileHoldsTouchesNothing) {
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "Swapfile", "C:\\os2\\system"));
    // The inode number identifies the file itself. A write that builds a new file and renames it
    // over the old one would change the number even if the contents came out the same.
    struct stat before {};
    ASSERT_EQ(::stat(kName, &before), 0);
    // A directory in the lock's place would fail any write that locks.
    fs::create_directory(dir_ / (std::string(kName) + ".lock.moved"));
    // The rename throws unless the first write left a lock file beside the profile. With that file
    // out of the way, a directory can take its name.
    fs::rename(dir_ / (std::string(kName) + ".lock"), dir_ / (std::string(kName) + ".lock.moved/x"));
    fs::create_directory(dir_ / (std::string(kName) + ".lock"));
    EXPECT_TRUE(PrfWriteProfileString(h, "Vandrel", "Swapfile", "C:\\os2\\system"));
    struct stat after {};
    ASSERT_EQ(::stat(kName, &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino) << "the file was not replaced";
    EXPECT_TRUE(notices().empty());
    PrfCloseProfile(h);
}

// ------------------------------------------------------------ opening

TEST_F(ProfileTest, OpenCreatesAMissingFileInTheCurrentDirectoryOfThatMoment) {
    fs::create_directory(dir_ / "first");
    fs::create_directory(dir_ / "second");
    fs::current_path(dir_ / "first");
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    EXPECT_TRUE(fs::is_regular_file(dir_ / "first" / kName)) << "created at open";
    EXPECT_EQ(queryString(h, "XPosition", "5"), "5");

    // The handle was opened with a relative name, and the current directory changes before the
    // write. The write must still go to the file in "first", so the path has to be fixed at open
    // time.
    fs::current_path(dir_ / "second");
    ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "Swapfile", "C"));
    EXPECT_FALSE(fs::exists(dir_ / "second" / kName));
    EXPECT_NE(readBytes(dir_ / "first" / kName).find("Swapfile=C"), std::string::npos);
    PrfCloseProfile(h);
}

TEST_F(ProfileTest, WritesKeepTheFilesPermissionsAndFollowASymbolicLink) {
    fs::create_directory(dir_ / "real");
    writeBytes(dir_ / "real" / kName, "[Vandrel]\nOld=1\n");
    ::chmod((dir_ / "real" / kName).c_str(), 0604);
    // The profile is reached through a link in the test directory, while its bytes are in "real".
    // Mode 0604, set just above, is unusual enough that a newly created file would hardly have it
    // by chance.
    fs::create_symlink(dir_ / "real" / kName, dir_ / kName);

    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "New", "2"));
    PrfCloseProfile(h);

    EXPECT_TRUE(fs::is_symlink(dir_ / kName)) << "the link is not replaced by a file";
    // The file has no header, and the write brings it into today's format. The existing line has
    // to come through that as well.
    const std::string text = readBytes(dir_ / "real" / kName);
    EXPECT_NE(text.find("Old=1\n"), std::string::npos);
    EXPECT_NE(text.find("New=2\n"), std::string::npos);
    struct stat st {};
    // The mode is read from the target, and the mask 07777 drops the file type bits that st_mode
    // also carries.
    ASSERT_EQ(::stat((dir_ / "real" / kName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(ProfileTest, OpenFailsForWhatIsNoRegularFile) {
    fs::create_directory(dir_ / kName);
    EXPECT_EQ(PrfOpenProfile(0, kName), NULLHANDLE) << "a directory of that name";
    // Open creates a missing file, but not a missing directory to put it in.
    EXPECT_EQ(PrfOpenProfile(0, "no-such-dir/VNDRL_11.INI"), NULLHANDLE);
    // Opening a FIFO for reading normally blocks until some process opens it for writing. None
    // does here, so a plain open would hang the test instead of failing.
    ASSERT_EQ(::mkfifo("fifo.ini", 0600), 0);
    EXPECT_EQ(PrfOpenProfile(0, "fifo.ini"), NULLHANDLE) << "and it must not wait for a writer";
    EXPECT_EQ(PrfOpenProfile(0, "/dev/null"), NULLHANDLE);
    // These failures are told by the null handle alone; the user gets no notice.
    EXPECT_TRUE(notices().empty());
}

// ------------------------------------------------------------ hand-edited files

TEST_F(ProfileTest, AHandEditedFileWithSmallSlipsIsRead) {
    // The slips are a byte order mark, CRLF endings, blanks around names and values, a comment
    // after a header, an application that appears twice and a last line without a newline. Two
    // lines carry no usable setting: the second, a key before any header, and the eighth, which
    // has no '='.
    const std::string text =
        "\xEF\xBB\xBF; Settings of Vandrel (UTF-8). Mine.\r\n"
        "Stray=before any application\r\n"
        "\r\n"
        "  [ Vandrel ]   ; the program\r\n"
        "XPosition = 40\r\n"
        "\tYPosition=\t-7  \r\n"
        "# a comment\r\n"
        "this line means nothing\r\n"
        "Swapfile=D:\\os2\\system\r\n"
        "Escaped=C:\\dir\\<41>\\<62>\r\n"
        "AlarmMessage=Wake up = now\r\n"
        "CurPlanet=201\r\n"
        "[Other]\r\n"
        "CurPlanet=999\r\n"
        "[Vandrel]\r\n"
        "CurPlanet=233\r\n"
        "Ending=\xB0\xB1 no newline at the end";
    writeBytes(dir_ / kName, text);
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    EXPECT_TRUE(filesWith("unreadable").empty());
    // Both bad lines go into a single notice, which gives their numbers and the path, so one
    // careless edit does not bring a series of messages.
    ASSERT_EQ(notices().size(), 1u) << "the two lines that say nothing are told of, once";
    EXPECT_NE(notices()[0].find((dir_ / kName).string()), std::string::npos) << notices()[0];
    EXPECT_NE(notices()[0].find("line 2 (a key outside any [Application]), line 8"), std::string::npos) << notices()[0];
    EXPECT_EQ(queryString(h, "XPosition"), "40");
    EXPECT_EQ(PrfQueryProfileInt(h, "Vandrel", "YPosition", 0), -7);
    EXPECT_EQ(queryString(h, "Swapfile"), "D:\\os2\\system") << "a backslash is itself";
    // The bytes 0x41 and 0x62 are 'A' and 'b'. They follow "C:\dir" directly, because the
    // backslash before '<' belongs to the escape.
    EXPECT_EQ(queryString(h, "Escaped"), "C:\\dirAb");
    EXPECT_EQ(queryString(h, "AlarmMessage"), "Wake up = now");
    // The second [Vandrel] section continues the first: 233 replaces 201, and the 999 under
    // [Other] between them stays apart.
    EXPECT_EQ(queryString(h, "CurPlanet"), "233") << "the last line wins";
    EXPECT_EQ(queryString(h, "CurPlanet", "", "Other"), "999");
    // B0 B1 is not valid UTF-8, so the two bytes are passed through as they are.
    EXPECT_EQ(queryString(h, "Ending"), "\xB0\xB1 no newline at the end");
    EXPECT_EQ(queryString(h, "Stray"), "<absent>");

    ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "XPosition", "41"));
    ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "New", "n"));
    PrfCloseProfile(h);
    EXPECT_EQ(notices().size(), 1u) << "the same lines are not told of again";

    // A write keeps everything it did not change, spelled as the user wrote it.
    const std::string after = readBytes(dir_ / kName);
    // The indent, the inner blanks and the bad lines survive, while the CRLF endings become plain
    // newlines. XPosition was changed, so it loses the blanks around its '='.
    for (const char* kept : {"\xEF\xBB\xBF; Settings of Vandrel (UTF-8). Mine.\n", "\nStray=before any application\n",
                             "\n  [ Vandrel ]   ; the program\n", "\n\tYPosition=\t-7  \n", "\n# a comment\n",
                             "\nthis line means nothing\n", "\nSwapfile=D:\\os2\\system\n", "\nXPosition=41\n",
                             "\n[Other]\nCurPlanet=999\n"})
        EXPECT_NE(after.find(kept), std::string::npos) << "lost: " << kept << "\nfile:\n" << after;
    EXPECT_EQ(after.find("XPosition = 40"), std::string::npos);
    // New lands in the second [Vandrel] section, behind the last key. The old final line had no
    // newline and needs one first, or "New=n" would become part of the value of Ending.
    EXPECT_NE(after.find("CurPlanet=233\nEnding=\xB0\xB1 no newline at the end\nNew=n\n"), std::string::npos)
        << "a new key goes after the application's last key:\n"
        << after;

    h = PrfOpenProfile(0, kName);
    EXPECT_EQ(queryString(h, "YPosition"), "-7");
    EXPECT_EQ(queryString(h, "New"), "n");
    PrfCloseProfile(h);
}

// ------------------------------------------------------------ lines and files that cannot be read

struct BadLineCase {
    // One line that cannot be parsed. The text in what becomes part of the test's name, so it has
    // to be made of letters, digits and underscores; why is the reason the notice must give.
    const char* what;
    std::string line;
    std::string why;
    bool keysAfterItCount;  // false: they belong to a broken [Name]
};

class BadLineTest : public ProfileTest, public ::testing::WithParamInterface<BadLineCase> {};

TEST_P(BadLineTest, IsKeptAsItIsAndToldOfAndTheRestIsRead) {
    const BadLineCase& c = GetParam();
    // The bad line is the fourth, between two good keys, so the test sees reading go on after it.
    // If it is a broken header, PlanetTimer must not count for [Vandrel]: the user meant it for
    // some other application.
    const std::string original =
        "; Settings of Vandrel (UTF-8).\n[Vandrel]\nCurPlanet=210\n" + c.line + "\nPlanetTimer=259\n";
    writeBytes(dir_ / kName, original);

    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    EXPECT_TRUE(filesWith(".unreadable-").empty()) << "one bad line never sets the file aside";
    const auto told = notices();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find((dir_ / kName).string()), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("line 4 (" + c.why + ")"), std::string::npos) << told[0];
    EXPECT_EQ(queryString(h, "CurPlanet"), "210");
    EXPECT_EQ(queryString(h, "PlanetTimer"), c.keysAfterItCount ? "259" : "<absent>");

    // Changing a different key forces the file to be rewritten, which is when an unparsed line
    // could be lost.
    ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "CurPlanet", "211"));
    PrfCloseProfile(h);
    const std::string after = readBytes(dir_ / kName);
    // The newlines on both sides make sure that the line was neither extended nor shortened. For
    // the first case the search includes its NUL, as both are std::string.
    EXPECT_NE(after.find("\n" + c.line + "\n"), std::string::npos) << "the line is kept byte for byte:\n" << after;
    EXPECT_NE(after.find("CurPlanet=211"), std::string::npos) << after;
}

// The NUL case passes its length, 12, because a plain literal would end after "Stats". The
// too_long line is short in the file but stands for two runs of 65536 zeros, 131072 bytes, so the
// limit has to be applied to the decoded size. A ';' comment may follow a header, as the
// hand-edited file shows, but other text may not.
INSTANTIATE_TEST_SUITE_P(
    Table, BadLineTest,
    ::testing::Values(BadLineCase{"nul", std::string("Stats\0Both=1", 12), "control characters", true},
                      BadLineCase{"control", "Am\x01Pm=1", "control characters", true},
                      BadLineCase{"no_equals", "this line means nothing", "neither [Application] nor Key=Value", true},
                      BadLineCase{"no_key", "=5", "no key before '='", true},
                      BadLineCase{"open_bracket", "[Other", "']' is missing after the application name", false},
                      BadLineCase{"text_after_bracket", "[Other] CurPlanet=210", "text after the application name",
                                  false},
                      BadLineCase{"empty_app", "[]", "the application name is empty", false},
                      BadLineCase{"too_long", "Big=\\<00*65536>\\<00*65536>", "the value is too long", true}),
    [](const auto& info) { return std::string(info.param.what); });

std::string randomBlob() {
    std::string s;
    // A fixed seed gives the same 3000 bytes on each run, so a failure can be repeated. The
    // arithmetic is unsigned, where overflow wraps by definition, and the bytes come from bits 16
    // to 23 because the low bits of such a generator repeat quickly.
    unsigned x = 12345;
    for (int i = 0; i < 3000; ++i) {
        x = x * 1103515245u + 12345u;
        s += static_cast<char>(x >> 16);
    }
    return s;
}

// The parameter is the complete content of a file that is too damaged to be read line by line.
class BinaryProfileTest : public ProfileTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(BinaryProfileTest, IsKeptAsideAndTheUserIsToldOnce) {
    const std::string original = GetParam();
    writeBytes(dir_ / kName, original);

    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    // The handle is valid although the content was unusable: the old file moves to a new name and
    // the program goes on with an empty profile.
    const auto aside = filesWith(".unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), original) << "the user's bytes are kept";
    const auto told = notices();
    ASSERT_EQ(told.size(), 1u);
    // The notice must name both paths, so that the user learns which settings were dropped and
    // where the old bytes are now.
    EXPECT_NE(told[0].find((dir_ / kName).string()), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(aside[0].string()), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("default settings"), std::string::npos) << told[0];

    EXPECT_EQ(queryString(h, "CurPlanet", "207"), "207");
    // Writing and reopening show that a usable file has taken the old one's place. They must not
    // set anything aside again, so the count of notices stays at 1 and the kept copy stays intact.
    ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "Swapfile", "C:\\os2\\system"));
    PrfCloseProfile(h);

    h = PrfOpenProfile(0, kName);
    EXPECT_EQ(queryString(h, "Swapfile"), "C:\\os2\\system");
    PrfCloseProfile(h);
    EXPECT_EQ(notices().size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), original);
}

// The inputs are pseudo-random bytes, four bytes with a NUL among them, and 5242880 letters
// without a newline. The last one has no control character, so control characters cannot be the
// sole sign of an unreadable file.
INSTANTIATE_TEST_SUITE_P(Binary, BinaryProfileTest,
                         ::testing::Values(randomBlob(), std::string("\x01\x02\x00\x7F", 4),
                                           std::string(5u << 20, 'x')));

TEST_F(ProfileTest, KeepingAsideNeverReplacesAnEarlierKeptFile) {
    // Whatever second the open happens in, its name is taken already.
    std::vector<fs::path> earlier;
    const std::time_t now = std::time(nullptr);
    // Stamps for the current second and the next two are taken, so the open meets an occupied name
    // even if the clock ticks on in between.
    for (int s = 0; s < 3; ++s) {
        const std::time_t t = now + s;
        std::tm tm{};
        ::localtime_r(&t, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
        earlier.push_back(dir_ / (std::string(kName) + ".unreadable-" + stamp));
        writeBytes(earlier.back(), "earlier " + std::to_string(s));
    }

    writeBytes(dir_ / kName, std::string("\x01\x02", 2));
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    // Three files were there before and one was added. A rename onto a taken name would silently
    // replace that file and leave three.
    EXPECT_EQ(filesWith(".unreadable-").size(), 4u);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(readBytes(earlier[s]), "earlier " + std::to_string(s));
    PrfCloseProfile(h);
}

TEST_F(ProfileTest, AFileBrokenWhileOpenIsKeptAsideBeforeTheNextWrite) {
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "A", "1"));
    // The eight bytes are the start of an ELF program file. The 'E' is written as \x45 because
    // after \x7F a plain E would be read as another hex digit.
    const std::string broken("\x7F\x45LF\x02\x01\x01\x00", 8);
    writeBytes(dir_ / kName, broken);  // another program's output, while the program runs

    // The write has to look at the file again before changing it. Writing from memory would
    // destroy the other program's bytes, and adding C to them would leave a file that cannot be
    // read.
    ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "C", "3"));
    const auto aside = filesWith(".unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), broken);
    EXPECT_EQ(notices().size(), 1u);
    EXPECT_EQ(queryString(h, "C"), "3");
    // A is gone although this handle wrote it earlier: the new profile starts empty and is not
    // refilled from what the handle remembers.
    EXPECT_EQ(queryString(h, "A"), "<absent>");
    PrfCloseProfile(h);
}

TEST_F(ProfileTest, AFileChangedByAnotherProgramIsSeenByTheNextRead) {
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    ASSERT_TRUE(PrfWriteProfileString(h, "Vandrel", "A", "1"));
    EXPECT_EQ(queryString(h, "A"), "1");
    // The change follows the last read without a pause, so a modification time in whole seconds
    // would often not reveal it.
    writeBytes(dir_ / kName, "[Vandrel]\nA=22\n");
    EXPECT_EQ(queryString(h, "A"), "22");
    fs::remove(dir_ / kName);
    // With the file removed, the read gives the default instead of the 22 read a moment ago, and
    // the handle can still be used.
    EXPECT_EQ(queryString(h, "A"), "<absent>");
    PrfCloseProfile(h);
}

}  // namespace
