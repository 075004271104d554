// The help library's text: any bytes give a library or an error naming its
// line, never a crash; a library that parses holds what the help window
// relies on (unique panel numbers that find their panel, titles, levels,
// text in valid UTF-8).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/pm/help.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool ValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const pm::help::ParseResult r = pm::help::ParseLibrary(bytes);
    if (!r.library) {
        CHECK(r.error.rfind("line ", 0) == 0);
        return 0;
    }
    const pm::help::Library& lib = *r.library;
    CHECK(!lib.panels.empty());
    std::set<std::uint16_t> ids;
    for (const pm::help::Panel& p : lib.panels) {
        CHECK(p.id != 0);
        CHECK(ids.insert(p.id).second);
        CHECK(lib.Find(p.id) == &p);
        CHECK(!p.title.empty() && ValidUtf8(p.title));
        CHECK(p.level >= 1 && p.level <= 6);
        for (const std::string& w : p.indexWords) CHECK(ValidUtf8(w));
        for (const pm::help::Block& b : p.blocks)
            for (const pm::help::Span& s : b.spans) CHECK(ValidUtf8(s.text));
    }
    for (const auto& [panel, target] : lib.BrokenLinks()) {
        CHECK(lib.Find(panel) != nullptr);
        CHECK(target != 0 && lib.Find(target) == nullptr);
    }
    return 0;
}
