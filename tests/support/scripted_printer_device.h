// A printer device whose answers a test sets: the default printer entry, what the print dialog
// gives (cancel, or a device context of a technology), page sizes, page results and the scaling
// escape; it records the calls that end a document.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "app/printer_port.h"

// Plays a printer from scripted answers, keeping just enough of a print record (flags, device
// context, whether it holds memory, technology) for its calls to agree with one another. Each
// dialog takes the next choice from the queue, and an accepted one sets the state that the context
// and capability calls then report. Page and scaling results come straight from the public fields,
// while counters note dialogs, documents and deleted contexts.
class ScriptedPrinterDevice : public PrinterDevice {
public:
    // One dialog's answer: cancelled, or a printer of that technology.
    struct Choice {
        bool cancelled = false;
        std::int32_t technology = 2;  // a raster printer
    };

    std::string defaultEntry;
    std::deque<Choice> choices;  // empty: the dialog is cancelled
    IntPoint pageSize{2400, 3300};
    std::int32_t startPageResult = 1;
    std::int32_t endPageResult = 1;
    std::int32_t scalingResult = 0;
    IntPoint exponents{};
    std::int32_t dialogsShown = 0;
    std::int32_t documentsStarted = 0;
    std::int32_t documentsEnded = 0;
    std::int32_t documentsAborted = 0;
    std::int32_t contextsDeleted = 0;
    std::string lastJobName;
    std::uint32_t flagsOfLastDialog = 0;

    void DefaultPrinterEntry(char* buffer, std::int32_t size) override {
        // strncpy leaves no terminator when the text fills the space, so the last byte is set by
        // hand: size 4 turns "abcdef" into "abc". The size must be at least 1.
        std::strncpy(buffer, defaultEntry.c_str(), static_cast<std::size_t>(size - 1));
        buffer[size - 1] = '\0';
    }
    void ResetRecord(std::uint32_t flags) override {
        // The technology and the queued choices survive a reset.
        flags_ = flags;
        dc_ = nullptr;
        memory_ = false;
    }
    std::uint32_t RecordFlags() override { return flags_; }
    void SetRecordFlags(std::uint32_t flags) override { flags_ = flags; }
    bool RunDialog(NativeWindow) override {
        ++dialogsShown;
        // Noted before the answer is known, so a cancelled dialog leaves its flags here too.
        flagsOfLastDialog = flags_;
        if (choices.empty()) return false;
        const Choice choice = choices.front();
        choices.pop_front();
        // A cancelled choice is used up but leaves the context, memory and technology as they
        // were.
        if (choice.cancelled) return false;
        technology_ = choice.technology;
        memory_ = true;
        // Without this flag the context is left alone, and the caller can get one from
        // CreateDcFromNames while the record holds memory.
        if (flags_ & kPrintReturnDc) dc_ = NextDc();
        return true;
    }
    NativeDc RecordDc() override { return dc_; }
    void SetRecordDc(NativeDc dc) override { dc_ = dc; }
    NativeDc CreateDcFromNames() override { return memory_ ? NextDc() : nullptr; }
    void FreeRecordMemory() override { memory_ = false; }
    bool HasRecordMemory() override { return memory_; }
    std::int32_t Capability(NativeDc, std::int32_t index) override {
        // The context passed in is ignored: the answer describes the printer last accepted.
        if (index == kCapsTechnology) return technology_;
        if (index == kCapsHorizontalResolution) return pageSize.h;
        if (index == kCapsVerticalResolution) return pageSize.v;
        return 0;
    }
    std::int32_t StartDoc(NativeDc, const char* jobName) override {
        ++documentsStarted;
        lastJobName = jobName;
        return 1;
    }
    std::int32_t StartPage(NativeDc) override { return startPageResult; }
    std::int32_t EndPage(NativeDc) override { return endPageResult; }
    std::int32_t EndDoc(NativeDc) override {
        ++documentsEnded;
        return 1;
    }
    std::int32_t AbortDoc(NativeDc) override {
        ++documentsAborted;
        return 1;
    }
    std::int32_t ScalingFactor(NativeDc, IntPoint* out) override {
        *out = exponents;
        // The exponents are filled in whatever this result is.
        return scalingResult;
    }
    void DeleteDc(NativeDc) override { ++contextsDeleted; }

private:
    // Addresses of bytes in a vector that is never resized serve as distinct, non-null handles;
    // they wrap round, so the 65th equals the first.
    NativeDc NextDc() { return &contexts_[(next_++) % contexts_.size()]; }

    std::uint32_t flags_ = 0;
    NativeDc dc_ = nullptr;
    bool memory_ = false;
    std::int32_t technology_ = 2;
    std::vector<char> contexts_ = std::vector<char>(64);
    std::size_t next_ = 0;
};
