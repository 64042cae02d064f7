// The printer port's job over the print dialog and GDI, and the real printer device.
#include <windows.h>

#include <commdlg.h>

#include <cstring>

#include "app/frame_window.h"
#include "app/printer_port.h"
#include "core/alert.h"
#include "core/result.h"
#include "draw/draw_state.h"
#include "draw/port_win32.h"
#include "ui/pane.h"

namespace {

// The print dialog's record, shared by every port: each new port clears it, each choice leaves
// the chosen printer's device mode and names in it for the next dialog.
PRINTDLGA gPrintDialogRecord;
#ifndef _WIN64
static_assert(sizeof(PRINTDLGA) == 66, "the print dialog record of 32-bit Windows");
#endif

class Win32PrinterDevice : public PrinterDevice {
public:
    void DefaultPrinterEntry(char* buffer, std::int32_t size) override {
        GetProfileStringA("windows", "device", "", buffer, static_cast<DWORD>(size));
    }
    void ResetRecord(std::uint32_t flags) override {
        std::memset(&gPrintDialogRecord, 0, sizeof gPrintDialogRecord);
        gPrintDialogRecord.lStructSize = sizeof gPrintDialogRecord;
        gPrintDialogRecord.Flags = flags;
        gPrintDialogRecord.nCopies = 1;
    }
    std::uint32_t RecordFlags() override { return gPrintDialogRecord.Flags; }
    void SetRecordFlags(std::uint32_t flags) override { gPrintDialogRecord.Flags = flags; }
    bool RunDialog(NativeWindow owner) override {
        gPrintDialogRecord.hwndOwner = static_cast<HWND>(owner);
        return PrintDlgA(&gPrintDialogRecord) != FALSE;
    }
    NativeDc RecordDc() override { return gPrintDialogRecord.hDC; }
    void SetRecordDc(NativeDc dc) override { gPrintDialogRecord.hDC = static_cast<HDC>(dc); }
    NativeDc CreateDcFromNames() override {
        if (!gPrintDialogRecord.hDevNames) return nullptr;
        const auto* names = static_cast<const DEVNAMES*>(GlobalLock(gPrintDialogRecord.hDevNames));
        if (!names) return nullptr;
        const char* base = reinterpret_cast<const char*>(names);
        HDC dc = CreateDCA(base + names->wDriverOffset, base + names->wDeviceOffset,
                           base + names->wOutputOffset, nullptr);
        GlobalUnlock(gPrintDialogRecord.hDevNames);
        return dc;
    }
    void FreeRecordMemory() override {
        if (gPrintDialogRecord.hDevMode) GlobalFree(gPrintDialogRecord.hDevMode);
        if (gPrintDialogRecord.hDevNames) GlobalFree(gPrintDialogRecord.hDevNames);
        gPrintDialogRecord.hDevMode = nullptr;
        gPrintDialogRecord.hDevNames = nullptr;
    }
    bool HasRecordMemory() override {
        return gPrintDialogRecord.hDevMode || gPrintDialogRecord.hDevNames;
    }
    std::int32_t Capability(NativeDc dc, std::int32_t index) override {
        return GetDeviceCaps(static_cast<HDC>(dc), index);
    }
    std::int32_t StartDoc(NativeDc dc, const char* jobName) override {
        DOCINFOA info{};
        info.cbSize = sizeof info;
        info.lpszDocName = jobName;
        return ::StartDocA(static_cast<HDC>(dc), &info);
    }
    std::int32_t StartPage(NativeDc dc) override { return ::StartPage(static_cast<HDC>(dc)); }
    std::int32_t EndPage(NativeDc dc) override { return ::EndPage(static_cast<HDC>(dc)); }
    std::int32_t EndDoc(NativeDc dc) override { return ::EndDoc(static_cast<HDC>(dc)); }
    std::int32_t AbortDoc(NativeDc dc) override { return ::AbortDoc(static_cast<HDC>(dc)); }
    std::int32_t ScalingFactor(NativeDc dc, IntPoint* exponents) override {
        POINT factor{};
        const int result = Escape(static_cast<HDC>(dc), GETSCALINGFACTOR, 0, nullptr, &factor);
        exponents->h = factor.x;
        exponents->v = factor.y;
        return result;
    }
    void DeleteDc(NativeDc dc) override { DeleteDC(static_cast<HDC>(dc)); }
};

Win32PrinterDevice gWin32PrinterDevice;
PrinterDevice* gPrinterDevice = nullptr;

NativeWindow FrontFrameOwner() {
    K_FrameWindow* frame = FrontFrameWindow();
    return frame ? frame->Hwnd() : nullptr;
}

// No pane may draw into the printer's device context through the drawing layer while a dialog
// or an abort runs.
class NoDrawingPane {
public:
    NoDrawingPane() : kept_(gCurrentPane) { gCurrentPane = nullptr; }
    ~NoDrawingPane() { gCurrentPane = kept_; }
    NoDrawingPane(const NoDrawingPane&) = delete;
    NoDrawingPane& operator=(const NoDrawingPane&) = delete;

private:
    K_Pane* kept_;
};

}  // namespace

