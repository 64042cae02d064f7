// K_Document: the scene host of a main document.  It decides which windows a document has and
// where they go (the design editors, the surface, tumble and lighting-model editors and the walk
// window as MDI children; the Textures bar and the palette bars as floating bars), keeps the
// document's own lists (layers, saved viewpoints, tracing templates with their template world,
// the numbers of the open design views), the design box and the credits, records the window
// layout in the settings before saving and opens it again after loading, and reads and writes
// its own chunks of the native document ('CRED', 'LAYR', 'TRAC', 'VWPT').
//
// K_DocumentHolder: the document's model holder, whose factory makes document objects
// (K_ObjectNode) and whose hooks answer the model's questions from the document.
//
// Portable; the windows come through the services at the end of this file (document_win32.cpp,
// and document_headless.cpp where there are none).
#pragma once

#include <cstdint>
#include <vector>

#include "app/scene_host.h"
#include "core/array.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"
#include "model/kept_object.h"
#include "walk/model_holder.h"

class K_DocumentEditor;
class K_File;
class K_ExportWriter;
class K_Layer;
class K_ModelObject;
class K_Offscreen;
class K_Pane;
class K_TextureInfoPane;
class K_TextureListPane;
class K_TextureTabStrip;
class TextureRecord;
class TracingTemplate;
class TracingTemplateRefusals;
struct ViewRecord;

// Window kinds of a document (controller and child-entry kinds).
inline constexpr std::int32_t kDesignEditorKind = 75;     // 'K'; asked for as view kinds 1 to 6
inline constexpr std::int32_t kSurfaceEditorKind = 76;    // 'L'; asked for as 7 inner, 8 outer
inline constexpr std::int32_t kTumbleEditorKind = 77;     // 'M'
inline constexpr std::int32_t kWalkWindowKind = 78;       // 'N'
inline constexpr std::int32_t kLightingEditorKind = 79;   // 'O'
inline constexpr std::int32_t kTexturesBarKind = 59;      // ';'
inline constexpr std::int32_t kToolBarKind = 70;          // 'F'
inline constexpr std::int32_t kDesignBarKind = 71;        // 'G'
inline constexpr std::int32_t kSmallBarKind = 72;         // 'H'
inline constexpr std::int32_t kInfoPaletteBarKind = 105;  // 'i'
// Request codes of MakeWindow for the bars.
inline constexpr std::int32_t kRequestTexturesBar = 1009;
inline constexpr std::int32_t kRequestToolBar = 1012;
inline constexpr std::int32_t kRequestDesignBar = 1025;
inline constexpr std::int32_t kRequestInfoPaletteBar = 1041;
// Bits of the visible-bars mask.
inline constexpr std::uint16_t kVisibleToolBar = 0x01;
inline constexpr std::uint16_t kVisibleDesignBar = 0x02;
inline constexpr std::uint16_t kVisibleTexturesBar = 0x04;
inline constexpr std::uint16_t kVisibleInfoPaletteBar = 0x80;
// The smallest design box: a cube of 300 units about the origin.
inline constexpr std::int32_t kMinimumDesignExtent = 300;

// Window codes of the window-placement section.
enum DocumentWindowCode : std::int16_t {
    kPlaceTop = 1,
    kPlaceBottom = 2,
    kPlaceLeft = 3,
    kPlaceRight = 4,
    kPlaceFront = 5,
    kPlaceBack = 6,
    kPlaceWalk = 7,
    kPlaceToolBar = 8,
    kPlaceDesignBar = 9,
    kPlaceFrame = 12,
    kPlaceTexturesBar = 13,
    kPlaceOuterSurface = 15,
    kPlaceInnerSurface = 16,
    kPlaceTumble = 17,
    kPlaceLighting = 18,
    kPlaceInfoPaletteBar = 19,
};
// The view kind (1 Top ... 6 Left) of a placement code 1 to 6, and back.  0 outside.
std::int32_t ViewKindOfPlacementCode(std::int32_t code);
std::int32_t PlacementCodeOfViewKind(std::int32_t viewKind);

