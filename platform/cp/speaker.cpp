// The speaker: a square wave on ALSA's default device, the library loaded
// at the first note.
#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdarg>
#include <thread>

#include "platform/cp.h"

namespace {

constexpr unsigned kRate = 48000;
constexpr short kAmplitude = 8000;  // a quarter of full scale: a square wave is loud

// The sound library is opened at the first note, not at start-up: most days
// no note is played, and a program that sits on the screen all day should
// not carry it.  Without the library every note is silent and still lasts
// its duration.
struct Alsa {
  decltype(&snd_lib_error_set_handler) set_error_handler = nullptr;
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_set_params) set_params = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_drain) drain = nullptr;
  decltype(&snd_pcm_close) close = nullptr;
};

// ALSA prints its own complaints (no card, no config) on stderr; the call's
// result is all the program needs.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

template <typename F>
bool Resolve(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

// The library's calls, or null when it cannot be loaded.  Kept loaded for
// the life of the process once it is.
const Alsa* Library() {
  static const Alsa* alsa = [] () -> const Alsa* {
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return nullptr;
    static Alsa a;
    if (!Resolve(lib, "snd_lib_error_set_handler", a.set_error_handler) || !Resolve(lib, "snd_pcm_open", a.open) ||
        !Resolve(lib, "snd_pcm_set_params", a.set_params) || !Resolve(lib, "snd_pcm_writei", a.writei) ||
        !Resolve(lib, "snd_pcm_recover", a.recover) || !Resolve(lib, "snd_pcm_drain", a.drain) ||
        !Resolve(lib, "snd_pcm_close", a.close)) {
      dlclose(lib);
      return nullptr;
    }
    a.set_error_handler(QuietAlsa);
    return &a;
  }();
  return alsa;
}

// Plays the note; false when there is no device to play it on.
bool Play(ULONG freq, ULONG dur) {
  const Alsa* alsa = Library();
  if (alsa == nullptr) return false;
  snd_pcm_t* pcm = nullptr;
  if (alsa->open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return false;
  if (alsa->set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, 100000) < 0) {
    alsa->close(pcm);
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
      snd_pcm_sframes_t w = alsa->writei(pcm, buf + done, chunk - done);
      if (w < 0) w = alsa->recover(pcm, static_cast<int>(w), 1);
      if (w < 0) {
        ok = false;
        break;
      }
      done += static_cast<std::uint64_t>(w);
    }
    n += chunk;
  }
  if (ok) alsa->drain(pcm);
  alsa->close(pcm);
  return true;
}

}  // namespace

APIRET DosBeep(ULONG freq, ULONG dur) {
  if (freq < 37 || freq > 32767) return ERROR_INVALID_FREQUENCY;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(dur);
  if (dur == 0) return NO_ERROR;
  Play(freq, dur);
  // Without a device, or with one that takes the samples faster than it
  // plays them, the note still lasts its duration.
  std::this_thread::sleep_until(end);
  return NO_ERROR;
}
