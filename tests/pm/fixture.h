// A connection to the headless window layer for each test, with a small
// resource module: a menu, an accelerator table, a dialog with every control
// kind, strings and a few images.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/driver/headless/headless.h"
#include "platform/pm.h"

namespace fixture {

// Resource ids of the test module.
enum : ULONG {
    kFrameId = 100,   // menu, accelerators and icon
    kDialogId = 200,  // every control kind
    kBitmapId = 300,  // a 2 x 2 bitmap: red, green / blue, white (top row first)
    kPointerId = 400,
    kStringId = 500,
};
// Menu ids.
enum : USHORT {
    kMenuFile = 10,
    kMenuOpen = 11,
    kMenuMore = 12,
    kMenuDeep = 13,
    kMenuMarked = 14,
    kMenuExit = 15,
    kMenuBarItem = 16,
};
// Dialog control ids.
enum : ULONG {
    kText = 201,
    kGroup = 202,
    kBitmap = 203,
    kIcon = 204,
    kFrameRect = 205,
    kFillRect = 206,
    kRadioA = 210,
    kRadioB = 211,
    kRadioC = 212,
    kRadioX = 213,
    kRadioY = 214,
    kCheck = 220,
    kEntry = 230,
    kCombo = 240,
    kOk = 1,
    kCancel = 2,
};

const RESOURCEMODULE& Module();

// One recorded message.
struct Seen {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
};

class Pm : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A standard frame with the test class as client; not yet sized or shown.
    HWND MakeFrame(ULONG flags = 0xCA17, HWND* client = nullptr);
    // Pumps posted messages until the queue is empty (no clock movement).
    void Drain();

    HAB hab = 0;
    HMQ hmq = 0;
};

// Messages the test client saw, and a way to answer some of them.
std::vector<Seen>& Log();
std::vector<ULONG> MessagesTo(HWND hwnd);
extern MRESULT (*g_clientHook)(HWND, ULONG, MPARAM, MPARAM, bool& handled);
MRESULT TestClientProc(HWND, ULONG, MPARAM, MPARAM);

}  // namespace fixture
