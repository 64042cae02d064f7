/*
 * Builds the help file's path from the program's path by text alone, without looking at the disk.
 */
#include "app/help.h"

bool HelpFilePath(const std::string& modulePath, std::string* out) {
    static constexpr char kHelpFileName[] = "KR.HLP";
    const std::size_t slash = modulePath.rfind('\\');
    const std::size_t keep = slash == std::string::npos ? 0 : slash + 1;
    // sizeof counts the terminator, so a folder part of up to 249 characters fits: 249 + 7 = 256.
    if (keep + sizeof kHelpFileName > kHelpPathSize) return false;
    *out = modulePath.substr(0, keep) + kHelpFileName;
    return true;
}
