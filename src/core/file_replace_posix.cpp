// The one-step replace where rename() replaces an existing file itself.
#include <cerrno>
#include <cstdio>

#include "core/file_replace.h"

std::int32_t ReplaceFileWith(const char* target, const char* source, std::string* why) {
    if (std::rename(source, target) == 0) return 0;
    if (why) *why = SystemErrorText(errno);
    return -1;
}
