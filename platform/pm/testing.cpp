// The layer's test support (faults on demand are in faults.cpp): the text log, readings of the
// model and the user's actions as a driver reports them.
#include "platform/pm/testing.h"

#include <atomic>
#include <mutex>

#include "platform/pm/core.h"
#include "platform/pm/dialog.h"

namespace pm {
namespace {

// Atomic so that LogText can leave without the mutex while the log is off. Relaxed order is
// enough, since g_texts itself is guarded by g_textMutex.
std::atomic<bool> g_textLogOn{false};
std::mutex g_textMutex;
std::vector<pmtest::TextRecord> g_texts;

}  // namespace

void LogText(HWND topLevel, HWND window, LONG x, LONG y, LONG color, std::string_view text) {
    if (!g_textLogOn.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(g_textMutex);
    // The text is copied, because the record outlives the caller's view of it.
    g_texts.push_back(pmtest::TextRecord{topLevel, window, x, y, color, std::string(text)});
}

}  // namespace pm

namespace pmtest {

// ---------------------------------------------------------------- the user
HWND Control(HWND dialog, ULONG id) { return pm::ChildWithId(dialog, id); }

void Click(HWND control) { pm::input::ButtonClicked(control); }
void ClickId(HWND dialog, ULONG id) { Click(Control(dialog, id)); }

void Type(HWND control, const std::string& cp437) {
    // Focus is reported before the edit, the order in which a user's typing would arrive.
    pm::input::FocusChanged(control);
    pm::input::TextEdited(control, cp437);
}

void SelectListItem(HWND combo, int index) { pm::input::ListSelected(combo, index); }

void PressKey(HWND topLevel, const pm::input::Key& key) { pm::input::KeyEvent(topLevel, key); }

void PressVk(HWND topLevel, USHORT vk, bool shift) {
    // Only the key code and shift are filled in; the other fields keep their defaults.
    pm::input::Key k;
    k.vk = vk;
    k.shift = shift;
    PressKey(topLevel, k);
}

void PressEnter(HWND topLevel) { PressVk(topLevel, VK_NEWLINE); }
void PressEscape(HWND topLevel) { PressVk(topLevel, VK_ESC); }

void Choose(HWND frame, USHORT menuItem) { pm::input::MenuCommand(frame, menuItem); }
void SystemMenu(HWND frame, USHORT sc) { pm::input::SysCommand(frame, sc); }

void Mouse(HWND window, int x, int y, pm::input::Mouse what) {
    HWND top;
    int dx = 0, dy = 0;
    {
        pm::Core& c = pm::TheCore();
        // Held for the lookup alone and released before the event is reported.
        std::lock_guard lock(c.mu);
        top = pm::TopLevelOfLocked(window);
        pm::OffsetInTopLevelLocked(window, dx, dy);
    }
    // Shifts the point from the window's coordinates to its top-level's: for a window at offset
    // (10, 20), the point (3, 4) is reported as (13, 24).
    pm::input::MouseEvent(top, x + dx, y + dy, what);
}

void Minimize(HWND frame) { pm::input::SysCommand(frame, SC_MINIMIZE); }
void Restore(HWND frame) { pm::input::SysCommand(frame, SC_RESTORE); }
void Close(HWND topLevel) { pm::input::CloseRequested(topLevel); }

// ---------------------------------------------------------------- readings
pm::Rgb Pixel(HWND window, int x, int y) {
    pm::Core& c = pm::TheCore();
    std::lock_guard lock(c.mu);
    HWND top = pm::TopLevelOfLocked(window);
    pm::Window* t = c.windows.Find(top);
    // A window without a surface reads as 0, which is also black, as does a point outside the
    // surface; a test for black cannot tell these apart.
    if (!t || !t->surface) return 0;
    int dx, dy;
    pm::OffsetInTopLevelLocked(window, dx, dy);
    // Taken while the window table's lock is still held, since t and its surface are reached
    // through that table.
    std::lock_guard slock(t->surface->Mutex());
    // On a scaled surface, the lower-left one of the pixel's display pixels.
    const int k = t->surface->Scale();
    // At scale 2 the program's pixel (5, 7) covers display pixels (10, 14) to (11, 15), and (10,
    // 14) is read.
    return t->surface->GetLocked((x + dx) * k, (y + dy) * k);
}

pm::model::WindowInfo Info(HWND hwnd) {
    pm::model::WindowInfo info;
    pm::model::Query(hwnd, info);
    return info;
}

USHORT MenuItemAttr(HWND frame, USHORT id, USHORT mask) {
    pm::Core& c = pm::TheCore();
    std::lock_guard lock(c.mu);
    pm::Window* f = c.windows.Find(frame);
    if (!f) return 0;
    // Goes through the frame's controls until a menu knows the item. The result 0 stands both for
    // an item not found and for one with none of the masked attributes set.
    for (HWND h : f->frameControls) {
        pm::Window* m = c.windows.Find(h);
        USHORT value = 0;
        if (m && m->kind == pm::model::Kind::Menu && m->menu.QueryAttr(id, true, mask, value)) return value;
    }
    return 0;
}

std::string ControlText(HWND dialog, ULONG id) {
    // As a program reads it into a buffer of 1024.
    const std::string text = pm::ControlText(dialog, id).value_or("");
    // Going through c_str() cuts the text at its first zero byte, and 1023 leaves room for the
    // terminator: a text of 2000 bytes comes back as its first 1023.
    return std::string(text.c_str()).substr(0, 1023);
}

// Any answer other than 0 counts as checked.
bool ControlChecked(HWND dialog, ULONG id) { return pm::SendToControl(dialog, id, BM_QUERYCHECK, 0, 0) != 0; }

HWND Focus() { return pm::FocusWindow(); }

// Switching the log off keeps the records made so far; ClearTexts drops them and leaves the switch
// alone.
void KeepTextLog(bool on) { pm::g_textLogOn.store(on, std::memory_order_relaxed); }

std::vector<TextRecord> Texts() {
    std::lock_guard lock(pm::g_textMutex);
    // Returns a copy made under the mutex, so a test can go through it while other threads still
    // draw.
    return pm::g_texts;
}

void ClearTexts() {
    std::lock_guard lock(pm::g_textMutex);
    pm::g_texts.clear();
}

// The lock spans the object's life, so it must be destroyed on the thread that made it, and a test
// must not wait meanwhile for a thread that needs the window table.
LayerHold::LayerHold() { pm::TheCore().mu.lock(); }
LayerHold::~LayerHold() { pm::TheCore().mu.unlock(); }

}  // namespace pmtest
