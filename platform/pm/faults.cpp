// Faults on demand, in a file of their own: the profile consults them too,
// and must not pull the window core into programs that only keep settings.
#include <array>
#include <mutex>

#include "platform/pm/core.h"
#include "platform/pm/testing.h"

namespace pm {
namespace {
std::mutex g_faultMutex;
std::array<int, 7> g_faults{};
}  // namespace

bool ConsumeFault(Fault f) {
    std::lock_guard lock(g_faultMutex);
    int& n = g_faults[std::size_t(f)];
    if (n == 0) return false;
    if (n > 0) --n;  // a negative count fails for ever
    return true;
}

}  // namespace pm

namespace pmtest {

void InjectFault(Fault f, int count) {
    std::lock_guard lock(pm::g_faultMutex);
    pm::g_faults[std::size_t(f)] = count;
}

void ClearFaults() {
    std::lock_guard lock(pm::g_faultMutex);
    pm::g_faults.fill(0);
}

}  // namespace pmtest
