// The one-step replace where rename() replaces an existing file itself.
#include <cerrno>
#include <cstdio>

#include <unistd.h>

#include "core/file_replace.h"

std::int32_t ReplaceFileWith(const char* target, const char* source, std::string* why) {
    if (std::rename(source, target) == 0) return 0;
    if (why) *why = SystemErrorText(errno);
    return -1;
}

std::int32_t SetOpenFileLength(std::FILE* file, std::int64_t length) {
    if (!file || length < 0) return -1;
    return ftruncate(fileno(file), static_cast<off_t>(length)) == 0 ? 0 : -1;
}