// The sender of the notice (6, 1020), a surface to edit: an object and the index of its surface.
class K_SurfaceToEdit : public K_Object {
public:
    K_ModelObject* object = nullptr;
    std::int32_t surface = -1;
};

// The document's own window events: it opens the windows its settings record, or closes every
// window it has (before another document replaces it or a file is read into it).
inline constexpr std::int32_t kDocumentOpensWindows = kWindowActivated;
inline constexpr std::int32_t kDocumentClosesWindows = kWindowActivatedAfterOtherKind;

class K_Document : public K_SceneHost {
public:
    // ---- the scene host's operations ----
    // The lists, the design box (empty), then the scene host, which resets the scene (one
    // default layer), the template world; not modified.  0, or -3 without memory.
    std::int32_t Init(K_Object* owner) override;
    // The same without an owning frame.
    std::int32_t Init() { return Init(nullptr); }
    // Frees the scene, the tracing templates, the lists and the credits, then the scene host.
    void Free() override;
    // The scene host's, with the document's own lists, credits and design box as Init makes
    // them.
    std::int32_t EmptyScene(K_Settings* settings) override;
    void Destroy() { Free(); }
    // The installed maker's observer (gDocumentObserverMaker), else the scene host's.
    K_Observer* NewObserver() override;
    // 1 opens the windows recorded in the window-placement section (last first); 7 destroys the
    // window of every child controller.
    void WindowEvent(std::int32_t event) override;
    K_Window* MakeWindow(std::int32_t request) override;
    // What 4 (the object is going away) closes the editors that show it (not the design and
    // walk windows); any other value is passed to the editors that show it as notice (0, 7,
    // what, 0).  0.
    std::int32_t ObjectChanged(K_Object* object, std::int32_t what) override;
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override;
    std::int32_t QueryState(K_Object* target, std::int32_t code) override;
    // placement.words: rectangle (4), scroll origin h and v, 16.16 scale, the object.
    void OpenChildWindow(ChildWindowPlacement placement, std::int32_t kind) override;
    void PrepareSettingsForWrite(K_Object* settings) override;
    std::int32_t ChildWindowNotice(K_Window* window, std::int32_t event) override;
    K_ModelHolder* NewModelHolder() override;
    K_Controller* NewWalkWindow() override;
    // The scene host's entries, then the trace root and the shared selection list.
    void FillControllerRecord(K_Controller* controller) override;
    std::int32_t ReadOtherChunk(K_Stream* stream, std::uint32_t tag) override;
    void AddOtherChunkBounds(std::vector<ChunkTagBound>* bounds) const override;
    // 'CRED' when the document has a credits picture or text.
    std::int32_t WriteLeadingChunks(K_Stream* stream) override;
    // 'LAYR', then one 'TRAC' per tracing template whose object is a direct child of the
    // template world.
    std::int32_t WriteTrailingChunks(K_Stream* stream) override;

    // ---- layers, viewpoints, tracing templates ----
    // K_Layer pointers by layer number; the document owns the layers.
    K_Array* Layers() const { return layers_; }
    // Appends a layer (the document owns it from now on) and numbers it by its place.  The
    // index, or a negative array result.
    std::int32_t AddLayer(K_Layer* layer);
    // The layer of that number, or null.
    K_Layer* LayerAt(std::int32_t number) const;
    // Frees every layer; the list stays, empty.
    void EmptyLayers();
    // K_ViewpointCell pointers, read from 'VWPT'.
    K_Array* Viewpoints() const { return viewpoints_; }
    // TracingTemplate pointers; the document owns them.
    K_Array* TracingTemplates() const { return tracingTemplates_; }
    K_ModelObject* TemplateWorld() const { return templateWorld_; }
    // A template for the file with its object in the template world: scale 1.0 for a DXF file,
    // 72.0 otherwise; it becomes the one selected template.  The template, or null.
    TracingTemplate* AddTracingTemplate(const FixedVector3& axis, const char* path);
    // The template's own trace layer, appended to the layers: named `name` ("Template" when
    // null or empty), trace flag set; the template's objects are put on it.  A layer is never
    // stored as a trace layer, so a document that is read makes its templates' layers again.
    // The layer, or null without memory.
    K_Layer* MakeTemplateLayer(TracingTemplate* tracing, const char* name);
    // Forgets the templates that stand on the layer (their records and selection), before the
    // layer and its objects go: none may keep a freed object or layer.  The number forgotten.
    std::int32_t DropTemplatesOnLayer(const K_Layer* layer);

