// The profile file's reader and writer: any bytes parse or are refused
// without harm; whatever parses writes back to a file that reads the same;
// any value written reads back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/pm/profile_store.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vandrel::profile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // As a value and as a name: encoded, then decoded, the same bytes.
    if (size <= kMaxValue) {
        CHECK(decode(encodeValue(bytes), Format::Current) == bytes);
        CHECK(decode(encodeName(bytes), Format::Current) == bytes);
        const std::string encoded = encodeValue(bytes);
        CHECK(encoded.find('\n') == std::string::npos && encoded.find('\r') == std::string::npos);
    }

    // As a file: parse, change it, write it, parse again.
    std::string why;
    auto doc = Document::parse(bytes, &why);
    if (!doc) {
        CHECK(!why.empty());
        return 0;
    }
    const std::string value(bytes.substr(0, 300));
    doc->set("Vandrel", "Fuzz", value);
    doc->set(value.empty() ? "App" : value, "Key", "v");
    const std::string text = doc->serialize();
    auto again = Document::parse(text, &why);
    CHECK(again.has_value());
    CHECK(again->format() == Format::Current);
    const std::string* got = again->find("Vandrel", "Fuzz");
    CHECK(got && *got == value);
    got = again->find(value.empty() ? "App" : value, "Key");
    CHECK(got && *got == "v");
    // Written once more without a change, the text stays as it is.
    CHECK(again->serialize() == text);
    return 0;
}
