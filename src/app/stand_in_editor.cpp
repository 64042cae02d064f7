/*
 * Stands behind a document window that has no working editor of its own. Each window event looks
 * up the document afresh as the next handler and points its Textures bar at this window, and
 * AddBox makes one real edit through that same document. No pointer to the document is kept, so a
 * window whose next handler is not a document does nothing here beyond the base handling.
 */
#include "app/stand_in_editor.h"

#include <new>

#include "app/document.h"
#include "core/array.h"
#include "core/result.h"
#include "math/fixed_vector.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/view_record.h"

std::int32_t K_StandInEditor::Init(K_Object* owner) {
    K_Controller::Init(owner);
    TakeViewIdentity();
    return 0;
}

void K_StandInEditor::AttachToWindow(K_Window* window) {
    AttachStandInPane(this, window);
}

void K_StandInEditor::WindowEvent(std::int32_t event) {
    K_Controller::WindowEvent(event);
    auto* document = dynamic_cast<K_Document*>(NextHandler());
    const bool walk = Kind() == kWalkWindowKind || Kind() == kGalleryPreviewKind;
    // Reactivation stops here for editor kinds, while the two walk kinds go on and have the bar
    // marked again.
    if (!document || event == kWindowDeactivated || (event == kWindowReactivated && !walk)) return;
    document->SetTexturesBarTarget(kTexturesBarKind, this);
    if (walk)
        document->ReceiveCommand(this, kNoticeTexturesBar, kTexturesBarKind, 0);
    else
        document->EnableTexturesBar(kTexturesBarKind, Kind() == kLightingEditorKind ? 0 : 1);
}

void K_StandInEditor::Notice(K_Object*, std::int32_t type, std::int32_t code, std::int32_t) {
    lastNoticeType_ = type;
    lastNoticeCode_ = code;
}

std::int32_t K_StandInEditor::AddBox() {
    auto* document = dynamic_cast<K_Document*>(NextHandler());
    if (!document || !document->World()) return kResultFailed;
    K_ModelHolder* holder = document->Holder();
    K_ModelObject* box = holder->NewModelObject();
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    if (!box || !outline) {
        // Both allocations are tried before either is tested, so one may exist without the other;
        // nothing has reached the world yet.
        if (box) box->Dispose();
        if (outline) outline->Destroy();
        return kResultNoMemory;
    }
    box->Init(holder);
    // 8 units in 16.16 fixed point (0x80000): corners at -8 and 8 make a square 16 units wide.
    constexpr Fixed kHalf = 8 * 0x10000;
    for (const FixedPoint2 point : {FixedPoint2{-kHalf, -kHalf}, FixedPoint2{-kHalf, kHalf},
                                    FixedPoint2{kHalf, kHalf}, FixedPoint2{kHalf, -kHalf}})
        outline->Append(&point);
    box->InitPrism(3, 1, outline, kHalf, -kHalf);
    outline->Destroy();
    // The layer is set before the box joins the world, and the document is told last, when the
    // edit is complete.
    if (auto* node = dynamic_cast<K_ObjectNode*>(box)) node->SetLayer(document->LayerAt(0), 0);
    document->World()->AddChild(box);
    document->ReceiveCommand(this, kNoticeEdit, kCodeSelection, 0);
    return 0;
}