    // ---- credits ----
    // The credits picture, kept as a memory buffer (8 bits) that needs no display.
    K_Offscreen* CreditsPicture() const { return creditsPicture_; }
    // Takes the picture (the old one disposed); null removes it.
    void SetCreditsPicture(K_Offscreen* picture);
    // The credits text's bytes (no terminator stored; the array keeps one after its count).
    K_Array* CreditsText() const { return creditsText_; }
    // Replaces the text with `length` bytes; 0 or a negative array result.
    std::int32_t SetCreditsText(const char* text, std::int32_t length);

    // ---- design views ----
    // A new view record for an editor of `kind`; a design editor's (75) takes the lowest free
    // view number.  Null without memory.
    ViewRecord* NewViewRecord(std::int32_t ignored, std::int32_t kind);
    // The view number's slot becomes free again.
    void FreeViewNumber(std::int32_t number);
    K_Array* ViewNumbers() const { return viewNumbers_; }
    void GetDesignBox(FixedVector3* first, FixedVector3* second) const;
    // Grows the design box (for the world root or a direct child of it) to hold the world's
    // children, the template world, the default design box of the settings and the cube of
    // +-300; it never shrinks.  1 when it grew.
    std::int32_t GrowDesignBox(K_ModelObject* object);
    // The object the design views duplicated last (not owned; null once the selection changes
    // or the object is freed).
    void SetDesignWord(K_ModelObject* object) { designWord_ = object; }
    K_ModelObject* DesignWord() const { return designWord_; }

    // ---- windows ----
    // Brings forward or opens the editor of `kind` for the object (null: the world root).
    void ShowEditor(K_ModelObject* object, Fixed zoom, K_Object* surface, std::int32_t kind);
    // New surface features (the list's items) were added: every design window draws its view
    // again, so that they show there.  Nothing for an empty list.
    void DrawItemsInDesignViews(K_Array* items);
    // Every design window draws the selection marks of the object and of the list's objects
    // (exclusive-or), so that all of the document's design views keep their marks in step.
    void RedrawSelectionInDesignViews(K_Object* object, const K_Array* list);
    // The window of the first child controller of that kind, or null.
    K_Window* WindowOfChildKind(std::int32_t kind) const;
    // The shown window of the design editor active last, which the Edit menu's selection
    // commands reach while another window or a bar has the keys; null without one.
    K_Window* LastDesignWindow() const;
    // The bar window of a kind (59, 70, 71, 72, 105), made on first request.
    K_Window* MakeBarWindow(std::int32_t kind);
    // Action 3 shows the bar when hidden, 4 hides it when shown.
    std::int32_t ShowOrHideBar(std::int32_t kind, std::int32_t action);
    std::uint16_t VisibleBarsMask() const;
    void SetPaneSwapMode(std::int32_t mode) { paneSwapMode_ = mode; }
    std::int32_t PaneSwapMode() const { return paneSwapMode_; }
    const IntRect& LastChildRect() const { return lastChildRect_; }
    // The axis out of the current design editor's view; (0, 0, 0) when the current controller
    // is not a design editor.
    FixedVector3 ImportViewAxes() const;
    // Places the objects of a model file along `axes` through gModelFileReader; without a
    // reader nothing is read.  `ignored` gets the number of objects left out (0 at first).  0,
    // or the reader's failure.
    std::int32_t PlaceImportedObjects(const FixedVector3& axes, K_File* file,
                                      std::int32_t* ignored);

