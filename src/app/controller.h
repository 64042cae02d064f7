// K_Controller: the object that drives one application window or one scene (the editors, the
// walk windows, the scene hosts).  It keeps its owner, the next handler that takes the requests
// it does not answer, a small record, a title and a kind code, and offers the operations
// through which frames, menus, palettes and the scene host talk to it.  ChildControllerEntry:
// a part a scene host made by kind (a pane, a palette, a button group or a child controller),
// released by its kind.  Portable.
#pragma once

#include <cstdint>

#include "app/notice_codes.h"
#include "core/object.h"

class K_Stream;
class K_Window;
class K_Array;
struct HitRecord;
struct ViewRecord;

inline constexpr std::int32_t kControllerTitleSize = 256;

// The record a scene host gives each controller it makes: seven words owned by the galleries,
// the scene's world root and observer, which the host fills in, a document's trace root and the
// selection list its design views share (none for other hosts), and the view record a document
// hands a new editor for its initialisation (not owned).
struct ControllerRecord {
    std::int32_t words[7] = {};
    K_Object* world = nullptr;
    K_Object* observer = nullptr;
    K_Object* traceRoot = nullptr;
    K_Array* selection = nullptr;
    ViewRecord* view = nullptr;
    static ControllerRecord* New();
    void Free();
};

// The placement a controller hands up the chain to open a child window: a rectangle and four
// further words (a document reads the scroll origin h and v and the 16.16 scale from words 4 to
// 6), and the object and surface an editor is opened on (none: the world root).
struct ChildWindowPlacement {
    std::int32_t words[8] = {};
    K_Object* object = nullptr;
    K_Object* surface = nullptr;
};

// The events a document gives the controllers of its windows (`K_Controller::WindowEvent`).
inline constexpr std::int32_t kWindowActivated = 1;  // after a window of the same kind
inline constexpr std::int32_t kWindowDeactivated = 2;
inline constexpr std::int32_t kWindowCreated = 3;
inline constexpr std::int32_t kWindowActivatedAfterOtherKind = 7;  // and shown
inline constexpr std::int32_t kWindowReactivated = 12;             // while already current

class K_Controller : public K_Object {
public:
    virtual std::int32_t Init(K_Object* owner);
    // Frees the record, then the controller.
    virtual void Free();
    virtual void SetModified(std::int32_t value);
    virtual void WindowEvent(std::int32_t code);
    virtual K_Object* CreatePane(K_Object* requester, std::int32_t kind);
    virtual void TakeValue(std::int32_t value);
    virtual void AdjustPaneFrame(void* rect, std::int32_t small, std::int32_t paneKind);
    virtual K_Window* MakeWindow(std::int32_t kind);
    virtual std::int32_t ObjectChanged(K_Object* object, std::int32_t what);
    virtual K_Object* SelectedTexture();
    virtual std::int32_t ShowsObject(K_Object* object);
    virtual void TakeSecondValue(std::int32_t value);
    virtual void ToolChosen(std::int32_t first, std::int32_t tool, std::int32_t third);
    virtual void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                                std::int32_t value);
    virtual void Notice(K_Object* window, std::int32_t type, std::int32_t code, std::int32_t extra);
    virtual K_Object* Settings();
    virtual std::int32_t RescaleWorld(std::int32_t ratio);
    virtual void ApplySettings(K_Object* settings, std::int32_t forced);
    virtual std::int32_t QueryState(K_Object* target, std::int32_t type);
    // Copies the text (cut at 255 characters; none keeps the old title) and sets it on the
    // controller's window of its own kind, when there is one.
    virtual void SetTitle(const char* text);
    virtual void OpenChildWindow(ChildWindowPlacement placement, std::int32_t kind);
    virtual void PrepareSettingsForWrite(K_Object* settings);
    virtual void EditAnchorUrl();
    virtual std::int32_t CanEditAnchorUrl();
    virtual void ViewCommand();
    virtual std::int32_t CanViewCommand();
    virtual void ShowObjectProperties();
    virtual void TakePairA(std::int32_t first, std::int32_t second);
    virtual void TakePairB(std::int32_t first, std::int32_t second);
    virtual std::int32_t HasSelection();
    // 1 when the clipboard stream holds something (its position is not 0), else 0.
    virtual std::int32_t CanPaste(K_Stream* stream);
    virtual std::int32_t SelectionFlags();

    void SetNextHandler(K_Controller* next) { next_ = next; }
    K_Controller* NextHandler() const { return next_; }
    void SetRecord(ControllerRecord* record) { record_ = record; }
    ControllerRecord* Record() const { return record_; }
    void SetKind(std::int32_t kind) { kind_ = kind; }
    std::int32_t Kind() const { return kind_; }
    K_Object* Owner() const { return owner_; }
    std::int32_t LastWindowEvent() const { return lastWindowEvent_; }
    // Copies the title out (at most 255 characters and the NUL).
    void GetTitle(char* buffer) const;

protected:
    // The handler a request goes up to: none when there is no next handler or when the
    // controller is its own (a scene host), which answers for itself.
    K_Controller* Upward() const { return next_ == this ? nullptr : next_; }

private:
    K_Object* owner_ = nullptr;
    K_Controller* next_ = nullptr;
    ControllerRecord* record_ = nullptr;
    char title_[kControllerTitleSize] = {};
    std::int32_t kind_ = 0;
    std::int32_t lastWindowEvent_ = 0;
};

// How a part made by a scene host is released, by the kind under which it was made.
enum class PartRelease : std::int32_t {
    kNone,                       // released elsewhere (child controllers by their host)
    kDestroyPane,                // a pane
    kDisposeButtonGroup,         // a button group
    kDetachGroupAndDestroyPane,  // a palette pane with its button group
};
PartRelease PartReleaseForKind(std::int32_t kind);

// What releases the parts; the window layer's classes install theirs.
class K_PartReleaser {
public:
    virtual ~K_PartReleaser() = default;
    virtual void DestroyPane(void* pane) = 0;
    virtual void DisposeButtonGroup(void* group) = 0;
    // Detaches the palette pane's button group, then destroys the pane.
    virtual void DetachGroupAndDestroyPane(void* palettePane) = 0;
};
extern K_PartReleaser* gPartReleaser;

// Sets a controller's window title (Win32; nothing without windows).
void SetControllerWindowTitle(K_Window* window, const char* title);

class ChildControllerEntry : public K_Object {
public:
    void Init(void* part, std::int32_t kind);
    // Releases the part by its kind, then frees the entry.
    void Close();
    void SetView(void* view) { view_ = view; }
    void* GetView() const { return view_; }
    void* GetController() const { return part_; }
    std::int32_t GetKind() const { return kind_; }

private:
    void* view_ = nullptr;
    void* part_ = nullptr;
    std::int16_t kind_ = 0;
};

// The command a walk view's controller draws one frame at once for (kind 5).
inline constexpr std::int32_t kDrawFrameCommandKind = kNoticeChange;
inline constexpr std::int32_t kDrawFrameCommand = kCodeDrawFrame;

// The walk view's hit-test pass: the controller draws one frame at once as a hit-test pass at
// the device point (h, v); the record of the last polygon painted there goes to `result`
// (polygon -1: nothing was hit).  0, as the command answers nothing.
std::int32_t RunHitTestPass(K_Controller* controller, std::int32_t h, std::int32_t v,
                            HitRecord* result);
