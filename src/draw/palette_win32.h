// The application palette and the screen devices' colour tables on Windows: the logical
// palette of the colour cube, the screen device list with its measured colour tables, and the
// system colour dialog.  Win32 only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "draw/color_cube.h"

class K_Offscreen;

// The cube's logical palette, or null before CreatePaletteWindow (and on screens where no
// palette could be made).
extern HPALETTE gAppPalette;

// The palette entry of cube colour `index`: the channels' high bytes with blue's lowest bit set
// (0xFE for full blue), so that no cube entry equals a static system colour.
PALETTEENTRY CubePaletteEntry(std::int32_t index);

// Builds gAppPalette and realises it through a hidden window; returns the count realised.  With
// no system palette (true-colour screens) the static colours come from the default palette.
std::int32_t CreatePaletteWindow(HINSTANCE instance);
// Realises gAppPalette in the window; returns the count realised.
std::int32_t RealizeAppPaletteIn(HWND window);
// Deletes gAppPalette and the colour table.
void DestroyAppPalette();

// Makes gScreenDevices: one device covering the screen, with its colour tables.  0 or -3.
std::int32_t BuildScreenDeviceList();
// Disposes every screen device (and its tables) and the list.
void DisposeScreenDeviceList();
void BuildScreenColorTables(K_Offscreen* device);
// 1 when the device got direct-colour component tables, else 0 (palette tables or none).
std::int32_t BuildDeviceColorTables(K_Offscreen* device);
std::int32_t BuildDirectColorTables(K_Offscreen* device);

// Rebuilds a device's tables (the texture code then remaps its shading tables with
// RemapShadingTables); the second form does it for every screen device.  No event calls them.
void RefreshScreenColorTables(K_Offscreen* device);
void RefreshAllScreenColorTables();

// The system colour dialog preset with the colour; non-zero when one was chosen (stored in
// `colour`).  The prompt is not shown.
std::int32_t PickColorDialog(const char* prompt, RgbColor* colour);
