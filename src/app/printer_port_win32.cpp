// The real printer device (the print dialog and GDI), and what the printer port's job needs of
// the windows: the dialog's owner, the front frame's title, the current port, the panes kept from
// drawing, and the copy onto the page.
#include <windows.h>

#include <commdlg.h>

#include <cstring>

#include "app/frame_window.h"
#include "app/printer_port.h"
#include "draw/port_win32.h"
#include "ui/pane.h"

namespace {

// The print dialog's record, shared by every port: each new port clears it, each choice leaves
// the chosen printer's device mode and names in it for the next dialog.
PRINTDLGA gPrintDialogRecord;
#ifndef _WIN64
// PrintDlgA checks lStructSize, which ResetRecord fills from sizeof. A changed packing setting
// around the Windows headers would alter the size and make the dialog fail, so it stops the build
// here instead.
static_assert(sizeof(PRINTDLGA) == 66, "the print dialog record of 32-bit Windows");
#endif

class Win32PrinterDevice : public PrinterDevice {
public:
    void DefaultPrinterEntry(char* buffer, std::int32_t size) override {
        // Windows answers with "name,driver,port" for the default printer, or with the empty
        // default when there is no such entry.
        GetProfileStringA("windows", "device", "", buffer, static_cast<DWORD>(size));
    }
    // Zeroes the memory handles without freeing them, so FreeRecordMemory must come first when
    // HasRecordMemory is true and nothing else holds the handles.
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
        // FALSE covers both a cancelled dialog and one that failed to open; the two are not told
        // apart here.
        return PrintDlgA(&gPrintDialogRecord) != FALSE;
    }
    NativeDc RecordDc() override { return gPrintDialogRecord.hDC; }
    void SetRecordDc(NativeDc dc) override { gPrintDialogRecord.hDC = static_cast<HDC>(dc); }
    NativeDc CreateDcFromNames() override {
        if (!gPrintDialogRecord.hDevNames) return nullptr;
        // The offsets in DEVNAMES count characters from the start of the block, which are bytes
        // for the ANSI record, hence the char base. The block stays locked until CreateDCA
        // returns, since the three names point into it. The null last argument means the driver's
        // default device mode is used.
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
        // Cleared handles make a second call harmless and let the next dialog start without a
        // preset printer.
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
        // Zeroed, so the output name is null and the job goes to the device of the DC rather than
        // to a file.
        DOCINFOA info{};
        info.cbSize = sizeof info;
        info.lpszDocName = jobName;
        return ::StartDocA(static_cast<HDC>(dc), &info);
    }
    // The leading :: is needed in these wrappers: without it the name would find the member
    // function, which hides the GDI one.
    std::int32_t StartPage(NativeDc dc) override { return ::StartPage(static_cast<HDC>(dc)); }
    std::int32_t EndPage(NativeDc dc) override { return ::EndPage(static_cast<HDC>(dc)); }
    std::int32_t EndDoc(NativeDc dc) override { return ::EndDoc(static_cast<HDC>(dc)); }
    std::int32_t AbortDoc(NativeDc dc) override { return ::AbortDoc(static_cast<HDC>(dc)); }
    std::int32_t ScalingFactor(NativeDc dc, IntPoint* exponents) override {
        // The escape answers in powers of two: an exponent of 1 means a factor of 2, and 2 a
        // factor of 4. It starts at zero, so a driver that does not support the escape gives
        // result 0 and exponents 0, a factor of 1.
        POINT factor{};
        const int result = Escape(static_cast<HDC>(dc), GETSCALINGFACTOR, 0, nullptr, &factor);
        exponents->h = factor.x;
        exponents->v = factor.y;
        return result;
    }
    void DeleteDc(NativeDc dc) override { DeleteDC(static_cast<HDC>(dc)); }
};

}  // namespace

PrinterDevice& SystemPrinterDevice() {
    static Win32PrinterDevice device;
    return device;
}

NativeWindow PrintDialogOwner() {
    K_FrameWindow* frame = FrontFrameWindow();
    return frame ? frame->Hwnd() : nullptr;
}

// Without a front frame the buffer is left as the caller filled it. At most size - 1 bytes are
// written, 31 for a size of 32, and the last byte is never touched, so the caller supplies the
// terminator for a long title.
void FrontFrameTitle(char* buffer, std::size_t size) {
    K_FrameWindow* frame = FrontFrameWindow();
    if (!frame || size == 0) return;
    char frameTitle[kFrameTextSize] = {};
    frame->GetTitle(frameTitle);
    std::strncpy(buffer, frameTitle, size - 1);
}

// Returns the port that was current, so a second call with that value undoes the first.
NativeDc SwapCurrentPort(NativeDc port) {
    NativeDc kept = GetCurrentPort();
    SetCurrentPort(static_cast<HDC>(port));
    return kept;
}

// Nested guards must end in reverse order, as scopes do, so that the outermost one puts the
// original pane back.
PrintingPaneGuard::PrintingPaneGuard() : kept_(gCurrentPane) {
    gCurrentPane = nullptr;
}

PrintingPaneGuard::~PrintingPaneGuard() {
    gCurrentPane = static_cast<K_Pane*>(kept_);
}

void K_PrinterPort::CopyFrom(K_Drawable* source, const IntRect& sourceRect,
                             const IntRect& pageRect) {
    source->BeginDrawing();
    BeginDrawing();
    // GetDC needs a place for its rectangle; both calls overwrite the same one because the copy
    // uses only the caller's rectangles.
    IntRect scratch;
    NativeDc from = source->GetDC(&scratch);
    NativeDc to = GetDC(&scratch);
    BlitBetweenDCs(from, to, sourceRect, pageRect, kSourceCopy);
    // Both DCs go back before either drawable ends its drawing, undoing the set-up in reverse.
    source->ReleaseDC(from);
    ReleaseDC(to);
    EndDrawing();
    source->EndDrawing();
}
