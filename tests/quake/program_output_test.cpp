// The bound of a hidden program's output in its log: whole pieces within it, then the part within
// it and one line saying the rest was left out, then nothing.
#include "quake/program_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Note() {
    return std::string(kProgramOutputLeftOut) + "\r\n";
}

TEST(ProgramOutputBound, KeepsTheOutputUpToItsBoundThenOneLineSaysTheRestWasLeftOut) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        std::string logged;
        std::uint64_t leftOut;
    };
    const Case cases[] = {
        {"within the bound", {"ab\n", "cd"}, "ab\ncd", 0},
        {"exactly the bound", {"abcd\n", "efgh\n"}, "abcd\nefgh\n", 0},
        {"cut in a line", {"abcd\n", "efghij\n", "kl"}, "abcd\nefghi\r\n" + Note(), 4},
        {"cut at a line end", {"abcd\nefgh\n", "ij"}, "abcd\nefgh\n" + Note(), 2},
        {"filled in a line, then more", {"abcd\nefghi", "j"}, "abcd\nefghi\r\n" + Note(), 1},
        {"one piece far past it",
         {std::string(1000, 'x')},
         std::string(10, 'x') + "\r\n" + Note(),
         990},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramOutputBound bound(10, "\r\n");
        std::string logged;
        for (const std::string& piece : c.pieces)
            logged += bound.Take(piece.data(), piece.size());
        EXPECT_EQ(logged, c.logged);
        EXPECT_EQ(bound.LeftOut(), c.leftOut);
    }
}

}  // namespace
