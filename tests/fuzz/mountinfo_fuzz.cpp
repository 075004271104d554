// /proc/self/mountinfo text of any shape: entries or nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/cp/internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const cp::MountEntry& e : cp::ParseMountInfo(text))
        if (e.mountPoint.size() > size || e.device.size() > size || e.fsType.size() > size) std::abort();
    return 0;
}
