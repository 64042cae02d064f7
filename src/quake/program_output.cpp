/*
 * Cuts a stream of output pieces at a byte limit. The totals last between calls to Take, and once
 * something is left out, later pieces are only counted.
 */
#include "quake/program_output.h"

ProgramOutputBound::ProgramOutputBound(std::uint64_t limit, const char* lineEnd)
    : limit_(limit), lineEnd_(lineEnd ? lineEnd : "\n") {}

std::string ProgramOutputBound::Take(const char* data, std::size_t size) {
    if (leftOut_ != 0) {
        leftOut_ += size;
        return std::string();
    }
    const std::uint64_t room = limit_ - kept_;
    // With 2 bytes of room, a 5-byte piece gives 2 and leaves out 3.
    std::string taken(data, static_cast<std::size_t>(size < room ? size : room));
    kept_ += taken.size();
    if (!taken.empty()) endsLine_ = taken.back() == '\n';
    if (size <= room) return taken;
    leftOut_ = size - room;
    // The left-out line stands on a line of its own.
    if (!endsLine_) taken += lineEnd_;
    return taken + kProgramOutputLeftOut + lineEnd_;
}