void SetPrinterDevice(PrinterDevice* device) {
    gPrinterDevice = device;
}

PrinterDevice& CurrentPrinterDevice() {
    return gPrinterDevice ? *gPrinterDevice : gWin32PrinterDevice;
}

std::int32_t RunPrintDialog(NativeWindow owner) {
    PrinterDevice& device = CurrentPrinterDevice();
    for (;;) {
        if (!device.RunDialog(owner)) return 1;
        if (!device.RecordDc()) device.SetRecordDc(device.CreateDcFromNames());
        if (device.RecordFlags() & kPrintReturnDefault) return 0;
        NativeDc dc = device.RecordDc();
        if (!dc) return -1;
        const std::int32_t technology = device.Capability(dc, kCapsTechnology);
        if (technology != kTechnologyPlotter && technology != kTechnologyCharacterStream) return 0;
        ShowAlert(technology == kTechnologyPlotter ? kPlotterRefusedText : kTextOnlyRefusedText);
        // The refused printer's device context goes; the dialog makes a new one.
        device.DeleteDc(dc);
        device.SetRecordDc(nullptr);
    }
}

std::int32_t K_PrinterPort::Init() {
    SetRefNum(kPrinterPortRefNum);
    PrinterDevice& device = CurrentPrinterDevice();
    device.ResetRecord(kPrintBaseFlags);
    jobError_ = 0;
    CheckDefaultPrinter();
    bounds_ = IntRect{0, 0, 1, 1};
    device.SetRecordFlags(device.RecordFlags() | kPrintReturnDefault);
    RunSetupDialog();
    device.SetRecordFlags(device.RecordFlags() & ~kPrintReturnDefault);
    horizontalResolution_ = 72;
    verticalResolution_ = 72;
    return 0;
}

void K_PrinterPort::Free() {
    CurrentPrinterDevice().FreeRecordMemory();
    delete this;
}

void K_PrinterPort::CheckDefaultPrinter() {
    char entry[129] = {};
    CurrentPrinterDevice().DefaultPrinterEntry(entry, 128);
    hasDefaultPrinter_ = entry[0] != '\0' ? 1 : 0;
}

std::int32_t K_PrinterPort::PrintSetup(NativeWindow) {
    return RunSetupDialog();
}

std::int32_t K_PrinterPort::RunSetupDialog() {
    PrinterDevice& device = CurrentPrinterDevice();
    const std::uint32_t keptFlags = device.RecordFlags();
    device.SetRecordFlags((keptFlags & ~kPrintReturnDc) | kPrintSetupDialog | kPrintReturnIc);
    const std::int32_t result = RunDialogGuarded();
    if (NativeDc dc = device.RecordDc()) device.DeleteDc(dc);
    device.SetRecordDc(nullptr);
    device.SetRecordFlags(keptFlags);
    return result;
}

std::int32_t K_PrinterPort::RunDialogGuarded() {
    NoDrawingPane guard;
    return RunPrintDialog(FrontFrameOwner());
}

std::int32_t K_PrinterPort::RunJobDialog() {
    jobError_ = 0;
    const std::int32_t result = RunDialogGuarded();
    PrinterDevice& device = CurrentPrinterDevice();
    printerDc_ = device.RecordDc();
    // The port owns the job's device context from here: EndJob deletes it.
    device.SetRecordDc(nullptr);
    attached_ = false;
    return result;
}

std::int32_t K_PrinterPort::MakeShared() {
    if (attached_) return 0;
    if (const std::int32_t result = RunJobDialog()) return result;
    horizontalResolution_ = 72;
    verticalResolution_ = 72;
    if (SelectPort() != 0) return -1;
    keptSuppression_ = gRasterSuppressed;
    gRasterSuppressed = 1;
    StartDocument();
    if (jobError_ != 0) {
        EndFailedJob();
        return 1;
    }
    StartPage();
    if (jobError_ != 0) {
        EndPage();
        EndFailedJob();
        return 1;
    }
    return 0;
}

void K_PrinterPort::EndFailedJob() {
    EndDocument();
    RestorePort();
    gRasterSuppressed = keptSuppression_;
    if (printerDc_) CurrentPrinterDevice().DeleteDc(printerDc_);
    printerDc_ = nullptr;
}

