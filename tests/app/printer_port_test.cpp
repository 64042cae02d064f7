// The printer port's job with a scripted device: the silent fetch, refused plotters and
// text-only printers, a page too small, a failing page, the scaling escape.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/printer_port.h"
#include "scripted_printer_device.h"
#include "ui/alert_headless.h"

namespace {

// Runs the port's jobs against a device that answers from a script and counts what it was asked,
// so dialogs, documents and alerts can be checked without a printer. The fixture puts its device
// in place before a port is made, because Init already fetches from it, and frees the port before
// taking the device away. A test scripts the device's choices and results, calls BeginJob and
// EndJob, then compares return values, counters and headless alert texts. One test swaps in a
// device of its own for each case and puts the fixture's back afterwards.
class PrinterPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadlessAlerts();
        SetPrinterDevice(&device_);
    }
    void TearDown() override {
        if (port_) port_->Free();
        SetPrinterDevice(nullptr);
    }
    K_PrinterPort* MakePort() {
        // Kept in the fixture, so TearDown frees the port even when an assertion ends the test
        // early.
        port_ = new K_PrinterPort;
        EXPECT_EQ(port_->Init(), 0);
        return port_;
    }

    ScriptedPrinterDevice device_;
    K_PrinterPort* port_ = nullptr;
};

}  // namespace

TEST_F(PrinterPortTest, MadeWithoutADefaultPrinterItFetchesNothingAndStillWorks) {
    K_PrinterPort* port = MakePort();
    EXPECT_EQ(port->GetRefNum(), kPrinterPortRefNum);
    EXPECT_EQ(port->HasDefaultPrinter(), 0);
    EXPECT_FALSE(device_.HasRecordMemory());
    // The silent fetch: the set-up flags with "return default", device context cleared.
    EXPECT_EQ(device_.dialogsShown, 1);
    EXPECT_EQ(device_.flagsOfLastDialog, (kPrintBaseFlags & ~kPrintReturnDc) | kPrintSetupDialog |
                                             kPrintReturnIc | kPrintReturnDefault);
    // The special flags serve the fetch alone; the record is back to the plain ones for the next
    // real dialog.
    EXPECT_EQ(device_.RecordFlags(), kPrintBaseFlags);
    IntRect bounds;
    // The qualified name calls the base class's GetBounds, not the port's own, to see the
    // rectangle it holds with no job running.
    port->K_Drawable::GetBounds(&bounds);
    EXPECT_EQ(bounds, (IntRect{0, 0, 1, 1}));

    device_.defaultEntry = "Office,winspool,LPT1:";
    port->CheckDefaultPrinter();
    EXPECT_EQ(port->HasDefaultPrinter(), 1);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
}

TEST_F(PrinterPortTest, PlottersAndTextOnlyPrintersAreRefusedAndTheDialogComesBack) {
    K_PrinterPort* port = MakePort();
    // Each entry answers one dialog, and once they are used up the next dialog counts as
    // cancelled. Two refusals and one cancel make three, besides the one silent fetch from Init.
    device_.choices = {{false, kTechnologyPlotter}, {false, kTechnologyCharacterStream}};
    EXPECT_EQ(port->BeginJob(), 1);  // the third dialog is cancelled
    EXPECT_EQ(device_.dialogsShown, 1 + 3);
    const std::vector<std::string> expected = {kPlotterRefusedText, kTextOnlyRefusedText};
    EXPECT_EQ(HeadlessAlertTexts(), expected);
    EXPECT_EQ(device_.documentsStarted, 0);
    EXPECT_EQ(port->PrinterDc(), nullptr);
}

TEST_F(PrinterPortTest, AJobRunsOnePageAndEndsTheDocument) {
    K_PrinterPort* port = MakePort();
    // A single entry with default values is a dialog accepted with a usable printer.
    device_.choices = {{}};
    ASSERT_EQ(port->BeginJob(), 0);
    EXPECT_EQ(device_.flagsOfLastDialog, kPrintBaseFlags);
    EXPECT_NE(port->PrinterDc(), nullptr);
    EXPECT_EQ(device_.documentsStarted, 1);
    IntRect page;
    EXPECT_EQ(port->GetDC(&page), port->PrinterDc());
    EXPECT_EQ(page, (IntRect{0, 0, 2400, 3300}));
    EXPECT_EQ(port->EndJob(), 0);
    EXPECT_EQ(device_.documentsEnded, 1);
    EXPECT_EQ(device_.documentsAborted, 0);
    EXPECT_EQ(port->PrinterDc(), nullptr);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
}

