/*
 * Gives controls their default behaviour, keeps the text of labels, and passes drawing, mouse and
 * command calls from a list to its controls. The base operations mostly do nothing or give a fixed
 * answer, and subclasses override what they need. A list walks its controls from index 0, so their
 * position decides both who is drawn first and who is offered a press first. The walks that call
 * into controls hold the array's lock meanwhile, and K_Dialog reads that lock count to tell
 * whether controls may change. Once a list has an owner, it attaches controls added later as well.
 */
#include "ui/control.h"

#include <cstring>

#include "core/memory.h"
#include "ui/button.h"

// ---- K_Control ---------------------------------------------------------------------------------

void* K_Control::operator new(std::size_t size) {
    // K_Control has no base class, so it names K_Object's allocator itself; the two forms of new
    // and the delete must stay with the same allocator.
    return K_Object::operator new(size);
}

void* K_Control::operator new(std::size_t size, const std::nothrow_t& tag) noexcept {
    return K_Object::operator new(size, tag);
}

void K_Control::operator delete(void* block) noexcept {
    K_Object::operator delete(block);
}

void K_Control::Init() {
    owner_ = nullptr;
    bounds_ = IntRect{};
    // A virtual call: a subclass that overrides SetTextStyle receives these defaults during Init.
    SetTextStyle(
        ControlTextStyle{0, kDefaultControlFont, 0, kDefaultControlSize, kDefaultControlFlags});
    enabled_ = 1;
}

void K_Control::Free() {
    // The control must have come from new, and no member may be touched after this returns.
    delete this;
}

void K_Control::SetOwner(K_Pane* pane) {
    owner_ = pane;
}

void K_Control::ClearOwner() {
    owner_ = nullptr;
}

void K_Control::Draw() {}

void K_Control::Idle() {}

std::int32_t K_Control::MouseDown(std::int32_t, std::int32_t, std::int32_t) {
    // 0 lets the list offer the press to the next control.
    return 0;
}

std::int32_t K_Control::MouseMove(std::int32_t, std::int32_t, std::int32_t) {
    // 1 ends the list's offer, so a control under the pointer hides later ones that overlap it,
    // unless a subclass answers 0.
    return 1;
}

void K_Control::SetBounds(const IntRect& rect) {
    bounds_ = rect;
}

void K_Control::GetBounds(IntRect* out) const {
    *out = bounds_;
}

void K_Control::TakeFocus() {}

void K_Control::DrawingBegins(std::int32_t) {}

void K_Control::SetEnabled(std::int32_t flag) {
    enabled_ = flag;
}

std::int32_t K_Control::IsEnabled() const {
    return enabled_;
}

void K_Control::SetTextStyle(const ControlTextStyle& style) {
    colour_ = style.colour;
    font_ = style.font;
    style_ = style.style;
    size_ = style.size;
    // Only the low 16 bits survive: 0x18002 is stored as 0x8002 and read back as -32766, with bit
    // value 2 still set.
    flags_ = static_cast<std::int16_t>(style.flags & 0xFFFF);
}

void K_Control::GetTextStyle(ControlTextStyle* out) const {
    *out = ControlTextStyle{colour_, font_, style_, size_, flags_};
}

std::uint32_t K_Control::WindowStyle() const {
    return 0;
}

std::intptr_t K_Control::HandleCommand(NativeWindow, std::int32_t) {
    return 0;
}

void K_Control::SetFocus() {}

// ---- K_TextLabel -------------------------------------------------------------------------------

void K_TextLabel::Init() {
    K_Control::Init();
    text_ = nullptr;
}

void K_TextLabel::Free() {
    // The text has to go first, since K_Control::Free deletes the object that holds the pointer.
    FreeBlock(text_);
    text_ = nullptr;
    K_Control::Free();
}

