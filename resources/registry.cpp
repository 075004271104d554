/*
 * Collects resource tables from across the program into vectors and hands them out as one
 * RESOURCEMODULE. Each Add copies its definition in under the mutex, and the first one also
 * registers Provide with the window layer. When that layer asks, Module points the shared module
 * at the vectors' current contents.
 */
#include "resources/registry.h"

#include <mutex>
#include <vector>

namespace vres {

namespace {

struct Tables {
    std::mutex mu;
    std::vector<MENUDEF> menus;
    std::vector<ACCELTABLEDEF> accels;
    std::vector<DLGTEMPLATEDEF> dialogs;
    std::vector<STRINGDEF> strings;
    std::vector<IMAGEDEF> images;
    std::vector<HELPTABLEDEF> helpTables;
    std::vector<HELPSUBTABLEDEF> helpSubtables;
    RESOURCEMODULE module{};
};

// Built on first use, so registrars that run during static initialization in other source files
// find the tables ready whatever order those files start in.
Tables& T() {
    static Tables* t = new Tables;  // lives as long as the window layer may ask
    return *t;
}

const RESOURCEMODULE* Provide() { return Module(); }

// The static initializer runs once, so later calls only return true. Callers hold the mutex here
// and Provide locks it too, so registration must not call the provider back directly.
bool Registered() {
    static const bool done = (PmRegisterResourceProvider(Provide), true);
    return done;
}

template <class V, class X>
bool Push(V& v, const X& x) {
    std::lock_guard lock(T().mu);
    v.push_back(x);
    return Registered();
}

}  // namespace

bool Add(const MENUDEF& menu) { return Push(T().menus, menu); }
bool Add(const ACCELTABLEDEF& table) { return Push(T().accels, table); }
bool Add(const DLGTEMPLATEDEF& dialog) { return Push(T().dialogs, dialog); }
bool Add(const HELPTABLEDEF& table) { return Push(T().helpTables, table); }
bool Add(const HELPSUBTABLEDEF& subtable) { return Push(T().helpSubtables, subtable); }

bool AddStrings(const STRINGDEF* strings, ULONG count) {
    std::lock_guard lock(T().mu);
    T().strings.insert(T().strings.end(), strings, strings + count);
    return Registered();
}

bool AddImages(const IMAGEDEF* images, ULONG count) {
    std::lock_guard lock(T().mu);
    T().images.insert(T().images.end(), images, images + count);
    return Registered();
}

// Rebuilds the same module object on each call. An Add after this may reallocate a vector, so the
// pointers hold only until then.
const RESOURCEMODULE* Module() {
    Tables& t = T();
    std::lock_guard lock(t.mu);
    RESOURCEMODULE& m = t.module;
    m.menus = t.menus.data();
    m.menuCount = ULONG(t.menus.size());
    m.accelTables = t.accels.data();
    m.accelTableCount = ULONG(t.accels.size());
    m.dialogs = t.dialogs.data();
    m.dialogCount = ULONG(t.dialogs.size());
    m.strings = t.strings.data();
    m.stringCount = ULONG(t.strings.size());
    m.images = t.images.data();
    m.imageCount = ULONG(t.images.size());
    m.helpTables = t.helpTables.data();
    m.helpTableCount = ULONG(t.helpTables.size());
    m.helpSubtables = t.helpSubtables.data();
    m.helpSubtableCount = ULONG(t.helpSubtables.size());
    return &m;
}

}  // namespace vres
