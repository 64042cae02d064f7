// K_PrinterPort: the drawable through which a frame prints.  Every frame makes one; it fetches the
// default printer silently when made and looks again when Windows announces changed settings.  A
// pane prints by drawing into it (K_Pane::DrawToPort recognises it by reference number -5): the
// port then runs one print job, from the print dialog through the document and its pages to its
// end, and reports whether anything failed.
//
// The device calls go through PrinterDevice, so that tests can script a plotter, a text-only
// printer or a failing page; the real one is the print dialog and GDI (printer_port_win32.cpp).
// The job is portable (printer_port.cpp); what it needs of the windows is the system's side
// below (printer_port_win32.cpp, or printer_port_headless.cpp without windows).
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/drawable.h"

// The reference number by which a pane knows the printer.
inline constexpr std::int32_t kPrinterPortRefNum = -5;
// The largest scaling exponent a printer's answer may give (a division by 2^30).
inline constexpr std::int32_t kLargestScalingExponent = 30;

// Print-dialog flags (the common dialog's own bit values).
inline constexpr std::uint32_t kPrintNoSelection = 0x4;
inline constexpr std::uint32_t kPrintNoPageNumbers = 0x8;
inline constexpr std::uint32_t kPrintSetupDialog = 0x40;
inline constexpr std::uint32_t kPrintReturnDc = 0x100;
inline constexpr std::uint32_t kPrintReturnIc = 0x200;
inline constexpr std::uint32_t kPrintReturnDefault = 0x400;
inline constexpr std::uint32_t kPrintBaseFlags = 0x4010C;

// Device technologies (GetDeviceCaps TECHNOLOGY) the port refuses.
inline constexpr std::int32_t kTechnologyPlotter = 0;
inline constexpr std::int32_t kTechnologyCharacterStream = 4;

inline constexpr char kPlotterRefusedText[] =
    "Mazewright does not support plotters.  Please choose a different printer.";
inline constexpr char kTextOnlyRefusedText[] =
    "Mazewright does not support text-only printers.  Please choose a different printer.";
inline constexpr char kPrintingErrorText[] = "An error occurred while printing";

// The longest spooled job name, without its terminating zero.
inline constexpr std::int32_t kJobNameLength = 259;

// The print dialog's shared record and the printer's device calls.
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // The WIN.INI "device" entry of "windows" (at most 128 characters; "" when none).
    virtual void DefaultPrinterEntry(char* buffer, std::int32_t size) = 0;
    // Clears the shared record: size, no memory, the flags, one copy.
    virtual void ResetRecord(std::uint32_t flags) = 0;
    virtual std::uint32_t RecordFlags() = 0;
    virtual void SetRecordFlags(std::uint32_t flags) = 0;
    // The print dialog over the record, owned by `owner`; false when cancelled or failed.
    virtual bool RunDialog(NativeWindow owner) = 0;
    // The record's device context (null when none); setting null forgets it.
    virtual NativeDc RecordDc() = 0;
    virtual void SetRecordDc(NativeDc dc) = 0;
    // A device context made from the record's device names; null without them.
    virtual NativeDc CreateDcFromNames() = 0;
    // Frees the record's device-mode and device-names memory and clears both handles.
    virtual void FreeRecordMemory() = 0;
    // Whether the record holds the device-mode and device-names memory.
    virtual bool HasRecordMemory() = 0;
    virtual std::int32_t Capability(NativeDc dc, std::int32_t index) = 0;
    virtual std::int32_t StartDoc(NativeDc dc, const char* jobName) = 0;
    virtual std::int32_t StartPage(NativeDc dc) = 0;
    virtual std::int32_t EndPage(NativeDc dc) = 0;
    virtual std::int32_t EndDoc(NativeDc dc) = 0;
    virtual std::int32_t AbortDoc(NativeDc dc) = 0;
    // The GETSCALINGFACTOR escape: its result, the exponents in x and y when above 0.
    virtual std::int32_t ScalingFactor(NativeDc dc, IntPoint* exponents) = 0;
    virtual void DeleteDc(NativeDc dc) = 0;
};

// GetDeviceCaps indexes the port reads.
inline constexpr std::int32_t kCapsTechnology = 2;
inline constexpr std::int32_t kCapsHorizontalResolution = 8;  // HORZRES
inline constexpr std::int32_t kCapsVerticalResolution = 10;   // VERTRES

// The device every port uses: the real one unless a test put another (null: the real one again).
void SetPrinterDevice(PrinterDevice* device);
PrinterDevice& CurrentPrinterDevice();

