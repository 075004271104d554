// The two start-up repair dialogs: the last drive to watch (IDD_MAX_DRIVE) and
// the directory of the swap file (IDD_SWAP_PATH).  Bad input gets a box and
// the dialog stays open with the text as typed.
#include "resources/vndrl_11.h"
#include "state/state.h"
#include "stats/stats.h"

namespace {

// The entry fields are read to at most 39 characters.
constexpr LONG kReadLimit = 40;

void Refuse(HWND hwndDlg, PCSZ text) {
    WinMessageBox(HWND_DESKTOP, hwndDlg, text, szAppName, 256, MB_OK | MB_INFORMATION | MB_SYSTEMMODAL);
}

}  // namespace

MRESULT DriveSetDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            WinSetDlgItemText(hwndDlg, IDC_DRIVE_ENTRY, OrigDriveLetter);
            WinSendDlgItemMsg(hwndDlg, IDC_DRIVE_ENTRY, EM_SETTEXTLIMIT, MPFROMSHORT(1), 0);
            return 0;

        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) != DID_OK) break;
            {
                CHAR NewMaxDriveLetter[256] = "";
                WinQueryDlgItemText(hwndDlg, IDC_DRIVE_ENTRY, kReadLimit, NewMaxDriveLetter);
                const char c = NewMaxDriveLetter[0];
                if (c >= 'C' && c <= 'L') {
                    HighDriveLetter = SHORT(c - 64);
                    WinDismissDlg(hwndDlg, 1);
                } else if (c >= 'c' && c <= 'l') {
                    HighDriveLetter = SHORT(c - 96);
                    WinDismissDlg(hwndDlg, 1);
                } else {
                    Refuse(hwndDlg, "Invalid Drive Letter!");
                }
            }
            return 0;

        default: break;
    }
    return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}

MRESULT SwapSetDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            WinSetDlgItemText(hwndDlg, IDC_SWAP_ENTRY, OrigSwapFilePath);
            WinSendDlgItemMsg(hwndDlg, IDC_SWAP_ENTRY, EM_SETTEXTLIMIT, MPFROMSHORT(256), 0);
            return 0;

        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) != DID_OK) break;
            {
                CHAR NewSwapFilePath[256] = "";
                ULONG DriveNumber = 0, DriveMap = 0;
                CHAR DirPath[256] = "";
                ULONG DirPathLen = sizeof DirPath;
                CHAR ResultBuffer[128] = "";
                APIRET File_rc;

                WinQueryDlgItemText(hwndDlg, IDC_SWAP_ENTRY, kReadLimit, NewSwapFilePath);
                // SWAPFILE must still take "\SWAPPER.DAT" after the directory.
                if (!SwapDirectoryFits(NewSwapFilePath)) {
                    Refuse(hwndDlg, "That directory is too long!  Vandrel can only take 16 characters.");
                    return 0;
                }

                DosQueryCurrentDisk(&DriveNumber, &DriveMap);
                DosQueryCurrentDir(DriveNumber, reinterpret_cast<PBYTE>(DirPath), &DirPathLen);
                File_rc = DosSetCurrentDir(NewSwapFilePath);
                if (File_rc != NO_ERROR) {
                    Refuse(hwndDlg, "Invalid Directory!");
                    return 0;
                }
                File_rc = DosSearchPath(SEARCH_CUR_DIRECTORY, NewSwapFilePath, "SWAPPER.DAT",
                                        reinterpret_cast<PBYTE>(ResultBuffer), sizeof ResultBuffer);
                // Found; only its full name was too long for the buffer, which nobody reads.
                if (File_rc == ERROR_BUFFER_OVERFLOW) File_rc = NO_ERROR;
                // Back where we were whatever the search found, so that the next
                // attempt reads a relative directory from the same place.
                DosSetDefaultDisk(DriveNumber);
                DosSetCurrentDir(DirPath);
                if (File_rc != NO_ERROR) {
                    Refuse(hwndDlg, "Swap file is not located in that directory!");
                    return 0;
                }
                CopyField(SWAPFILE, sizeof SWAPFILE, NewSwapFilePath);
                WinDismissDlg(hwndDlg, 1);
            }
            return 0;

        default: break;
    }
    return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}