bool K_TextLabel::SetText(const char* text) {
    const std::size_t length = text ? std::strlen(text) : 0;
    // The copy is made before the old text is freed, so a failure changes nothing and the label's
    // own text may be passed in. A null text is stored as an empty string, and the zeroed extra
    // byte is the terminator.
    auto* copy = static_cast<char*>(AllocateZeroed(length + 1));
    if (!copy) return false;
    if (length) std::memcpy(copy, text, length);
    FreeBlock(text_);
    text_ = copy;
    return true;
}

void K_TextLabel::GetText(char* buffer, std::size_t capacity) const {
    if (!buffer || capacity == 0) return;
    std::size_t length = text_ ? std::strlen(text_) : 0;
    // Leaves room for the terminator: with a capacity of 4, "Cancel" comes back as "Can".
    if (length > capacity - 1) length = capacity - 1;
    if (length) std::memcpy(buffer, text_, length);
    buffer[length] = '\0';
}

std::int32_t K_TextLabel::GetTextLength() const {
    return text_ ? static_cast<std::int32_t>(std::strlen(text_)) : 0;
}

// ---- K_Button (the portable part) ------------------------------------------------------------

std::int32_t K_Button::IdFromTitle(const char* title) {
    struct Entry {
        const char* title;
        std::int32_t id;
    };
    // The ids are the Windows ones (IDOK, IDCANCEL, IDYES, IDNO). The match is exact, ampersand
    // and case included, so "Yes" without the ampersand gets the default id.
    static constexpr Entry kIds[] = {{"OK", 1}, {"Cancel", 2}, {"&Yes", 6}, {"&No", 7}};
    if (title)
        for (const Entry& entry : kIds)
            if (std::strcmp(title, entry.title) == 0) return entry.id;
    return kDefaultControlId;
}

bool PointInRect(std::int32_t h, std::int32_t v, const IntRect& rect) {
    // Rectangles that share an edge never both claim a point, and an empty one contains none.
    return h >= rect.left && h < rect.right && v >= rect.top && v < rect.bottom;
}

// ---- K_ControlList -----------------------------------------------------------------------------

K_ControlList* NewControlList() {
    auto* list = new (std::nothrow) K_ControlList;
    if (list && list->Init() != kArrayOk) {
        list->Destroy();
        return nullptr;
    }
    return list;
}

std::int32_t K_ControlList::Init() {
    owner_ = nullptr;
    tabOrder_ = nullptr;
    return K_Array::Init(0, kPointerSize, 4);
}

void K_ControlList::Dispose() {
    // The tab order only refers to controls that the list owns, so it goes before they are freed.
    if (tabOrder_) tabOrder_->Destroy();
    tabOrder_ = nullptr;
    Lock();
    for (std::int32_t i = 0; i < Count(); ++i) {
        if (K_Control* control = ControlAt(i)) control->Free();
        const void* none = nullptr;
        // The slot is cleared as soon as its control is gone, so nothing that reads the list
        // during the rest of the walk finds a dead pointer.
        Set(i, &none);
    }
    Unlock();
    Destroy();
}

void K_ControlList::FreeAll() {
    if (tabOrder_) tabOrder_->SetCount(0);
    Lock();
    for (std::int32_t i = 0; i < Count(); ++i)
        if (K_Control* control = ControlAt(i)) control->Free();
    Unlock();
    // Until this line the slots still hold the freed pointers, so a control's Free must not look
    // into the list. owner_ stays set, and controls added afterwards are attached at once.
    SetCount(0);
}

void K_ControlList::AttachAll(K_Pane* pane) {
    // Kept for Add, which attaches later controls to the same pane.
    owner_ = pane;
    Lock();
    for (std::int32_t i = 0; i < Count(); ++i)
        ControlAt(i)->SetOwner(pane);
    Unlock();
}

void K_ControlList::DetachAll() {
    Lock();
    for (std::int32_t i = 0; i < Count(); ++i)
        ControlAt(i)->ClearOwner();
    Unlock();
}

