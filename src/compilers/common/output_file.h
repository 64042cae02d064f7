// A file the map compilers write (.bsp, .prt, .pts, .h1, .h2): its bytes go to a temporary file
// beside it, created under a name no file holds ("<path>.tmp", else "<path>.1.tmp" ...: see
// OpenTemporaryFor), which takes the file's place in one step only once every byte was written,
// flushed and closed.  Until then a file of that name stays as it was, byte for byte.  A file
// that holds a temporary name (the user's, or one a killed run left) is never touched.
//
// The first failure (opening, a write, the flush, the close or the replace) is reported once as
// "Error writing <path>: <the system's reason>" and stops the run (CompilerStop); every later
// call then does nothing and the temporary file is removed.
//
// A run whose outputs belong together (the BSP compiler's .bsp with its side files) holds an
// OutputGroup: while it is held, a committed output waits complete beside its place, and the
// group puts them all in place at its end, or none of them.  An output about the run's input
// rather than about its other outputs (a leak trail) is put in place at once instead.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

// Where a committed output goes while an OutputGroup is held.
enum class OutputPlacement : std::int32_t {
    kWithGroup,  // waits for the group
    kAtOnce,     // in its place at once, outside the group's order (the group counts it as made)
};

class OutputFile {
public:
    // Opens the temporary file beside `path` for binary writing.
    explicit OutputFile(std::string path, OutputPlacement placement = OutputPlacement::kWithGroup);
    // Removes the temporary file of an output that was not committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // True while the file takes writes: false once anything failed, and after Commit.
    bool Good() const { return stream_ != nullptr; }
    const std::string& Path() const { return path_; }

    // Appends `count` bytes; false (after the report) when they did not all reach the file.
    bool Write(const void* data, std::int32_t count);
    // Appends text with the line ends a text-mode file has on this system ("\r\n" on Windows),
    // in one piece: the C runtime's own translation writes line by line there.
    bool WriteText(const std::string& text);
    // Flushes and closes the temporary file and puts it in the file's place (while an
    // OutputGroup is held: hands it to the group).  True when every byte was written.
    bool Commit();

private:
    void Fail(int error, const std::string& reason);

    std::string path_;
    std::string temporary_;
    OutputPlacement placement_ = OutputPlacement::kWithGroup;
    std::FILE* stream_ = nullptr;
    std::int64_t written_ = 0;
    std::int32_t faultLimit_ = -1;  // bytes before the tests' write fault strikes; -1: none
};

// The mark that stands beside a group's `last` output while the group puts its outputs in place
// ("<last>.mixed"): while it is there, the files beside `last` may come from two runs (one was
// killed, or failed, between two of its steps).
std::string MixedSetMarkFor(const std::string& last);
// Whether the files beside `last` may come from two runs.
bool IsMixedSet(const std::string& last);
// What the removal of a mixed set did.  A side file that was not there is in neither list.
struct MixedSetRemoval {
    bool mixed = false;                // the files beside `last` may come from two runs
    std::vector<std::string> removed;  // the side files removed
    std::vector<std::string> kept;     // those that could not be: "<path> (<the system's reason>)"
};
// When the files beside `last` may come from two runs: removes `sides` (the files that may be
// another run's) and, once none of them is left, the mark; a side that stays keeps the mark, so
// that vis still refuses the pair.
MixedSetRemoval RemoveMixedSet(const std::string& last, const std::vector<std::string>& sides);

// Writes `count` bytes, or a text with this system's line ends, as the whole of the file at
// `path` through an OutputFile.  True when they are all there.
bool WriteOutputFile(const char* path, const void* data, std::int32_t count);
bool WriteOutputText(const char* path, const std::string& text);
// Writes the text as the whole of the file at `path` and puts it in its place at once
// (OutputPlacement::kAtOnce): for an output the run must not lose if it is killed or fails
// later (a leak trail), and which is at its name before the run reports it.  May be called on a
// work thread.  True when it is there.
bool WriteOutputTextAtOnce(const char* path, const std::string& text);

// The outputs of one run, put in place together.  One group is held at a time, from its
// construction to its destruction; the destructor removes every output it was not asked to put
// in place.
class OutputGroup {
public:
    OutputGroup();
    ~OutputGroup();
    OutputGroup(const OutputGroup&) = delete;
    OutputGroup& operator=(const OutputGroup&) = delete;

    // Removes the files `gone` (older outputs this run did not make), then puts every waiting
    // output in its place, in the order they were committed but `last` (when it waits) after all
    // the others, so that a run killed in between never leaves a new `last` beside older files.
    // Meanwhile the mixed-set mark stands beside `last`: it goes once `last` is in place, and
    // stays when a step failed or the run was killed.  True when all are there; a failure (a file
    // of `gone` that cannot be removed among them) is reported as OutputFile's and the outputs
    // not yet in place are removed.
    bool PutInPlace(const std::string& last = "", const std::vector<std::string>& gone = {});
    // Whether an output for `path` is waiting.
    bool Holds(const std::string& path) const;
    // Whether this run made the output for `path`: waiting, or put in its place at once.
    bool Made(const std::string& path) const;

    // Where the bytes of `path` are to be read: its waiting output while the held group has one,
    // else `path` itself.
    static std::string ReadablePath(const std::string& path);

private:
    friend class OutputFile;
    struct Waiting {
        std::string path;
        std::string temporary;
    };
    // After a failure: removes the temporary files of `outputs` from `from` on.
    static void DropOutputs(const std::vector<Waiting>& outputs, std::size_t from);
    std::vector<Waiting> waiting_;
    // The outputs put in place at once, which a work thread may add to.
    mutable std::mutex placedAtOnceLock_;
    std::vector<std::string> placedAtOnce_;
};

// ---- For tests ----------------------------------------------------------------------------------

// From now on, a group that puts its outputs in place stops dead after `renames` of them, as a
// run killed there does: the mark, the temporary files and the older files stay.  A negative
// count takes it away.
void SetKillBetweenRenames(std::int32_t renames);
