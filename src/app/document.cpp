/*
 * Keeps a document's own lists, template world and design box in step with the scene that its base
 * class holds. Init makes the lists before the scene host starts, because the host's reset comes
 * back through ReceiveCommand and already needs the layer list. ReceiveCommand is the hub: on a
 * read, a reset or an edit it first puts layers, templates and the box in order, then passes the
 * notice to the host. Objects reach their layers by number through K_DocumentHolder, so the scene
 * has to be freed before the layers.
 */
#include "app/document.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/document_editor.h"
#include "app/settings.h"
#include "app/tracing_template_files.h"
#include "core/file.h"
#include "core/progress.h"
#include "core/result.h"
#include "draw/offscreen.h"
#include "model/layer.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/tracing_template.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "quake/writer/export_writer.h"
#include "textures/texture_list.h"

namespace {

// An editor changed an object's shape or attributes (its texture among them).

Fixed FixedFromInt(std::int32_t value) {
    return static_cast<Fixed>(value * kFixedOne);
}

}  // namespace

// The two tables are inverses and must change together: code 3 (Left) reads kKinds[2], which is 6,
// and view kind 6 reads kCodes[5], which is 3 again.
std::int32_t ViewKindOfPlacementCode(std::int32_t code) {
    // Top 1, Bottom 2, Left 3, Right 4, Front 5, Back 6 as codes; view kinds 1 Top, 2 Bottom,
    // 3 Front, 4 Back, 5 Right, 6 Left.
    static constexpr std::int8_t kKinds[6] = {1, 2, 6, 5, 3, 4};
    return code >= 1 && code <= 6 ? kKinds[code - 1] : 0;
}

std::int32_t PlacementCodeOfViewKind(std::int32_t viewKind) {
    static constexpr std::int8_t kCodes[6] = {1, 2, 5, 6, 4, 3};
    return viewKind >= 1 && viewKind <= 6 ? kCodes[viewKind - 1] : 0;
}

// ---- set-up and release ---------------------------------------------------------------------

std::int32_t K_Document::Init(K_Object* owner) {
    MakeTexturesBarParts();
    tracingTemplates_ = NewArray(0, kPointerSize, 4);
    templateSelection_ = NewArray(0, kPointerSize, 4);
    viewNumbers_ = NewArray(0, 4, 4);
    layers_ = NewArray(0, kPointerSize, 4);
    viewpoints_ = NewArray(0, kPointerSize, 4);
    creditsText_ = NewArray(0, 1, 16);
    // Lists already made are left in place on failure; Free tests each pointer, so it can clear up
    // after a partial set-up.
    if (!tracingTemplates_ || !templateSelection_ || !viewNumbers_ || !layers_ || !viewpoints_ ||
        !creditsText_)
        return kResultNoMemory;
    // The box starts inside out, so the first point taken sets both ends: for x = 100, min(32767,
    // 100) and max(-32767, 100) both give 100.
    designMin_ = {32767 * kFixedOne, 32767 * kFixedOne, 32767 * kFixedOne};
    designMax_ = {-32767 * kFixedOne, -32767 * kFixedOne, -32767 * kFixedOne};
    designWord_ = nullptr;
    modified_ = 0;
    if (const std::int32_t result = K_SceneHost::Init(owner); result != 0) return result;
    // The template world comes from the holder, so it can only be made once the scene host is set
    // up. Until then templateWorld_ is null, and GrowDesignBox passes over it.
    templateWorld_ = holder_->NewModelObject();
    if (!templateWorld_) return kResultNoMemory;
    templateWorld_->Init(holder_);
    templateWorld_->MakeWorld();
    visibleBars_ = 0;
    paneSwapMode_ = -1;
    // A new document starts with nothing to undo.
    BeginUndoStep(kUndoKindNone);
    // The glyph pictures are a display's: without one they stay null.
    const char glyphs[kGlyphCount] = {static_cast<char>(134), static_cast<char>(135),
                                      static_cast<char>(136), 'W'};
    for (std::int32_t i = 0; i < kGlyphCount; ++i)
        glyphs_[i] = MakeDocumentGlyph(glyphs[i]);
    ReceiveCommand(nullptr, kNoticeChange, kCodeSelection, 0);
    return 0;
}

