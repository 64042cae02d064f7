// The printer port's job over the printer device: the print dialog's loop, the silent fetch of the
// default printer, the document and its pages, and the errors that end them.
#include <cstring>

#include "app/printer_port.h"
#include "core/alert.h"
#include "core/result.h"
#include "draw/draw_state.h"

namespace {

// Borrowed and never deleted here: whoever sets a device keeps it alive while it is in use. Null
// selects the system's device.
PrinterDevice* gPrinterDevice = nullptr;

}  // namespace

void SetPrinterDevice(PrinterDevice* device) {
    gPrinterDevice = device;
}

PrinterDevice& CurrentPrinterDevice() {
    return gPrinterDevice ? *gPrinterDevice : SystemPrinterDevice();
}

std::int32_t RunPrintDialog(NativeWindow owner) {
    PrinterDevice& device = CurrentPrinterDevice();
    for (;;) {
        // A cancelled dialog and a failed one look the same here; both end the loop with 1.
        if (!device.RunDialog(owner)) return 1;
        if (!device.RecordDc()) device.SetRecordDc(device.CreateDcFromNames());
        // The silent fetch wants only the default printer's record. It succeeds even without a
        // device context, and leaving before the technology test means that a plotter as default
        // printer raises no alert.
        if (device.RecordFlags() & kPrintReturnDefault) return 0;
        NativeDc dc = device.RecordDc();
        if (!dc) return -1;
        const std::int32_t technology = device.Capability(dc, kCapsTechnology);
        if (technology != kTechnologyPlotter && technology != kTechnologyCharacterStream) return 0;
        ShowAlert(technology == kTechnologyPlotter ? kPlotterRefusedText : kTextOnlyRefusedText);
        // The refused printer's device context goes; the dialog makes a new one.
        device.DeleteDc(dc);
        // The handle must be forgotten as well as deleted, or the next round would find it in the
        // record and not make a new one.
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
    // With this flag the set-up call fetches the default printer without showing a dialog. It is
    // cleared right afterwards so that later dialogs do appear. The result is ignored: a port is
    // made even when there is no printer.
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
    // The buffer is zeroed and one character longer than the size passed on, so it stays
    // terminated, and an untouched buffer counts as no printer.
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
    // Set-up needs only an information context, so that flag replaces the one for a full device
    // context. From the base flags 0x4010C this makes 0x4024C. The kept flags return afterwards,
    // ready for a job's dialog.
    device.SetRecordFlags((keptFlags & ~kPrintReturnDc) | kPrintSetupDialog | kPrintReturnIc);
    const std::int32_t result = RunDialogGuarded();
    if (NativeDc dc = device.RecordDc()) device.DeleteDc(dc);
    device.SetRecordDc(nullptr);
    device.SetRecordFlags(keptFlags);
    return result;
}

std::int32_t K_PrinterPort::RunDialogGuarded() {
    PrintingPaneGuard guard;
    return RunPrintDialog(PrintDialogOwner());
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

// Each step is undone only if it was reached: a cancelled dialog or a missing device context
// returns before the current port or the raster suppression has changed. After that, a failure
// goes through EndFailedJob, and a success must be followed by EndShared, which restores both.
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
        // Ending the page that failed to start keeps the counts of started and ended pages equal.
        // A further error can replace jobError_ only with another negative value, so the failure
        // is not lost.
        EndPage();
        EndFailedJob();
        return 1;
    }
    return 0;
}

void K_PrinterPort::EndFailedJob() {
    // The order matters: the document ends while its device context still exists, and the old port
    // returns before that context is deleted, so the drawing layer isn't left with a dead handle.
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
    // Read after EndPage, since ending the last page can still set the error.
    const std::int32_t result = jobError_;
    RestorePort();
    gRasterSuppressed = keptSuppression_;
    if (printerDc_) CurrentPrinterDevice().DeleteDc(printerDc_);
    printerDc_ = nullptr;
    return result;
}

std::int32_t K_PrinterPort::SelectPort() {
    char title[kJobNameLength + 1] = {};
    FrontFrameTitle(title, sizeof title);
    // Title and job name have the same size, so the copy takes the terminating zero along. Without
    // a front frame the zeroed title gives an empty name.
    std::memcpy(jobName_, title, sizeof jobName_);
    // Tested before the swap, so the caller has no port to restore after this failure.
    if (!printerDc_) {
        jobError_ = -1;
        return -1;
    }
    keptPort_ = SwapCurrentPort(printerDc_);
    return 0;
}

void K_PrinterPort::RestorePort() {
    SwapCurrentPort(keptPort_);
    keptPort_ = nullptr;
}

void K_PrinterPort::StartDocument() {
    PrintingPaneGuard guard;
    CurrentPrinterDevice().StartDoc(printerDc_, jobName_);
}

void K_PrinterPort::EndDocument() {
    PrinterDevice& device = CurrentPrinterDevice();
    // A job without an error is ended normally; any error aborts it. Only a negative error shows
    // the alert, so the value 1 that GetBounds sets for an empty page ends the job silently.
    if (jobError_ == 0) {
        device.EndDoc(printerDc_);
        return;
    }
    {
        PrintingPaneGuard guard;
        device.AbortDoc(printerDc_);
    }
    if (jobError_ < 0) ShowAlert(kPrintingErrorText);
}

std::int32_t K_PrinterPort::StartPage() {
    ++pagesStarted_;
    if (attached_) return 1;
    const std::int32_t result = CurrentPrinterDevice().StartPage(printerDc_);
    // A result of 0 already counts as failure here, whereas EndPage takes only a negative one as
    // an error.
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

// The answer is 0 even when a page fails; a caller learns of that from JobError or from the result
// of EndShared.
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
        // Without a device context both sides are 0, which sets jobError_ just as an unusable
        // answer from the printer does.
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

std::int32_t K_PrinterPort::ScaleToDevice(IntRect* rect) {
    IntPoint exponents{};
    const std::int32_t result = CurrentPrinterDevice().ScalingFactor(printerDc_, &exponents);
    // The exponents are filled only for a result above 0, so they are not looked at otherwise.
    if (result <= 0) return result;
    // The driver's answer is a power of two for a 32-bit division: anything else is refused.
    if (exponents.h < 0 || exponents.h > kLargestScalingExponent || exponents.v < 0 ||
        exponents.v > kLargestScalingExponent)
        return kResultFailed;
    // Exponents 2 and 1 turn (0, 0, 100, 80) into (0, 0, 25, 40). Both were checked before the
    // first division, so a refused rectangle is never half scaled. The division drops fractions
    // towards zero.
    rect->left /= 1 << exponents.h;
    rect->right /= 1 << exponents.h;
    rect->top /= 1 << exponents.v;
    rect->bottom /= 1 << exponents.v;
    return result;
}

// The caller keeps ownership of the device context: while attached, EndShared returns before its
// deletion. A null device detaches the port again.
void K_PrinterPort::AttachDevice(NativeDc device, const IntRect& page) {
    printerDc_ = device;
    attached_ = device != nullptr;
    attachedPage_ = page;
    bounds_ = page;
}
