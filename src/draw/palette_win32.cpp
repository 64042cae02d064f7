/*
 * Makes the logical palette of the colour cube, measures which pixel value each screen device
 * stores for a colour, and runs the system colour dialog. BuildDeviceColorTables first tries
 * BuildDirectColorTables, which paints colour ramps and reads the device memory back; when that
 * finds no direct format, a device of 1 to 8 bits gets a table of palette colours and an emptied
 * inverse cache. The cube starts at entry 10 of the palette that CreatePaletteWindow lays out, and
 * the 8-bit measurement counts on the same offset, so the two must change together. The palette is
 * shared through gAppPalette and the devices through gScreenDevices.
 */
#include "draw/palette_win32.h"

#include <commdlg.h>

#include <vector>

#include "core/result.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "draw/port_win32.h"

HPALETTE gAppPalette = nullptr;

namespace {

// A logical palette of `count` entries; the caller deletes it.
HPALETTE MakePalette(const PALETTEENTRY* entries, int count) {
    // LOGPALETTE already contains one entry, so the block has room for one more than `count`.
    // CreatePalette copies the entries, which lets the block go when the function returns.
    std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    // 0x300 is the version number Windows requires in a LOGPALETTE.
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(count);
    for (int i = 0; i < count; ++i)
        palette->palPalEntry[i] = entries[i];
    return CreatePalette(palette);
}

// The system palette's 256 entries; with no system palette, the default palette's static
// colours at both ends and black between.
std::vector<PALETTEENTRY> SystemEntries(HDC dc) {
    std::vector<PALETTEENTRY> entries(256, PALETTEENTRY{0, 0, 0, 0});
    // Anything short of the full 256 entries counts as no system palette and falls through to the
    // static colours.
    if (GetSystemPaletteEntries(dc, 0, 256, entries.data()) == 256) return entries;
    entries.assign(256, PALETTEENTRY{0, 0, 0, 0});
    PALETTEENTRY statics[20] = {};
    const UINT count =
        GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 20, statics);
    // The twenty static colours are split as a palette screen holds them: 0-9 stay in place and
    // 10-19 move to the top end, so i = 10 lands at 246 and i = 19 at 255.
    for (UINT i = 0; i < count && i < 20; ++i)
        entries[i < 10 ? i : 236 + i] = statics[i];
    for (PALETTEENTRY& e : entries)
        e.peFlags = 0;
    return entries;
}

// Takes the pointer by reference so that the device's own field becomes null; the builders
// allocate a table again only where the field is null.
void DisposeTable(K_Array*& table) {
    if (table) table->Destroy();
    table = nullptr;
}

// The device colour of `colour` and the first pixel byte the device stores for it.
DeviceColorEntry Measure(K_Offscreen* device, COLORREF colour) {
    // Needs a device whose first row has at least four pixels, because it paints four there; the
    // caller checks this before it measures.
    HDC dc = static_cast<HDC>(device->DeviceContext());
    const COLORREF shown = GetNearestColor(dc, colour);
    for (int x = 0; x < 4; ++x)
        SetPixelV(dc, x, 0, colour);
    // GDI may still hold the pixels in its batch; without the flush the byte read below could be
    // the old one.
    GdiFlush();
    const std::uint8_t* pixels = device->GetPixelBase();
    return DeviceColorEntry{GetRValue(shown), GetGValue(shown), GetBValue(shown),
                            static_cast<std::uint16_t>(pixels ? pixels[0] : 0)};
}

// Records just the windows it disables itself, so that those already disabled stay so when
// PickColorDialog enables the list again. Returning TRUE keeps the enumeration going.
BOOL CALLBACK DisableEnabledWindow(HWND window, LPARAM list) {
    if (IsWindowEnabled(window)) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        EnableWindow(window, FALSE);
    }
    return TRUE;
}

}  // namespace

// For example, a blue high byte of 0x66 becomes 0x67 and 0 becomes 1, while 0xFF steps down to
// 0xFE since its lowest bit is set already. PC_NOCOLLAPSE asks for a free system entry of its own
// instead of a match with an existing colour.
PALETTEENTRY CubePaletteEntry(std::int32_t index) {
    RgbColor colour;
    GetAppColorEntry(&colour, index);
    const BYTE blue = static_cast<BYTE>(colour.blue >> 8);
    return PALETTEENTRY{static_cast<BYTE>(colour.red >> 8), static_cast<BYTE>(colour.green >> 8),
                        static_cast<BYTE>(blue == 0xFF ? 0xFE : (blue | 1)), PC_NOCOLLAPSE};
}

