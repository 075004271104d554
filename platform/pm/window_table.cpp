// The window table: handles, windows and their tree, classes, stacking
// order, the modal stack, focus and the active window.
#include "platform/pm/window_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pm {

// ---------------------------------------------------------------- handles
namespace {
constexpr std::uint32_t kFirstSlot = 16;  // below are HWND_DESKTOP, HWND_OBJECT ...
}

// A freed slot is reused first, the latest one freed before the others, with the generation Remove
// already gave it. The first handle ever is slot 16, generation 1: 0x00010010; once removed, the
// slot comes back as 0x00020010.
ULONG HandleTable::Add(HandleType type, void* object) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        // The padding slots stay Free and never enter free_, so no reserved value is handed out.
        if (slots_.size() < kFirstSlot) slots_.resize(kFirstSlot);
        // The slot must fit the handle's low 16 bits; the highest one given out is 0xFFFE.
        if (slots_.size() >= 0xFFFF) return 0;
        slot = std::uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.type = type;
    s.object = object;
    return (ULONG(s.generation) << 16) | slot;
}

void* HandleTable::Find(ULONG handle, HandleType type) const {
    std::uint32_t slot = handle & 0xFFFF;
    std::uint16_t generation = std::uint16_t(handle >> 16);
    if (slot < kFirstSlot || slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    if (s.type != type || s.generation != generation) return nullptr;
    return s.object;
}

void HandleTable::Remove(ULONG handle) {
    std::uint32_t slot = handle & 0xFFFF;
    if (slot < kFirstSlot || slot >= slots_.size()) return;
    Slot& s = slots_[slot];
    if (s.type == HandleType::Free || s.generation != std::uint16_t(handle >> 16)) return;
    s.type = HandleType::Free;
    s.object = nullptr;
    // Advancing the generation on release, not on reuse, makes outstanding handles stop matching
    // at once. After 0xFFFF it wraps to 0 and is moved on to 1.
    s.generation = std::uint16_t(s.generation + 1);
    if (s.generation == 0) s.generation = 1;
    free_.push_back(slot);
}

std::vector<void*> HandleTable::Objects(HandleType type) const {
    std::vector<void*> out;
    for (const Slot& s : slots_)
        if (s.type == type) out.push_back(s.object);
    return out;
}

// ---------------------------------------------------------------- table lock
void ModelMutex::Reentered() {
#if defined(VANDREL_SANITIZED)
    std::fputs("window layer: the window table's lock taken again by the thread holding it\n", stderr);
    std::abort();
#endif
    // The mutex itself is not locked again; unlock() counts back down and releases it only at the
    // outermost level.
    ++depth_;
}

// ---------------------------------------------------------------- the table
namespace {
// Drops every occurrence and keeps the order of the rest; a handle not in the list changes
// nothing.
void EraseFrom(std::vector<HWND>& list, HWND h) { list.erase(std::remove(list.begin(), list.end(), h), list.end()); }
}  // namespace

WindowTable::~WindowTable() {
    for (void* w : handles_.Objects(HandleType::Window)) delete static_cast<Window*>(w);
}

ULONG WindowTable::AddHandle(HandleType type, void* object) { return handles_.Add(type, object); }

void* WindowTable::FindHandle(ULONG handle, HandleType type) const { return handles_.Find(handle, type); }

void WindowTable::RemoveHandle(ULONG handle) { handles_.Remove(handle); }

void WindowTable::RegisterClass(const WindowClass& cls) { classes_[cls.name] = cls; }

// The pointer stays good because map nodes do not move and no class is erased, but registering the
// name again changes what it points to.
const WindowClass* WindowTable::FindClass(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

HWND WindowTable::Insert(std::unique_ptr<Window> window) {
    Window* w = window.get();
    HWND hwnd = handles_.Add(HandleType::Window, w);
    if (!hwnd) return 0;
    // Ownership passes to the table only once a handle exists; on the early return above, the
    // unique_ptr still deletes the window.
    window.release();
    w->hwnd = hwnd;
    if (w->parent == HWND_DESKTOP) topLevels_.push_back(hwnd);
    else if (Window* p = Find(w->parent)) p->children.push_back(hwnd);
    return hwnd;
}

Window* WindowTable::Find(HWND hwnd) const { return static_cast<Window*>(handles_.Find(hwnd, HandleType::Window)); }

// Leaves w->parent and the window's own children as they are. A second call finds nothing to
// erase, so Free may follow an earlier Unlink.
void WindowTable::Unlink(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return;
    if (Window* p = Find(w->parent)) EraseFrom(p->children, hwnd);
    if (w->parent == HWND_DESKTOP) EraseFrom(topLevels_, hwnd);
    if (focus_ == hwnd) focus_ = 0;
    if (active_ == hwnd) active_ = 0;
}

void WindowTable::Free(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return;
    // Unlink looks the window up by handle, so it has to run before the handle is removed.
    Unlink(hwnd);
    EraseFrom(modalStack_, hwnd);
    handles_.Remove(hwnd);
    delete w;
}

void WindowTable::Reparent(HWND hwnd, HWND newParent) {
    Window* w = Find(hwnd);
    if (!w || w->parent == HWND_DESKTOP || newParent == HWND_DESKTOP) return;
    if (Window* op = Find(w->parent)) EraseFrom(op->children, hwnd);
    // Set even when newParent names no window; the child is then in no list.
    w->parent = newParent;
    if (Window* np = Find(newParent)) np->children.push_back(hwnd);
}

// Raising A in [A, B, C] gives [B, C, A]; a handle that is not a top-level is ignored.
void WindowTable::Raise(HWND topLevel) {
    auto it = std::find(topLevels_.begin(), topLevels_.end(), topLevel);
    if (it == topLevels_.end()) return;
    topLevels_.erase(it);
    topLevels_.push_back(topLevel);
}

void WindowTable::PushModal(HWND window) { modalStack_.push_back(window); }

// Takes the window out wherever it stands, so modal windows need not close in the reverse order of
// opening.
void WindowTable::RemoveModal(HWND window) { EraseFrom(modalStack_, window); }

}  // namespace pm