TEST_F(PrinterPortTest, FailuresAbortTheDocument) {
    struct Case {
        const char* name;
        IntPoint pageSize;
        std::int32_t endPage;
        std::int32_t result;
        bool alerted;
        IntRect bounds;
    };
    const Case cases[] = {
        // A page without width: aborted quietly.
        {"no width", {0, 3300}, 1, 1, false, {0, 0, 0, 3300}},
        // EndPage failing: aborted with the alert.
        {"end page -3", {2400, 3300}, -3, -3, true, {0, 0, 2400, 3300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHeadlessAlerts();
        // A new device for each case starts its counters at zero, so one abort is exactly one
        // whichever case runs.
        ScriptedPrinterDevice device;
        SetPrinterDevice(&device);
        auto* port = new K_PrinterPort;
        ASSERT_EQ(port->Init(), 0);
        device.choices = {{}};
        device.pageSize = c.pageSize;
        device.endPageResult = c.endPage;
        ASSERT_EQ(port->BeginJob(), 0);
        IntRect bounds;
        // The page without width passes BeginJob; its bounds show the zero width, and the job is
        // given up in EndJob.
        port->GetBounds(&bounds);
        EXPECT_EQ(bounds, c.bounds);
        EXPECT_EQ(port->EndJob(), c.result);
        EXPECT_EQ(device.documentsAborted, 1);
        EXPECT_EQ(device.documentsEnded, 0);
        EXPECT_EQ(HeadlessAlertTexts().size(), c.alerted ? 1u : 0u);
        if (c.alerted) {
            EXPECT_EQ(HeadlessAlertTexts()[0], kPrintingErrorText);
        }
        port->Free();
        // The case's device ends with this pass of the loop, so the fixture's is put back before a
        // pointer to a dead object remains. The port is freed first, while its own device still
        // exists.
        SetPrinterDevice(&device_);
    }
}

TEST_F(PrinterPortTest, AFailingFirstPageEndsTheJobAtOnce) {
    K_PrinterPort* port = MakePort();
    device_.choices = {{}};
    // A start-page result of 0 means failure. BeginJob then cleans up by itself: the document is
    // aborted, the alert shown and the device context cleared without a call to EndJob.
    device_.startPageResult = 0;
    EXPECT_EQ(port->BeginJob(), 1);
    EXPECT_EQ(port->JobError(), -1);
    EXPECT_EQ(device_.documentsAborted, 1);
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{kPrintingErrorText});
    EXPECT_EQ(port->PrinterDc(), nullptr);
}

TEST_F(PrinterPortTest, TheScalingEscapeDividesByItsExponents) {
    K_PrinterPort* port = MakePort();
    IntRect rect{100, 100, 300, 400};
    device_.scalingResult = 1;
    // An exponent n divides by 2 to the n. Horizontally 100 and 300 are halved to 50 and 150;
    // vertically 100 and 400 are quartered to 25 and 100.
    device_.exponents = IntPoint{1, 2};
    EXPECT_EQ(port->ScaleToDevice(&rect), 1);
    EXPECT_EQ(rect, (IntRect{50, 25, 150, 100}));
    // The exponents are still 1 and 2, so the unchanged rectangle shows that a result of 0 stops
    // the division.
    device_.scalingResult = 0;
    EXPECT_EQ(port->ScaleToDevice(&rect), 0);
    EXPECT_EQ(rect, (IntRect{50, 25, 150, 100}));
    // Exponents no 32-bit shift can take are refused, the rectangle kept; 30 still divides.
    device_.scalingResult = 1;
    // One bad exponent is enough to refuse the pair: 0 is valid beside -1 and 31, yet neither
    // direction is scaled.
    for (const IntPoint& exponents : {IntPoint{-1, 0}, IntPoint{0, 31}, IntPoint{32, 32},
                                      IntPoint{0, std::numeric_limits<std::int32_t>::min()}}) {
        device_.exponents = exponents;
        EXPECT_EQ(port->ScaleToDevice(&rect), -1) << exponents.h << ", " << exponents.v;
        EXPECT_EQ(rect, (IntRect{50, 25, 150, 100}));
    }
    device_.exponents = IntPoint{30, 0};
    // The largest exponent taken: 2 to the 30 divided by itself gives 1, and likewise -1 on the
    // left. The vertical exponent 0 divides by 1, so 7 stays.
    rect = IntRect{-(1 << 30), 0, 1 << 30, 7};
    EXPECT_EQ(port->ScaleToDevice(&rect), 1);
    EXPECT_EQ(rect, (IntRect{-1, 0, 1, 7}));
}
