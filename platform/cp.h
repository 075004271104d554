// Operating-system services for the program: threads, system figures, files,
// directories and drives by letter, the clock, the country's conventions and
// the speaker, implemented on Linux in platform/cp/.
//
// Paths use the program's form: an optional drive letter ("C:"), components
// separated by '\' or '/', matched case-insensitively against the host.  Texts
// are code page 437; host file names are UTF-8 (characters code page 437 lacks
// read as '?').  Every call is safe from any thread.
#pragma once

#include "platform/pmtypes.h"

// ---------------------------------------------------------------------------
// Result codes
// ---------------------------------------------------------------------------
#define NO_ERROR 0u
#define ERROR_INVALID_FUNCTION 1u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_INVALID_DRIVE 15u
#define ERROR_NOT_READY 21u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_BUFFER_OVERFLOW 111u
#define ERROR_INVALID_LEVEL 124u
#define ERROR_FILENAME_EXCED_RANGE 206u
#define ERROR_MAX_THRDS_REACHED 164u
#define ERROR_INVALID_FREQUENCY 395u
#define ERROR_NLS_NO_CTRY_CODE 397u
#define ERROR_NLS_TABLE_TRUNCATED 399u

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------
typedef void (*PFNTHREAD)(ULONG);

// DosCreateThread flags.  Threads always start at once; CREATE_SUSPENDED is
// refused.  The stack is committed as used whatever the flag says.
#define CREATE_READY 0u
#define CREATE_SUSPENDED 1u
#define STACK_SPARSE 0u
#define STACK_COMMITTED 2u

// The smallest stack a thread gets, whatever the caller asks for: the sizes
// the program passes (8 KiB) are far below what C++ code on Linux needs.
#define CP_MIN_THREAD_STACK (256u * 1024u)

// DosExit actions.
#define EXIT_THREAD 0u
#define EXIT_PROCESS 1u

// Starts pfn(param) on a new thread at once and returns its id in *ptid.
APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack);
// EXIT_THREAD ends the calling thread; EXIT_PROCESS ends the process with
// the exit code `result`.
void DosExit(ULONG action, ULONG result);

// Event semaphores: a thread waits until another posts.  Posts before the
// wait are not lost; a reset takes the count back to zero.
typedef ULONG HEV;
typedef HEV* PHEV;
#define SEM_INDEFINITE_WAIT 0xFFFFFFFFu
#define SEM_IMMEDIATE_RETURN 0u
#define DC_SEM_SHARED 1u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_TIMEOUT 640u
#define ERROR_ALREADY_POSTED 299u
#define ERROR_ALREADY_RESET 300u

// Only private (unnamed) semaphores; fState TRUE creates it posted.
APIRET DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL fState);
APIRET DosCloseEventSem(HEV hev);
// Any thread; ERROR_ALREADY_POSTED when it was posted already (counted all the same).
APIRET DosPostEventSem(HEV hev);
// Waits until the semaphore is posted, at most ulTimeout ms.
APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout);
// Back to not posted; *pulPostCt gets the posts since the last reset.
APIRET DosResetEventSem(HEV hev, PULONG pulPostCt);

// ---------------------------------------------------------------------------
// System figures: 64-bit values, one per index from iStart to iLast.
// ---------------------------------------------------------------------------
#define QSV_MAX_PATH_LENGTH 1u
#define QSV_MAX_TEXT_SESSIONS 2u
#define QSV_MAX_PM_SESSIONS 3u
#define QSV_MAX_VDM_SESSIONS 4u
#define QSV_BOOT_DRIVE 5u
#define QSV_DYN_PRI_VARIATION 6u
#define QSV_MAX_WAIT 7u
#define QSV_MIN_SLICE 8u
#define QSV_MAX_SLICE 9u
#define QSV_PAGE_SIZE 10u
#define QSV_VERSION_MAJOR 11u
#define QSV_VERSION_MINOR 12u
#define QSV_VERSION_REVISION 13u
#define QSV_MS_COUNT 14u        // milliseconds since boot
#define QSV_TIME_LOW 15u        // seconds since 1970-01-01 UTC, low 32 bits
#define QSV_TIME_HIGH 16u       // and high 32 bits
#define QSV_TOTPHYSMEM 17u      // bytes of physical memory
#define QSV_TOTRESMEM 18u       // bytes of memory in use
#define QSV_TOTAVAILMEM 19u     // bytes available to all processes (memory and swap)
#define QSV_MAXPRMEM 20u        // bytes of private memory this process can allocate
#define QSV_MAXSHMEM 21u        // bytes of shared memory this process can allocate
#define QSV_TIMER_INTERVAL 22u  // tenths of a millisecond per scheduler tick
#define QSV_MAX_COMP_LENGTH 23u
#define QSV_FOREGROUND_FS_SESSION 24u
#define QSV_FOREGROUND_PROCESS 25u
#define QSV_NUMPROCESSORS 26u
#define QSV_MAX QSV_NUMPROCESSORS

