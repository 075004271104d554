// What a recorded note is: a raw 16-bit mono square wave at 48 kHz, as the
// speaker plays into an ALSA file device.
#pragma once

#include <cstring>
#include <string>
#include <vector>

namespace alarmtest {

struct Note {
    double hz = 0, ms = 0;
};

// The frequency from the sign changes, the length from the samples that are
// not silence (the device pads a stream's last period with zeros).
inline Note Measure(const std::string& raw) {
    std::vector<short> s(raw.size() / 2);
    std::memcpy(s.data(), raw.data(), s.size() * 2);
    std::vector<std::size_t> changes;
    std::size_t sounding = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != 0) ++sounding;
        if (i > 0 && s[i] != 0 && s[i - 1] != 0 && (s[i] < 0) != (s[i - 1] < 0)) changes.push_back(i);
    }
    Note n;
    n.ms = 1000.0 * double(sounding) / 48000.0;
    if (changes.size() >= 2)
        n.hz = double(changes.size() - 1) * 48000.0 / (2.0 * double(changes.back() - changes.front()));
    return n;
}

// The tune: nine notes of 150 ms.
inline constexpr double kTuneHz[] = {100, 150, 200, 100, 50, 100, 150, 100, 50};
inline constexpr double kNoteMs = 150;

}  // namespace alarmtest
