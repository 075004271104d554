// One top-level window of pm (a frame, a dialog or a message box) as a
// borderless FLTK window, with a part (an FLTK widget) for each of its children.
#pragma once

#include <FL/Fl_Window.H>

#include <map>
#include <memory>
#include <vector>

#include "platform/driver/driver.h"
#include "platform/driver/fltk/look.h"
#include "platform/driver/fltk/present.h"

class Fl_RGB_Image;

namespace fltkdrv {

class TopLevel;

// A child window of pm shown by an FLTK widget.
class Part {
public:
    explicit Part(HWND hwnd) : hwnd_(hwnd) {}
    virtual ~Part() = default;
    HWND Hwnd() const { return hwnd_; }
    virtual Fl_Widget* AsWidget() = 0;
    // Shows the model's state of the child; its rectangle is already set.
    virtual void Show(const pm::model::WindowInfo& info, TopLevel& top) = 0;
    // Puts the widget at the child's rectangle (FLTK coordinates of the
    // window); true when it moved.
    virtual bool Place(int x, int y, int w, int h);
    // The kind and style the part was made for: a change makes a new part.
    pm::model::Kind kind = pm::model::Kind::Unknown;
    ULONG style = 0;

protected:
    HWND hwnd_;
};

class DesktopIcon;

// Single-buffered: the surface is put straight onto the window, only where
// it changed; the parts (title bar, menu bar, controls) draw only when they
// change or come into view.
class TopLevel : public Fl_Window {
public:
    explicit TopLevel(HWND hwnd);
    ~TopLevel() override;

    HWND Hwnd() const { return hwnd_; }
    const pm::model::WindowInfo& Info() const { return info_; }
    bool Enabled() const { return info_.enabled; }
    bool IsDialog() const { return info_.kind == pm::model::Kind::Dialog; }
    bool IsMessageBox() const;
    // The font of controls that name none.
    FlFont ControlFont() const;
    // Title bars are drawn in their idle colours while a modal window is up.
    bool Active() const { return info_.enabled; }

    // Shows what the model holds now (main thread, no lock held).
    void Sync(unsigned changes);
    // Puts the changed rectangle of the surface onto the window, where no
    // part covers it.  Main thread, or any thread holding the toolkit's lock.
    void PresentSurface(const pm::PixelRect& rect);
    // Where the surface shows now, for the workers' presenter.
    void PresentTargetNow(PresentTarget& out);
    // pm is destroying the window: its surface is no longer to be read.
    void SurfaceGone() { surface_ = nullptr; }
    // Moves the window to FLTK coordinates (title-bar drag, Move) and tells pm.
    void MoveByUser(int flX, int flY);
    // The frame's icon, or nullptr.
    const pm::model::ImageInfo* IconImage() const { return iconInfo_.cx > 0 ? &iconInfo_ : nullptr; }
    Part* PartOf(const Fl_Widget* w) const;
    // A window-manager iconify or restore seen by the dispatcher.
    void SeenUnmapped();
    void SeenMapped();

    void draw() override;
    int handle(int event) override;
    void resize(int x, int y, int w, int h) override;

private:
    void SyncWindow(unsigned changes);
    void SyncParts(unsigned changes);
    void SyncVisibility();
    void SyncFocus();
    Part* MakePart(const pm::model::WindowInfo& info);
    // Surface pixels into window rectangle (x, y, w, h) of FLTK coordinates,
    // with the given GC (FLTK's while drawing, ours otherwise).
    void PutSurface(int x, int y, int w, int h, bool inDraw);
    void AfterShow();
    void SetGeometry(int x, int y, int w, int h);
    static void WindowCallback(Fl_Widget* w, void* data);

    HWND hwnd_;
    pm::model::WindowInfo info_;
    std::map<HWND, Part*> parts_;
    pm::model::ImageInfo iconInfo_;
    std::unique_ptr<Fl_RGB_Image> icon_;
    DesktopIcon* desktopIcon_ = nullptr;
    pm::Surface* surface_ = nullptr;  // lives as long as pm's window
    std::vector<unsigned char> rgb_;  // one blit's pixels, when the display needs converting
    bool programGeometry_ = false;
    bool iconic_ = false;   // iconified through the window manager
    int foreignSizes_ = 0;  // sizes not ours seen in a row
};

}  // namespace fltkdrv