// Fills pBuf[0 .. iLast-iStart].  cbBuf is the buffer's size in bytes; a
// buffer too small for the range gets ERROR_BUFFER_OVERFLOW and nothing.
// A memory figure that cannot be read (its /proc field missing or garbled)
// is QSV_UNAVAILABLE, never a made-up 0.
#define QSV_UNAVAILABLE 0xFFFFFFFFFFFFFFFFull
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, ULONGLONG* pBuf, ULONG cbBuf);

// ---------------------------------------------------------------------------
// Files and directories
// ---------------------------------------------------------------------------
// Dates and times of files, packed as the classic records are.
struct FDATE {
    USHORT day : 5;    // 1..31
    USHORT month : 4;  // 1..12
    USHORT year : 7;   // years since 1980
};
struct FTIME {
    USHORT twosecs : 5;  // seconds / 2
    USHORT minutes : 6;
    USHORT hours : 5;
};

// File attributes.
#define FILE_NORMAL 0x0000u
#define FILE_READONLY 0x0001u
#define FILE_HIDDEN 0x0002u
#define FILE_SYSTEM 0x0004u
#define FILE_DIRECTORY 0x0010u
#define FILE_ARCHIVED 0x0020u

struct FILESTATUS {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONGLONG cbFile;       // size in bytes
    ULONGLONG cbFileAlloc;  // bytes allocated on the disk
    ULONG attrFile;         // FILE_* bits
};
typedef FILESTATUS* PFILESTATUS;

// DosQueryPathInfo levels.
#define FIL_STANDARD 1u

// DosSearchPath flags.
#define SEARCH_PATH 0u
#define SEARCH_CUR_DIRECTORY 1u  // look in the current directory first
#define SEARCH_ENVIRONMENT 2u    // pathOrList names an environment variable
#define SEARCH_IGNORENETERRS 4u

// cbFile, dates and attributes of a file or directory.  cbBuf must hold a
// whole FILESTATUS.
APIRET DosQueryPathInfo(PCSZ path, ULONG level, PVOID buf, ULONG cbBuf);
// *pdisknum: current drive, 1 = A:.  *plogical: bit 0 for A:, bit 1 for B:,
// ... one bit for each drive that exists.
APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
// The current directory of drive `disknum` (0 = current drive, 1 = A:) with
// neither drive letter nor leading backslash ("OS2\SYSTEM"; "" at the root).
// *pcbBuf is the buffer's size on entry and the text's size with its
// terminator on return; a buffer too small gets ERROR_BUFFER_OVERFLOW and
// nothing written.  Passing that text back to DosSetCurrentDir on the same
// drive puts the directory back, even though it reads as a relative path.
APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf);
// Sets the current directory of the path's drive (the current drive when it
// has none); fails for a directory that does not exist.
APIRET DosSetCurrentDir(PCSZ dir);
// Makes drive `disknum` (1 = A:) the current drive.
APIRET DosSetDefaultDisk(ULONG disknum);
// Finds `filename` in the current directory (with SEARCH_CUR_DIRECTORY), then
// in each directory of the ';'-separated list, and writes its full path
// ("C:\OS2\SYSTEM\SWAPPER.DAT") to pBuf.
APIRET DosSearchPath(ULONG flag, PCSZ pathOrList, PCSZ filename, PBYTE pBuf, ULONG cbBuf);

// The desktop's per-user settings folder, ${XDG_CONFIG_HOME:-~/.config}/<pszName>,
// made the current directory; folders missing on the way are created,
// readable by the user alone (0700).  Call it before any other path call.
// pBuf gets the folder's host path (UTF-8), or on failure one line saying
// why, naming the folder.
APIRET CpEnterConfigHome(PCSZ pszName, PSZ pBuf, ULONG cbBuf);

