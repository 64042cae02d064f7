// The Textures bar's info pane, its two drawn controls and the Texture menu.
#include "app/texture_info_pane.h"

#include <windows.h>

#include <cstdio>
#include <new>

#include "app/document.h"
#include "app/texture_list_pane.h"
#include "app/texture_options_dialog.h"
#include "core/alert.h"
#include "core/cursor.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "model/free_notice.h"
#include "textures/texture_record.h"
#include "ui/button_colours.h"
#include "ui/event_utilities.h"
#include "ui/window.h"

namespace {

// Shows the details of one texture and pops up a menu that acts on it. The list pane hands over
// the selected cell, kept in swatch_, and a redraw reads the labels, the used box and the picture
// from that cell again. A press goes first to the double-click notice, then to the base pane and
// last to the menu, whose choices are carried out through the list pane and the document.
// BuildControls has to run after Init, because Init clears the list pane and menu pointers that
// BuildControls fills.
constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RgbColor kRed{0xFFFF, 0, 0};
constexpr IntRect kMenuButtonRect{182, 5, 197, 20};
constexpr IntRect kTitleRect{100, 6, 180, 25};
constexpr IntRect kPictureRect{10, 10, 74, 74};
constexpr std::int32_t kLabelLeft = 79;
constexpr std::int32_t kLabelRight = 200;
constexpr std::int32_t kLabelTop = 30;
constexpr std::int32_t kLabelHeight = 15;

// The centre of a control's bounds, halves rounded up.
IntPoint CentreOf(const IntRect& r) {
    // The menu button, 182 to 197 by 5 to 20, gives 182 + 16 / 2 = 190 and 5 + 8 = 13. The
    // 12-pixel used box gives 79 + 13 / 2 = 85, so the added one matters only for odd sizes.
    return {r.left + (r.right - r.left + 1) / 2, r.top + (r.bottom - r.top + 1) / 2};
}

// The tests run left to right, so a control without a pane, or a pane without a window, counts as
// not visible and its Draw returns at once.
bool OwnerVisible(const K_Pane* pane) {
    return pane && pane->OwnerWindow() && pane->OwnerWindow()->IsVisible();
}

void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    MovePenTo(x1, y1);
    DrawLineTo(x2, y2);
}

// The control's box: a black outline below 4 bits of depth, else the button face with its top
// and left edges one pixel in and a bevel round it.  The inner rectangle.
IntRect DrawControlBox(const IntRect& bounds, std::int32_t raised) {
    PenNormal();
    SetForeColor(kBlack);
    EraseRect(bounds);
    IntRect box = bounds;
    if (GetScreenDepth() < 4) {
        FrameRect(bounds);
        return box;
    }
    SetForeColor(gButtonColours.face);
    PaintRect(bounds);
    // DrawBevelEdges puts its upper and left lines one pixel outside the rectangle it gets. Moving
    // these two edges in lands those lines on the first row and column of the bounds; right and
    // bottom stay, as the other lines run at exactly those coordinates.
    ++box.top;
    ++box.left;
    DrawBevelEdges(box, raised);
    // Both controls draw their marks straight after this call, and the menu button's triangle
    // takes its black from here.
    SetForeColor(kBlack);
    return box;
}

// The runs of the red tick: column offset, first and second row offsets from the centre.
constexpr std::int8_t kTickRuns[13][3] = {
    {-6, 0, 1}, {-5, 0, 2}, {-4, 1, 3},  {-3, 3, 4},  {-2, 4, 6},  {-1, 2, 5}, {0, 1, 3},
    {1, -1, 1}, {2, -2, 0}, {3, -3, -1}, {4, -4, -2}, {5, -6, -3}, {6, -5, -4}};

}  // namespace

// ---- drawing helpers ------------------------------------------------------------------------

void DrawBevelEdges(const IntRect& r, std::int32_t raised) {
    const RgbColor& shadow = gButtonColours.rightEdge;
    SetForeColor(raised ? kWhite : shadow);
    // Each colour is one pen stroke. For the sunken picture at 10, 10, 74, 74 the shadow runs from
    // (9, 73) up to (9, 9) and across to (74, 9); white then goes from (74, 10) down to (74, 74)
    // and back to (9, 74). The second stroke starts one row lower, so it leaves the first stroke's
    // corner alone.
    MovePenTo(r.left - 1, r.bottom - 1);
    DrawLineTo(r.left - 1, r.top - 1);
    DrawLineTo(r.right, r.top - 1);
    SetForeColor(raised ? shadow : kWhite);
    MovePenTo(r.right, r.top);
    DrawLineTo(r.right, r.bottom);
    DrawLineTo(r.left - 1, r.bottom);
}