std::int32_t K_PrinterPort::EndShared() {
    if (attached_) return 0;
    EndPage();
    EndDocument();
    const std::int32_t result = jobError_;
    RestorePort();
    gRasterSuppressed = keptSuppression_;
    if (printerDc_) CurrentPrinterDevice().DeleteDc(printerDc_);
    printerDc_ = nullptr;
    return result;
}

std::int32_t K_PrinterPort::SelectPort() {
    char title[kJobNameLength + 1] = {};
    if (K_FrameWindow* frame = FrontFrameWindow()) {
        char frameTitle[kFrameTextSize] = {};
        frame->GetTitle(frameTitle);
        std::strncpy(title, frameTitle, kJobNameLength);
    }
    std::memcpy(jobName_, title, sizeof jobName_);
    if (!printerDc_) {
        jobError_ = -1;
        return -1;
    }
    keptPort_ = GetCurrentPort();
    SetCurrentPort(static_cast<HDC>(printerDc_));
    return 0;
}

void K_PrinterPort::RestorePort() {
    SetCurrentPort(static_cast<HDC>(keptPort_));
    keptPort_ = nullptr;
}

void K_PrinterPort::StartDocument() {
    NoDrawingPane guard;
    CurrentPrinterDevice().StartDoc(printerDc_, jobName_);
}

void K_PrinterPort::EndDocument() {
    PrinterDevice& device = CurrentPrinterDevice();
    if (jobError_ == 0) {
        device.EndDoc(printerDc_);
        return;
    }
    {
        NoDrawingPane guard;
        device.AbortDoc(printerDc_);
    }
    if (jobError_ < 0) ShowAlert(kPrintingErrorText);
}

std::int32_t K_PrinterPort::StartPage() {
    ++pagesStarted_;
    if (attached_) return 1;
    const std::int32_t result = CurrentPrinterDevice().StartPage(printerDc_);
    if (result < 1) jobError_ = -1;
    return result;
}

std::int32_t K_PrinterPort::EndPage() {
    ++pagesEnded_;
    if (attached_) return 1;
    const std::int32_t result = CurrentPrinterDevice().EndPage(printerDc_);
    if (result < 0) jobError_ = result;
    return result;
}

std::int32_t K_PrinterPort::NextPage() {
    EndPage();
    StartPage();
    return 0;
}

void K_PrinterPort::GetBounds(IntRect* out) {
    if (attached_) {
        bounds_ = attachedPage_;
    } else {
        PrinterDevice& device = CurrentPrinterDevice();
        const std::int32_t width =
            printerDc_ ? device.Capability(printerDc_, kCapsHorizontalResolution) : 0;
        const std::int32_t height =
            printerDc_ ? device.Capability(printerDc_, kCapsVerticalResolution) : 0;
        bounds_ = IntRect{0, 0, width, height};
        if (width < 1 || height < 1) jobError_ = 1;
    }
    if (out) *out = bounds_;
}

NativeDc K_PrinterPort::GetDC(IntRect* outBounds) {
    GetBounds(outBounds);
    return printerDc_;
}

std::int32_t K_PrinterPort::BeginDrawing() {
    ++nesting_;
    return 0;
}

void K_PrinterPort::EndDrawing() {
    --nesting_;
}

void K_PrinterPort::CopyFrom(K_Drawable* source, const IntRect& sourceRect,
                             const IntRect& pageRect) {
    source->BeginDrawing();
    BeginDrawing();
    IntRect scratch;
    NativeDc from = source->GetDC(&scratch);
    NativeDc to = GetDC(&scratch);
    BlitBetweenDCs(from, to, sourceRect, pageRect, kSourceCopy);
    source->ReleaseDC(from);
    ReleaseDC(to);
    EndDrawing();
    source->EndDrawing();
}

std::int32_t K_PrinterPort::ScaleToDevice(IntRect* rect) {
    IntPoint exponents{};
    const std::int32_t result = CurrentPrinterDevice().ScalingFactor(printerDc_, &exponents);
    if (result <= 0) return result;
    // The driver's answer is a power of two for a 32-bit division: anything else is refused.
    if (exponents.h < 0 || exponents.h > kLargestScalingExponent || exponents.v < 0 ||
        exponents.v > kLargestScalingExponent)
        return kResultFailed;
    rect->left /= 1 << exponents.h;
    rect->right /= 1 << exponents.h;
    rect->top /= 1 << exponents.v;
    rect->bottom /= 1 << exponents.v;
    return result;
}

void K_PrinterPort::AttachDevice(NativeDc device, const IntRect& page) {
    printerDc_ = device;
    attached_ = device != nullptr;
    attachedPage_ = page;
    bounds_ = page;
}
