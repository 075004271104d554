// The generated images (planet frames, star backgrounds, pointers, icons)
// join the program's resources.
#include "resources/images.h"
#include "resources/registry.h"

namespace {

const bool registered = vres::AddImages(VandrelImages, VandrelImageCount);

}  // namespace
