// The map compilers' output files: written beside, then put in place in one step.
#include "compilers/common/output_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "compilers/common/compiler_report.h"
#include "core/file_replace.h"

namespace {

// Writes each output to a temporary file and gives it its final name only after a successful flush
// and close. A null stream_ marks an output that failed or was committed, and makes Write and
// Commit return false. While gHeldGroup is set, Commit leaves ordinary outputs in the group's
// waiting list, and PutInPlace later renames them in one pass. A marker file stands beside the
// main output during that pass, so that IsMixedSet and RemoveMixedSet can recognise an interrupted
// one afterwards. The group must therefore exist before its outputs are committed and outlive
// them.
OutputGroup* gHeldGroup = nullptr;
std::int32_t gKillAfterRenames = -1;

}  // namespace

OutputFile::OutputFile(std::string path, OutputPlacement placement)
    : path_(std::move(path)), placement_(placement) {
    std::string why;
    stream_ = OpenTemporaryFor(path_.c_str(), &temporary_, &why);
    if (!stream_) {
        Fail(0, why);
        return;
    }
    faultLimit_ = WriteFaultLimitFor(temporary_.c_str());
}

// An open stream here means that neither Commit nor Fail took over, so the temporary file still
// belongs to this object. It is closed first because Windows does not delete a file that is open
// this way.
OutputFile::~OutputFile() {
    if (!stream_) return;
    std::fclose(stream_);
    stream_ = nullptr;
    std::remove(temporary_.c_str());
}

// `reason` is used when the caller already has the text; otherwise `error` is turned into one.
// Closing the stream here is what turns later calls into no-ops.
void OutputFile::Fail(int error, const std::string& reason) {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    const std::string why = reason.empty() ? SystemErrorText(error) : reason;
    CompilerStop("Error writing %s: %s", path_.c_str(), why.c_str());
}

bool OutputFile::Write(const void* data, std::int32_t count) {
    if (!stream_ || count < 0) return false;
    if (count == 0) return true;
    std::size_t allowed = static_cast<std::size_t>(count);
    // A write crossing the limit is cut to what still fits: with a limit of 100 and 90 bytes
    // written, a count of 20 lets 10 through. Once the limit is reached, nothing is passed to
    // fwrite.
    if (faultLimit_ >= 0 && written_ + count > faultLimit_)
        allowed = static_cast<std::size_t>(faultLimit_ > written_ ? faultLimit_ - written_ : 0);
    // Cleared so that an error left by an earlier call is not reported as this one's; C does not
    // require fwrite to set errno, hence the EIO fallback.
    errno = 0;
    const std::size_t put = allowed == 0 ? 0 : std::fwrite(data, 1, allowed, stream_);
    written_ += static_cast<std::int64_t>(put);
    if (put == static_cast<std::size_t>(count)) return true;
    // Short of the tests' limit the system failed (a full disk shows here or at the flush).
    const int systemError = errno != 0 ? errno : EIO;
    // Fewer bytes than allowed means the system failed; exactly the allowed number, yet short of
    // `count`, means the limit cut the write.
    Fail(put < allowed ? systemError : WriteFaultError(), "");
    return false;
}

