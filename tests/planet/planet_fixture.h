// A window-layer connection for the planet tests: the program's dialog
// templates with images of our own whose every pixel tells which image and
// which source pixel it came from, and a main window whose client is
// hwndClient, as the program has it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/driver/headless/headless.h"
#include "platform/pm.h"
#include "state/state.h"

int VandrelMain(int argc, char* argv[]);

namespace planettest {

// Synthetic images: the colour of palette entry i of image `id` is
// (id & 0xFF, id >> 8, 16 * i + 8), so a pixel read back names both.
// Source pixel (x, y), top row first, has palette index (x + 3 * y) % 16,
// which no flip, transposition or shift maps onto itself.
constexpr int kSize = 32;
std::uint32_t ColorOf(ULONG id, int index);
int IndexAt(int x, int yFromTop);
// The id of the image a pixel colour comes from, 0 when it is none of them.
ULONG ImageOfColor(std::uint32_t rgb);

// Which images the test module holds: every frame of every entry and the
// three star images unless left out.
struct ImageSet {
    bool frames = true;
    std::vector<ULONG> stars{7007, 7008, 7009};
};
// The image the 64 x 64 square of `client` shows, checking that every one of
// its pixels is that image's source pixel doubled; 0 when the square is not
// one whole synthetic image.
ULONG ImageInSquare(HWND client);

// Registers the program's resources (its dialog templates ...) with our
// synthetic images in place of its own.
void UseSyntheticImages(const ImageSet& set = {});
// Registers the program's resources as they are, with its generated images.
void UseProgramImages();

class PlanetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the main window: a frame with the test client as hwndClient,
    // its lower-left corner at (x, y) on the screen.
    void OpenMainWindow(int x = 500, int y = 300);
    // Runs one VandrelDisplay on its own thread, as timer 666 would, and
    // waits until it has opened the gate again.
    void RunFrame();
    ULONG ImageInSquare() { return planettest::ImageInSquare(::hwndClient); }
    // Pumps posted messages until the queue is empty.
    void Drain();

    HAB hab_ = 0;
    HMQ hmq_ = 0;
};

// Runs once at the next WM_USER posted to the test client, so a test can act
// after a nested modal loop has ended.
extern std::function<void()> g_onUser;

// The whole program, run headless in a fresh working directory for `ms`
// virtual milliseconds.  Each tick's workers finish before the clock moves
// on, so runs repeat exactly.  The clock jumps from one due timer to the
// next; an action for moment t runs on the main thread right after the ticks
// due at t (or, between ticks, after the first ones past t).
class ProgramRun {
public:
    ProgramRun();
    ~ProgramRun();
    void At(std::uint64_t ms, std::function<void()> what);
    // Runs after every batch of ticks, before the actions due.
    void EachTime(std::function<void()> what) { each_ = std::move(what); }
    int Run(std::uint64_t ms, const std::vector<std::pair<std::string, std::string>>& profile = {});
    // Off: the clock moves on while workers still draw (and none is waited for).
    bool waitForWorkers = true;

private:
    std::string dir_, previous_;
    std::uint64_t start_ = 0;
    std::function<void()> each_;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> actions_;
};

// Waits until neither worker is drawing.
bool WorkersIdle();

}  // namespace planettest