// ---- the system's side ----
// The real printer device; without windows, one that has no printer and cancels every dialog.
PrinterDevice& SystemPrinterDevice();
// The print dialog's owner: the front frame's window (null without one).
NativeWindow PrintDialogOwner();
// The front frame's title, cut to `size` - 1 characters; `buffer` unchanged without a frame.
void FrontFrameTitle(char* buffer, std::size_t size);
// Makes `port` the drawing layer's current port; answers the one it replaces.
NativeDc SwapCurrentPort(NativeDc port);
// While it lives, no pane draws into the printer's device context through the drawing layer (a
// dialog or an abort runs).
class PrintingPaneGuard {
public:
    PrintingPaneGuard();
    ~PrintingPaneGuard();
    PrintingPaneGuard(const PrintingPaneGuard&) = delete;
    PrintingPaneGuard& operator=(const PrintingPaneGuard&) = delete;

private:
    void* kept_ = nullptr;
};

class K_PrinterPort : public K_Drawable {
public:
    // Reference number -5, the shared record cleared, the default printer looked up and fetched
    // silently, bounds (0, 0, 1, 1), resolution 72.
    std::int32_t Init();
    // Frees the shared record's memory, then the port.
    void Free();

    // hasDefaultPrinter: whether WIN.INI names a default printer.
    void CheckDefaultPrinter();
    std::int32_t HasDefaultPrinter() const { return hasDefaultPrinter_; }
    // The printer set-up dialog (the window is not used: the owner is the front frame).
    std::int32_t PrintSetup(NativeWindow window = nullptr);
    std::int32_t RunSetupDialog();
    // The job's print dialog: clears jobError and takes the chosen device context.
    std::int32_t RunJobDialog();

    // A job: 0 when it and its first page have started; 1 cancelled or ended after a failure;
    // -1 without a device context.  EndJob ends it and answers jobError.
    std::int32_t MakeShared() override;
    std::int32_t EndShared() override;
    std::int32_t BeginJob() { return MakeShared(); }
    std::int32_t EndJob() { return EndShared(); }

    std::int32_t GetDepth() override { return 1; }
    // (0, 0, HORZRES, VERTRES) of the printer; a side below 1 sets jobError to 1.
    void GetBounds(IntRect* out) override;
    NativeDc GetDC(IntRect* outBounds) override;
    void ReleaseDC(NativeDc) override {}
    std::int32_t BeginDrawing() override;
    void EndDrawing() override;

    // A page of the job; StartPage's result when at least 1, else jobError -1.  EndPage's
    // result; a negative one becomes jobError.
    std::int32_t StartPage();
    std::int32_t EndPage();
    std::int32_t NextPage();
    // Copies `sourceRect` of the source onto `pageRect` of the page.
    void CopyFrom(K_Drawable* source, const IntRect& sourceRect, const IntRect& pageRect);
    // Divides the rectangle by the printer's scaling exponents; the escape's result, or -1 with
    // the rectangle unchanged when an exponent lies outside 0 .. kLargestScalingExponent.
    std::int32_t ScaleToDevice(IntRect* rect);

    std::int32_t JobError() const { return jobError_; }
    const char* JobName() const { return jobName_; }
    NativeDc PrinterDc() const { return printerDc_; }

    // For tests: a device context to print on without a dialog or job, whose page is `page`
    // (null: none); its pages only count.
    void AttachDevice(NativeDc device, const IntRect& page);
    // Pages started and ended since the port was made.
    std::int32_t PagesStarted() const { return pagesStarted_; }
    std::int32_t PagesEnded() const { return pagesEnded_; }

private:
    std::int32_t RunDialogGuarded();
    std::int32_t SelectPort();
    void RestorePort();
    void StartDocument();
    void EndDocument();
    void EndFailedJob();

    std::int32_t hasDefaultPrinter_ = 0;
    std::int32_t jobError_ = 0;
    char jobName_[kJobNameLength + 1] = {};
    NativeDc printerDc_ = nullptr;
    NativeDc keptPort_ = nullptr;
    std::int32_t keptSuppression_ = 0;
    bool attached_ = false;
    IntRect attachedPage_;
    std::int32_t pagesStarted_ = 0;
    std::int32_t pagesEnded_ = 0;
};

// The print dialog loop: 0 a printer was chosen (its device context in the record), 1 cancelled
// or failed, -1 no device context.  Plotters and text-only printers are refused with an alert
// and the dialog shown again.
std::int32_t RunPrintDialog(NativeWindow owner);
