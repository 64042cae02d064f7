// The copy of a compiled map into the game's maps folder (QuakePath\ID1\MAPS), where the game
// finds it by its name.
#pragma once

#include <cstdint>
#include <string>

// Copies the map's .bsp into the maps folder, replacing an older copy only once the new one is
// whole there (under a temporary name beside it, see core/file_replace.h), so that a failed copy
// leaves the older one as it was and no file cut short; `name` receives the map's base name.  The
// name must be a plain file name (not "." or "..", no ':' or control character, no device name
// such as "CON", "CON " or "CONOUT$"), and the destination must lie directly in the maps folder.
// 0 (`why` then names the copy); -1 when refused or the copy failed (`why` then says so);
// kMapNotCopied when there is no game folder (already shown), and kMapCopyCancelled when the
// question for it was cancelled.
inline constexpr std::int32_t kMapNotCopied = -2;
inline constexpr std::int32_t kMapCopyCancelled = -3;
std::int32_t CopyBspToQuakeMaps(const std::string& mapPath, std::string* name, std::string* why);