void InsetRectByOne(IntRect* r) {
    ++r->left;
    ++r->top;
    --r->right;
    --r->bottom;
}

// ---- the drawn controls -----------------------------------------------------------------------

void K_TextureMenuButton::Draw() {
    if (!OwnerVisible(Owner())) return;
    IntRect bounds;
    GetBounds(&bounds);
    const IntPoint c = CentreOf(bounds);
    DrawControlBox(bounds, 1);
    // Five upright runs, each shorter by one pixel at both ends. With the centre at (190, 13) the
    // first is column 188 from 9 to 17 and the last is column 192 at 13 alone, which is the tip.
    for (std::int32_t i = 0; i < 5; ++i)
        Line(c.h - 2 + i, c.v - 4 + i, c.h - 2 + i, c.v + 4 - i);
}

void K_CheckMarkBox::Init() {
    K_Control::Init();
    checked_ = 0;
}

void K_CheckMarkBox::Draw() {
    if (!OwnerVisible(Owner())) return;
    IntRect bounds;
    GetBounds(&bounds);
    const IntPoint c = CentreOf(bounds);
    DrawControlBox(bounds, 0);
    if (!checked_) return;
    if (GetScreenDepth() < 4) {
        // The last column and row inside the bounds are right - 1 and bottom - 1, so both
        // diagonals end on the corners of the outline.
        Line(bounds.left, bounds.top, bounds.right - 1, bounds.bottom - 1);
        Line(bounds.right - 1, bounds.top, bounds.left, bounds.bottom - 1);
        return;
    }
    SetForeColor(kRed);
    // Each entry is one upright run. For the used box, centred at (85, 84), the entry {-2, 4, 6}
    // is column 83 from 88 to 90, the lowest point of the tick.
    for (const auto& run : kTickRuns)
        Line(c.h + run[0], c.v + run[1], c.h + run[0], c.v + run[2]);
    SetForeColor(kBlack);
}

// ---- K_TextureInfoPane ----------------------------------------------------------------------

void K_TextureInfoPane::Init(std::int32_t creationFlags) {
    K_Pane::Init(creationFlags);
    listPane_ = nullptr;
    swatch_ = nullptr;
    menu_ = nullptr;
    menuHolder_ = nullptr;
    disabled_ = 0;
}

void K_TextureInfoPane::Destroy() {
    // The holder goes first, while the menu it lists still exists; the menu is then disposed of
    // through menu_. Both pointers are cleared, so a second call passes over them.
    if (menuHolder_) menuHolder_->Destroy();
    menuHolder_ = nullptr;
    if (menu_) menu_->Dispose();
    menu_ = nullptr;
    K_Pane::Destroy();
}

void K_TextureInfoPane::Enable() {
    // disabled_ is kept apart from the base pane's own state: it only holds back the double-click
    // notice, while IsPaneEnabled decides whether presses are taken at all. SetDisabledFlag
    // changes the first without the second.
    disabled_ = 0;
    K_Pane::Enable();
}

void K_TextureInfoPane::Disable() {
    disabled_ = 1;
    K_Pane::Disable();
}

void K_TextureInfoPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t) {
    // The list pane gives up the same height from its bottom, so the two panes meet. A bar whose
    // bottom is 600 puts this top at 445.
    rect->top = rect->bottom - kTextureInfoPaneHeight;
}

K_TextLabel* K_TextureInfoPane::AddLabel(const IntRect& rect, const char* text, bool styled) {
    // Answers null when memory runs out. Without the styled flag the label keeps the style its own
    // Init gave it.
    auto* label = new (std::nothrow) K_TextLabel;
    if (!label) return nullptr;
    label->Init();
    AddControl(label);
    if (styled) {
        ControlTextStyle style;
        style.colour = 0;
        style.font = 5;
        style.style = 0;
        style.size = 8;
        style.flags = 1;
        label->SetTextStyle(style);
    }
    label->SetBounds(rect);
    label->SetText(text);
    return label;
}

