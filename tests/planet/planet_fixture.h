// A window-layer connection for the planet tests: the program's dialog
// templates with images of our own whose every pixel tells which image and
// which source pixel it came from, and a main window whose client is
// hwndClient, as the program has it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/driver/headless/headless.h"
#include "platform/pm.h"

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
    // The image the 64 x 64 square shows, checking that every one of its
    // pixels is that image's source pixel doubled; 0 when the square is not
    // one whole image.
    ULONG ImageInSquare();
    // Pumps posted messages until the queue is empty.
    void Drain();

    HAB hab_ = 0;
    HMQ hmq_ = 0;
};

// Runs once at the next WM_USER posted to the test client, so a test can act
// after a nested modal loop has ended.
extern std::function<void()> g_onUser;

}  // namespace planettest
