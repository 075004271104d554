// Basic types shared by the window layer (pm.h) and the system services (cp.h).
//
// The program is written against a classic 32-bit desktop API: fixed-width
// integers, 32-bit handles, and two pointer-sized message parameters.  Sizes of
// memory and disks are 64-bit (ULONGLONG) because today's machines overflow 32.
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::uint32_t ULONG;
typedef std::int32_t LONG;
typedef std::uint16_t USHORT;
typedef std::int16_t SHORT;
typedef std::uint8_t UCHAR;
typedef std::uint8_t BYTE;
typedef std::uint64_t ULONGLONG;
typedef std::int64_t LONGLONG;
typedef char CHAR;
typedef std::int32_t BOOL;
typedef ULONG APIRET;

typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef USHORT* PUSHORT;
typedef SHORT* PSHORT;
typedef UCHAR* PUCHAR;
typedef BYTE* PBYTE;
typedef BOOL* PBOOL;
typedef void* PVOID;
typedef char* PSZ;
typedef const char* PCSZ;
typedef char* PCH;
typedef char* PCHAR;
typedef const char* PCCH;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULLHANDLE
#define NULLHANDLE 0u
#endif

// Handles are small integers checked against a table, never raw pointers.
typedef ULONG LHANDLE;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HPS;
typedef LHANDLE HBITMAP;
typedef LHANDLE HPOINTER;
typedef LHANDLE HINI;
typedef LHANDLE HMODULE;
typedef LHANDLE HRGN;
typedef LHANDLE HSWITCH;
typedef LHANDLE HPROGRAM;
typedef ULONG TID;
typedef ULONG PID;
typedef HWND* PHWND;
typedef TID* PTID;

// Message parameters and results carry either two 16-bit halves, one 32-bit
// value, or a pointer.
typedef std::uintptr_t MPARAM;
typedef std::uintptr_t MRESULT;

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(std::uintptr_t)(p))
#define MPFROMHWND(h) ((MPARAM)(ULONG)(h))
#define MPFROMCHAR(c) ((MPARAM)(USHORT)(UCHAR)(c))
#define MPFROMSHORT(s) ((MPARAM)(USHORT)(s))
#define MPFROM2SHORT(lo, hi) ((MPARAM)(((ULONG)(USHORT)(lo)) | (((ULONG)(USHORT)(hi)) << 16)))
#define MPFROMLONG(l) ((MPARAM)(ULONG)(l))

#define PVOIDFROMMP(mp) ((void*)(mp))
#define HWNDFROMMP(mp) ((HWND)(ULONG)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)((ULONG)(mp)))
#define SHORT1FROMMP(mp) ((USHORT)((ULONG)(mp)))
#define SHORT2FROMMP(mp) ((USHORT)(((ULONG)(mp)) >> 16))
#define LONGFROMMP(mp) ((ULONG)(mp))

#define MRFROMP(p) ((MRESULT)(std::uintptr_t)(p))
#define MRFROMSHORT(s) ((MRESULT)(USHORT)(s))
#define MRFROM2SHORT(lo, hi) ((MRESULT)(((ULONG)(USHORT)(lo)) | (((ULONG)(USHORT)(hi)) << 16)))
#define MRFROMLONG(l) ((MRESULT)(ULONG)(l))
#define LONGFROMMR(mr) ((ULONG)(mr))
#define SHORT1FROMMR(mr) ((USHORT)((ULONG)(mr)))
#define SHORT2FROMMR(mr) ((USHORT)(((ULONG)(mr)) >> 16))
#define PVOIDFROMMR(mr) ((void*)(mr))