void K_TextureInfoPane::BuildControls(K_TextureListPane* listPane) {
    listPane_ = listPane;
    menuButton_ = new (std::nothrow) K_TextureMenuButton;
    if (menuButton_) {
        menuButton_->Init();
        AddControl(menuButton_);
        menuButton_->SetBounds(kMenuButtonRect);
    }
    titleLabel_ = AddLabel(kTitleRect, "Texture Options", false);
    std::int32_t top = kLabelTop;
    // The loop goes over the addresses of the members so that it can fill them. The tops are 30,
    // 46 and 62, one pixel apart from the label above, which leaves top at 78 for the used box and
    // its label.
    for (K_TextLabel** label : {&nameLabel_, &kindLabel_, &sizeLabel_}) {
        *label = AddLabel({kLabelLeft, top, kLabelRight, top + kLabelHeight}, "", true);
        top += kLabelHeight + 1;
    }
    usedBox_ = new (std::nothrow) K_CheckMarkBox;
    const IntRect box{kLabelLeft, top, kLabelLeft + 12, top + 12};
    if (usedBox_) {
        usedBox_->Init();
        AddControl(usedBox_);
        usedBox_->SetBounds(box);
    }
    usedLabel_ = AddLabel({box.right + 5, top, kLabelRight, top + kLabelHeight}, "Used", true);

    menuHolder_ = NewArray(0, kPointerSize, 4);
    menu_ = new (std::nothrow) K_TextureMenu;
    if (!menu_) return;
    // An owner that is not a document gives null here. The menu is then made without an owner
    // frame, and its Add item does nothing.
    auto* document = dynamic_cast<K_Document*>(owner_);
    menu_->Init("", document ? document->OwnerFrame() : nullptr);
    menu_->Build();
    menu_->SetListPane(listPane);
    menu_->SetDocument(document);
    if (menuHolder_) menuHolder_->AppendPointer(menu_);
}

const char* K_TextureInfoPane::NameText() const {
    // Answers an empty string rather than null before the label exists or while it has no text.
    // The kind and size getters keep the same rule.
    return nameLabel_ && nameLabel_->Text() ? nameLabel_->Text() : "";
}

const char* K_TextureInfoPane::KindText() const {
    return kindLabel_ && kindLabel_->Text() ? kindLabel_->Text() : "";
}

const char* K_TextureInfoPane::SizeText() const {
    return sizeLabel_ && sizeLabel_->Text() ? sizeLabel_->Text() : "";
}

IntRect K_TextureInfoPane::MenuButtonRect() const {
    return kMenuButtonRect;
}

void K_TextureInfoPane::RefreshLabels() {
    // No cell at all leaves the labels as they were; a cell without a texture is a different case
    // and shows "No Texture".
    if (!swatch_ || !nameLabel_) return;
    TextureRecord* texture = swatch_->GetTexture();
    if (!texture) {
        nameLabel_->SetText("No Texture");
        kindLabel_->SetText("");
        sizeLabel_->SetText("");
        if (usedBox_) usedBox_->SetChecked(1);
        return;
    }
    char kind[32] = {};
    texture->GetKindName(kind);
    // A kind that fits its 32 bytes has at most 31 characters; " image" adds six and the
    // terminator one, so 38 bytes at most go into these 48.
    char kindText[48];
    std::snprintf(kindText, sizeof kindText, "%s image", kind);
    kindLabel_->SetText(kindText);
    char size[64] = {};
    texture->GetSizeText(size);
    sizeLabel_->SetText(size);
    nameLabel_->SetText(texture->Name());
    // The document the owner window belongs to (its next handler), or the document itself.
    K_Controller* scene = owner_ ? owner_->NextHandler() : nullptr;
    if (!scene) scene = owner_;
    if (usedBox_) usedBox_->SetChecked(texture->IsUsedInScene(static_cast<const K_Object*>(scene)));
}

void K_TextureInfoPane::DrawPicture() {
    TextureRecord* texture = swatch_ ? swatch_->GetTexture() : nullptr;
    if (!texture) return;
    // The white ground stays visible when the texture has no icon to copy.
    SetForeColor(kWhite);
    PaintRect(kPictureRect);
    SetForeColor(kBlack);
    if (K_Offscreen* icon = texture->GetIcon()) {
        IntRect source;
        icon->GetBounds(&source);
        icon->CopyBitsTo(this, source, kPictureRect);
    }
    if (PortDepth() >= 4) DrawBevelEdges(kPictureRect, 0);
}

