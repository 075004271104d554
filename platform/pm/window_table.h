// The window table: every handle the layer gives out, the windows and their
// tree, the registered classes, the top-levels in stacking order, the modal
// stack, the focus and the active window.
//
// All of it is guarded by one lock, the table's (TheCore().mu, a ModelMutex),
// which callers take around a whole step of bookkeeping: each method of
// WindowTable expects it held and never takes it itself, so a step may read
// and change several parts at once and leave them consistent when it lets go.
// Lock order: the toolkit's lock, then this one, then the queue's, the
// timers' or a surface's mutex (see core.h).
//
// What the table keeps true:
// - a handle names one live object of one type; a freed slot gets a new
//   generation, so a stale handle finds nothing;
// - a window is in at most one list: its parent's children, or the top-levels
//   when its parent is the desktop (a window under the object window is in
//   none); it leaves that list when it is unlinked;
// - the top-levels are in stacking order, bottom first: activating a window
//   raises it to the end;
// - the focus and the active window are 0 or windows of the table: unlinking
//   a window clears them when they name it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/driver/driver.h"
#include "platform/pm.h"
#include "platform/pm/menu.h"
#include "platform/pm/surface.h"

namespace pm {

// ---------------------------------------------------------------- handles
enum class HandleType : std::uint8_t { Free, Anchor, Queue, Window, PresentationSpace, Bitmap, Pointer };

// Handles are (generation << 16) | slot.  Slots start above the reserved
// window values (HWND_DESKTOP ...), and a freed slot gets a new generation,
// so a stale handle never names a new object.
class HandleTable {
public:
    ULONG Add(HandleType type, void* object);
    void* Find(ULONG handle, HandleType type) const;
    void Remove(ULONG handle);
    // The objects of one type that are in the table.
    std::vector<void*> Objects(HandleType type) const;

private:
    struct Slot {
        HandleType type = HandleType::Free;
        std::uint16_t generation = 1;
        void* object = nullptr;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

// ---------------------------------------------------------------- windows
struct WindowClass {
    std::string name;
    PFNWP proc = nullptr;
    ULONG style = 0;
    ULONG windowData = 0;
};

// A window's state.  What a driver may read is its model::WindowInfo part, one
// copy of it; Query fills the fields that are derived (visible, enabled,
// focused, font, foreground) and the rest are pm's own.
struct Window : model::WindowInfo {
    PFNWP proc = nullptr;
    ULONG classStyle = 0;
    std::map<ULONG, std::string> presParams;  // raw bytes
    bool destroying = false;
    bool invalid = false;  // set through WindowTable::Invalidate, which the loop relies on

    // Top-level state.
    std::unique_ptr<Surface> surface;
    bool shown = false;       // WM_SHOW(TRUE) was the last one sent
    int disabledByModal = 0;  // modal windows this one owns that are up
    ULONG accelTable = 0;
    std::vector<HWND> children;
    std::vector<HWND> frameControls;  // a frame's title bar, system menu ..., attached or not
    bool keyboardMove = false;        // SC_MOVE: arrows move the frame until Enter or Esc
    int moveStartX = 0, moveStartY = 0;
    HWND lastFocus = 0;  // the control in it that had the focus last

    // Menus (Kind::Menu).
    Menu menu;

    // Dialogs.
    bool isDialog = false;
    bool dismissed = false;
    ULONG result = 0;
};

// ---------------------------------------------------------------- the lock
// The window table's lock, knowing how deep the calling thread holds it.
// Nothing takes it twice on one thread: the layer's functions that take it
// call only ...Locked helpers while they hold it, and the driver calls made
// under it read nothing of the layer.  A sanitizer build (the test stages)
// stops at once where it would be taken again; other builds go on as with a
// recursive lock, so a path the tests do not reach costs no deadlock.
class ModelMutex {
public:
    void lock() {
        if (depth_ > 0) return Reentered();
        mu_.lock();
        depth_ = 1;
    }
    bool try_lock() {
        if (depth_ > 0) {
            Reentered();
            return true;
        }
        if (!mu_.try_lock()) return false;
        depth_ = 1;
        return true;
    }
    void unlock() {
        if (--depth_ == 0) mu_.unlock();
    }
    static bool HeldHere() { return depth_ > 0; }

private:
    static void Reentered();  // counts one level deeper
    std::mutex mu_;
    // Defined here with its constant start, so each use reads this thread's
    // copy directly; defined out of line, other files reach it through a TLS
    // wrapper call, which GCC's UBSan build takes for a null pointer.
    static inline thread_local int depth_ = 0;
};

class WindowTable {
public:
    WindowTable() = default;
    WindowTable(const WindowTable&) = delete;
    WindowTable& operator=(const WindowTable&) = delete;
    ~WindowTable();  // frees the windows still in it

    // Handles of every type.  Add returns 0 when the table is full.
    ULONG AddHandle(HandleType type, void* object);
    void* FindHandle(ULONG handle, HandleType type) const;
    void RemoveHandle(ULONG handle);

    // Classes.
    void RegisterClass(const WindowClass& cls);
    const WindowClass* FindClass(const std::string& name) const;

    // Windows.  Insert gives the window its handle and links it under its
    // parent (HWND_DESKTOP: on top of the top-levels; HWND_OBJECT or a parent
    // that is gone: nowhere); it returns 0, and the window is gone, when no
    // handle is left.
    HWND Insert(std::unique_ptr<Window> window);
    Window* Find(HWND hwnd) const;
    // Takes a window out of its parent's list (or the top-levels) and out of
    // the focus and the active window; its handle stays valid until Free.
    void Unlink(HWND hwnd);
    // Frees the handle and the window (unlinked first).
    void Free(HWND hwnd);
    // Moves a child window under another parent (HWND_OBJECT: under none).
    void Reparent(HWND hwnd, HWND newParent);

    // The top-levels, bottom of the stacking order first.
    const std::vector<HWND>& TopLevels() const { return topLevels_; }
    // Puts a top-level at the top of the stacking order.
    void Raise(HWND topLevel);

    // Marks a window to be painted.  Whether any window may be marked is
    // kept too, so the message loop's look for paints costs nothing while
    // none is; it clears that once a look found none.
    void Invalidate(Window& w) {
        w.invalid = true;
        anyInvalid_ = true;
    }
    bool AnyInvalid() const { return anyInvalid_; }
    void NoneInvalid() { anyInvalid_ = false; }

    // Modal windows that are up, oldest first.
    const std::vector<HWND>& ModalStack() const { return modalStack_; }
    void PushModal(HWND window);
    void RemoveModal(HWND window);

    // The focus and the active window as set last (they may name a window
    // that is being destroyed; callers that hand them out check with Find).
    HWND Focus() const { return focus_; }
    void SetFocus(HWND hwnd) { focus_ = hwnd; }
    HWND Active() const { return active_; }
    void SetActive(HWND hwnd) { active_ = hwnd; }

private:
    HandleTable handles_;
    std::map<std::string, WindowClass> classes_;
    std::vector<HWND> topLevels_;
    std::vector<HWND> modalStack_;
    HWND focus_ = 0;
    HWND active_ = 0;
    bool anyInvalid_ = false;
};

}  // namespace pm
