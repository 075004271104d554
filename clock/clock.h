// The clock: the time and date line.
#pragma once

#include "platform/pm.h"

// time_line.cpp
void TimeDateUpdate(HWND hwnd, HPS hps);
