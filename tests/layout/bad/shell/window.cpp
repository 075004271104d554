// A program file that breaks the rules on purpose (and keeps some).
#include <FL/Fl.H>
#include <unistd.h>
#include <vector>
#include "platform/pm.h"
#include "platform/pm/core.h"
#include "resources/vndrl_11.h"
#include "shell/shell.h"
