/*
 * Gives the planet tests a window to draw in, images that can be recognised on the screen, and
 * whole runs of the program on the test clock. Every synthetic image carries its resource id in
 * its colours, so ImageInSquare can read back from the pixels which image was drawn. PlanetTest
 * sets up the window system, after which OpenMainWindow and RunFrame can be used. ProgramRun
 * instead calls VandrelMain in a temporary directory and performs timed actions whenever the
 * program settles. Both rely on the completion flags to know when the worker threads are done.
 */
#include "tests/planet/planet_fixture.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "planet/planet.h"
#include "resources/registry.h"
#include "resources/vndrl_11.h"
#include "state/state.h"

namespace planettest {

std::function<void()> g_onUser;

namespace {

// Owns the bytes that the registered module points into, so it must stay in place as long as that
// module is registered.
struct Storage {
    std::vector<std::vector<BYTE>> palettes, pixels;
    std::vector<IMAGEDEF> images;
    RESOURCEMODULE module{};
};
Storage& Store() {
    static Storage* s = new Storage;  // the layer may ask for it until exit
    return *s;
}

void AddImage(Storage& s, ULONG id) {
    std::vector<BYTE> palette(48), pixels(kSize * kSize);
    for (int i = 0; i < 16; ++i) {
        std::uint32_t c = ColorOf(id, i);
        palette[3 * i] = BYTE(c >> 16);
        palette[3 * i + 1] = BYTE(c >> 8);
        palette[3 * i + 2] = BYTE(c);
    }
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) pixels[y * kSize + x] = BYTE(IndexAt(x, y));
    s.palettes.push_back(std::move(palette));
    s.pixels.push_back(std::move(pixels));
    // The palette and pixel pointers stay null here; UseSyntheticImages fills them in once all
    // images have been added.
    s.images.push_back(IMAGEDEF{id, IMG_BITMAP, kSize, kSize, 0, 0, nullptr, nullptr, nullptr});
}

MRESULT TestClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER) {
        // The hook may set a new one; run it from a copy of our own.
        if (auto hook = std::move(g_onUser)) {
            // Emptied before the call, so a hook that sets a new one does not have it wiped
            // afterwards.
            g_onUser = nullptr;
            hook();
        }
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// Red holds the id's low byte, green the next byte, and blue the index. For id 901 (0x385) and
// index 2 the result is 0x850328. Only the low 16 bits of an id survive.
std::uint32_t ColorOf(ULONG id, int index) {
    return ((id & 0xFFu) << 16) | (((id >> 8) & 0xFFu) << 8) | std::uint32_t(16 * index + 8);
}

// One step right adds 1 and one row down adds 3, so a shifted or flipped picture does not match.
int IndexAt(int x, int yFromTop) { return (x + 3 * yFromTop) % 16; }

// The inverse of ColorOf: 0x850328 gives 901 again. Blue always ends in 8 there, so other colours
// give 0, meaning no image.
ULONG ImageOfColor(std::uint32_t rgb) {
    if ((rgb & 0x0F) != 8) return 0;
    return ((rgb >> 16) & 0xFF) | (((rgb >> 8) & 0xFF) << 8);
}

void UseSyntheticImages(const ImageSet& set) {
    Storage& s = Store();
    s.palettes.clear();
    s.pixels.clear();
    s.images.clear();
    s.palettes.reserve(200);
    s.pixels.reserve(200);
    if (set.frames)
        for (LONG n = 201; n <= 252; ++n)
            for (ULONG k = 0; k < 3; ++k) AddImage(s, ULONG(PLANET_BITMAP(n)) + k);
    for (ULONG id : set.stars) AddImage(s, id);
    for (std::size_t i = 0; i < s.images.size(); ++i) {
        s.images[i].palette = s.palettes[i].data();
        s.images[i].pixels = s.pixels[i].data();
    }
    // Copies the program's module and replaces only the images, so its other resources, such as
    // the dialogs, remain available.
    s.module = *vres::Module();
    s.module.images = s.images.data();
    s.module.imageCount = ULONG(s.images.size());
    PmRegisterResources(&s.module);
}

void UseProgramImages() { PmRegisterResources(vres::Module()); }

void PlanetTest::SetUp() {
    ResetState();
    pmtest::Reset();
    g_onUser = nullptr;
    UseSyntheticImages();
    hab_ = WinInitialize(0);
    ASSERT_NE(hab_, 0u);
    hab = hab_;
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, 0u);
    ASSERT_TRUE(WinRegisterClass(hab_, "PlanetTestClient", TestClientProc, 0, 0));
}

