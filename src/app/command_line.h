// The program's command line: splitting it into names and choosing the one document it opens.
// The file system and the document commands are reached through K_CommandLineHost, so that the
// choice is portable and tested without windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A path buffer of the system's size: 259 characters and the NUL.
inline constexpr std::size_t kMaxCommandLinePath = 259;

class K_File;

class K_CommandLineHost {
public:
    virtual ~K_CommandLineHost() = default;
    // Whether the path opens as a file for reading.
    virtual bool OpensForReading(const std::string& path) = 0;
    // The name the file system gives the path's last component, or empty when it finds none.
    virtual std::string FoundFileName(const std::string& path) = 0;
    // Opens the document at `path`.
    virtual void OpenFile(const std::string& path) = 0;
    // Opens a new untitled document.
    virtual void OpenUntitled() = 0;
};

// The names of a command line: blanks separate names; a name that begins with a double quote
// runs to the next double quote (or the end) and keeps its blanks.
std::vector<std::string> SplitCommandLine(std::string_view text);
// Gives the path's last component the name the file system reports.  False, with the path
// unchanged, when the result would be longer than kMaxCommandLinePath (it would name another
// file if cut).
bool ExpandFileName(std::string* path, K_CommandLineHost& host);
// Whether a name is passed over: longer than three characters and ending in "exe" in any case.
bool IsProgramName(std::string_view name);
// Opens one document from the line: a new untitled one for an empty line, the whole line when
// it is an existing file, else the first name that is neither a program nor too long.  When
// nothing is left to open, a new untitled document (a program without a window would be out of
// the user's reach).
void OpenCommandLineFiles(std::string_view line, K_CommandLineHost& host);
// The file to open for a path of the command line: a reading file whose name keeps the
// extension it was given (the alerts name it as the user did), or takes the document's when it
// has none.  Null when it cannot be made.
K_File* NewCommandLineFile(const std::string& path);
