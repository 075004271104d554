// The program's images (planet frames, star backgrounds, pointers, icons),
// drawn at build time by tools/artgen and compiled in.
#pragma once

#include "platform/pmres.h"

extern const IMAGEDEF VandrelImages[];
extern const ULONG VandrelImageCount;