K_Observer* K_Document::NewObserver() {
    return gDocumentObserverMaker ? gDocumentObserverMaker() : K_SceneHost::NewObserver();
}

// Each pointer is cleared once its object is gone, so anything called back during the later steps
// finds null instead of a freed list. The order matters: templates before the template world,
// windows and scene before the layers, and the scene host's own Free last.
void K_Document::Free() {
    EndTemplateRefusals();
    for (K_Offscreen*& glyph : glyphs_) {
        if (glyph) glyph->Dispose();
        glyph = nullptr;
    }
    // Panes set aside by a window's take-over belong to no window now: freed here.
    for (K_Array** saved : {&savedPanesA_, &savedPanesB_}) {
        if (*saved) {
            // The panes go first, while the list that names them still exists.
            FreeDocumentPanes(*saved);
            (*saved)->Destroy();
        }
        *saved = nullptr;
    }
    windowA_ = windowB_ = nullptr;
    FreeTracingTemplates();
    if (tracingTemplates_) tracingTemplates_->Destroy();
    tracingTemplates_ = nullptr;
    if (templateSelection_) templateSelection_->Destroy();
    templateSelection_ = nullptr;
    if (viewNumbers_) viewNumbers_->Destroy();
    viewNumbers_ = nullptr;
    if (templateWorld_) templateWorld_->Dispose();
    templateWorld_ = nullptr;
    // Going through the setter also makes the progress window forget the picture before it is
    // disposed.
    SetCreditsPicture(nullptr);
    if (creditsText_) creditsText_->Destroy();
    creditsText_ = nullptr;
    FreeTexturesBarParts();
    // The windows and the scene go first: the objects ask for their layers while they are freed.
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        ChildAt(i)->Free();
    if (controllers_) controllers_->Destroy();
    controllers_ = nullptr;
    for (std::int32_t i = 0; i < EntryCount(); ++i)
        EntryAt(i)->Close();
    if (entries_) entries_->Destroy();
    entries_ = nullptr;
    // Objects freed here may still call the holder's LayerAt, which reads layers_ through the
    // document; that list is therefore emptied only afterwards. world_ is merely cleared, with no
    // release of its own.
    if (holder_) holder_->Dispose();
    holder_ = nullptr;
    world_ = nullptr;
    EmptyLayers();
    if (layers_) layers_->Destroy();
    layers_ = nullptr;
    EmptyViewpoints();
    if (viewpoints_) viewpoints_->Destroy();
    viewpoints_ = nullptr;
    K_SceneHost::Free();
}

std::int32_t K_Document::EmptyScene(K_Settings* settings) {
    // Controllers hold plain pointers to the template world (see FillControllerRecord), which is
    // replaced below, so the scene is not emptied while any child or entry remains.
    if (ChildCount() > 0 || EntryCount() > 0) return kResultFailed;
    FreeTracingTemplates();
    if (templateWorld_) templateWorld_->Dispose();
    // Must be null before the host resets the scene: the reset notice runs GrowDesignBox, which
    // would otherwise read the disposed world.
    templateWorld_ = nullptr;
    SetCreditsPicture(nullptr);
    creditsText_->SetCount(0);
    EmptyViewpoints();
    // GrowDesignBox never shrinks the box, so without this the old scene's extent would carry over
    // into the new one.
    designMin_ = {32767 * kFixedOne, 32767 * kFixedOne, 32767 * kFixedOne};
    designMax_ = {-32767 * kFixedOne, -32767 * kFixedOne, -32767 * kFixedOne};
    designWord_ = nullptr;
    // The objects ask for their layers while they are freed: the scene goes first, and its
    // reset makes the default layer again.
    if (const std::int32_t result = K_SceneHost::EmptyScene(settings); result != 0) return result;
    templateWorld_ = holder_->NewModelObject();
    if (!templateWorld_) return kResultNoMemory;
    templateWorld_->Init(holder_);
    templateWorld_->MakeWorld();
    ReceiveCommand(nullptr, kNoticeChange, kCodeSelection, 0);
    return 0;
}