void K_TextureInfoPane::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    EraseRect(content_);
    if (PortDepth() >= 4) {
        SetForeColor(gButtonColours.face);
        PaintRect(content_);
        // Inset on all four sides, the bevel's upper and left lines fall on the first row and
        // column of the content, and the others on right - 1 and bottom - 1, still inside it.
        IntRect inner = content_;
        InsetRectByOne(&inner);
        DrawBevelEdges(inner, 1);
    }
    RefreshLabels();
    DrawPicture();
    if (usedLabel_) usedLabel_->SetText("Used");
    PenNormal();
    SetForeColor(kBlack);
    SetBackColor(gButtonColours.face);
    // This comes last: the labels and the box have their new values by now, and painting the face
    // any later would cover what is drawn here.
    K_Pane::DrawContents(reason, h, v);
}

void K_TextureInfoPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if (!IsPaneEnabled()) return;
    // The notice does not end the press, so a double click on the menu button also goes on to the
    // menu.
    if ((modifiers & kModifierDoubleClick) && !disabled_ && owner_)
        owner_->ReceiveCommand(nullptr, kTextureDoubleClickKind, kTextureDoubleClickCode, 0);
    K_Pane::MouseDown(h, v, modifiers);
    if (!menu_ || !PointInRect(h, v, kMenuButtonRect)) return;
    // The items are brought up to date just before they are shown, since the selection belongs to
    // the list pane and may have changed since the last time.
    menu_->UpdateItems();
    const std::int32_t item = menu_->PopUpAt(this, h, v, 0);
    menu_->HandleChoice(item, modifiers);
}

void K_TextureInfoPane::MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if (!IsPaneEnabled()) return;
    K_Pane::MouseUp(h, v, modifiers);
}

void K_TextureInfoPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                  std::int32_t inside) {
    SetCursorById(0);
    if (menu_) menu_->UpdateItems();
    K_Pane::MouseMove(h, v, modifiers, inside);
}

// ---- K_TextureMenu --------------------------------------------------------------------------

std::int32_t K_TextureMenu::Build() {
    return BuildTextureMenuItems(this);
}

void K_TextureMenu::UpdateItems() {
    if (listPane_) UpdateTextureMenuItems(this, listPane_->GetSelectedTexture() != nullptr);
}

void K_TextureMenu::HandleChoice(std::int32_t item, std::int32_t) {
    if (!listPane_) return;
    switch (item) {
        case kTextureMenuAdd:
            if (document_) document_->AddTextures();
            break;
        case kTextureMenuRemove:
            RemoveSelectedTexture();
            break;
        case kTextureMenuDuplicate:
            DuplicateSelectedTexture();
            break;
        case kTextureMenuOptions:
            // The selection is tested again here, so the dialog does not depend on the item having
            // been greyed in time.
            if (listPane_->GetSelectedTexture()) RunTextureOptionsDialog(document_);
            break;
        default:
            break;
    }
}

void K_TextureMenu::RemoveSelectedTexture() {
    K_TextureSwatch* swatch = listPane_->GetSelectedSwatch();
    if (!swatch) return;
    if (TextureRecord* texture = swatch->GetTexture()) {
        const std::string question = RemoveTextureQuestion(texture->Name(), texture->IsHeld());
        if (ShowQuestionAlert(question.c_str(), "Remove", "Cancel", 2) == 1) {
            // The texture leaves the document even where another holder keeps it alive: no
            // undo may put it back on the objects, and the list lets its cell go.
            TellFreeing(texture);
            // TellFreeing has by now made the list pane drop the cells that show this texture, so
            // swatch must not be used from here on. The texture itself is still alive for these
            // calls.
            texture->DetachUsers(static_cast<const K_Object*>(document_));
            // At a count of 2 or more another holder still needs the record, so it is only
            // detached and lives on.
            if (texture->holdCount <= 1) texture->Dispose();
            if (document_ && document_->TextureInfoPane())
                document_->TextureInfoPane()->Update(kUpdateFull);
        }
    }
    if (!document_) return;
    // These notices follow whatever the answer to the question was; only a missing cell or
    // document keeps them back.
    for (std::int32_t code : {kCodeSelection, kCodeEditStep, kCodeAppearance})
        document_->ReceiveCommand(nullptr, kNoticeChange, code, 0);
}

void K_TextureMenu::DuplicateSelectedTexture() {
    K_TextureSwatch* swatch = listPane_->GetSelectedSwatch();
    TextureRecord* texture = swatch ? swatch->GetTexture() : nullptr;
    if (!texture) return;
    TextureRecord* copy = texture->Duplicate();
    if (!copy) return;
    // The copy's cell goes right after the selected one and becomes the selection.
    listPane_->AddTexture(copy);
    // This hold counts in the test that RemoveSelectedTexture makes before it disposes of a
    // texture.
    ++copy->holdCount;
}
