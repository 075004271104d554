// The profile functions of the API (profile_api.h): names, buffers and sizes
// checked and translated around the engine (profile.h).
#include "platform/pm/profile_api.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pm/profile.h"

namespace {

// Null and empty names are refused alike, before the engine sees them.
bool ValidName(PCSZ s) { return s && *s; }

// Value bytes as a C text: up to the first NUL.
std::string_view AsText(const std::string& v) { return std::string_view(v).substr(0, v.find('\0')); }

// The stored value; false for a bad name or handle.
bool Query(HINI hini, PCSZ app, PCSZ key, std::optional<std::string>& value) {
    // True with value still empty means the names and handle were good but nothing is stored.
    // Callers must test both: the string query then gives its default, while the size and data
    // queries fail.
    return ValidName(app) && ValidName(key) && pm::profile::Query(hini, app, key, value);
}

BOOL Write(HINI hini, PCSZ app, PCSZ key, std::optional<std::string_view> value) {
    if (!ValidName(app) || !ValidName(key)) return FALSE;
    return pm::profile::Write(hini, app, key, value);
}

}  // namespace

HINI PrfOpenProfile(HAB, PCSZ pszFileName) {
    if (!ValidName(pszFileName)) return NULLHANDLE;
    return pm::profile::Open(pszFileName);
}

BOOL PrfCloseProfile(HINI hini) { return pm::profile::Close(hini); }

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer, ULONG cchBufferMax) {
    if (!pBuffer || cchBufferMax == 0) return 0;
    std::optional<std::string> value;
    if (!Query(hini, pszApp, pszKey, value)) return 0;
    // The default stands in only for a missing value; a stored empty string is returned as it is.
    // A null default counts as empty.
    const std::string_view text = value ? AsText(*value) : std::string_view(pszDefault ? pszDefault : "");
    // The subtraction cannot wrap, as a size of 0 was refused above.
    const std::size_t n = std::min<std::size_t>(text.size(), cchBufferMax - 1);
    auto* out = static_cast<char*>(pBuffer);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    // The count includes the NUL, unlike WinLoadString: "blue" in a buffer of 10 gives 5 and an
    // empty text gives 1, so 0 is left to mean failure.
    return static_cast<ULONG>(n + 1);
}

LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault) {
    std::optional<std::string> value;
    // A bad name, a bad handle and a missing key all give the default, so the caller cannot tell
    // them apart.
    if (!Query(hini, pszApp, pszKey, value) || !value) return sDefault;
    return pm::profile::LeadingNumber(*value);
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
    // Null data is passed on as no value at all, which the engine can tell from the empty string
    // that "" stores.
    if (!pszData) return Write(hini, pszApp, pszKey, std::nullopt);
    return Write(hini, pszApp, pszKey, std::string_view(pszData));
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG cbData) {
    // Tested before the size, so cbData does not matter when there is no data.
    if (!pData) return Write(hini, pszApp, pszKey, std::nullopt);
    if (cbData > PRF_MAX_VALUE) return FALSE;
    // The length is given explicitly, so NUL bytes inside the data are kept; PrfQueryProfileString
    // would show only the part before the first one.
    return Write(hini, pszApp, pszKey, std::string_view(static_cast<const char*>(pData), cbData));
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
    if (!pulReqLen) return FALSE;
    std::optional<std::string> value;
    // On failure *pulReqLen keeps the caller's value.
    if (!Query(hini, pszApp, pszKey, value) || !value) return FALSE;
    *pulReqLen = static_cast<ULONG>(value->size());
    return TRUE;
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLen) {
    if (!pBuffer || !pulBufferLen) return FALSE;
    std::optional<std::string> value;
    if (!Query(hini, pszApp, pszKey, value) || !value) return FALSE;
    // *pulBufferLen is the room on entry and the bytes copied on return; no NUL is added.
    const std::size_t n = std::min<std::size_t>(value->size(), *pulBufferLen);
    std::memcpy(pBuffer, value->data(), n);
    *pulBufferLen = static_cast<ULONG>(n);
    // A cut value is still copied but reported as FALSE: 10 stored bytes into room for 4 copy 4
    // and set the length to 4. The full size comes from PrfQueryProfileSize.
    return n == value->size() ? TRUE : FALSE;
}

BOOL PrfBeginUpdate(HINI hini) { return pm::profile::BeginUpdate(hini); }

BOOL PrfEndUpdate(HINI hini) { return pm::profile::EndUpdate(hini); }

void PrfSetNoticeHandler(void (*handler)(const char* messageCp437)) { pm::profile::SetNoticeHandler(handler); }
