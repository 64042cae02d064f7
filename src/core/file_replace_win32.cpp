// The one-step replace on Windows: MoveFileEx over the existing file.
#include <io.h>
#include <windows.h>

#include "core/file_replace.h"

namespace {

// The system's text of an error code, without its final line break.
std::string WindowsErrorText(DWORD error) {
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, text, sizeof text, nullptr);
    std::string result(text, length);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                               result.back() == ' ' || result.back() == '.'))
        result.pop_back();
    if (result.empty()) result = "error " + std::to_string(error);
    return result;
}

}  // namespace

std::int32_t ReplaceFileWith(const char* target, const char* source, std::string* why) {
    if (MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING)) return 0;
    if (why) *why = WindowsErrorText(GetLastError());
    return -1;
}

std::int32_t SetOpenFileLength(std::FILE* file, std::int64_t length) {
    if (!file || length < 0) return -1;
    return _chsize_s(_fileno(file), length) == 0 ? 0 : -1;
}
