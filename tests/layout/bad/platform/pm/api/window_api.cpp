#include "platform/pm/window.h"
#include "platform/pm/core.h"
