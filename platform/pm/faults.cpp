// Failures on demand, so tests can see how the program takes a refusal that a
// real display rarely gives (a class that cannot be registered, no timers).
#include <array>
#include <mutex>

#include "platform/pm/core.h"

namespace pm {
namespace {
std::mutex g_faultMutex;
std::array<int, 6> g_faults{};
}  // namespace

bool ConsumeFault(Fault f) {
    std::lock_guard lock(g_faultMutex);
    int& n = g_faults[std::size_t(f)];
    if (n == 0) return false;
    if (n > 0) --n;  // a negative count fails for ever
    return true;
}

void InjectFault(Fault f, int count) {
    std::lock_guard lock(g_faultMutex);
    g_faults[std::size_t(f)] = count;
}

void ClearFaults() {
    std::lock_guard lock(g_faultMutex);
    g_faults.fill(0);
}

}  // namespace pm
