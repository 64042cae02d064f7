/*
 * Builds the parts that the option sets share and picks the set class for a factory row.
 * NewOptionSet creates the object and runs Init, which must come first because the dialog size,
 * title and heading are all read through the row pointer it stores. BuildDialog then adds the
 * common controls and keeps the heading label, which stays empty until WriteHeading fills it.
 * LoadControls and StoreControls are empty here, so a set without values of its own need not
 * override them.
 */
#include "media/option_set_base.h"

#include "media/dxf_options.h"
#include "media/option_set.h"
#include "media/publish_options.h"
#include "media/view_option_set.h"

void K_OptionSet::Init(const OptionSetRow& row) {
    // Only the address is kept, so the row has to outlive the set; a temporary row would leave the
    // pointer dangling.
    row_ = &row;
    label_ = nullptr;
    focus_ = nullptr;
}

void K_OptionSet::Free() {
    // The set must have come from new, and no member may be touched after this call.
    delete this;
}

IntRect K_OptionSet::DialogRect() const {
    // Before Init there is no row, and this fixed size still gives BuildDialog a real area to
    // place the buttons in.
    if (!row_) return IntRect{0, 0, 270, 207};
    return IntRect{0, 0, row_->width, row_->height};
}

const char* K_OptionSet::Title() const {
    return row_ ? row_->title : "";
}

void K_OptionSet::BuildDialog(K_Dialog* dialog) {
    const IntRect rect = DialogRect();
    label_ = BuildOptionCommonPart(dialog, rect.right - rect.left, rect.bottom - rect.top);
}

void K_OptionSet::LoadControls(const K_ExportSettings&) {}

void K_OptionSet::StoreControls(K_ExportSettings*) {}

K_TextLabel* K_OptionSet::AddLabel(K_Dialog* dialog, const IntRect& rect, const char* text) {
    return Add<K_TextLabel>(dialog, rect, text);
}

K_Array* K_OptionSet::NewGroup() {
    return NewArray(0, kPointerSize, 4);
}

void K_OptionSet::WriteHeading() {
    // The label is null before BuildDialog and also when its allocation failed; the heading is
    // then skipped.
    if (label_ && row_) label_->SetText(OptionHeadingText(*row_).c_str());
}

K_TextLabel* BuildOptionCommonPart(K_Dialog* dialog, std::int32_t width, std::int32_t height) {
    auto* heading = new (std::nothrow) K_TextLabel;
    // Without memory for the label the dialog still gets its two buttons, and the caller receives
    // null.
    if (heading) {
        heading->Init();
        heading->SetBounds(IntRect{11, 13, 193, 26});
        heading->SetText("");
        dialog->AddControl(heading);
    }
    IntRect ok, cancel;
    OptionButtonRects(width, height, &ok, &cancel);
    // Both buttons are handed the same list, which makes them one group.
    K_Array* buttons = NewArray(0, kPointerSize, 4);
    AddDialogButton(dialog, "OK", ok, 1, 1, buttons, true);
    AddDialogButton(dialog, "Cancel", cancel, 0, 2, buttons, false);
    return heading;
}

namespace {

K_OptionSet* NewSetOfKind(OptionSetKind kind) {
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // without a class here.
    switch (kind) {
        case kMacDrawExportSet:
            return new (std::nothrow) K_MacDrawExportOptions;
        case kClarisCadExportSet:
            return new (std::nothrow) K_ClarisCadExportOptions;
        case kDxf2DExportSet:
            return new (std::nothrow) K_Dxf2DExportOptions;
        case kDxf3DExportSet:
            return new (std::nothrow) K_Dxf3DExportOptions;
        case kDxf3DImportSet:
            return new (std::nothrow) K_Dxf3DImportOptions;
        case kVrml1PublishSet:
            return new (std::nothrow) K_Vrml1PublishOptions;
        case kVrml2PublishSet:
            return new (std::nothrow) K_Vrml2PublishOptions;
        case kKmdlPublishSet:
            return new (std::nothrow) K_KmdlPublishOptions;
        case kFlagOptionSet:
            break;
    }
    return nullptr;
}

}  // namespace

K_OptionSet* NewOptionSet(const OptionSetRow& row) {
    K_OptionSet* set = NewSetOfKind(row.kind);
    if (set) set->Init(row);
    return set;
}
