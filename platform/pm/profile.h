// The profile's engine: a handle table over profile files on disk (the
// behaviour its API promises is described in profile_api.h).  Names are
// never empty here; the API checks them.  All calls are thread-safe; the
// notice handler is called with no lock of the profile's held.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/pmtypes.h"

namespace pm::profile {

// Opens (and creates, when missing) the file; 0 when it cannot be used.
HINI Open(const std::string& fileName);
bool Close(HINI hini);
// The stored bytes of app/key, or nothing when the key is absent; false for
// a handle that names no open profile.
bool Query(HINI hini, const std::string& app, const std::string& key, std::optional<std::string>& value);
// Stores the bytes (nothing: deletes the key), at once or with the open update.
bool Write(HINI hini, const std::string& app, const std::string& key, std::optional<std::string_view> value);
bool BeginUpdate(HINI hini);
bool EndUpdate(HINI hini);
void SetNoticeHandler(void (*handler)(const char* messageCp437));

// The decimal number at the start of a value: leading blanks and a sign
// allowed, clamped to the LONG range, 0 when there is none.
LONG LeadingNumber(std::string_view v);

}  // namespace pm::profile
