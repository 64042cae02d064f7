// ReadBudget: what one read of a document or a library item may take as a whole.
//
// A file of a few megabytes can hold compressed parts one after another or one inside another,
// each inflating to many times its bytes, and objects, meshes and features that each cost the
// reader far more memory than the few bytes they take in the file.  Bounding each part, chunk or
// object on its own leaves their number free; so every byte inflated from every part and the
// memory of everything the read makes (its cost, charged before it is made wherever its counts
// tell it) count against the one budget of the read, wherever they stand and in whatever order
// they come, and the first share passed ends the read.  The stream carries the budget
// (K_Stream::Budget), and a stream inflated from it carries the same one.
//
// The memory share is not charged by the readers: a ReadMeter (core/read_meter.h) counts every
// block the reading thread takes while the read lasts, whoever takes it, so that no reader can
// be left out of it.  A cost charged from a chunk's counts (TakeCost) is then also asked of the
// meter before the memory is taken, so that a huge shape stops the read before it is made.
// Portable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/read_meter.h"

class K_Stream;

// The shares of one read.  Each is the most allowed; a share left at its default is unbounded.
struct ReadLimits {
    std::int64_t inflatedBytes = INT64_MAX;    // inflated from every compressed part, all told
    std::int64_t blockBytes = INT64_MAX;       // the blocks the reader keeps whole (names, data)
    std::int64_t attachmentBytes = INT64_MAX;  // the attachment lists it keeps
    std::int64_t objects = INT64_MAX;          // objects and groups made
    std::int64_t costBytes = INT64_MAX;        // the estimated memory of what the read makes
    std::int64_t memoryBytes = INT64_MAX;      // the memory the read really holds, metered
    std::int32_t partDepth = INT32_MAX;        // compressed parts open one inside another
};

// The shares of one read, as a refusal names the one the read passed.
enum class ReadShare : std::uint8_t {
    kNone,
    kInflated,
    kBlocks,
    kAttachments,
    kObjects,
    kCost,
    kMemory,
    kPartDepth
};

class ReadBudget {
public:
    explicit ReadBudget(const ReadLimits& limits) : limits_(limits) {}

    // Each counts more against its share: true while the share holds it, false once it is
    // passed (and the budget is spent from then on).
    bool TakeInflatedBytes(std::int64_t bytes);
    bool TakeBlockBytes(std::int64_t bytes);
    bool TakeAttachmentBytes(std::int64_t bytes);
    bool TakeObject();
    bool TakeCost(std::int64_t bytes);
    // A compressed part begins inside those open: false past the depth allowed (then the part
    // must not be read, and LeavePart not called).
    bool EnterPart();
    void LeavePart();

    // Some share was passed: the read is refused.
    bool IsSpent() const { return spent_ || (meter_.running && meter_.running->IsPassed()); }
    // The share the read passed first, which ended it (kNone while the budget holds), and the
    // most that share allows.
    ReadShare PassedShare() const;
    std::int64_t MostOf(ReadShare share) const;
    // The memory share was passed (by the meter or a cost asked of it): the read is refused for
    // its size, not for a damaged or short file.
    bool IsPastMemory() const;
    // What the read held at its most, and what it would have held where the memory share
    // refused it (0 while it holds), as the meter counted them.
    std::int64_t MemoryPeakBytes() const;
    std::int64_t MemoryRefusedAtBytes() const;
    // The meter that counts the read while a ReadBudgetScope runs it; null otherwise.
    void SetMeter(ReadMeter* meter);
    const ReadLimits& Limits() const { return limits_; }
    std::int64_t InflatedBytes() const { return inflatedBytes_; }
    std::int64_t BlockBytes() const { return blockBytes_; }
    std::int64_t AttachmentBytes() const { return attachmentBytes_; }
    std::int64_t Objects() const { return objects_; }
    std::int64_t CostBytes() const { return costBytes_; }

private:
    bool Hold(std::int64_t* used, std::int64_t more, std::int64_t most, ReadShare share);
    // The budget is spent from now on; the first share passed is the one kept.
    void Spend(ReadShare share);

    // A copy of a budget shares no running meter.
    struct MeterLink {
        MeterLink() = default;
        MeterLink(const MeterLink&) {}
        MeterLink& operator=(const MeterLink&) { return *this; }
        ReadMeter* running = nullptr;
    };

    ReadLimits limits_;
    MeterLink meter_;
    std::int64_t memoryPeakBytes_ = 0;
    std::int64_t memoryRefusedAtBytes_ = 0;
    std::int64_t inflatedBytes_ = 0;
    std::int64_t blockBytes_ = 0;
    std::int64_t attachmentBytes_ = 0;
    std::int64_t objects_ = 0;
    std::int64_t costBytes_ = 0;
    std::int32_t openParts_ = 0;
    bool spent_ = false;
    ReadShare passed_ = ReadShare::kNone;
};

// The figures of the last read on this thread that its memory share refused, for the alert
// that names them: what the read would have held where it was stopped, and the bound.  Both 0
// when no read was refused.
struct MemoryRefusal {
    std::int64_t refusedAtBytes = 0;
    std::int64_t mostBytes = 0;
};
MemoryRefusal LastMemoryRefusal();

// The share the last read on this thread that a ReadBudgetScope gave its budget passed, and the
// most that share allows: kNone when that read held (or no read ran yet).
struct ShareRefusal {
    ReadShare share = ReadShare::kNone;
    std::int64_t most = 0;
};
ShareRefusal LastShareRefusal();

// A size as the alerts give it: "16 MB", "64 KB", "100 bytes".
std::string ReadSizeText(std::int64_t bytes);

// The text of the alert for a document or item `name` that a read refused at a bound of one read
// (LastShareRefusal): past the bound, which it names with the share it passed (the memory, the
// bytes its compressed parts inflate to, its objects ...).  The read stopped there, so the
// document's own size is not known.
void PastBoundText(const char* name, char* text, std::int32_t size);

// Gives `stream` the budget while the scope lasts, unless it already carries one (a read inside
// a read counts against the outer one); the stream is left as it was afterwards.  A budget with
// a memory share is metered on the calling thread while the scope lasts.
class ReadBudgetScope {
public:
    ReadBudgetScope(K_Stream* stream, ReadBudget* budget);
    ~ReadBudgetScope();
    ReadBudgetScope(const ReadBudgetScope&) = delete;
    ReadBudgetScope& operator=(const ReadBudgetScope&) = delete;

    // The budget the read counts against: the stream's own one, or `budget`.
    ReadBudget* Budget() const;

private:
    K_Stream* stream_;
    bool installed_ = false;
    ReadBudget* metered_ = nullptr;
    std::optional<ReadMeter> meter_;
};
