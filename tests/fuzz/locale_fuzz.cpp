// Date and time formats of any locale: conventions within their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/cp/internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Three formats, separated by NUL bytes.
    std::string_view parts[3];
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (auto& p : parts) {
        const std::size_t nul = rest.find('\0');
        p = rest.substr(0, nul);
        rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    }
    const cp::DateTimeConventions c = cp::ConventionsFromFormats(parts[0], parts[1], parts[2]);
    if (c.dateOrder > 2) std::abort();
    if (c.dateSeparator == '\0' || c.timeSeparator == '\0') std::abort();
    return 0;
}