    // ---- taking over editor windows, full screen, rescaling, glyphs ----
    // Gives back the panes set aside when an editor took over a window, by the pane-swap mode
    // (1: set B, then the mode becomes 0; 2: B, then A; any other: A), each only when the
    // window is that set's (null: any): the editor in the window is closed, its panes freed,
    // the saved panes put back in order, the window retitled and activated, 'ARRO' posted.
    void RestoreSavedPanes(K_Window* window);
    // The window a design editor (A) or a tumble editor (B) gave up to another editor; null
    // while the set is not in use.
    K_Window* SavedWindowA() const { return windowA_; }
    K_Window* SavedWindowB() const { return windowB_; }
    // On: the visible bars are remembered and bars 'F', 'G', Textures and 'i' hidden; off: each
    // shown or hidden as remembered.  Then the scene host's switch.
    void SetFullScreen(K_Controller* controller, std::int32_t on) override;
    // `ratio` (16.16) is old units over new.  1, and nothing changes, when the design box grown
    // to the world (whole units) would leave -16383..16383 or shrink within -1..1; else the
    // default design box scales with the world and the scene host rescales: 0.
    std::int32_t RescaleWorld(std::int32_t ratio) override;
    // The glyph pictures (16 x 16, 1 bit: characters 134, 135, 136 and 'W' of the button
    // font), made at Init; null without a display.
    K_Offscreen* Glyph(std::int32_t index) const {
        return index >= 0 && index < kGlyphCount ? glyphs_[index] : nullptr;
    }
    static constexpr std::int32_t kGlyphCount = 4;

    // ---- export ----
    // The layer table (name, colour, flags: bit 0 not locked, bit 1 not hidden), then the
    // world; a second pass when the writer asks for one.  0 or the world's failure.
    std::int32_t ExportScene(K_ExportWriter* writer);

private:
    std::int32_t ReadCredits(K_Stream* stream);
    std::int32_t WriteCredits(K_Stream* stream);
    std::int32_t ReadLayers(K_Stream* stream);
    std::int32_t ReadViewpoints(K_Stream* stream);
    // Reads one 'TRAC' chunk into a template whose placement object is made first; a template
    // that does not read is dropped (the document reads on).  0, or -3 without memory.
    std::int32_t ReadTracingTemplate(K_Stream* stream);
    // A new group of the scene's holder, a template's placement object; null without memory.
    K_ModelObject* NewTemplateObject();
    void MakeDefaultLayer();
    void EmptyViewpoints();
    void FreeTracingTemplates();
    // Ends the gathering of the templates' refused files of a read, alerting them once.
    void EndTemplateRefusals();
    // Gives every template that has none its trace layer (after a document is read).
    void MakeMissingTemplateLayers();
    // The child entry of a window, skipping saved window A (75) and B (77); -1 when none.
    std::int32_t FindEditorEntry(const void* window) const;
    // Opens the windows a placement records, moved by `shift`; nothing for codes it does not
    // open.
    void OpenPlacedWindow(const struct WindowPlacement& place, IntPoint shift);
    // The editors, the one whose window stands in front first: the order their placements are
    // saved in, so that reopening them (last first) brings the same window to the front.
    std::vector<K_DocumentEditor*> EditorsFrontFirst();
    // The program's editor of the kind, or a stand-in.
    K_DocumentEditor* NewEditor(std::int32_t kind);
    void CloseChild(std::int32_t entryIndex);
    // Closes the editor of a child entry as its window's closing does: the view number freed,
    // the bars hidden when the last editor (or design editor) went.  The notice's result.
    std::int32_t CloseEditorEntry(std::int32_t entryIndex);
    // Closes every editor the window holds, the saved ones under it included; the last result.
    std::int32_t CloseWindowEditors(K_Window* window);
    // The entry of a child controller, or -1.
    std::int32_t FindControllerEntry(const K_Controller* controller) const;
    // The window for a new editor (76, 77, 79): an editor window taken over, or a new one.
    K_Window* WindowForEditor(std::int32_t kind);
    // The panes of the window freed and the saved set put back in its place; the set forgotten.
    void PutBackSavedPanes(K_Array** saved, K_Window** window);
    // One saved set given back (see RestoreSavedPanes).
    void GiveBackPanes(K_Array** saved, K_Window** window, K_Window* asked);
    // The bar window of a kind when it was made, else null.
    K_Window* ExistingBarWindow(std::int32_t kind) const;
    // Closes every editor that shows the object (not the design and walk windows), giving back
    // the windows they took over.
    void CloseEditorsShowing(K_Object* object);

