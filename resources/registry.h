// The program's resource tables register themselves here; the window layer
// asks for the assembled module when it first needs a resource.
//
// Each resource file adds its tables with a static registrar:
//     static const bool registered = vres::Add(kMyDialog);
#pragma once

#include "platform/pmres.h"

namespace vres {

bool Add(const MENUDEF& menu);
bool Add(const ACCELTABLEDEF& table);
bool Add(const DLGTEMPLATEDEF& dialog);
bool Add(const HELPTABLEDEF& table);
bool Add(const HELPSUBTABLEDEF& subtable);
bool AddStrings(const STRINGDEF* strings, ULONG count);
bool AddImages(const IMAGEDEF* images, ULONG count);

// The module with everything registered so far.
const RESOURCEMODULE* Module();

}  // namespace vres
