#include <FL/Fl_Window.H>
#include "platform/driver/driver.h"
#include "platform/driver/fltk/toplevel.h"
#include "shell/shell.h"
