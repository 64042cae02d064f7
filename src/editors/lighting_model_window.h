// K_LightingModelWindow: the editor window of kind 79, "Light", in which the user edits the
// lighting model of one object: a preview (lighting_preview_pane.h) whose sample cube carries a
// working copy of the object's effective lights, the light list showing that very list, a
// colour bar, the "Subject" pane and two small palettes.  Applying gives the object an own list
// of clones of the working copy.  The document makes it through the maker MZW.exe installs
// (InstallLightingEditorMaker) and talks to it through K_Controller operations only.  The pane
// kinds, the column's stacking and the events' actions are portable
// (lighting_model_window_rules.h); the window is Win32 (lighting_model_window_win32.cpp).
#pragma once

#include <cstdint>
#include <functional>

#include "app/document_editor.h"
#include "model/free_notice.h"

class K_AxisLockPalette;
class K_ColorBarPane;
class K_LightListPane;
class K_LightingPreviewPane;
class K_ModelObject;
class K_PalettePane;
class K_Pane;
class K_SubjectButtonPane;
class K_ToolPalette;
class K_Window;

// The pane kinds the window asks its document for, in the order it asks.
inline constexpr std::int32_t kLightingPaneKinds[] = {32, 89, 90, 8, 31, 5, 14};
// The question on closing with unapplied changes.
inline constexpr char kApplyLightsQuestion[] = "Apply changes to Lighting Model?";

class K_LightingModelWindow : public K_DocumentEditor {
public:
    // The preview (owned until its window takes it), the panes asked of the document, no light
    // selected; the target is the edited object the document set.
    std::int32_t Init(K_Object* owner) override;
    // Asks "Apply changes to Lighting Model?" while modified ("Apply" applies), lets go of the
    // shared panes, then frees the controller.
    void Free() override;
    void SetModified(std::int32_t value) override { modified_ = value != 0 ? 1 : 0; }
    // Every event but 2 and 12 binds the panes and the Textures bar (disabled) to the window;
    // 3 puts the preview in the window and loads; 7 places the palette column.
    void WindowEvent(std::int32_t code) override;
    // 5 light palette pane, 8 colour bar, 14 light tool palette, 31 light list, 32 "Subject",
    // 89 palette pane, 90 tool palette; none for other kinds.
    K_Object* CreatePane(K_Object* requester, std::int32_t kind) override;
    // "Subject" below the tool palette, 20 high; the colour bar below it, 15 high; the lists
    // (10, 31) below the colour bar with its edges; other kinds unchanged.
    void AdjustPaneFrame(void* rect, std::int32_t small, std::int32_t paneKind) override;
    std::int32_t ShowsObject(K_Object* object) override;
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override;

    // 79: the preview's window, else the document's; 1012 the document's; else none.
    K_Window* WindowOfKind(std::int32_t kind);
    void SetTargetObject(K_ModelObject* object) { target_ = object; }
    K_ModelObject* TargetObject() const { return target_; }
    void SetSelectedLight(std::int32_t index) { selectedLight_ = static_cast<std::int16_t>(index); }
    std::int32_t SelectedLight() const { return selectedLight_; }
    std::int32_t IsModified() const { return modified_; }
    void SetAxisLocks(std::int32_t mask);

    K_LightingPreviewPane* Preview() const { return preview_; }
    K_LightListPane* LightList() const { return lightList_; }
    K_SubjectButtonPane* SubjectPane() const { return subject_; }
    K_ColorBarPane* ColourBar() const { return colourBar_; }
    K_PalettePane* PalettePane() const { return palettePane_; }

protected:
    void AttachToWindow(K_Window* window) override;

private:
    void BindPanes();
    void PlacePaletteColumn();
    // The pane of the column that stands for a kind of LightingPaneStack, or null.
    const K_Pane* StackedPane(std::int32_t kind) const;
    void Load();
    // A clone of every working light becomes the target's own list.
    void ApplyToTarget();
    void SwitchSubject(bool on);
    // The list's selection (none: the sample cube itself, `subject`) shown in the preview.
    void ShowSelectedLight(bool subject);
    void ReleasePanes();
    // The target, or the whole tree it is in, is being freed: nothing is left to apply to.
    void Freeing(const void* thing);

    K_LightingPreviewPane* preview_ = nullptr;
    bool previewOwned_ = true;
    K_SubjectButtonPane* subject_ = nullptr;
    K_ColorBarPane* colourBar_ = nullptr;
    K_LightListPane* lightList_ = nullptr;
    K_AxisLockPalette* lightTools_ = nullptr;
    K_PalettePane* lightPalettePane_ = nullptr;
    K_PalettePane* palettePane_ = nullptr;
    K_ToolPalette* toolPalette_ = nullptr;
    K_ModelObject* target_ = nullptr;
    std::int16_t modified_ = 0;
    std::int16_t selectedLight_ = -1;
    K_FreeWatch<std::function<void(const void*)>> freeWatch_{
        [this](const void* thing) { Freeing(thing); }};
};

// Makes the document's kind-79 editors lighting-model windows (MZW.exe's start-up).
void InstallLightingEditorMaker();
