// What the walk view pane puts out besides the screen: the print (in bands through an off-screen,
// or rendered straight into the printer), snapshots written by the picture writers and path
// movies recorded by the movie writers' recorder.
#include <windows.h>

#include <algorithm>
#include <new>
#include <vector>

#include "app/controller.h"
#include "app/printer_port.h"
#include "app/settings.h"
#include "core/alert.h"
#include "core/cursor.h"
#include "core/result.h"
#include "draw/bmp_writer.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/jpeg_file.h"
#include "draw/offscreen.h"
#include "draw/picture_win32.h"
#include "draw/png_file.h"
#include "draw/port_win32.h"
#include "ui/window.h"
#include "walk/camera.h"
#include "walk/window/walk_print_bands.h"
#include "walk/window/walk_view_pane.h"

namespace {

// The reference numbers through which DrawToPort tells an off-screen from the screen.
constexpr std::int32_t kOffscreenRefNum = -6;

// Null until SetWalkMovieRecorder is called; RecordPathMovie fails while it is null.
WalkMovieRecorder gMovieRecorder = nullptr;

// The default picture writer: it leaves the file untouched and answers 0, which SaveSnapshot
// passes on as success.
std::int32_t WriteNoPict(K_Drawable*, K_Stream*) {
    return 0;
}
WalkPictWriter gPictWriter = WriteNoPict;

// Null when there is no owner, or when its settings are not a K_Settings; callers have to allow
// for both.
K_Settings* SettingsOf(K_Controller* owner) {
    return owner ? dynamic_cast<K_Settings*>(owner->Settings()) : nullptr;
}

// The camera's render flags for the print: "White" instead of lighting and no shading when the
// rendering settings print in white.
std::uint32_t PrintRenderFlags(std::uint32_t flags, const K_RenderSettings* render) {
    if (!render || !render->blackAndWhitePrint) return flags;
    return (flags & ~static_cast<std::uint32_t>(kWalkLighting | kWalkUnshaded)) | kWalkMonochrome;
}

}  // namespace

void SetWalkMovieRecorder(WalkMovieRecorder recorder) {
    gMovieRecorder = recorder;
}

WalkMovieRecorder GetWalkMovieRecorder() {
    return gMovieRecorder;
}

void SetWalkPictWriter(WalkPictWriter writer) {
    // Null brings the default writer back, so gPictWriter is never null and SaveSnapshot can call
    // it untested.
    gPictWriter = writer ? writer : WriteNoPict;
}

// ---- printing --------------------------------------------------------------------------------

void K_WalkViewPane::Print() {
    K_Drawable* printer = OwnerWindow() ? OwnerWindow()->GetFramePrinter() : nullptr;
    if (!printer) return;
    // The flag is up only while DrawToPort runs; PrintDirect lowers it again for its own frame and
    // then puts it back.
    printing_ = 1;
    DrawToPort(printer);
    printing_ = 0;
}

namespace {

// The band buffer of the print: whole rows of the viewport's width within 61440 bytes at the
// screen's depth; null when not even one row can be had.
K_Offscreen* NewPrintBand(std::int32_t width, std::int32_t* bandRows) {
    *bandRows = WalkPrintBandRows(width, GetScreenDepthAlways());
    if (*bandRows < 1) return nullptr;
    K_Offscreen* band = NewOffscreen();
    // A band whose Init fails is disposed of here, so the caller gets either a usable band, which
    // it must dispose of, or null. *bandRows can be above 0 even then, so the pointer is what to
    // test.
    if (band && band->Init(IntRect{0, 0, width, *bandRows}, -1, nullptr) != 0) {
        band->Dispose();
        band = nullptr;
    }
    return band;
}

}  // namespace

// Chooses between two ways to print: bands rendered off screen and copied as pixels, or the camera
// drawing straight into the printer. Both borrow the pane's own camera, so its flags, drawing
// rectangle and centre are put back at the end, whichever way was taken.
void K_WalkViewPane::DrawForPrinter() {
    K_Drawable* printer = redirected_;
    NativeDc device = printer ? printer->GetDC(nullptr) : nullptr;
    if (!camera_ || !device) return;
    const std::uint32_t keptFlags = camera_->GetRenderFlags(0xFFFFFFFFu);
    K_Settings* settings = SettingsOf(owner_);
    camera_->SetRenderFlags(PrintRenderFlags(keptFlags, settings ? settings->Render() : nullptr));
    // PrintInBands copies with SetDIBitsToDevice, which a device without RC_DIBTODEV does not
    // support.
    const bool takesDibs = (GetDeviceCaps(static_cast<HDC>(device), RASTERCAPS) & RC_DIBTODEV);
    if (!takesDibs || !gFlashGraphics) {
        PrintDirect(printer);
    } else {
        const std::int32_t width = layout_.viewport.right - layout_.viewport.left;
        std::int32_t bandRows = 0;
        K_Offscreen* band = NewPrintBand(width, &bandRows);
        if (!band) {
            ShowAlert(kWalkPrintMemoryText);
        } else if (!band->HasRasterProcs()) {
            // The rasteriser cannot fill a buffer of this screen: the printer draws it all.
            band->Dispose();
            PrintDirect(printer);
        } else {
            PrintInBands(printer, band, bandRows);
            band->Dispose();
        }
    }
    // Every branch above comes through here. Both ways of printing move the drawing rectangle and
    // gDeviceCentre, and without this the next screen frame would start from the printer's values.
    camera_->SetRenderFlags(keptFlags);
    camera_->SetDrawingRect(layout_.viewport);
    gDeviceCentre = centre_;
}

