// The FLTK display driver: real X11 windows that show what pm's model holds
// and report what the user does through pm::input.  It adds no behaviour of
// its own: pm decides where a window is, what a key does, what is checked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/driver/driver.h"
#include "platform/driver/fltk/present.h"

class Fl_Window;
class Fl_Widget;
struct _XGC;

namespace fltkdrv {

class TopLevel;
class HelpWindow;

class FltkDriver final : public pmdrv::Driver {
public:
    FltkDriver();
    ~FltkDriver() override;
    static FltkDriver* Instance();

    bool Open() override;
    std::string OpenFailure() const override { return openFailure_; }
    void Close() override;
    int ScreenWidth() override;
    int ScreenHeight() override;
    int Scale() override;
    std::uint64_t NowMs() override;
    void Wait(std::int64_t timeoutMs) override;
    void Wake() override;
    void TopLevelCreated(HWND hwnd) override;
    void TopLevelChanged(HWND hwnd, unsigned changes) override;
    void TopLevelDestroyed(HWND hwnd) override;
    void SurfaceChanged(HWND topLevel, pm::PixelRect rect) override;
    void PointerChanged() override;
    void Flush() override;
    void HelpChanged() override;
    void Pause(std::int64_t ms) override;

    // Main thread only.
    TopLevel* Find(HWND hwnd) const;
    TopLevel* Owning(const Fl_Window* w) const;
    bool WindowManagerPresent() const;
    // The newest visible modal window goes on top and gets the keyboard.
    void RaiseNewestModal();
    // Applies the desktop pointer to one window (new windows, after show()).
    void ApplyPointer(Fl_Window* w);
    // A minimised frame without a window manager is shown as a desktop icon
    // at the lower-left corner; this is its slot among those icons.
    int IconSlot(HWND hwnd);
    void ReleaseIconSlot(HWND hwnd);
    // The widget that had the keyboard focus when we last looked; frames and
    // dialogs tell pm when the user moves it.
    void NoteFocus();
    // A widget on its way out.
    void ForgetWidget(const Fl_Widget* w);
    // True inside the handling of a key that pm already saw.
    bool InKeyboardFallThrough() const { return keyboardDepth_ > 0; }
    // The display takes the surface's pixels as they are (24-bit true colour
    // in 32-bit little-endian pixels, as pm stores them).
    bool DirectPixels() const { return directPixels_; }
    // Our GC for putting surfaces outside FLTK's drawing (toolkit lock held).
    _XGC* PresentGc(unsigned long drawable);
    // Tells the workers' presenter where the top-level's surface shows now.
    void PublishTarget(TopLevel* t);

private:
    std::string openFailure_;
    static int Dispatch(int event, Fl_Window* w);
    int DispatchEvent(int event, Fl_Window* w);
    void ApplyPending();
    void ApplyDamage();
    void ApplyPointerToAll();
    void ShowHelp();  // help_window.cpp
    void CloseHelp();

    HelpWindow* help_ = nullptr;

    bool open_ = false;
    bool directPixels_ = false;
    _XGC* presentGc_ = nullptr;
    WorkerPresenter presenter_;  // the workers' way to the display
    bool presenterTried_ = false;
    std::thread::id mainThread_;
    std::map<HWND, TopLevel*> windows_;
    std::vector<HWND> iconSlots_;
    Fl_Widget* lastFocus_ = nullptr;
    int keyboardDepth_ = 0;
    bool applying_ = false;

    // Handed over from any thread; guarded by mu_, under which nothing else
    // is taken.  pending_ says whether there is anything at all, so an idle
    // pass of the loop costs one look.
    std::mutex mu_;
    bool pending_ = false;
    std::map<HWND, unsigned> changes_;  // with kCreated for new windows
    std::vector<HWND> destroyed_;
    // Surface damage the main thread made; the two lists swap, so their room
    // is kept and a steady pass allocates nothing.
    std::vector<std::pair<HWND, pm::PixelRect>> damage_, damageTaken_;
    bool pointerChanged_ = false;
    bool helpChanged_ = false;
};

// Bit in FltkDriver's change map for a window pm has just created.
constexpr unsigned kCreated = 1u << 31;

}  // namespace fltkdrv
