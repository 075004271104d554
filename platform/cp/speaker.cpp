// The speaker: a square wave on ALSA's default device.
#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdarg>
#include <mutex>
#include <thread>

#include "platform/cp.h"

namespace {

constexpr unsigned kRate = 48000;
constexpr short kAmplitude = 8000;  // a quarter of full scale: a square wave is loud

// ALSA prints its own complaints (no card, no config) on stderr; the call's
// result is all the program needs.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void Silence() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(QuietAlsa); });
}

// Plays the note; false when there is no device to play it on.
bool Play(ULONG freq, ULONG dur) {
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return false;
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, 100000) < 0) {
    snd_pcm_close(pcm);
    return false;
  }
  const std::uint64_t frames = static_cast<std::uint64_t>(kRate) * dur / 1000;
  short buf[1024];
  std::uint64_t n = 0;
  bool ok = true;
  while (ok && n < frames) {
    const std::uint64_t chunk = frames - n < 1024 ? frames - n : 1024;
    for (std::uint64_t k = 0; k < chunk; ++k) {
      // Half periods counted exactly in integers: no drift over the note.
      const std::uint64_t halves = (n + k) * freq * 2 / kRate;
      buf[k] = (halves & 1) ? static_cast<short>(-kAmplitude) : kAmplitude;
    }
    std::uint64_t done = 0;
    while (done < chunk) {
      snd_pcm_sframes_t w = snd_pcm_writei(pcm, buf + done, chunk - done);
      if (w < 0) w = snd_pcm_recover(pcm, static_cast<int>(w), 1);
      if (w < 0) {
        ok = false;
        break;
      }
      done += static_cast<std::uint64_t>(w);
    }
    n += chunk;
  }
  if (ok) snd_pcm_drain(pcm);
  snd_pcm_close(pcm);
  return true;
}

}  // namespace

APIRET DosBeep(ULONG freq, ULONG dur) {
  if (freq < 37 || freq > 32767) return ERROR_INVALID_FREQUENCY;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(dur);
  if (dur == 0) return NO_ERROR;
  Silence();
  Play(freq, dur);
  // Without a device, or with one that takes the samples faster than it
  // plays them, the note still lasts its duration.
  std::this_thread::sleep_until(end);
  return NO_ERROR;
}
