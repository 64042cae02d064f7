// Printing on a real printer under Wine: a PostScript printer of Wine's own driver with a small
// description of ours, printing into a file, made the default printer for the test's time.  A
// frame's port fetches it silently; a pane printed through DrawToPort shows the real print
// dialog, and OK writes one page into the file (printer_ghostscript_readback renders it with
// Ghostscript); Cancel writes nothing.
#include <windows.h>

#include <winspool.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/printer_port.h"
#include "gui_harness.h"
#include "ui_display_support.h"

namespace {

namespace fs = std::filesystem;

// Sets up a PostScript printer in Wine's spooler, prints a pane twice through the port, first
// cancelled and then confirmed, and reads the resulting file for its title and page marks. The
// fixture clears the old output, turns its path into the printer's port name, and installs driver
// and printer before the display is set up; teardown runs the other way round. The output path is
// shared by the fixture and the test, so the cancelled job must come first, while the file's
// absence still means something.
constexpr char kPrinterName[] = "Mazewright Test Printer";
constexpr char kDriverName[] = "Mazewright Test PostScript";
// The same name is used for the file copied into the driver folder and for the driver's data file,
// so the two must stay equal.
constexpr char kDescriptionFile[] = "mzwtest.ppd";

// Sizes are in points, 72 to the inch: 612 by 792 is 8.5 by 11 inches. The imageable area leaves
// 18 points (a quarter inch) at the sides and 36 (half an inch) at top and bottom.
constexpr char kDescription[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"MZWTEST.PPD\"\n"
    "*Manufacturer: \"Test\"\n"
    "*Product: \"(Test Printer)\"\n"
    "*ModelName: \"Test PostScript Printer\"\n"
    "*ShortNickName: \"Test PostScript Printer\"\n"
    "*NickName: \"Test PostScript Printer\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: True\n"
    "*DefaultColorSpace: RGB\n"
    "*FileSystem: False\n"
    "*Throughput: \"1\"\n"
    "*LandscapeOrientation: Plus90\n"
    "*TTRasterizer: Type42\n"
    "*DefaultResolution: 300dpi\n"
    "*OpenUI *PageSize/Media Size: PickOne\n"
    "*OrderDependency: 10 AnySetup *PageSize\n"
    "*DefaultPageSize: Letter\n"
    "*PageSize Letter/US Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n"
    "*OpenUI *PageRegion: PickOne\n"
    "*OrderDependency: 10 AnySetup *PageRegion\n"
    "*DefaultPageRegion: Letter\n"
    "*PageRegion Letter/US Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageRegion\n"
    "*DefaultImageableArea: Letter\n"
    "*ImageableArea Letter/US Letter: \"18 36 594 756\"\n"
    "*DefaultPaperDimension: Letter\n"
    "*PaperDimension Letter/US Letter: \"612 792\"\n"
    "*DefaultFont: Courier\n"
    "*Font Courier: Standard \"(002.004S)\" Standard ROM\n";

// The folder the output goes to: the test's working folder, which Wine shows on drive Z:, as the
// Unix path the driver's port takes.
std::string UnixPathOf(const fs::path& windowsPath) {
    std::string text = windowsPath.string();
    // The length is tested first so that both characters can be read. Z:\work\page.ps becomes
    // /work/page.ps; a path on another drive gives an empty string, which SetUp reports.
    if (text.size() < 2 || (text[0] != 'Z' && text[0] != 'z') || text[1] != ':') return "";
    text.erase(0, 2);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

class PrinterPortDisplay : public UiDisplay {
protected:
    void SetUp() override {
        fs::create_directories("printer_readback");
        output_ = fs::absolute("printer_readback") / "page.ps";
        // A page left by an earlier run would make the cancelled job look as if it had printed.
        // Removing a file that is not there is no error.
        fs::remove(output_);
        port_ = UnixPathOf(output_);
        ASSERT_FALSE(port_.empty()) << "the test runs outside drive Z:";
        InstallPrinter();
        // The printer is already the default at this point, because the test expects the port to
        // know it without calling CheckDefaultPrinter.
        UiDisplay::SetUp();
    }
    void TearDown() override {
        UiDisplay::TearDown();
        RemovePrinter();
    }
    void InstallPrinter() {
        char folder[MAX_PATH] = {};
        DWORD needed = 0;
        ASSERT_TRUE(GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder),
                                               sizeof folder, &needed));
        // The call fails when the folder is already there, so its result is not tested.
        CreateDirectoryA(folder, nullptr);
        // The temporary stream is closed at the end of this statement, so the description is
        // completely on disk before the driver is added. Binary mode keeps the line ends as
        // written.
        std::ofstream(std::string(folder) + "\\" + kDescriptionFile, std::ios::binary)
            << kDescription;
        DRIVER_INFO_3A driver{};
        driver.cVersion = 3;
        driver.pName = const_cast<char*>(kDriverName);
        driver.pDriverPath = const_cast<char*>("wineps.drv");
        driver.pDataFile = const_cast<char*>(kDescriptionFile);
        driver.pConfigFile = const_cast<char*>("wineps.drv");
        ASSERT_TRUE(AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&driver)));
        PRINTER_INFO_2A printer{};
        printer.pPrinterName = const_cast<char*>(kPrinterName);
        // The port is the output file's Unix path, which sends the job into that file.
        printer.pPortName = port_.data();
        printer.pDriverName = const_cast<char*>(kDriverName);
        printer.pPrintProcessor = const_cast<char*>("WinPrint");
        printer.pDatatype = const_cast<char*>("RAW");
        printer.Attributes = PRINTER_ATTRIBUTE_LOCAL;
        HANDLE handle = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
        ASSERT_NE(handle, nullptr);
        // Closing gives back the handle; the printer itself stays installed until DeletePrinter.
        ClosePrinter(handle);
        ASSERT_TRUE(SetDefaultPrinterA(kPrinterName));
    }
    // The printer goes before its driver, since a driver still used by a printer cannot be
    // deleted. Nothing is asserted, so this also runs after an installation that stopped halfway.
    void RemovePrinter() {
        HANDLE handle = nullptr;
        if (OpenPrinterA(const_cast<char*>(kPrinterName), &handle, nullptr)) {
            DeletePrinter(handle);
            ClosePrinter(handle);
        }
        DeletePrinterDriverA(nullptr, nullptr, const_cast<char*>(kDriverName));
        // A null value deletes the device entry, so no default printer is left named in WIN.INI.
        WriteProfileStringA("windows", "device", nullptr);
    }
    K_PrinterPort* Port() { return static_cast<K_PrinterPort*>(frame_->PrinterPort()); }

    fs::path output_;
    std::string port_;
};