void PlanetTest::TearDown() {
    // No worker may outlive the test.
    for (int i = 0; i < 5000 && !VandrelThreadCompleted.Acquire(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g_onUser = nullptr;
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    hwndClient = hwndFrame = 0;
}

void PlanetTest::OpenMainWindow(int x, int y) {
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_BORDER;
    HWND client = 0;
    hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "PlanetTestClient", "Vandrel", 0, 0, 0, &client);
    ASSERT_NE(hwndFrame, 0u);
    hwndClient = client;
    ASSERT_TRUE(WinSetWindowPos(hwndFrame, HWND_TOP, x, y, 260, 111, SWP_MOVE | SWP_SIZE | SWP_SHOW));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(hwndClient, &swp));
    ASSERT_GE(swp.cx, 64);
    ASSERT_GE(swp.cy, 64);
}

void PlanetTest::RunFrame() {
    // The starter's part of the gate: cleared before the thread exists.
    VandrelThreadCompleted = 0;
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, VandrelDisplay, 0, 0, 8192), 0u);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!VandrelThreadCompleted.Acquire()) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the frame never opened the gate";
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

ULONG ImageInSquare(HWND client) {
    // Every pixel carries the id, so one is enough to learn it; the loop then checks the whole
    // square against that image.
    const ULONG id = ImageOfColor(pmtest::Pixel(client, 0, 63));
    if (!id) return 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Window rows count from the bottom; source rows from the top.
            std::uint32_t want = ColorOf(id, IndexAt(x / 2, kSize - 1 - y / 2));
            if (pmtest::Pixel(client, x, y) != want) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is not image " << id << " doubled";
                return 0;
            }
        }
    return id;
}

void PlanetTest::Drain() {
    // With the limit set to the present, the loop handles what is due and then ends.
    pmtest::SetTimeLimit(pmtest::Now());
    QMSG q;
    while (WinGetMsg(hab_, &q, 0, 0, 0)) WinDispatchMsg(hab_, &q);
}

bool WorkersIdle() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(VandrelThreadCompleted.Acquire() && StatsThreadCompleted.Acquire())) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

ProgramRun::ProgramRun() {
    previous_ = std::filesystem::current_path().string();
    std::string tmpl = (std::filesystem::temp_directory_path() / "vandrel-planet-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
    CpResetCurrentDirs();
}

ProgramRun::~ProgramRun() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    CpResetCurrentDirs();
    std::filesystem::remove_all(dir_, ec);
}

void ProgramRun::At(std::uint64_t ms, std::function<void()> what) { actions_.emplace_back(ms, std::move(what)); }

int ProgramRun::Run(std::uint64_t ms, const std::vector<std::pair<std::string, std::string>>& profile) {
    if (!profile.empty()) {
        HINI h = PrfOpenProfile(0, "VNDRL_11.INI");
        for (const auto& [k, v] : profile) PrfWriteProfileString(h, "Vandrel", k.c_str(), v.c_str());
        PrfCloseProfile(h);
    }
    char name[] = "vandrel";
    char* argv[] = {name, nullptr};
    start_ = pmtest::Now();
    pmtest::RunFor(ms);
    // The start-up status dialog's pauses are not the planet's time: the
    // run's clock starts once they are over.
    std::uint64_t limit = start_ + ms;
    pmtest::OnPause([this, &limit](std::int64_t paused) {
        // Start and limit move together. With a start of 0 and 1000 ms to run, a pause of 300
        // gives 300 and 1300, so action times keep their meaning.
        start_ += std::uint64_t(paused);
        limit += std::uint64_t(paused);
        pmtest::SetTimeLimit(limit);
    });
    pmtest::SetSettle([this] {
        // Waiting first lets the actions see finished frames.
        if (waitForWorkers) WorkersIdle();
        if (each_) each_();
        const std::uint64_t now = pmtest::Now() - start_;
        for (auto& [when, what] : actions_)
            if (what && when <= now) {
                auto run = std::move(what);
                // Cleared before the call, so each action runs once even if it makes the program
                // settle again.
                what = nullptr;
                run();
            }
    });
    int rc = VandrelMain(1, argv);
    WorkersIdle();
    // The callbacks hold this object and the local limit, so they must be removed before
    // returning.
    pmtest::SetSettle(nullptr);
    pmtest::OnPause(nullptr);
    return rc;
}

}  // namespace planettest
