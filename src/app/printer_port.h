// K_PrinterPort: the drawable through which a frame prints.  Every frame makes one; until
// printing is built it has no device of its own, and its set-up and default-printer check do
// nothing.  A device context attached to it (a printer's, or a memory one) makes it a printer
// port: panes then draw into it for the printer (reference number -5).  Portable.
#pragma once

#include <cstdint>

#include "draw/drawable.h"

// The reference number by which a pane knows the printer.
inline constexpr std::int32_t kPrinterPortRefNum = -5;

class K_PrinterPort : public K_Drawable {
public:
    std::int32_t Init() { return 0; }
    void Free() { delete this; }
    void PrintSetup() {}
    void CheckDefaultPrinter() {}

    // The device printed on and its page (null: none, and the port is no printer any more).
    void AttachDevice(NativeDc device, const IntRect& page) {
        dc_ = device;
        bounds_ = page;
        SetRefNum(device ? kPrinterPortRefNum : 0);
    }
    NativeDc GetDC(IntRect* outBounds) override {
        if (outBounds) *outBounds = bounds_;
        return dc_;
    }
    void ReleaseDC(NativeDc) override {}
    // A page of the print job: the stand-in has no job, so pages only count.
    void StartPage() { ++pagesStarted_; }
    void EndPage() { ++pagesEnded_; }
    std::int32_t PagesStarted() const { return pagesStarted_; }
    std::int32_t PagesEnded() const { return pagesEnded_; }

private:
    std::int32_t pagesStarted_ = 0;
    std::int32_t pagesEnded_ = 0;
};
