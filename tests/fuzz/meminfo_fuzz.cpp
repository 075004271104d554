// /proc/meminfo text of any shape: fields come out whole or not at all.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/cp/internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const cp::MemInfo m = cp::ParseMemInfo(std::string_view(reinterpret_cast<const char*>(data), size));
    volatile std::uint64_t sink =
        m.memTotal.value_or(0) + m.memAvailable.value_or(0) + m.swapTotal.value_or(0) + m.swapFree.value_or(0);
    (void)sink;
    return 0;
}
