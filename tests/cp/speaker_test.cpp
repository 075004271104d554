// The speaker: the alarm tune played into WAV files by an ALSA configuration
// of the test's own, and the same tune with no device at all.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "cp_test_util.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frequencies in Hz. Nine notes of kNoteMs make 9 * 150 = 1350 ms, the 1.35 seconds the tests
// expect for the tune.
const ULONG kTune[] = {100, 150, 200, 100, 50, 100, 150, 100, 50};
constexpr ULONG kNoteMs = 150;

// Filled by ParseWav. The samples are read as signed 16-bit values whatever `bits` says, so a test
// has to check `bits` and `channels` before it relies on them.
struct Wav {
  unsigned rate = 0, channels = 0, bits = 0;
  std::vector<short> samples;
};

// Reads a little-endian number, highest byte first: the bytes 44 AC give 0xAC, then 0xAC44 =
// 44100. The caller must make sure that `bytes` bytes exist at `at`.
unsigned Le(const std::string& s, std::size_t at, int bytes) {
  unsigned v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

bool ParseWav(const std::string& f, Wav& w) {
  if (f.size() < 12 || f.compare(0, 4, "RIFF") != 0 || f.compare(8, 4, "WAVE") != 0) return false;
  std::size_t at = 12;
  // Walks the chunks, each an id of four characters and a length of four bytes, and passes over
  // those it does not know. Success needs "fmt " before "data", because the walk ends at the data
  // and the rate must be known by then.
  while (at + 8 <= f.size()) {
    const std::string id = f.substr(at, 4);
    std::size_t len = Le(f, at + 4, 4);
    at += 8;
    if (id == "fmt ") {
      if (Le(f, at, 2) != 1) return false;  // PCM
      w.channels = Le(f, at + 2, 2);
      w.rate = Le(f, at + 4, 4);
      w.bits = Le(f, at + 14, 2);
    } else if (id == "data") {
      // A length that claims more than the file holds is cut to the bytes that are there.
      len = std::min(len, f.size() - at);
      for (std::size_t i = 0; i + 1 < len; i += 2) w.samples.push_back(static_cast<short>(Le(f, at + i, 2)));
      return w.rate != 0;
    }
    // Chunks are padded to an even size, so a length of 5 moves on by 6.
    at += len + (len & 1);
  }
  return false;
}

// Frequency from the sign changes: half periods between the first and the
// last change.
double Frequency(const Wav& w) {
  // At 100 Hz and 48000 samples a second the sign changes every 240 samples. A 150 ms note has 29
  // changes, 28 half periods apart: 6720 samples or 0.14 s, and 28 / (2 * 0.14) = 100.
  std::vector<std::size_t> changes;
  for (std::size_t i = 1; i < w.samples.size(); ++i)
    if ((w.samples[i] < 0) != (w.samples[i - 1] < 0)) changes.push_back(i);
  // One change spans no time, and the division below would be by zero.
  if (changes.size() < 2) return 0;
  const double seconds = static_cast<double>(changes.back() - changes.front()) / w.rate;
  return static_cast<double>(changes.size() - 1) / (2 * seconds);
}

class Speaker : public ::testing::Test {
protected:
  // Has to run before the first beep of a case. The variable belongs to the whole process, so
  // TearDown removes it before the next test.
  void UseConfig(const std::string& text) {
    cptest::WriteFile(dir_ / "asound.conf", text);
    setenv("ALSA_CONFIG_PATH", (dir_ / "asound.conf").c_str(), 1);
  }
  void TearDown() override { unsetenv("ALSA_CONFIG_PATH"); }
  cptest::TempDir dir_;
};

TEST_F(Speaker, TheAlarmTuneIsPlayedNoteByNote) {
  // A file device writes each opened stream to a file of its own; the null
  // device behind it takes the samples.
  UseConfig("pcm.!default {\n  type file\n  slave.pcm \"nul\"\n  file \"" + (dir_ / "tune.wav") +
            "\"\n  format \"wav\"\n  truncate false\n}\npcm.nul { type null }\n");
  const auto t0 = Clock::now();
  for (ULONG f : kTune) {
    const auto n0 = Clock::now();
    EXPECT_EQ(DosBeep(f, kNoteMs), NO_ERROR);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - n0).count();
    // DosBeep must block for the length of the note; returning early would run the notes of a tune
    // into each other.
    EXPECT_GE(ms, 150) << f << " Hz: returned before the note ended";
  }
  const double total = std::chrono::duration<double>(Clock::now() - t0).count();
  // The upper limit leaves 0.1 s for opening and closing the device nine times.
  EXPECT_NEAR(total, 1.35, 0.1);

  for (std::size_t i = 0; i < std::size(kTune); ++i) {
    char suffix[32] = "";
    // The first stream gets the plain name; the later ones get .0001 to .0008 because "truncate
    // false" keeps existing files.
    if (i > 0) std::snprintf(suffix, sizeof suffix, ".%04zu", i);
    const std::string file = dir_ / ("tune.wav" + std::string(suffix));
    SCOPED_TRACE(file);
    Wav w;
    ASSERT_TRUE(ParseWav(cptest::ReadFile(file), w)) << "no WAV for note " << i;
    EXPECT_EQ(w.channels, 1u);
    EXPECT_EQ(w.bits, 16u);
    ASSERT_GT(w.rate, 8000u);
    // Samples divided by rate is the length for a single channel, as checked above. At 48000 a
    // second, 150 ms is 7200 samples, and the tolerance of 1 ms is 48.
    const double ms = 1000.0 * static_cast<double>(w.samples.size()) / w.rate;
    EXPECT_NEAR(ms, kNoteMs, 1.0);
    EXPECT_NEAR(Frequency(w), kTune[i], kTune[i] * 0.01);
    // A square wave: two levels, the same height either side of zero.
    const short high = *std::max_element(w.samples.begin(), w.samples.end());
    EXPECT_GT(high, 1000);
    // ASSERT and not EXPECT, so that a wrong wave stops at its first bad sample instead of
    // reporting thousands.
    for (short s : w.samples) ASSERT_TRUE(s == high || s == -high) << s;
  }
  EXPECT_FALSE(cptest::ReadFile(dir_ / "tune.wav.0009").size()) << "a tenth stream";
}

