// The printer port without windows: no printer (every dialog is cancelled), no frame, no port.
#include "app/printer_port.h"

namespace {

// The flags word is its only state: a value stored by ResetRecord or SetRecordFlags is what
// RecordFlags returns, so setting a flag and reading it back works as with a real record.
class NoPrinterDevice : public PrinterDevice {
public:
    void DefaultPrinterEntry(char* buffer, std::int32_t size) override {
        // A size of zero or less leaves the buffer untouched; otherwise the caller reads an empty
        // entry, the same default the Win32 device gives.
        if (size > 0) buffer[0] = '\0';
    }
    void ResetRecord(std::uint32_t flags) override { flags_ = flags; }
    std::uint32_t RecordFlags() override { return flags_; }
    void SetRecordFlags(std::uint32_t flags) override { flags_ = flags; }
    bool RunDialog(NativeWindow) override { return false; }
    NativeDc RecordDc() override { return nullptr; }
    void SetRecordDc(NativeDc) override {}
    NativeDc CreateDcFromNames() override { return nullptr; }
    void FreeRecordMemory() override {}
    bool HasRecordMemory() override { return false; }
    std::int32_t Capability(NativeDc, std::int32_t) override { return 0; }
    // GDI reports a failed job call with zero or less, so -1 reads as failure to a caller that
    // tests as it would with GDI.
    std::int32_t StartDoc(NativeDc, const char*) override { return -1; }
    std::int32_t StartPage(NativeDc) override { return -1; }
    std::int32_t EndPage(NativeDc) override { return -1; }
    std::int32_t EndDoc(NativeDc) override { return -1; }
    std::int32_t AbortDoc(NativeDc) override { return -1; }
    std::int32_t ScalingFactor(NativeDc, IntPoint*) override { return 0; }
    void DeleteDc(NativeDc) override {}

private:
    std::uint32_t flags_ = 0;
};

// Remembered although nothing draws to it, so that pairs of swaps restore correctly.
NativeDc gCurrentPort = nullptr;

}  // namespace

PrinterDevice& SystemPrinterDevice() {
    static NoPrinterDevice device;
    return device;
}

NativeWindow PrintDialogOwner() {
    return nullptr;
}

void FrontFrameTitle(char*, std::size_t) {}

NativeDc SwapCurrentPort(NativeDc port) {
    NativeDc kept = gCurrentPort;
    gCurrentPort = port;
    return kept;
}

PrintingPaneGuard::PrintingPaneGuard() = default;

PrintingPaneGuard::~PrintingPaneGuard() = default;