    K_Array* viewNumbers_ = nullptr;        // 32-bit slots: the number, -1 when free
    K_Array* viewpoints_ = nullptr;         // owned K_ViewpointCell pointers
    K_Array* layers_ = nullptr;             // owned K_Layer pointers
    K_Array* templateSelection_ = nullptr;  // selected template objects, not owned
    K_Array* tracingTemplates_ = nullptr;   // owned TracingTemplate pointers
    K_ModelObject* templateWorld_ = nullptr;
    // While a read lasts: the templates' refused files, alerted once when it ends.
    TracingTemplateRefusals* templateRefusals_ = nullptr;
    K_KeptObject<K_ModelObject> designWord_;
    FixedVector3 designMin_;
    FixedVector3 designMax_;
    K_Window* windowA_ = nullptr;            // a design window an editor took over
    K_Window* windowB_ = nullptr;            // a tumble window an editor took over
    K_Array* savedPanesA_ = nullptr;         // the design window's own panes meanwhile (owned)
    K_Array* savedPanesB_ = nullptr;         // the tumble window's
    K_Offscreen* glyphs_[kGlyphCount] = {};  // owned
    std::int32_t paneSwapMode_ = -1;
    IntRect lastChildRect_;
    std::uint16_t visibleBars_ = 0;
    K_Offscreen* creditsPicture_ = nullptr;  // owned
    K_Array* creditsText_ = nullptr;         // owned bytes

    // ---- the Textures bar (document_textures_bar_win32.cpp; none without windows) ----
public:
    // Pane kinds 56 (the texture list), 57 (a third pane of the bar, none in this program) and
    // 58 (the texture info pane), made without a child entry; other kinds as the scene host
    // makes them.
    K_Object* CreatePane(K_Object* requester, std::int32_t kind) override;
    // The texture of the Textures bar's selected cell; null for none and for "No Texture".
    K_Object* SelectedTexture() override;
    TextureRecord* SelectedTextureRecord() const;
    // Selects the cell of the texture (null: "No Texture"); nothing when none shows it.
    void SelectTextureInList(TextureRecord* texture);
    // The Textures bar's info pane reads its texture's "Used" mark again (a texture was applied
    // or taken off).
    void RefreshTextureInfo();
    // A cell for the texture unless one shows it; the previous selection stays.
    void AddTextureToList(TextureRecord* texture);
    // Fills the Textures bar once: the tab strip, the list pane (scroll unit 15), the info
    // pane, and the "No Texture" cell, selected.
    void BuildTexturesBar();
    // The bar window of a kind with its panes taken out (they stay the document's), or null.
    K_Window* EmptyBarWindow(std::int32_t kind);
    // For the Textures bar (';'): enables both texture panes, or disables them.
    void EnableTexturesBar(std::int32_t kind, std::int32_t flag);
    void TakePairA(std::int32_t kind, std::int32_t flag) override { EnableTexturesBar(kind, flag); }
    // For the Textures bar (';'): the window the bar serves from now on, which receives the
    // list's double clicks and owns the info pane.
    void SetTexturesBarTarget(std::int32_t kind, K_Controller* window);
    // A window going away hands the bar back to the document when the bar was bound to it.
    void ReleaseTexturesBarTarget(K_Controller* window);
    K_TextureListPane* TextureListPane() const { return textureListPane_; }
    K_TextureInfoPane* TextureInfoPane() const { return textureInfoPane_; }
    K_TextureTabStrip* TexturesTabStrip() const { return texturesTabStrip_; }
    // The Textures bar came into sight: its tab becomes the current one of every strip, so the
    // gallery leaves the side bar to it.
    void SelectTexturesTab();
    // Tells the texture manager that a document window (a document frame) is closing.
    static void NotifyTexturesOfClosingWindow();

private:
    // The tab strip and the two texture panes, linked to the document.
    void MakeTexturesBarParts();
    void FreeTexturesBarParts();
    // Puts the tab strip and the panes into a new Textures bar window.
    void FillTexturesBar(K_Window* window);
    // Notice type 14: code 59 marks the list pane disabled, every code the info pane, without
    // disabling them.
    void TexturesBarNotice(std::int32_t code);