bool K_WalkViewPane::PrintDirect(K_Drawable* printer) {
    // Null for a drawable of another class; the page calls are then skipped and the frame is still
    // rendered into its device context.
    auto* port = dynamic_cast<K_PrinterPort*>(printer);
    HDC device = static_cast<HDC>(printer->GetDC(nullptr));
    const std::int16_t keptPrinting = printing_;
    printing_ = 0;
    if (port) port->StartPage();
    // The earlier value is kept and put back, rather than 0 written afterwards, so that a
    // suppression already in force outlasts this call. The port, the suppression and printing_ all
    // have to be restored before returning.
    const std::int32_t keptSuppression = gRasterSuppressed;
    gRasterSuppressed = 1;
    HDC keptPort = SetCurrentPort(device);
    gDeviceCentre = centre_;
    camera_->SetDrawingRect(layout_.viewport);
    camera_->RenderFrame(0, 0);
    SetCurrentPort(keptPort);
    gRasterSuppressed = keptSuppression;
    if (port) port->EndPage();
    printing_ = keptPrinting;
    return true;
}

// Each band renders its strip of the picture into the band buffer (the centre moved up by the
// rows already printed) and goes to the printer as device-independent rows.
bool K_WalkViewPane::PrintInBands(K_Drawable* printer, K_Offscreen* band, std::int32_t bandRows) {
    HDC device = static_cast<HDC>(printer->GetDC(nullptr));
    const IntRect view = layout_.viewport;
    const std::int32_t width = view.right - view.left;
    const std::int32_t height = view.bottom - view.top;
    std::vector<std::uint8_t> rows;
    try {
        // GetDIBits converts the rows to 32 bits whatever the band's depth, so this buffer can be
        // larger than the band: at width 800 and 24 bits a band has 25 rows, which take 80000
        // bytes here. Rows of 4-byte pixels need no padding, so row k starts at k * width * 4.
        rows.resize(static_cast<std::size_t>(width) * 4 * bandRows);
    } catch (const std::bad_alloc&) {
        ShowAlert(kWalkPrintMemoryText);
        // Nothing shared has been changed yet, so this return has nothing to restore.
        return false;
    }
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;

    K_Offscreen* keptShared = gSharedOffscreen;
    K_Offscreen* keptTarget = gDrawTarget;
    bool copied = true;
    std::int32_t y = 0;
    // Ends when the band height comes to 0 past the last row, or as soon as a copy fails, which
    // leaves the remaining bands undrawn.
    for (std::int32_t index = 0; copied; ++index) {
        const std::int32_t rowsNow = WalkPrintBandHeight(index, bandRows, height);
        if (rowsNow <= 0) break;
        SetCursorById(kBusyCursorId);
        // The band is the shared buffer while it renders, black as a new buffer is: what the
        // frame leaves unpainted must not show the band before.
        gSharedOffscreen = band;
        band->BeginDrawing();
        band->BecomeDrawTarget();
        PenNormal();
        SetForeColor(kBlackColor);
        // The whole band is painted, not just rowsNow rows, so a short last band also starts out
        // black.
        PaintRect(IntRect{0, 0, width, bandRows});
        // Taking off the view's corner makes the band's top left the picture's origin, and taking
        // off y brings the next unprinted row to band row 0. With centre_.v 300, view.top 0 and 25
        // rows printed, the centre goes to 275, so picture row 25 lands on row 0.
        gDeviceCentre = IntPoint{centre_.h - view.left, centre_.v - view.top - y};
        camera_->SetDrawingRect(IntRect{0, 0, width, rowsNow});
        camera_->RenderFrame(0, 0);
        band->EndDrawing();
        gSharedOffscreen = keptShared;
        // Top-down rows of the band's first rowsNow lines.
        format.bmiHeader.biHeight = -rowsNow;
        HDC bandDc = static_cast<HDC>(band->GetDC(nullptr));
        copied = GetDIBits(bandDc, static_cast<HBITMAP>(band->DibSection()), 0, rowsNow,
                           rows.data(), &format, DIB_RGB_COLORS) == rowsNow;
        // Each row is sent as a top-down image of its own, one line high, so the header has to say
        // 1 row, not rowsNow. It is set again for the next band before GetDIBits.
        format.bmiHeader.biHeight = -1;
        for (std::int32_t k = 0; copied && k < rowsNow; ++k)
            copied = SetDIBitsToDevice(device, view.left, view.top + y + k, width, 1, 0, 0, 0, 1,
                                       rows.data() + static_cast<std::size_t>(k) * width * 4,
                                       &format, DIB_RGB_COLORS) != 0;
        y += rowsNow;
    }
    gSharedOffscreen = keptShared;
    // The caller disposes of the band right after this returns, so gDrawTarget must not go on
    // pointing to it. The earlier target takes over again, or none if there was none or it was the
    // band itself.
    if (keptTarget && keptTarget != band)
        keptTarget->BecomeDrawTarget();
    else
        gDrawTarget = nullptr;
    return copied;
}