// ---------------------------------------------------------------------------
// Drives
// ---------------------------------------------------------------------------
#define FSIL_ALLOC 1u

struct FSALLOCATE {
    ULONG idFileSystem;
    ULONGLONG cSectorUnit;  // sectors per allocation unit
    ULONGLONG cUnit;        // allocation units in all
    ULONGLONG cUnitAvail;   // allocation units the user can still write
    USHORT cbSector;        // bytes per sector
};
typedef FSALLOCATE* PFSALLOCATE;

// disknum 0 = current drive, 3 = C:.  A drive with no filesystem gets
// ERROR_INVALID_DRIVE, one that does not answer within about a second
// ERROR_NOT_READY; either way *pBuf is left as it was.
APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf);

// ---------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------
struct DATETIME {
    UCHAR hours;  // 0..23, local time
    UCHAR minutes;
    UCHAR seconds;
    UCHAR hundredths;
    UCHAR day;       // 1..31
    UCHAR month;     // 1..12
    USHORT year;     // e.g. 2024
    SHORT timezone;  // minutes west of UTC (UTC+1 gives -60)
    UCHAR weekday;   // 0 = Sunday
};
typedef DATETIME* PDATETIME;

APIRET DosGetDateTime(DATETIME* pdt);

// ---------------------------------------------------------------------------
// Country conventions
// ---------------------------------------------------------------------------
struct COUNTRYCODE {
    ULONG country;   // 0 = the user's current settings
    ULONG codepage;  // 0 = the current code page (437)
};
typedef COUNTRYCODE* PCOUNTRYCODE;

// fsDateFmt values.
#define DATEFMT_MM_DD_YY 0u
#define DATEFMT_DD_MM_YY 1u
#define DATEFMT_YY_MM_DD 2u

// fsTimeFmt bit 0.
#define TIMEFMT_12_HOUR 0u
#define TIMEFMT_24_HOUR 1u

struct COUNTRYINFO {
    ULONG country;  // international dialling code of the country
    ULONG codepage;
    ULONG fsDateFmt;  // DATEFMT_*
    CHAR szCurrency[5];
    CHAR szThousandsSeparator[2];
    CHAR szDecimal[2];
    CHAR szDateSeparator[2];
    CHAR szTimeSeparator[2];
    UCHAR fsCurrencyFmt;  // bit 0: symbol follows the value; bit 1: space between
    UCHAR cDecimalPlace;  // decimals of a currency amount
    UCHAR fsTimeFmt;      // bit 0: 24-hour clock
    USHORT abReserved1[2];
    CHAR szDataSeparator[2];
    USHORT abReserved2[5];
};
typedef COUNTRYINFO* PCOUNTRYINFO;

// Copies at most cb bytes of the conventions of the current locale
// (country and code page 0) into *pci; *pcbActual is the number copied.
APIRET DosQueryCtryInfo(ULONG cb, COUNTRYCODE* pcc, COUNTRYINFO* pci, PULONG pcbActual);

// ---------------------------------------------------------------------------
// Speaker
// ---------------------------------------------------------------------------
// Plays `freq` Hz (37..32767) for `dur` ms and returns once it has been
// played; without a sound device it still takes `dur` ms.
APIRET DosBeep(ULONG freq, ULONG dur);

// ---------------------------------------------------------------------------
// For tests: point the layer at fixture files instead of the machine's own.
// ---------------------------------------------------------------------------
// Directory read instead of "/proc": its "meminfo" and "self/mountinfo".
// nullptr puts back "/proc".  Drops the cached drive map.
void CpSetProcRoot(const char* dir);
// Directory whose free space is the shared memory still available
// (default "/dev/shm"); nullptr puts back the default.
void CpSetShmDir(const char* dir);
// Host directory that drive `disknum` (1 = A:) maps to, written to buf with
// its terminator; ERROR_INVALID_DRIVE when the drive has no filesystem.
APIRET CpQueryDriveRoot(ULONG disknum, char* buf, ULONG cbBuf);
// Replaces statvfs for the drive queries (to stand in for a filesystem that
// does not answer); nullptr puts back statvfs.
struct statvfs;
typedef int (*PFNCPSTATVFS)(const char* path, struct statvfs* out);
void CpSetStatvfsHook(PFNCPSTATVFS fn);
// Forgets every drive's current directory and takes the current drive and
// directory afresh from the host's working directory.
void CpResetCurrentDirs();