bool OutputFile::WriteText(const std::string& text) {
#ifdef _WIN32
    std::string bytes;
    // Room for one line end in every 16 characters; a text with more just makes the string grow.
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // Every "\n" gains a "\r", so callers pass bare "\n" line ends; "\r\n" would come out as
        // "\r\r\n".
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
#else
    const std::string& bytes = text;
#endif
    return Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

bool OutputFile::Commit() {
    if (!stream_) return false;
    errno = 0;
    // Buffered bytes may meet a full disk only now, so a successful Write alone does not prove
    // that they arrived.
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) {
        Fail(errno != 0 ? errno : EIO, "");
        return false;
    }
    // stream_ is emptied before the close because fclose ends the stream even when it fails; Fail
    // must not close it a second time.
    std::FILE* stream = std::exchange(stream_, nullptr);
    errno = 0;
    if (std::fclose(stream) != 0) {
        Fail(errno != 0 ? errno : EIO, "");
        return false;
    }
    if (gHeldGroup && placement_ == OutputPlacement::kWithGroup) {
        // The same output written twice in a run waits once, with its last bytes.
        if (!gHeldGroup->Holds(path_)) gHeldGroup->waiting_.push_back({path_, temporary_});
        return true;
    }
    std::string why;
    if (ReplaceFileWith(path_.c_str(), temporary_.c_str(), &why) != 0) {
        Fail(0, why);
        return false;
    }
    // With a group held, only a kAtOnce output gets this far. It is recorded so that Made knows of
    // it, under the lock because another thread may be committing one too.
    if (gHeldGroup) {
        const std::lock_guard<std::mutex> hold(gHeldGroup->placedAtOnceLock_);
        gHeldGroup->placedAtOnce_.push_back(path_);
    }
    return true;
}

std::string MixedSetMarkFor(const std::string& last) {
    return last + ".mixed";
}

bool IsMixedSet(const std::string& last) {
    std::FILE* mark = std::fopen(MixedSetMarkFor(last).c_str(), "rb");
    if (!mark) return false;
    std::fclose(mark);
    return true;
}

namespace {

// kAbsent is kept apart from kFailed because a file that is already gone meets the caller's aim.
enum class Removal { kRemoved, kAbsent, kFailed };

// Removes the file at `path`; on failure `why` receives the system's reason.
Removal RemoveOutput(const std::string& path, std::string* why) {
    errno = 0;
    if (std::remove(path.c_str()) == 0) return Removal::kRemoved;
    // Saved before the existence check below, which may change errno.
    const int error = errno != 0 ? errno : EIO;
    // A read-only file system refuses even a file that is not there.
    std::error_code lookError;
    if (error == ENOENT || !std::filesystem::exists(std::filesystem::path(path), lookError))
        return Removal::kAbsent;
    *why = SystemErrorText(error);
    return Removal::kFailed;
}

}  // namespace

// Without the mark nothing is touched and `mixed` stays false. `last` itself is not removed unless
// the caller lists it in `sides`.
MixedSetRemoval RemoveMixedSet(const std::string& last, const std::vector<std::string>& sides) {
    MixedSetRemoval removal;
    if (!IsMixedSet(last)) return removal;
    removal.mixed = true;
    for (const std::string& side : sides) {
        std::string why;
        switch (RemoveOutput(side, &why)) {
            case Removal::kRemoved:
                removal.removed.push_back(side);
                break;
            case Removal::kFailed:
                removal.kept.push_back(side + " (" + why + ")");
                break;
            case Removal::kAbsent:
                break;
        }
    }
    // With one side removed and another kept, the mark stays and a later call tries again; the
    // side already gone then counts as absent and appears in neither list.
    if (removal.kept.empty()) std::remove(MixedSetMarkFor(last).c_str());
    return removal;
}

bool WriteOutputFile(const char* path, const void* data, std::int32_t count) {
    OutputFile file(path);
    return file.Write(data, count) && file.Commit();
}

bool WriteOutputText(const char* path, const std::string& text) {
    OutputFile file(path);
    return file.WriteText(text) && file.Commit();
}

bool WriteOutputTextAtOnce(const char* path, const std::string& text) {
    OutputFile file(path, OutputPlacement::kAtOnce);
    return file.WriteText(text) && file.Commit();
}

OutputGroup::OutputGroup() {
    gHeldGroup = this;
}

// After PutInPlace the list is empty, so this removes only outputs whose group was given up before
// that call.
OutputGroup::~OutputGroup() {
    for (const Waiting& output : waiting_)
        std::remove(output.temporary.c_str());
    if (gHeldGroup == this) gHeldGroup = nullptr;
}