K_ModelHolder* K_Document::NewModelHolder() {
    return new (std::nothrow) K_DocumentHolder;
}

void K_Document::EndTemplateRefusals() {
    // Deleting a null pointer does nothing, so callers need not know whether a read was in
    // progress.
    delete templateRefusals_;
    templateRefusals_ = nullptr;
}

void K_Document::FreeTracingTemplates() {
    for (std::int32_t i = 0; tracingTemplates_ && i < tracingTemplates_->Count(); ++i)
        static_cast<TracingTemplate*>(tracingTemplates_->PointerAt(i))->Free();
    if (tracingTemplates_) tracingTemplates_->SetCount(0);
    // The selection names the templates' objects without owning them, so it is emptied together
    // with the templates.
    if (templateSelection_) templateSelection_->SetCount(0);
}

// ---- layers and viewpoints ------------------------------------------------------------------

std::int32_t K_Document::AddLayer(K_Layer* layer) {
    if (!layers_) return kArrayNotFound;
    // The place in the list becomes the layer's number, so the third layer gets 2. On a negative
    // result the document has not taken the layer, and the caller must free it, as
    // MakeDefaultLayer and MakeTemplateLayer do.
    const std::int32_t index = layers_->AppendPointer(layer);
    if (index >= 0) layer->SetNumber(static_cast<std::int16_t>(index));
    return index;
}

K_Layer* K_Document::LayerAt(std::int32_t number) const {
    if (!layers_ || number < 0 || number >= layers_->Count()) return nullptr;
    return static_cast<K_Layer*>(layers_->PointerAt(number));
}

void K_Document::EmptyLayers() {
    for (std::int32_t i = 0; layers_ && i < layers_->Count(); ++i) {
        if (auto* layer = static_cast<K_Layer*>(layers_->PointerAt(i))) layer->Free();
    }
    if (layers_) layers_->SetCount(0);
}

void K_Document::EmptyViewpoints() {
    for (std::int32_t i = 0; viewpoints_ && i < viewpoints_->Count(); ++i) {
        if (auto* cell = static_cast<K_ViewpointCell*>(viewpoints_->PointerAt(i))) cell->Free();
    }
    if (viewpoints_) viewpoints_->SetCount(0);
}

void K_Document::MakeDefaultLayer() {
    auto* layer = new (std::nothrow) K_Layer;
    if (!layer) return;
    // The name comes from the settings' defaults; without settings, or with an empty entry, Init
    // gets null instead.
    const char* name = settings_ ? settings_->Defaults()->names[2] : nullptr;
    layer->Init(name && name[0] ? name : nullptr);
    if (AddLayer(layer) < 0) {
        layer->Free();
        return;
    }
    layer->SetSelectedFlag(1);
}

// ---- tracing templates ----------------------------------------------------------------------

K_ModelObject* K_Document::NewTemplateObject() {
    K_ModelObject* object = holder_->NewModelObject();
    if (!object) return nullptr;
    object->Init(holder_);
    object->MakeGroup();
    return object;
}

TracingTemplate* K_Document::AddTracingTemplate(const FixedVector3& axis, const char* path) {
    auto* tracing = new (std::nothrow) TracingTemplate;
    if (!tracing) return nullptr;
    tracing->Init();
    K_File* file = NewTracingTemplateFile(path);
    // No object is tried when the file could not be made, so the one test below covers both
    // failures.
    K_ModelObject* object = file ? NewTemplateObject() : nullptr;
    if (!object) {
        if (file) file->Destroy();
        tracing->Free();
        return nullptr;
    }
    tracing->SetObject(object);
    tracing->SetAxis(axis);
    tracing->SetFile(file);
    tracing->SetScale(TracingTemplateScale(file));
    // From SetFile on the file is left to the template, so this failure path does not destroy it.
    // The object is not yet a child of the template world and has to be disposed here.
    if (tracingTemplates_->AppendPointer(tracing) < 0) {
        object->Dispose();
        tracing->Free();
        return nullptr;
    }
    // The layer is put on the template's object, so SetObject must have run. The result is not
    // needed: a template without a layer stays in the list.
    MakeTemplateLayer(tracing, nullptr);
    templateWorld_->AddChild(object);
    templateSelection_->SetCount(0);
    templateSelection_->AppendPointer(object);
    ReceiveCommand(nullptr, kNoticeRefresh, kCodeLayers, 0);
    return tracing;
}

