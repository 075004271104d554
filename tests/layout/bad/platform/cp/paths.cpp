#include "platform/pm/core.h"
#include "platform/cp.h"