std::int32_t CreatePaletteWindow(HINSTANCE instance) {
    gAppPalette = nullptr;
    if (BuildColorCube() != 0) return 0;
    // A 16-colour screen has no room for the cube: the palette is a copy of the sixteen system
    // entries, and no window is needed.
    if (gScreenDepth == 4) {
        HDC screen = GetDC(nullptr);
        PALETTEENTRY entries[16] = {};
        GetSystemPaletteEntries(screen, 0, 16, entries);
        gAppPalette = MakePalette(entries, 16);
        HPALETTE previous = SelectPalette(screen, gAppPalette, FALSE);
        const UINT realised = RealizePalette(screen);
        // The previous palette goes back before the screen DC is released, as that DC is shared
        // with the rest of the system.
        SelectPalette(screen, previous, TRUE);
        ReleaseDC(nullptr, screen);
        return realised == GDI_ERROR ? 0 : static_cast<std::int32_t>(realised);
    }
    HWND window = CreateWindowExA(0, "STATIC", "Palette Window", WS_DISABLED, 0, 0, 100, 100,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) return 0;
    // Windows lets the foreground window's palette claim system entries first, so the window comes
    // forward before anything is realised.
    SetForegroundWindow(window);
    HDC dc = GetDC(window);
    // A palette of black entries first clears the system palette's free entries.
    std::vector<PALETTEENTRY> black(256, PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE});
    HPALETTE clearing = MakePalette(black.data(), 256);
    HPALETTE previous = SelectPalette(dc, clearing, FALSE);
    RealizePalette(dc);
    // The clearing palette must be out of the DC before it is deleted.
    SelectPalette(dc, previous, FALSE);
    DeleteObject(clearing);

    std::vector<PALETTEENTRY> entries = SystemEntries(dc);
    // Entries 0-9 and 246-255 keep the static colours. The 236 between are blackened and then
    // overlaid by the cube from entry 10, so the cube must not have more than 236 colours.
    for (int i = 10; i < 246; ++i)
        entries[i] = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
    for (int i = 0; i < kCubeColorCount; ++i)
        entries[10 + i] = CubePaletteEntry(i);
    gAppPalette = MakePalette(entries.data(), 256);
    UINT realised = 0;
    if (gAppPalette) {
        SelectPalette(dc, gAppPalette, FALSE);
        realised = RealizePalette(dc);
    }
    ReleaseDC(window, dc);
    DestroyWindow(window);
    // GDI_ERROR is turned into 0, so a caller can't tell a failed realisation from one that
    // changed no entry.
    return realised == GDI_ERROR ? 0 : static_cast<std::int32_t>(realised);
}

// Puts the window's earlier palette back as a background palette, so gAppPalette isn't left
// selected in the DC; without an application palette it does nothing and answers 0.
std::int32_t RealizeAppPaletteIn(HWND window) {
    if (!gAppPalette) return 0;
    HDC dc = GetDC(window);
    HPALETTE previous = SelectPalette(dc, gAppPalette, FALSE);
    const UINT realised = RealizePalette(dc);
    SelectPalette(dc, previous, TRUE);
    ReleaseDC(window, dc);
    return realised == GDI_ERROR ? 0 : static_cast<std::int32_t>(realised);
}

void DestroyAppPalette() {
    if (gAppPalette) DeleteObject(gAppPalette);
    gAppPalette = nullptr;
    DisposeColorCube();
}

std::int32_t BuildScreenDeviceList() {
    // Dropping the old list first allows a repeated call.
    DisposeScreenDeviceList();
    gScreenDevices = NewArray(0, kPointerSize, 1);
    if (!gScreenDevices) return kResultNoMemory;
    K_Offscreen* device = NewOffscreen();
    if (!device) return kResultNoMemory;
    if (gBlitSupported) {
        HDC screen = AcquireWindowDC(nullptr);
        device->InitForScreen(screen);
        ReleaseWindowDC(nullptr, screen);
    } else {
        device->InitForScreen(nullptr);
    }
    // The tables are complete before the device enters the list, so a walk over gScreenDevices
    // doesn't meet it half built.
    BuildScreenColorTables(device);
    if (gScreenDevices->AppendPointer(device) < 0) {
        // The list did not take the device, so DisposeScreenDeviceList would not reach it and it
        // is disposed here.
        device->Dispose();
        return kResultNoMemory;
    }
    return 0;
}

void DisposeScreenDeviceList() {
    if (!gScreenDevices) return;
    // The list holds plain pointers, so the devices go first and the array after them.
    for (std::int32_t i = 0; i < gScreenDevices->Count(); ++i)
        static_cast<K_Offscreen*>(gScreenDevices->PointerAt(i))->Dispose();
    gScreenDevices->Destroy();
    gScreenDevices = nullptr;
}

