// The names Windows keeps for devices: a file or folder of such a name, in any folder, opens the
// device instead (a port can block a read).  No file name a document, a map or a compile's
// argument gives is opened before this check: the map compilers use it too, so it stands alone.
#pragma once

// Whether Windows keeps the file or folder name for a device whatever folder holds it: CON,
// PRN, AUX, NUL, CLOCK$, COM1 to COM9, LPT1 to LPT9, COM and LPT with a superscript 1, 2 or 3
// (one Windows-1252 byte or UTF-8), CONIN$ and CONOUT$, in any letter case,
// with or without an extension or a colon after it ("COM1:"), and with the trailing spaces and
// dots that Windows drops.
bool IsReservedDeviceName(const char* name);

// Whether any file or folder name of `path` (between '\\' and '/' separators) is one that
// Windows keeps for a device (IsReservedDeviceName): opening the path would open the device.
bool PathNamesReservedDevice(const char* path);