TEST_F(Speaker, WithoutADeviceTheTuneStillTakesItsTimeAndAlsaSaysNothing) {
  struct Case {
    const char* name;
    const char* config;
  } cases[] = {
      {"no default device", "# nothing defined\n"},
      {"a card that is not there", "pcm.!default { type hw card 97 device 0 }\n"},
      {"a plugin that is not installed", "pcm.!default { type nosuchplugin }\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseConfig(c.config);
    // Standard error goes to a file while the tune plays.
    fflush(stderr);
    // Descriptor 2 itself is redirected, so text printed by the ALSA library is caught as well as
    // the test's own. The copy in `saved` is what brings the real one back.
    const int saved = dup(2);
    const int file = open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 2);
    close(file);
    const auto t0 = Clock::now();
    APIRET worst = NO_ERROR;
    // The codes are OR-ed together, so one failing note is enough to make the result differ from
    // NO_ERROR.
    for (ULONG f : kTune) worst |= DosBeep(f, kNoteMs);
    const double total = std::chrono::duration<double>(Clock::now() - t0).count();
    // Buffered text must reach the file before descriptor 2 is switched back.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);

    EXPECT_EQ(worst, NO_ERROR);
    EXPECT_NEAR(total, 1.35, 0.1);
    EXPECT_EQ(cptest::ReadFile(dir_ / "stderr"), "");
  }
  // Left to itself ALSA does complain about such a configuration.
  if (cptest::Shell("command -v aplay").empty()) return;  // alsa-utils not installed
  // The counterpart to the empty file above: the same configuration makes another ALSA program
  // print errors, so the silence comes from the layer and not from a harmless configuration.
  UseConfig(cases[0].config);
  const std::string aplay =
      cptest::Shell("ALSA_CONFIG_PATH='" + (dir_ / "asound.conf") + "' aplay -q -d 1 -D default /dev/zero 2>&1");
  EXPECT_NE(aplay.find("ALSA lib"), std::string::npos) << aplay;
}

TEST_F(Speaker, FrequenciesOutsideTheSpeakersRangeAreRefusedAtOnce) {
  UseConfig("pcm.!default { type hw card 97 device 0 }\n");
  const auto t0 = Clock::now();
  // The accepted range is 37 to 32767, tried just outside both ends and, with a length of 0, at
  // the lower end. Three notes of 500 ms would take 1.5 s if the refused calls waited, hence the
  // limit of 0.1 s.
  EXPECT_EQ(DosBeep(0, 500), ERROR_INVALID_FREQUENCY);
  EXPECT_EQ(DosBeep(36, 500), ERROR_INVALID_FREQUENCY);
  EXPECT_EQ(DosBeep(32768, 500), ERROR_INVALID_FREQUENCY);
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 0.1);
  EXPECT_EQ(DosBeep(37, 0), NO_ERROR);
}

}  // namespace