K_Layer* K_Document::MakeTemplateLayer(TracingTemplate* tracing, const char* name) {
    auto* layer = new (std::nothrow) K_Layer;
    if (!layer) return nullptr;
    layer->Init(name && name[0] ? name : kTemplateLayerName);
    layer->SetFlags(kLayerTrace, 1);
    // The layer is linked to the template only after the list has accepted it. A failure therefore
    // leaves the template's layer as it was, and MakeMissingTemplateLayers can try again when that
    // is null.
    if (AddLayer(layer) < 0) {
        layer->Free();
        return nullptr;
    }
    tracing->SetLayer(layer);
    if (auto* node = dynamic_cast<K_ObjectNode*>(tracing->Object())) node->SetLayer(layer, 1);
    return layer;
}

std::int32_t K_Document::DropTemplatesOnLayer(const K_Layer* layer) {
    std::int32_t dropped = 0;
    // Runs from the end because Delete moves later entries down: removing entry 2 leaves 0 and 1
    // where they were. The test for a null `layer` matters, since templates that have no layer yet
    // would otherwise match it and be dropped.
    for (std::int32_t i = tracingTemplates_ ? tracingTemplates_->Count() : 0; layer && i-- > 0;) {
        auto* tracing = static_cast<TracingTemplate*>(tracingTemplates_->PointerAt(i));
        if (tracing->Layer() != layer) continue;
        // The selection entry is found through the template's object, so this has to happen before
        // the template is freed.
        const std::int32_t selected = templateSelection_->FindPointer(tracing->Object());
        if (selected >= 0) templateSelection_->Delete(selected);
        tracingTemplates_->Delete(i);
        tracing->Free();
        ++dropped;
    }
    return dropped;
}

void K_Document::MakeMissingTemplateLayers() {
    bool made = false;
    for (std::int32_t i = 0; tracingTemplates_ && i < tracingTemplates_->Count(); ++i) {
        auto* tracing = static_cast<TracingTemplate*>(tracingTemplates_->PointerAt(i));
        // Templates that already have a layer are passed over, so a repeated call gives none a
        // second one.
        if (!tracing->Layer() && MakeTemplateLayer(tracing, nullptr)) made = true;
    }
    // The windows' layer lists take the new rows.
    if (made) ReceiveCommand(nullptr, kNoticeRefresh, kCodeLayers, 0);
}

// ---- credits --------------------------------------------------------------------------------

void K_Document::SetCreditsPicture(K_Offscreen* picture) {
    // Setting the picture already held must not dispose it, or the document would keep a dead
    // pointer.
    if (creditsPicture_ && creditsPicture_ != picture) {
        // The progress window may show it while the document loads.
        ForgetProgressCreditsPicture(creditsPicture_);
        creditsPicture_->Dispose();
    }
    creditsPicture_ = picture;
}

std::int32_t K_Document::SetCreditsText(const char* text, std::int32_t length) {
    if (!creditsText_) return kArrayNoMemory;
    // One byte more than the text, kept zero after the count, so that the text always ends
    // when it is shown; the file holds only the text's own bytes.
    std::int32_t result = creditsText_->SetCount(length + 1);
    if (result < 0) return result;
    auto* bytes = static_cast<char*>(creditsText_->Lock());
    if (length > 0) std::memcpy(bytes, text, static_cast<std::size_t>(length));
    bytes[length] = '\0';
    creditsText_->Unlock();
    return creditsText_->SetCount(length);
}

// ---- design views ---------------------------------------------------------------------------

