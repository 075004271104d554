// The profile: a private settings file of applications -> keys -> values.
//
// Values are byte strings.  A string written with PrfWriteProfileString is
// stored without its NUL; data written with PrfWriteProfileData is stored as
// exactly the bytes given.  Application and key names are compared byte for
// byte (case-sensitive) and must not be empty.
//
// The file is plain text that a person can read and edit (see profile_store.h
// for the format).  Every write locks the file, re-reads it, applies its
// change (or all the changes of an update) and replaces the file atomically,
// so two processes never lose each other's keys and a crash leaves either the
// old or the new file.  The lock is waited for at most 2 seconds.
//
// A write that cannot be made (a read-only file or folder, a full disk,
// something in the way of "<file>.lock" or "<file>.tmp", the lock held by
// another copy) fails, leaves the file as it was, and the notice handler is
// told once, with the file and the reason.  A write of the value the file
// holds already succeeds without touching the file.
//
// HINI handles come from a table of our own; NULLHANDLE, a closed or an
// unknown handle makes every call fail without effect.  All calls are
// thread-safe.
#pragma once

#include "platform/pmtypes.h"

// Opens (and creates, when missing) the profile file.  A name without a
// directory means the current directory at the time of the call.  Returns
// NULLHANDLE when the file cannot be read or is not a regular file.  A missing
// file in a folder that may not be written to opens empty (its writes fail).
// Lines that cannot be read are kept, and the notice handler is told of them;
// a file that is no settings file at all (binary) is renamed aside, the
// notice handler is told, and the profile starts empty.
HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);

// Releases the handle.  FALSE for a null, closed or unknown handle.
BOOL PrfCloseProfile(HINI hini);

// Copies the value (up to its first NUL) or, when the key is absent, the
// default (null means "") into pBuffer, cut to cchBufferMax - 1 bytes and
// NUL-terminated.  Returns the bytes written including the NUL; 0 (buffer
// untouched) for a bad handle, a null name, a null buffer or a size of 0.
ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer, ULONG cchBufferMax);

// The decimal number at the start of the value (leading blanks and a sign
// allowed, clamped to the LONG range); 0 when the value does not start with a
// number; sDefault when the key is absent or the handle is bad.
LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault);

// Stores pszData without its NUL; a null pszData deletes the key.
BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);

// Stores exactly cbData bytes (at most PRF_MAX_VALUE); a null pData deletes
// the key.
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG cbData);

// Sets *pulReqLen to the size of the stored value.  FALSE when absent.
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);

// Copies the stored value into pBuffer, at most *pulBufferLen bytes, and sets
// *pulBufferLen to the bytes copied.  TRUE only when the whole value fitted;
// FALSE when it was cut or is absent.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLen);

// An update groups the writes through hini that follow, up to the matching
// PrfEndUpdate, into one change of the file: whoever reads the file (another
// handle or process, or this one) sees either none or all of them.  Until
// then the writes succeed and are only held (reads do not see them yet).
// Updates nest; the outermost end writes.  FALSE for a bad handle.
BOOL PrfBeginUpdate(HINI hini);

// Ends an update; the outermost writes all its changes in one locked
// read-modify-write.  TRUE when the file holds them all; FALSE (and one
// notice) when they could not be written, or for a bad handle or no update.
BOOL PrfEndUpdate(HINI hini);

// Who tells the user that a profile file had lines that could not be read,
// was kept aside under a new name, or could not be written.  The handler gets
// one CP437 message naming the file and saying why; it is called outside the
// profile's lock, so it may show a modal message box.
// Without a handler (or with null) the message goes to stderr.
void PrfSetNoticeHandler(void (*handler)(const char* messageCp437));

// The largest value PrfWriteProfileData accepts, in bytes.
#define PRF_MAX_VALUE 65536u
