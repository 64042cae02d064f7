// The DXF option sets: K_DxfOptions (its dialog part: "Line Termination:" with "Macintosh",
// "PC", "Unix", and "Color By:" with "Object", "Layer"), its leaves K_Dxf2DExportOptions (code 2,
// with the view pop-up) and K_Dxf3DExportOptions (code 1 with sub-kind 1: "Surface Type:" with
// "POLYLINE" and "3DFACE", "Use Extrusions"), and K_Dxf3DImportOptions (code 1 with any other
// sub-kind: the four import switches).  No DXF writer or reader exists; the dialogs keep the
// choices in the export settings.  The rows and the controls' values are portable
// (media/dxf_options_rules.h); the bodies are Win32 (dxf_options_win32.cpp); the header keeps
// <windows.h> out.
#pragma once

#include "media/option_set.h"
#include "media/option_set_base.h"

class K_CheckBox;
class K_RadioButton;
class K_ViewPopup;

class K_DxfOptions : public K_OptionSet {
public:
    // Checks the line termination's radio (none outside 1 to 3) and "Object" or "Layer".
    void LoadControls(const K_ExportSettings& settings) override;
    // `lineTermination` from the first checked radio (unchanged when none is), `colourBy` 1 for
    // "Object", else 0.
    void StoreControls(K_ExportSettings* settings) override;

protected:
    // The DXF part alone (without the common part, which the leaves make first).
    void BuildDxfPart(K_Dialog* dialog);

    K_RadioButton* colourBy_[2] = {};         // "Object", "Layer"
    K_RadioButton* lineTermination_[3] = {};  // "Macintosh", "PC", "Unix"
};

class K_Dxf2DExportOptions : public K_DxfOptions {
public:
    // The common part, the heading, the view pop-up, the DXF part, "View:"; the pop-up takes
    // the focus.
    void BuildDialog(K_Dialog* dialog) override;
    // The DXF part, then the view.
    void LoadControls(const K_ExportSettings& settings) override;
    void StoreControls(K_ExportSettings* settings) override;

private:
    K_ViewPopup* view_ = nullptr;
};

class K_Dxf3DExportOptions : public K_DxfOptions {
public:
    // The common part, the heading, "Surface Type:" and its radios, the DXF part, "Use
    // Extrusions".
    void BuildDialog(K_Dialog* dialog) override;
    // The DXF part, "Use Extrusions", the surface type's radio (it takes the focus; neither is
    // checked for a value other than 1 or 2).
    void LoadControls(const K_ExportSettings& settings) override;
    // The DXF part, `useExtrusions` 1 or 0, `surfaceType` 2 for "POLYLINE", else 1.
    void StoreControls(K_ExportSettings* settings) override;

private:
    K_RadioButton* surfaceType_[2] = {};  // "POLYLINE", "3DFACE"
    K_CheckBox* useExtrusions_ = nullptr;
};

class K_Dxf3DImportOptions : public K_OptionSet {
public:
    // The common part, the heading, the four switches' check boxes.
    void BuildDialog(K_Dialog* dialog) override;
    // The boxes from bits 0 to 3 of `importSwitches`.
    void LoadControls(const K_ExportSettings& settings) override;
    // `importSwitches` exactly the four boxes' bits.
    void StoreControls(K_ExportSettings* settings) override;

private:
    K_CheckBox* switches_[kImportSwitchCount] = {};
};
