// The program's own resources: the one module it registered (or the
// provider that makes it when first asked), its tables found by id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pmres.h"

namespace pm {

void RegisterResources(const RESOURCEMODULE* module);
// The module is made by the provider when it is first needed.
void RegisterResourceProvider(const RESOURCEMODULE* (*provider)());
const RESOURCEMODULE* ProgramResources();

// Nothing (null) when the module has no entry of the id.
const DLGTEMPLATEDEF* FindDialogTemplate(ULONG id);
const MENUDEF* FindMenu(ULONG id);
const ACCELTABLEDEF* FindAccelTable(ULONG id);
// Of two images with the id, the one of the preferred size.
const IMAGEDEF* FindImage(ULONG id, int preferredSize = 32);
std::optional<std::string> FindString(ULONG id);
// Decodes an image to ARGB, top row first.
bool DecodeImage(const IMAGEDEF& image, std::vector<std::uint32_t>& argb);

}  // namespace pm
