// Code page 437 <-> UTF-8: any code page text survives the round trip, and
// any bytes taken as UTF-8 give one code page byte per character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/cp/cp437.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = cp::Cp437ToUtf8(bytes);
    if (cp::Utf8ToCp437(utf8) != bytes) std::abort();
    const std::string back = cp::Utf8ToCp437(bytes);
    if (back.size() > size) std::abort();
    return 0;
}
