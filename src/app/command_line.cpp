/*
 * Turns a raw command line into one call on the host: OpenFile with a path, or OpenUntitled when
 * no name can be used. The whole line is tried as a path first and is split at blanks only when it
 * does not open. Either way a candidate passes the length check and takes the file system's
 * spelling before it is opened. A separate step makes the file object for a path.
 */
#include "app/command_line.h"

#include <cctype>
#include <new>

#include "app/document_tags.h"
#include "core/file.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

// The path to open for `name`, or false when it is too long before or after expansion.
bool PathToOpen(std::string_view name, K_CommandLineHost& host, std::string* path) {
    if (name.size() > kMaxCommandLinePath) return false;
    path->assign(name);
    return ExpandFileName(path, host);
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text) {
    std::vector<std::string> names;
    std::size_t at = SkipBlanks(text, 0);
    while (at < text.size()) {
        const bool quoted = text[at] == '"';
        if (quoted) ++at;
        std::size_t end = at;
        while (end < text.size() && (quoted ? text[end] != '"' : !IsBlank(text[end])))
            ++end;
        names.emplace_back(text.substr(at, end - at));
        // Steps over the closing quote or the blank that ended the name. Another name may follow a
        // quote at once: "a b"c gives a b and c, and "" gives an empty name.
        at = end < text.size() ? SkipBlanks(text, end + 1) : end;
    }
    return names;
}

bool ExpandFileName(std::string* path, K_CommandLineHost& host) {
    const std::string found = host.FoundFileName(*path);
    if (found.empty()) return path->size() <= kMaxCommandLinePath;
    // Windows takes '/' as it takes '\\', and "C:name" names a file in drive C's folder.
    const std::size_t separator = path->find_last_of("\\/:");
    const std::size_t keep = separator == std::string::npos ? 0 : separator + 1;
    // Tested before the replacement, so a failure leaves the path as it was. In C:a.txt the colon
    // is at 1, so keep is 2 and the found name goes in after it.
    if (keep + found.size() > kMaxCommandLinePath) return false;
    path->replace(keep, std::string::npos, found);
    return true;
}

bool IsProgramName(std::string_view name) {
    if (name.size() <= 3) return false;
    const std::string_view tail = name.substr(name.size() - 3);
    static constexpr char kProgram[] = "exe";
    for (std::size_t i = 0; i < 3; ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kProgram[i]) return false;
    return true;
}

void OpenCommandLineFiles(std::string_view line, K_CommandLineHost& host) {
    std::string path;
    if (line.empty()) {
        host.OpenUntitled();
        return;
    }
    const std::string whole(line);
    // Lets an unquoted path with blanks open as one file. The program name test is not applied to
    // it.
    if (host.OpensForReading(whole)) {
        if (PathToOpen(whole, host, &path))
            host.OpenFile(path);
        else
            host.OpenUntitled();
        return;
    }
    for (const std::string& name : SplitCommandLine(line)) {
        // The program test comes after the expansion, so it judges the name the file system
        // reports, not the one typed.
        if (!PathToOpen(name, host, &path) || IsProgramName(path)) continue;
        host.OpenFile(path);
        return;
    }
    host.OpenUntitled();
}

K_File* NewCommandLineFile(const std::string& path) {
    auto* file = new (std::nothrow) K_File;
    if (!file) return nullptr;
    if (file->InitForPath(path.c_str()) != 0) {
        file->Destroy();
        return nullptr;
    }
    file->AddFilter(kDocumentFileType, kDocumentFilter);
    return file;
}