ViewRecord* K_Document::NewViewRecord(std::int32_t, std::int32_t kind) {
    auto* view = new (std::nothrow) ViewRecord;
    if (!view) return nullptr;
    view->Init();
    // Only design editors use numbers; other views keep what Init gave them and take up no slot.
    if (kind != kDesignEditorKind) return view;
    std::int32_t number = -1;
    // A slot in use holds its own index and a free one holds -1. Slots {0, -1, 2} give number 1;
    // with {0, 1, 2} nothing is free and 3 is appended below.
    for (std::int32_t i = 0; i < viewNumbers_->Count() && number < 0; ++i) {
        std::int32_t slot = 0;
        viewNumbers_->Get(i, &slot);
        if (slot == -1) {
            number = i;
            viewNumbers_->Set(i, &number);
        }
    }
    if (number < 0) {
        number = viewNumbers_->Count();
        if (viewNumbers_->Append(&number) < 0) {
            delete view;
            return nullptr;
        }
    }
    view->SetNumber(number);
    return view;
}

void K_Document::FreeViewNumber(std::int32_t number) {
    if (!viewNumbers_ || number < 0 || number >= viewNumbers_->Count()) return;
    // The slot is marked and not deleted, because deleting it would shift the later slots away
    // from the numbers that open views still carry.
    const std::int32_t free = -1;
    viewNumbers_->Set(number, &free);
}

void K_Document::GetDesignBox(FixedVector3* first, FixedVector3* second) const {
    *first = designMin_;
    *second = designMax_;
}

std::int32_t K_Document::GrowDesignBox(K_ModelObject* object) {
    // Changes deeper in the tree are ignored; only the world root or one of its direct children
    // leads to a new measurement.
    if (!object || !world_ || (object != world_ && object->Parent() != world_)) return 0;
    // Starting from the present box is what keeps it from shrinking, even after objects have been
    // removed.
    FixedVector3 low = designMin_;
    FixedVector3 high = designMax_;
    if (auto* root = dynamic_cast<K_ObjectNode*>(world_)) root->GrowBoxToWorldBounds(&low, &high);
    if (auto* templates = dynamic_cast<K_ObjectNode*>(templateWorld_);
        templates && templates->ChildCount() > 0)
        templates->GrowBoxToWorldBounds(&low, &high);
    const auto take = [&](const FixedVector3& point) {
        // Each point is tested against both ends, so the two default corners below may come in
        // either order on any axis.
        low = {std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)};
    };
    if (settings_) {
        take(settings_->Defaults()->depthFrom);
        take(settings_->Defaults()->depthTo);
    }
    // After this the box spans at least -300 to 300 on each axis. A world reaching x = 500 gives
    // -300 to 500 there.
    const Fixed extent = FixedFromInt(kMinimumDesignExtent);
    take({-extent, -extent, -extent});
    take({extent, extent, extent});
    // The first call after the box was set inside out reports growth, since the cube alone changes
    // both corners.
    const bool grew = !(low == designMin_) || !(high == designMax_);
    designMin_ = low;
    designMax_ = high;
    return grew ? 1 : 0;
}

std::int32_t K_Document::RescaleWorld(std::int32_t ratio) {
    FixedVector3 low = designMin_;
    FixedVector3 high = designMax_;
    if (auto* root = dynamic_cast<K_ObjectNode*>(world_)) root->GrowBoxToWorldBounds(&low, &high);
    // Whole units, a half and more rounding up; then what they become at the new units.
    bool outside = false;
    bool tiny = true;
    for (const FixedVector3* corner : {&low, &high}) {
        for (std::int32_t axis = 0; axis < 3; ++axis) {
            // The sum is taken in 64 bits, so adding the half cannot overflow near the ends of the
            // range. 100.5 becomes 101 and -100.5 becomes -100.
            const std::int64_t units = (static_cast<std::int64_t>((*corner)[axis]) + 0x8000) >> 16;
            const double scaled = static_cast<double>(units) * ratio / kFixedOne;
            // With a ratio of 2.0 a corner at 9000 units becomes 18000, and the rescale is
            // refused.
            outside = outside || scaled < -16383.0 || scaled > 16383.0;
            // Stays true only if all six coordinates end within one unit of zero: a box of +-300
            // at a ratio of 1/400 shrinks to about +-0.75 and is refused.
            tiny = tiny && scaled >= -1.0 && scaled <= 1.0;
        }
    }
    // Both tests come before the first change, so a refusal leaves the settings and the world
    // untouched.
    if (outside || tiny) return 1;
    // GrowDesignBox takes these two corners in, so they have to be in the new units as well, or
    // the next growth would mix old and new.
    if (settings_) {
        for (FixedVector3* corner :
             {&settings_->Defaults()->depthFrom, &settings_->Defaults()->depthTo})
            for (std::int32_t axis = 0; axis < 3; ++axis)
                (*corner)[axis] = FixedMul((*corner)[axis], ratio);
    }
    return K_SceneHost::RescaleWorld(ratio);
}