    K_TextureListPane* textureListPane_ = nullptr;   // owned
    K_TextureInfoPane* textureInfoPane_ = nullptr;   // owned
    K_Pane* thirdTexturePane_ = nullptr;             // owned; never made
    K_TextureTabStrip* texturesTabStrip_ = nullptr;  // owned
    std::int32_t texturesBarBuilt_ = 0;
};

class K_DocumentHolder : public K_ModelHolder {
public:
    // A new zero-filled K_ObjectNode; null without memory.
    K_ModelObject* NewModelObject() override;
    // The holder's owner, the document that made it.
    K_Document* Document() const { return static_cast<K_Document*>(Owner()); }
    // The document's layer of that number.
    K_Layer* LayerAt(std::int32_t number) const override;
    // Passes the change to the document.
    void ObjectChanged(K_ModelObject* object, std::int32_t code) override;
    // The document's layers, viewpoints and tracing templates.
    ListsBesideWorld ListsOfRead() const override;
};

// Reads a model file's objects into the document along `axes`, counting into `ignored` those it
// leaves out: 0 or a failure.  No model file form is known to the program, so none is
// installed and PlaceImportedObjects reads nothing; tests install one.
using ModelFileReader = std::int32_t (*)(K_Document* document, const FixedVector3& axes,
                                         K_File* file, std::int32_t* ignored);
extern ModelFileReader gModelFileReader;

// ---- the windows of a document (Win32; none without windows) ----
// A window for an editor of `kind` (75, 76, 77, 78, 79, 81) at `rect` (the last child
// rectangle), titled with the document's title and added to the frame; null without windows.
K_Window* MakeDocumentWindow(K_Document* document, std::int32_t kind, const IntRect& rect);
// The bar window of a kind, added to the frame; null without windows.
K_Window* MakeDocumentBarWindow(K_Document* document, std::int32_t kind);
// Moves a child window to the content rectangle, tells the frame and shows it.
void PlaceDocumentWindow(K_Document* document, K_Window* window, const IntRect* rect);
// The window's content rectangle in screen pixels, and whether it is visible.
IntRect DocumentWindowRect(K_Window* window);
std::int32_t DocumentWindowVisible(K_Window* window);
// How many sibling windows stand in front of the window (0 for the front one, and for every
// window without windows).
std::int32_t DocumentWindowDepth(K_Window* window);
void ShowDocumentWindow(K_Window* window, std::int32_t show);
// Closes the window by its close behaviour; destroys it outright.
void CloseDocumentWindow(K_Window* window);
void DestroyDocumentWindow(K_Window* window);
// The owning frame's placement (its window rectangle), read and set.
std::int32_t GetDocumentFramePlacement(K_Document* document, IntRect* rect);
void SetDocumentFramePlacement(K_Document* document, const IntRect& rect);
// The bar in the frame's palette area; the Textures bar in its side bar.
void PlaceDocumentBar(K_Document* document, K_Window* window);
// The height of a window caption, by which a new editor's window steps down.
std::int32_t DocumentCaptionHeight();
// Takes every pane out of the window into `panes` (K_Pane pointers, in order); 0 or -3.
std::int32_t TakeDocumentWindowPanes(K_Window* window, K_Array* panes);
// Puts the panes back into the window in their order.
void PutDocumentWindowPanes(K_Window* window, const K_Array* panes);
// Destroys the panes of a list, and those of a window.
void FreeDocumentPanes(K_Array* panes);
void FreeDocumentWindowPanes(K_Window* window);
// Tells the window it is active when it is enabled, and posts 'ARRO'.
void ActivateDocumentWindow(K_Window* window);
// The front frame's side bar switches from the 3-D gallery to the 2-D one (side 1).
void SwitchDocumentGallerySide(std::int32_t side);
// A glyph picture: the character of the button font at size 16, 16 x 16 and 1 bit, inverted;
// null without a display.
K_Offscreen* MakeDocumentGlyph(char character);
