// Moving the settings between the profile file and the application state.
#pragma once

void GetINIInfo();                        // every key into the state, at start-up
void SaveINIInfo();                       // every setting but the swap directory ("Save ~Now")
void SaveSwapInINI();                     // the swap directory, on every start
void ProfileNotice(const char* message);  // the profile layer's notices, in a message box