HWND ShownPrintDialog() {
    // #32770 is the system's window class for dialog boxes, so the caption is needed to pick out
    // this one. Null is returned until it is visible.
    HWND dialog = FindWindowA("#32770", "Print");
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

std::string FileText(const fs::path& path) {
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(PrinterPortDisplay, APanePrintsOnePageThroughTheRealPrintDialog) {
    EXPECT_EQ(Port()->HasDefaultPrinter(), 1);
    EXPECT_TRUE(CurrentPrinterDevice().HasRecordMemory());  // fetched silently

    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    RecordingPane* pane = NewRecordingPane();
    window->AddPane(pane);
    gui::PumpPending();

    // The watcher is set before DrawToPort, which does not return until the modal dialog is
    // closed.
    WhenShown cancel(ShownPrintDialog, [](HWND dialog) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    // 1 reports the cancelled job, 0 below a printed one.
    EXPECT_EQ(pane->DrawToPort(Port()), 1);
    EXPECT_TRUE(cancel.Acted());
    EXPECT_FALSE(fs::exists(output_));

    WhenShown print(ShownPrintDialog,
                    [](HWND dialog) { SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); });
    EXPECT_EQ(pane->DrawToPort(Port()), 0);
    EXPECT_TRUE(print.Acted());
    EXPECT_EQ(Port()->JobError(), 0);
    EXPECT_EQ(Port()->PrinterDc(), nullptr);
    // Stops the test here when there is no file, before its text is searched.
    ASSERT_TRUE(fs::exists(output_));
    const std::string postscript = FileText(output_);
    char title[kFrameTextSize] = {};
    FrontFrameWindow()->GetTitle(title);
    // The line end is part of the search, so a title that merely starts with the frame's text does
    // not match.
    EXPECT_NE(postscript.find(std::string("%%Title: ") + title + "\n"), std::string::npos)
        << postscript.substr(0, 300);
    EXPECT_NE(postscript.find("%%Page: 1 1"), std::string::npos);
    // The first page's mark alone would also be found in a longer document, so a second page is
    // ruled out separately.
    EXPECT_EQ(postscript.find("%%Page: 2"), std::string::npos);
}
