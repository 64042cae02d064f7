#include "app/document_open_refusal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../core/file_test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// A file File > Open cannot read at all (the command line's, a dropped one, one that did not
// open) is refused with its full path and why: the system's reason for one that does not open,
// that a folder or a pipe is no file (a pipe is never opened: the open would wait for a writer),
// or that a file that opens is no document.
TEST(DocumentOpenRefusal, AFileThatCannotBeReadIsRefusedWithItsReason) {
    file_test::TempFolder folder;
    folder.Write("NOTES.TXT", {'h', 'i', '\n'});
    std::filesystem::create_directory(folder.Path("MAPS.MZW"));
    struct Case {
        const char* name;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"NOPE.MZW", "No such file or directory."},
        {"MAPS.MZW", "It is a folder, not a file."},
        {"NOTES.TXT", "It is not a Mazewright document."},
    };
#ifndef _WIN32
    std::filesystem::create_symlink(folder.Path("GONE.MZW"), folder.Path("LINK.MZW"));
    ASSERT_EQ(mkfifo(folder.Path("PIPE.MZW").c_str(), 0600), 0);
    cases.push_back({"LINK.MZW", "No such file or directory."});
    cases.push_back({"PIPE.MZW", "It is a device or a pipe, not a file."});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path(c.name);
        EXPECT_EQ(CannotLoadText(path.c_str()),
                  "Cannot load \"" + path + ".\"  " + std::string(c.reason));
    }
}

}  // namespace
