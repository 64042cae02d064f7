#include "app/document_frame.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::int32_t ParseNumberSuffix(char* text) {
    char* hyphen = std::strrchr(text, '-');
    if (!hyphen) return 0;
    for (const char* c = hyphen + 1; *c; ++c)
        if (*c < '0' || *c > '9') return 0;
    // Decimal, so that "-08" continues at 8; a number past 32 bits gives 0.
    errno = 0;
    const long long number = hyphen[1] ? std::strtoll(hyphen + 1, nullptr, 10) : 0;
    *hyphen = '\0';
    return errno == 0 && number <= INT32_MAX ? static_cast<std::int32_t>(number) : 0;
}