// Clears the table fields without freeing what they point to, so it is meant for a new device. For
// one that already has tables, use RefreshScreenColorTables.
void BuildScreenColorTables(K_Offscreen* device) {
    device->inverseCache_ = device->deviceTable_ = nullptr;
    device->redTable_ = device->greenTable_ = device->blueTable_ = nullptr;
    BuildDeviceColorTables(device);
}

// A 0 covers both a finished palette table and no table at all; callers that need to know must
// look at the device's table fields.
std::int32_t BuildDeviceColorTables(K_Offscreen* device) {
    const std::int32_t depth = device->GetDepth();
    if (BuildDirectColorTables(device)) return 1;
    if (depth >= 9 || depth < 1 || !device->DeviceContext()) return 0;
    // Arrays from an earlier call are kept and refilled, which is what a refresh relies on.
    if (!device->inverseCache_) device->inverseCache_ = NewArray(kInverseCacheSize, 4, 32);
    if (!device->deviceTable_) device->deviceTable_ = NewArray(256, sizeof(DeviceColorEntry), 16);
    if (!device->inverseCache_ || !device->deviceTable_) return 0;
    // Opened to the full 256 entries while they are written; the count is cut to those measured at
    // the end.
    device->deviceTable_->SetCount(256);
    device->BeginDrawing();

    const int indices = 1 << depth;
    // With PC_EXPLICIT the first two bytes of an entry are a hardware palette index, low byte
    // first: entry 5 is {5, 0, 0} and means system entry 5, whatever its colour.
    std::vector<PALETTEENTRY> identity(indices);
    for (int i = 0; i < indices; ++i)
        identity[i] =
            PALETTEENTRY{static_cast<BYTE>(i & 0xFF), static_cast<BYTE>(i >> 8), 0, PC_EXPLICIT};
    HPALETTE identityPalette = MakePalette(identity.data(), indices);
    auto* table = static_cast<DeviceColorEntry*>(device->deviceTable_->Data());
    HDC dc = static_cast<HDC>(device->DeviceContext());
    std::int32_t count = 0;
    const PixelMapDescription& map = device->PixelMap();
    // With readable 8-bit memory the cube colours are measured in order, so table position i is
    // cube index i and holds the pixel found for palette entry 10 + i. The row must exceed 4 bytes
    // because Measure paints four pixels.
    if (depth == 8 && device->PixelsAddressable() && map.rowBytes > 4 && gScreenNumColors != 16) {
        for (int i = 0; i < kCubeColorCount; ++i)
            table[i] = Measure(device, PALETTEINDEX(10 + i));
        count = kCubeColorCount;
    } else if (depth == 8 && device->PixelsAddressable() && map.rowBytes > 4) {
        // A 16-colour screen with 8-bit pixels is measured through the identity palette, giving
        // the first sixteen hardware entries.
        HPALETTE previous = SelectPalette(dc, identityPalette, FALSE);
        RealizePalette(dc);
        for (int i = 0; i < 16; ++i)
            table[i] = Measure(device, PALETTEINDEX(i));
        SelectPalette(dc, previous, FALSE);
        count = 16;
    } else {
        // Here the device memory isn't read: the screen tells the colour of each index, and the
        // index itself is taken as the pixel value.
        HDC screen = GetDC(nullptr);
        HPALETTE previous = SelectPalette(screen, identityPalette, FALSE);
        RealizePalette(screen);
        for (int n = 0; n < indices && n < 256; ++n) {
            const COLORREF shown = GetNearestColor(screen, PALETTEINDEX(n));
            table[n] = DeviceColorEntry{GetRValue(shown), GetGValue(shown), GetBValue(shown),
                                        static_cast<std::uint16_t>(n)};
        }
        SelectPalette(screen, previous, TRUE);
        ReleaseDC(nullptr, screen);
        count = indices < 256 ? indices : 256;
    }
    if (identityPalette) DeleteObject(identityPalette);
    device->deviceTable_->SetCount(count);
    // Quads cached from the earlier table name pixel values that may now show other colours, so
    // all are marked as not computed.
    ClearInverseCache(device->inverseCache_);
    device->EndDrawing();
    return 0;
}