namespace {

// Sets the mixed-set mark down beside `last`, on the disk before any file changes; false after
// the report when it cannot be.
bool SetMixedSetMark(const std::string& last) {
    const std::string mark = MixedSetMarkFor(last);
    std::FILE* file = std::fopen(mark.c_str(), "wb");
    errno = 0;
    std::string why;
    if (file && std::fclose(file) == 0 && FlushFileToDisk(mark.c_str(), &why) == 0) return true;
    if (why.empty()) why = SystemErrorText(errno != 0 ? errno : EIO);
    std::remove(mark.c_str());
    CompilerStop("Error writing %s: %s", mark.c_str(), why.c_str());
    return false;
}

}  // namespace

void OutputGroup::DropOutputs(const std::vector<Waiting>& outputs, std::size_t from) {
    for (std::size_t k = from; k < outputs.size(); ++k)
        std::remove(outputs[k].temporary.c_str());
}

bool OutputGroup::PutInPlace(const std::string& last, const std::vector<std::string>& gone) {
    // The list is taken over first, so every return below leaves waiting_ empty and the destructor
    // has nothing to remove. This is also what lets the simulated kill leave its temporary files
    // behind.
    std::vector<Waiting> outputs = std::move(waiting_);
    waiting_.clear();
    // With no `last`, or nothing waiting, no mark is set, but the files in `gone` are still
    // removed.
    const bool marked = !last.empty() && !outputs.empty();
    if (marked && !SetMixedSetMark(last)) {
        DropOutputs(outputs, 0);
        return false;
    }
    // An older output that stayed would stand beside files it does not describe: the run fails
    // as when an output cannot be put in place, and the mark stays.
    for (const std::string& file : gone) {
        std::string why;
        // An absent file passes as well as a removed one; only a real failure ends the run.
        if (RemoveOutput(file, &why) != Removal::kFailed) continue;
        CompilerStop("Error writing %s: %s", file.c_str(), why.c_str());
        DropOutputs(outputs, 0);
        return false;
    }
    // Moves `last` to the end and keeps the order of the others: a.prt, a.bsp, a.pts with `last`
    // a.bsp becomes a.prt, a.pts, a.bsp. The paths must match character for character.
    std::stable_partition(outputs.begin(), outputs.end(),
                          [&](const Waiting& output) { return output.path != last; });
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        // With a count of 1 the first output is renamed and the second is not. Nothing is reported
        // or cleaned up, and a count not below the number of outputs has no effect.
        if (gKillAfterRenames >= 0 && k == static_cast<std::size_t>(gKillAfterRenames))
            return false;
        std::string why;
        if (ReplaceFileWith(outputs[k].path.c_str(), outputs[k].temporary.c_str(), &why) == 0)
            continue;
        CompilerStop("Error writing %s: %s", outputs[k].path.c_str(), why.c_str());
        // Outputs before `k` already have their final names and stay there, which is why the mark
        // is left standing on this path.
        DropOutputs(outputs, k + 1);
        std::remove(outputs[k].temporary.c_str());
        return false;
    }
    if (marked) std::remove(MixedSetMarkFor(last).c_str());
    return true;
}

bool OutputGroup::Made(const std::string& path) const {
    if (Holds(path)) return true;
    const std::lock_guard<std::mutex> hold(placedAtOnceLock_);
    return std::find(placedAtOnce_.begin(), placedAtOnce_.end(), path) != placedAtOnce_.end();
}

// Paths are compared as text, so two spellings of the same file count as different outputs.
bool OutputGroup::Holds(const std::string& path) const {
    for (const Waiting& output : waiting_)
        if (output.path == path) return true;
    return false;
}

// Until PutInPlace runs, the final name may still hold an earlier run's bytes, so a reader within
// the run asks here first.
std::string OutputGroup::ReadablePath(const std::string& path) {
    if (gHeldGroup) {
        for (const Waiting& output : gHeldGroup->waiting_)
            if (output.path == path) return output.temporary;
    }
    return path;
}

void SetKillBetweenRenames(std::int32_t renames) {
    gKillAfterRenames = renames;
}