FixedVector3 K_Document::ImportViewAxes() const {
    if (!current_ || current_->Kind() != kDesignEditorKind || !current_->Record() ||
        !current_->Record()->view)
        return {};
    // Top and Bottom lie on z, Front and Back on y, Right and Left on x; opposite views differ
    // only in sign. The zero vector tells the caller that there is no axis.
    switch (current_->Record()->view->Kind()) {
        case kViewTop:
            return {0, 0, kFixedOne};
        case kViewBottom:
            return {0, 0, -kFixedOne};
        case kViewFront:
            return {0, -kFixedOne, 0};
        case kViewBack:
            return {0, kFixedOne, 0};
        case kViewRight:
            return {kFixedOne, 0, 0};
        case kViewLeft:
            return {-kFixedOne, 0, 0};
        default:
            return {};
    }
}

ModelFileReader gModelFileReader = nullptr;

std::int32_t K_Document::PlaceImportedObjects(const FixedVector3& axes, K_File* file,
                                              std::int32_t* ignored) {
    *ignored = 0;
    return gModelFileReader ? gModelFileReader(this, axes, file, ignored) : 0;
}

// ---- notices --------------------------------------------------------------------------------

void K_Document::ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                                std::int32_t value) {
    if (kind == kNoticeEvent && (code == kNoticeDocumentRead || code == kNoticeResetScene))
        EndTemplateRefusals();
    if (kind == kNoticeEvent && code == kNoticeDocumentRead) {
        // Every object needs a layer: a document that brought none keeps a default one.
        if (!layers_ || layers_->Count() == 0) MakeDefaultLayer();
        RelocateTracingTemplates(*this);
        MakeMissingTemplateLayers();
        // Comes last in this branch, because the template world counts towards the box as soon as
        // it has children.
        GrowDesignBox(world_);
    } else if (kind == kNoticeEvent && code == kNoticeResetScene) {
        EmptyLayers();
        MakeDefaultLayer();
        GrowDesignBox(world_);
    } else if (kind == kNoticeComing) {
        modified_ = 1;
    } else if (kind == kNoticeRemoval && code == kNoticeDocumentRead) {
        // The templates' refused files are told once, when the read ends.
        EndTemplateRefusals();
        // A read begins with this removal notice and ends with the matching event notice above.
        // Refusals left over from an earlier read were ended just before.
        templateRefusals_ = new (std::nothrow) TracingTemplateRefusals;
        // The windows go before the layers are emptied, while everything they may still refer to
        // exists.
        WindowEvent(kDocumentClosesWindows);
        // The objects of the document that is read name their layers by number: the default
        // layer answers until (and unless) 'LAYR' brings the document's own.
        EmptyLayers();
        MakeDefaultLayer();
    } else if (kind == kNoticeRemoval) {
        modified_ = 1;
    } else if (kind == kNoticeEdit) {
        modified_ = 1;
        // When the edit enlarged the box, the notice goes on as a refresh (kind 7) instead of an
        // edit. GrowDesignBox runs only for the two codes tested first.
        if ((code == kCodeDepthRuler || code == kCodeSelection) && GrowDesignBox(world_)) kind = 7;
    } else if (kind == kNoticeRefresh && (code == kCodeDepthRuler || code == kCodeSelection)) {
        GrowDesignBox(world_);
    } else if (kind == kNoticeTexturesBar) {
        TexturesBarNotice(code);
    }
    // The host gets the notice last, when layers, templates and box are already in order, and with
    // the kind as changed above.
    K_SceneHost::ReceiveCommand(sender, kind, code, value);
}