std::int32_t K_ControlList::Add(K_Control* control) {
    std::int32_t result = FindPointer(control);
    // A control already listed keeps its position and that index is returned. When appending
    // fails, the negative result also skips the attachment.
    if (result < 0) result = AppendPointer(control);
    if (owner_ && result >= 0) control->SetOwner(owner_);
    return result;
}

std::int32_t K_ControlList::Remove(K_Control* control) {
    const std::int32_t index = FindPointer(control);
    if (index < 0) return index;
    // Detached but not freed: the control belongs to the caller again. The tab order is not
    // touched here; RemoveFromTabOrder does that.
    control->ClearOwner();
    return Delete(index);
}

std::int32_t K_ControlList::AddToTabOrder(K_Control* control) {
    if (!tabOrder_) {
        // Made on first use, so a list without tab stops has no second array.
        tabOrder_ = NewArray(0, kPointerSize, 4);
        if (!tabOrder_) return kArrayNoMemory;
    }
    return tabOrder_->AppendPointer(control);
}

void K_ControlList::RemoveFromTabOrder(K_Control* control) {
    if (!tabOrder_) return;
    const std::int32_t index = tabOrder_->FindPointer(control);
    if (index >= 0) tabOrder_->Delete(index);
    if (tabOrder_->Count() == 0) {
        tabOrder_->Destroy();
        tabOrder_ = nullptr;
    }
}

void K_ControlList::FocusNext(K_Control* control) {
    // Both tests are needed: FreeAll leaves an empty tab order behind, while RemoveFromTabOrder
    // destroys one that becomes empty.
    if (!tabOrder_ || tabOrder_->Count() == 0) return;
    std::int32_t next = 0;
    if (control) {
        const std::int32_t index = tabOrder_->FindPointer(control);
        if (index < 0) {
            control->TakeFocus();
            return;
        }
        // With three entries, index 0 leads to 1 and index 2 wraps to 0.
        next = index + 1 == tabOrder_->Count() ? 0 : index + 1;
    }
    static_cast<K_Control*>(tabOrder_->PointerAt(next))->TakeFocus();
}

void K_ControlList::DrawAll() {
    Lock();
    for (std::int32_t i = 0; i < Count(); ++i)
        ControlAt(i)->Draw();
    Unlock();
}

std::int32_t K_ControlList::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    std::int32_t taken = 0;
    Lock();
    // Bounds are not tested here, unlike in MouseMove: each control judges the point itself, which
    // lets the colour swatch take presses in its box beside the label. The position is 1-based so
    // that the first control differs from no taker: index 0 answers 1.
    for (std::int32_t i = 0; i < Count() && !taken; ++i)
        if (ControlAt(i)->MouseDown(h, v, modifiers)) taken = i + 1;
    Unlock();
    return taken;
}

std::int32_t K_ControlList::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    std::int32_t answer = 0;
    Lock();
    for (std::int32_t i = 0; i < Count() && !answer; ++i) {
        K_Control* control = ControlAt(i);
        IntRect bounds;
        control->GetBounds(&bounds);
        if (PointInRect(h, v, bounds)) answer = control->MouseMove(h, v, modifiers);
    }
    Unlock();
    return answer;
}

std::intptr_t K_ControlList::HandleCommand(NativeWindow control, std::int32_t code) {
    std::intptr_t answer = 0;
    Lock();
    for (std::int32_t i = 0; i < Count() && !answer; ++i)
        answer = ControlAt(i)->HandleCommand(control, code);
    Unlock();
    return answer;
}

K_Control* K_ControlList::FindByStyle(std::uint32_t mask) {
    // One shared bit is enough for a match; the first such control wins.
    for (std::int32_t i = 0; i < Count(); ++i)
        if (ControlAt(i)->WindowStyle() & mask) return ControlAt(i);
    return nullptr;
}

void K_ControlList::DrawingBegins(std::int32_t value) {
    Lock();
    for (std::int32_t i = 0; i < Count(); ++i)
        ControlAt(i)->DrawingBegins(value);
    Unlock();
}
