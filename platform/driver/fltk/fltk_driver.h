// The FLTK display driver: real X11 windows that show what pm's model holds
// and report what the user does through pm::input.  It adds no behaviour of
// its own: pm decides where a window is, what a key does, what is checked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/driver/driver.h"

class Fl_Window;
class Fl_Widget;

namespace fltkdrv {

class TopLevel;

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
    std::uint64_t NowMs() override;
    void Wait(std::int64_t timeoutMs) override;
    void Wake() override;
    void TopLevelCreated(HWND hwnd) override;
    void TopLevelChanged(HWND hwnd, unsigned changes) override;
    void TopLevelDestroyed(HWND hwnd) override;
    void SurfaceChanged(HWND topLevel, pm::PixelRect rect) override;
    void PointerChanged() override;
    void Flush() override;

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

private:
    std::string openFailure_;
    static int Dispatch(int event, Fl_Window* w);
    static void AwakeCallback(void* data);
    int DispatchEvent(int event, Fl_Window* w);
    void ApplyPending();
    void ApplyDamage();
    void ApplyPointerToAll();

    bool open_ = false;
    std::map<HWND, TopLevel*> windows_;
    std::vector<HWND> iconSlots_;
    Fl_Widget* lastFocus_ = nullptr;
    int keyboardDepth_ = 0;
    bool applying_ = false;

    // Handed over from any thread; guarded by mu_.  The main thread never
    // calls into pm while holding it.
    std::mutex mu_;
    std::map<HWND, unsigned> changes_;  // with kCreated for new windows
    std::vector<HWND> destroyed_;
    std::map<HWND, pm::PixelRect> damage_;
    bool pointerChanged_ = false;
    bool awakeQueued_ = false;
};

// Bit in FltkDriver's change map for a window pm has just created.
constexpr unsigned kCreated = 1u << 31;

}  // namespace fltkdrv
