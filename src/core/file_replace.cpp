// The temporary path beside an output file, the system's error texts and the tests' write and
// flush faults.
#include "core/file_replace.h"

#include <cerrno>
#include <cstring>

namespace {

struct WriteFault {
    std::string ending;
    std::int32_t bytesAllowed = 0;
    std::int32_t filesSpared = 0;
};
WriteFault gWriteFault;
std::string gFlushFault;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithNoCase(const std::string& text, const std::string& ending) {
    if (ending.size() > text.size()) return false;
    const std::size_t start = text.size() - ending.size();
    for (std::size_t k = 0; k < ending.size(); ++k)
        if (Lower(text[start + k]) != Lower(ending[k])) return false;
    return true;
}

}  // namespace

std::string TemporaryPathFor(const char* path) {
    return std::string(path ? path : "") + ".tmp";
}

std::string SystemErrorText(int error) {
    return std::strerror(error);
}

void SetWriteFault(const char* ending, std::int32_t bytesAllowed, std::int32_t filesSpared) {
    gWriteFault.ending = ending ? ending : "";
    gWriteFault.bytesAllowed = bytesAllowed < 0 ? 0 : bytesAllowed;
    gWriteFault.filesSpared = filesSpared;
}

std::int32_t WriteFaultLimitFor(const char* path) {
    if (gWriteFault.ending.empty() || !path || !EndsWithNoCase(path, gWriteFault.ending)) return -1;
    if (gWriteFault.filesSpared > 0) {
        --gWriteFault.filesSpared;
        return -1;
    }
    return gWriteFault.bytesAllowed;
}

int WriteFaultError() {
    return ENOSPC;
}

void SetFlushFault(const char* ending) {
    gFlushFault = ending ? ending : "";
}

bool FlushFaultStrikes(const char* path) {
    return !gFlushFault.empty() && path && EndsWithNoCase(path, gFlushFault);
}
