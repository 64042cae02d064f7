// The share of a hidden program's output that reaches its log: everything up to a bound, then
// one line that says the rest was left out, and nothing after it.  A program that writes without
// end (a stuck vis) cannot fill the disk through the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// How much of a hidden program's output its log keeps.
inline constexpr std::uint64_t kProgramOutputLimit = 16u << 20;
// The line that follows the kept output when the program wrote more.
inline constexpr char kProgramOutputLeftOut[] =
    "*** The program wrote more than 16 MB: the rest of its output was left out.";

class ProgramOutputBound {
public:
    // `lineEnd` ends the left-out line, and the kept output's last line when it is cut short.
    ProgramOutputBound(std::uint64_t limit, const char* lineEnd);
    // What of the next piece of output the log takes: the whole piece while within the bound;
    // its part within the bound and the left-out line when the piece crosses it; nothing after.
    std::string Take(const char* data, std::size_t size);
    // The bytes left out so far.
    std::uint64_t LeftOut() const { return leftOut_; }

private:
    std::uint64_t limit_;
    std::uint64_t kept_ = 0;
    std::uint64_t leftOut_ = 0;
    bool endsLine_ = true;  // the kept output ends with a line end (or is empty)
    std::string lineEnd_;
};