std::int32_t K_Document::ObjectChanged(K_Object* object, std::int32_t what) {
    // The object is going away, so the editors that show it are closed instead of being told to
    // refresh.
    if (what == 4) {
        CloseEditorsShowing(object);
        return 0;
    }
    for (std::int32_t i = 0; i < ChildCount(); ++i) {
        if (ChildAt(i)->ShowsObject(object)) ChildAt(i)->Notice(nullptr, kNoticeRefresh, what, 0);
    }
    if (what == kCodeObject) RefreshTextureInfo();
    return 0;
}

std::int32_t K_Document::QueryState(K_Object* target, std::int32_t code) {
    // These four codes are answered by the walk window even when another window is current; -1
    // means that there is nobody to ask.
    if (code == 4 || code == 5 || code == 22 || code == 24) {
        K_Controller* walk = FindChildController(kWalkWindowKind);
        return walk ? walk->QueryState(target, code) : -1;
    }
    // Without the test for `this`, a document that is its own current controller would call itself
    // without end.
    if (current_ == this || !current_) return -1;
    return current_->QueryState(target, code);
}

// ---- export ---------------------------------------------------------------------------------

std::int32_t K_Document::ExportScene(K_ExportWriter* writer) {
    K_Array* table = NewArray(0, sizeof(LayerExportRecord), 4);
    if (!table) return kResultNoMemory;
    // One record per layer in list order, so a record's index in the table equals the layer's
    // number.
    for (std::int32_t i = 0; i < layers_->Count(); ++i) {
        const auto* layer = static_cast<const K_Layer*>(layers_->PointerAt(i));
        LayerExportRecord record;
        layer->GetName(record.name, kLayerNameSize);
        record.colour = layer->Colour();
        if (!(layer->GetFlags() & kLayerLock)) record.flags |= kExportLayerUnlocked;
        if (!(layer->GetFlags() & kLayerHide)) record.flags |= kExportLayerShown;
        if (table->Append(&record) < 0) {
            table->Destroy();
            return kResultNoMemory;
        }
    }
    writer->SetLayers(table);
    auto* root = dynamic_cast<K_ObjectNode*>(world_);
    std::int32_t result = root ? root->ExportTo(writer) : 0;
    // The second pass runs only after a clean first one. The open entity is closed before the pass
    // changes, then the whole world is written again.
    if (result == 0 && root && writer->NeedsSecondPass()) {
        writer->CloseEntity();
        writer->SetPass(1);
        result = root->ExportTo(writer);
    }
    // The writer holds only a pointer to the table, so it is taken back before the table is
    // destroyed.
    writer->SetLayers(nullptr);
    table->Destroy();
    return result;
}

// ---- the holder -----------------------------------------------------------------------------

K_ModelObject* K_DocumentHolder::NewModelObject() {
    // The document's dynamic casts to K_ObjectNode, for growing the box, exporting and setting
    // layers, rely on objects of this type.
    return NewObjectNode();
}

K_Layer* K_DocumentHolder::LayerAt(std::int32_t number) const {
    if (!Document()) return nullptr;
    // A number that names no layer gives the first.
    K_Layer* layer = Document()->LayerAt(number);
    // With five layers, number 9 gives layer 0. The result is null only when there is no layer 0
    // either.
    return layer ? layer : Document()->LayerAt(0);
}

void K_DocumentHolder::ObjectChanged(K_ModelObject* object, std::int32_t code) {
    if (Document()) Document()->ObjectChanged(object, code);
}

K_ModelHolder::ListsBesideWorld K_DocumentHolder::ListsOfRead() const {
    const K_Document* document = Document();
    if (!document) return {};
    // A list that does not exist counts as empty.
    const auto count = [](const K_Array* list) -> std::int64_t { return list ? list->Count() : 0; };
    return {count(document->Layers()), count(document->Viewpoints()),
            count(document->TracingTemplates()), count(document->TextureList(0))};
}

void K_Document::FillControllerRecord(K_Controller* controller) {
    K_SceneHost::FillControllerRecord(controller);
    if (ControllerRecord* record = controller->Record()) {
        // Controllers share these two and do not own them: a selection made through one record is
        // seen through the others.
        record->traceRoot = templateWorld_;
        record->selection = templateSelection_;
    }
}