// Paints each channel's 256 levels alone and stores the 32-bit word the device wrote, so the
// format is learnt from its effect, not assumed. Returns 1 with all three tables filled, or 0.
// Overwrites the first 8 bytes of the device's pixels.
std::int32_t BuildDirectColorTables(K_Offscreen* device) {
    const PixelMapDescription& map = device->PixelMap();
    std::uint8_t* pixels = device->GetPixelBase();
    HDC dc = static_cast<HDC>(device->DeviceContext());
    if (map.planes != 1 || !device->PixelsAddressable() || !pixels || !dc) return 0;
    const std::int32_t depth = map.bitsPerPixel;
    std::int32_t perWord;
    // perWord is the number of pixels that fill the measured word. At 24 bits one pixel covers
    // three of its four bytes, and the fourth keeps the zero written below.
    switch (depth) {
        case 4:
            perWord = 8;
            break;
        case 8:
            perWord = 4;
            break;
        case 16:
            perWord = 2;
            break;
        case 24:
        case 32:
            perWord = 1;
            break;
        default:
            return 0;
    }
    // The row must hold two whole words: the one measured and the one that should stay zero.
    if (map.rowBytes * 8 < perWord * depth || map.rowBytes <= 7) return 0;
    auto* words = reinterpret_cast<std::uint32_t*>(pixels);
    // Pending GDI drawing must land before the words are cleared, or it would overwrite the zeros.
    GdiFlush();
    words[0] = words[1] = 0;
    K_Array** tables[3] = {&device->redTable_, &device->greenTable_, &device->blueTable_};
    for (K_Array** table : tables)
        if (!*table) *table = NewArray(256, 4, 32);
    // The three tables exist together or not at all, so a partial set is given back.
    if (!device->redTable_ || !device->greenTable_ || !device->blueTable_) {
        for (K_Array** table : tables)
            DisposeTable(*table);
        return 0;
    }
    std::uint32_t* values[3];
    for (int c = 0; c < 3; ++c)
        values[c] = static_cast<std::uint32_t*>((*tables[c])->Lock());
    // On a 5-6-5 device, for instance, red 255 is stored as 0xF800, and the two pixels painted
    // give the word 0xF800F800.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) {
            const COLORREF colour = RGB(c == 0 ? i : 0, c == 1 ? i : 0, c == 2 ? i : 0);
            for (int x = 0; x < perWord; ++x)
                SetPixelV(dc, x, 0, colour);
            GdiFlush();
            values[c][i] = words[0];
        }
    // A palette device fails here when its three ramps share bits; the caller then builds the
    // palette tables instead.
    const bool usable =
        DirectColorTablesConsistent(values[0], values[1], values[2], depth, words[1] == 0);
    for (K_Array** table : tables)
        (*table)->Unlock();
    if (usable) return 1;
    for (K_Array** table : tables)
        DisposeTable(*table);
    return 0;
}

// Leaves the device's table fields as they stand, so existing arrays are filled again and not
// replaced.
void RefreshScreenColorTables(K_Offscreen* device) {
    BuildDeviceColorTables(device);
}

void RefreshAllScreenColorTables() {
    for (K_Offscreen* d = FirstScreenDevice(); d; d = NextScreenDevice(d))
        RefreshScreenColorTables(d);
}

std::int32_t PickColorDialog(const char*, RgbColor* colour) {
    if (!gBlitSupported || !colour) return 0;
    std::int32_t deepest = 0;
    for (K_Offscreen* d = FirstScreenDevice(); d; d = NextScreenDevice(d))
        if (d->GetDepth() > deepest) deepest = d->GetDepth();
    // Refuses when devices are listed but none reports a depth; with no device listed the dialog
    // still opens.
    if (FirstScreenDevice() && deepest == 0) return 0;
    // The dialog requires sixteen custom colours. They live on the stack, so those the user
    // defines are gone after the call.
    COLORREF custom[16];
    for (COLORREF& c : custom)
        c = RGB(255, 255, 255);
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = DialogOwnerWindow();
    // Channels are 16 bits wide and the dialog's are 8: 0xABCD goes in as 0xAB and, if kept, comes
    // back as 0xAB00.
    choose.rgbResult = RGB(colour->red >> 8, colour->green >> 8, colour->blue >> 8);
    choose.lpCustColors = custom;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN;
    // The dialog is modal to its owner only: the thread's other windows are disabled meanwhile.
    std::vector<HWND> disabled;
    // Listed before the dialog exists, so the dialog itself is not among the disabled windows.
    EnumThreadWindows(GetCurrentThreadId(), DisableEnabledWindow,
                      reinterpret_cast<LPARAM>(&disabled));
    const BOOL chosen = ChooseColorA(&choose);
    // Runs before the result is tested, so a cancelled dialog enables the windows too; `colour` is
    // then left unchanged.
    for (HWND window : disabled)
        EnableWindow(window, TRUE);
    if (!chosen) return 0;
    colour->red = static_cast<std::uint16_t>(GetRValue(choose.rgbResult) << 8);
    colour->green = static_cast<std::uint16_t>(GetGValue(choose.rgbResult) << 8);
    colour->blue = static_cast<std::uint16_t>(GetBValue(choose.rgbResult) << 8);
    return chosen;
}