// ---- snapshots -------------------------------------------------------------------------------

namespace {

// Without settings the picture is as large as the pane's content. Preset 0 takes the stored
// rectangle as it is, corner included; any other preset starts from the window's size, lets
// PictureSizeForPreset adjust it and puts the corner at 0, 0.
IntRect SnapshotRect(const K_ExportSettings* settings, const IntRect& window) {
    if (!settings) return window;
    if (settings->pictureSizePreset == 0) return settings->pictureRect;
    IntPoint size{window.right - window.left, window.bottom - window.top};
    PictureSizeForPreset(settings->pictureSizePreset, &size, &window);
    return IntRect{0, 0, size.h, size.v};
}

std::int32_t WriteImage(K_Offscreen* image, K_Stream* file, std::int32_t format,
                        const K_ExportSettings* settings) {
    // Starts as a failure, so a JPEG or PNG writer whose Init fails is freed without writing and
    // the failure is reported.
    std::int32_t result = kResultFailed;
    if (format == kSnapshotJpeg) {
        auto* writer = new K_JpegWriter;
        if (writer->Init(file, image) == 0) result = writer->Write();
        writer->Free();
    } else if (format == kSnapshotPng) {
        auto* writer = new K_PngWriter;
        if (writer->Init(file, image) == 0) result = writer->Write(24);
        writer->Free();
    } else {
        // Only BMP gets this far from SaveSnapshot, which turns other formats away and handles
        // kSnapshotPict itself.
        auto* writer = new K_BmpWriter;
        writer->Init(file, image);
        result = settings ? writer->Write(settings->colourDepth, settings->colourFlag == 0 ? 1 : 0,
                                          settings->compression)
                          : writer->Write();
        writer->Free();
    }
    return result;
}

}  // namespace

std::int32_t K_WalkViewPane::SaveSnapshot(K_Stream* file, std::int32_t format) {
    // This test comes before the one for the file, so an unlisted format answers 0 even with a
    // null file, and nothing is drawn or written.
    if (format != kSnapshotPict && format != kSnapshotJpeg && format != kSnapshotBmp &&
        format != kSnapshotPng)
        return 0;
    if (!file) return kResultFailed;
    K_Settings* settings = SettingsOf(owner_);
    const K_ExportSettings* snapshot = settings ? settings->Export() : nullptr;
    const IntRect rect = SnapshotRect(snapshot, content_);
    // An empty or reversed rectangle, which stored settings could hold, is refused before any
    // picture or buffer is made.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return kResultFailed;
    if (format == kSnapshotPict) {
        K_Picture* picture = NewPicture();
        if (!picture) return kResultFailed;
        picture->InitForHandle(1);
        picture->SetBounds(rect);
        // A picture takes the drawing itself, with no pixel buffer between. The writer runs only
        // if the drawing succeeded, and the picture is disposed of either way.
        std::int32_t result = DrawToPort(picture);
        if (result == 0) result = gPictWriter(picture, file);
        picture->Dispose();
        return result == 0 ? 0 : kResultFailed;
    }
    K_Offscreen* image = NewOffscreen();
    if (!image) return kResultFailed;
    std::int32_t result = image->Init(rect, -1, nullptr);
    if (result == 0) {
        // Has to be set before DrawToPort, which tells an off-screen by it.
        image->SetRefNum(kOffscreenRefNum);
        result = DrawToPort(image);
    }
    if (result == 0) result = WriteImage(image, file, format, snapshot);
    // Reached after success and after a failure at any step, so the buffer is not leaked. Whatever
    // the failing step answered, the caller sees kResultFailed.
    image->Dispose();
    return result == 0 ? 0 : kResultFailed;
}

// ---- path movies -----------------------------------------------------------------------------

std::int32_t K_WalkViewPane::RecordPathMovie(K_Stream* file, std::int32_t format) {
    if (!gMovieRecorder || !file) return kResultFailed;
    return gMovieRecorder(this, file, format);
}

void K_WalkViewPane::BeginRecording() {
    // There is one saved copy, so calls must come in pairs: a second BeginRecording before
    // EndRecording would save the options with the cross hair and grid already taken out, and they
    // would not come back.
    optionsBeforeRecording_ = options_;
    options_ = static_cast<std::int16_t>(options_ & ~(kWalkCrossHair | kWalkVelocityGrid));
    recording_ = 1;
}

void K_WalkViewPane::EndRecording() {
    recording_ = 0;
    // Puts back the whole word, so option changes made while recording are dropped.
    options_ = optionsBeforeRecording_;
}
