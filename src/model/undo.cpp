/*
 * Keeps one undoable step of the model and applies, inverts and discards it. A step is an array of
 * record lists: MakeRecord fills a template list, and each attached target gets its own clone of
 * the current list. Run applies the lists in order and, where the family can name the object
 * changed, takes the step back if the document grows past what can be read again. Invert turns the
 * records and their order around, so the next Run undoes the last. The stack keeps its step in
 * slot 0, and a notice that something is being freed discards a step that names it.
 */
#include "model/undo.h"

#include <cstring>

#include "core/memory.h"
#include "core/result.h"
#include "model/document_growth.h"
#include "model/free_notice.h"

namespace {

// Five slots let kind 4 serve as an index; slots 0 and 3 stay null, since registration and lookup
// accept only the three kinds.
const UndoRecordFamily* gFamilies[5] = {};  // indexed by step kind 1, 2, 4

// Null means either an unknown kind or a family not registered yet, so callers test the result
// before using it.
const UndoRecordFamily* FamilyOfKind(std::int32_t kind) {
    if (kind != kUndoKindObjects && kind != kUndoKindSurfaces && kind != kUndoKindRulers) {
        return nullptr;
    }
    return gFamilies[kind];
}

K_UndoRecord* RecordAt(const K_Array* list, std::int32_t index) {
    return static_cast<K_UndoRecord*>(list->PointerAt(index));
}

// The array holds bare pointers, so the records are destroyed before it. A null list and null
// entries are allowed.
void DestroyRecordList(K_Array* list) {
    if (!list) return;
    for (std::int32_t i = 0; i < list->Count(); ++i) {
        if (K_UndoRecord* record = RecordAt(list, i)) record->Destroy();
    }
    list->Destroy();
}

K_Array* NewRecordList() {
    return NewArray(0, kPointerSize, 4);
}

// What the lists of one step add to their document, object by object: each object is measured
// before its lists apply (Begin) and after (Settle); the document's world is measured whole only
// once some object grew, and from then on each change is added to it.
class StepGrowth {
public:
    // An object outside any world takes nothing, so putting it into one shows up in Settle as
    // growth from empty.
    void Begin(const K_ModelObject* object) {
        before_ = WorldHolding(object) ? MeasureReadTake(object) : ReadTake{};
    }
    // False once the document no longer reads back whole.
    bool Settle(const K_ModelObject* object) {
        const K_ModelObject* world = WorldHolding(object);
        const ReadTake after = world ? MeasureReadTake(object) : ReadTake{};
        if (measured_) {
            total_ = total_ + (after - before_);
        } else if (ReadTakeGrew(before_, after)) {
            // The world is measured after this object's change and so already contains it; only
            // later changes are added. If it measures 100 here and the next object goes from 10 to
            // 15, the total becomes 105.
            total_ = MeasureReadTake(world);
            measured_ = true;
        }
        // While no object has grown there is no total to test, and the step passes.
        return !measured_ || ReadTakeFits(total_);
    }
    std::int32_t Refuse() const { return RefusePastReadBound(&total_); }

private:
    ReadTake before_;
    ReadTake total_;
    bool measured_ = false;
};

}  // namespace

// Works in both directions: ActHide gives ActShow and ActShow gives ActHide. A code outside the
// table is its own inverse.
std::int16_t InverseActionCode(std::int16_t code) {
    static constexpr std::int16_t kPairs[][2] = {
        {ActInsert, ActRemove},        {ActInsertPoint, ActDeletePoint},
        {ActConnect, ActDisconnect},   {ActHide, ActShow},
        {ActAddSlice, ActRemoveSlice}, {ActLock, ActUnlock},
        {ActAddGuide, ActRemoveGuide}, {ActNoRender, ActRender},
    };
    for (const auto& pair : kPairs) {
        if (code == pair[0]) return pair[1];
        if (code == pair[1]) return pair[0];
    }
    return code;
}

// ---- K_UndoRecord ----------------------------------------------------------------------------

K_UndoRecord* K_UndoRecord::Init() {
    // Resets the code, so MakeRecord has to call Init before it sets the action code.
    actionCode_ = -1;
    subIndex_ = -1;
    return this;
}

void K_UndoRecord::Destroy() {
    delete this;
}

// The base record cannot be applied; a record that does not override this ends its list's pass in
// ApplyList.
std::int32_t K_UndoRecord::Apply() {
    return kResultFailed;
}

std::int32_t K_UndoRecord::AfterApply() {
    return 0;
}

std::int32_t K_UndoRecord::Invert() {
    return 0;
}

// The base copy is a fresh record with nothing carried over, so a record with content needs its
// own Clone. Null when memory runs out.
K_UndoRecord* K_UndoRecord::Clone() {
    K_UndoRecord* copy = new (std::nothrow) K_UndoRecord;
    return copy ? copy->Init() : nullptr;
}

void K_UndoRecord::NameEach(UndoNames*) const {}

// Built on NameEach, so a record that overrides NameEach is covered here and in the step's index
// alike. Null is never named.
bool K_UndoRecord::Names(const void* thing) const {
    class Finder final : public UndoNames {
    public:
        explicit Finder(const void* thing) : thing_(thing) {}
        void Name(const void* named) override { found_ = found_ || (named && named == thing_); }
        bool Found() const { return found_; }

    private:
        const void* thing_;
        bool found_ = false;
    };
    if (!thing) return false;
    Finder finder(thing);
    NameEach(&finder);
    return finder.Found();
}

// The plain form throws and the nothrow form returns null, as the language expects of each. Both
// take their block from AllocateZeroed, and operator delete returns it through FreeBlock.
void* K_UndoRecord::operator new(std::size_t size) {
    void* block = AllocateZeroed(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void* K_UndoRecord::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateZeroed(size);
}

void K_UndoRecord::operator delete(void* block) noexcept {
    FreeBlock(block);
}

// Keeps the pointer itself, so the family must outlive its use here. A second registration for a
// kind replaces the first, and other kinds are ignored.
void RegisterUndoRecordFamily(std::int32_t kind, const UndoRecordFamily* family) {
    if (kind == kUndoKindObjects || kind == kUndoKindSurfaces || kind == kUndoKindRulers) {
        gFamilies[kind] = family;
    }
}

// ---- K_UndoStep ------------------------------------------------------------------------------

std::int32_t K_UndoStep::Init(std::int32_t count, std::int32_t elementSize,
                              std::int32_t growthStep) {
    const std::int32_t arrayResult = K_Array::Init(count, elementSize, growthStep);
    templateList_ = NewRecordList();
    currentList_ = templateList_;
    SetName("Empty");
    kind_ = kUndoKindNone;
    // Joins both outcomes, so a missing template list also fails the call; BeginUndoStep then
    // disposes of the step.
    return arrayResult | (templateList_ ? 0 : kArrayNoMemory);
}

void K_UndoStep::Dispose() {
    Unsettle();
    while (Count() > 0) {
        K_Array* list = ListAt(0);
        // The list leaves the step before its records are destroyed, so nothing reached through
        // those frees finds a half-destroyed list here.
        Delete(0);
        DestroyRecordList(list);
    }
    // The current list is either list 0 (freed above) or the template list.
    DestroyRecordList(templateList_);
    templateList_ = nullptr;
    currentList_ = nullptr;
    K_Array::Destroy();
}

void K_UndoStep::SetName(const char* name) {
    // strncpy adds no terminator when the name fills the space, so the last byte is set by hand;
    // longer names are cut.
    std::strncpy(name_, name, sizeof(name_) - 1);
    name_[sizeof(name_) - 1] = 0;
}

// Copies the whole name field whatever the name's length, so the buffer must be at least that
// large.
void K_UndoStep::GetName(char* buffer) const {
    std::memcpy(buffer, name_, sizeof(name_));
}

K_UndoRecord* K_UndoStep::MakeRecord(std::int16_t code) {
    // New content ends what the last run proved: the step has to be measured again and its index
    // of names is dropped.
    heldWhole_ = false;
    Unsettle();
    const UndoRecordFamily* family = FamilyOfKind(kind_);
    if (!family || !family->make) return nullptr;
    K_UndoRecord* record = family->make(code);
    if (!record) return nullptr;
    // Records made after the first attach go to the first target's list.
    if (Count() > 0) currentList_ = ListAt(0);
    record->Init();
    record->SetActionCode(code);
    record->SetStepKind(static_cast<std::int16_t>(kind_));
    // Until the append succeeds the record belongs to nobody, so a failure destroys it here.
    if (!currentList_ || currentList_->AppendPointer(record) < 0) {
        record->Destroy();
        return nullptr;
    }
    return record;
}

// Copies whatever currentList_ is: the template list at first, or list 0 once MakeRecord has added
// a record after an attach. The step owns the new list; the returned pointer is only for attaching
// targets.
K_Array* K_UndoStep::CloneFirstList() {
    heldWhole_ = false;
    Unsettle();
    K_Array* list = NewRecordList();
    if (!list) return nullptr;
    for (std::int32_t i = 0; currentList_ && i < currentList_->Count(); ++i) {
        K_UndoRecord* copy = RecordAt(currentList_, i)->Clone();
        if (copy && list->AppendPointer(copy) < 0) copy->Destroy();
    }
    if (AppendPointer(list) < 0) {
        DestroyRecordList(list);
        return nullptr;
    }
    return list;
}

K_Array* K_UndoStep::AttachTargetToAll(void* target, void* second, std::int32_t family) {
    K_Array* list = CloneFirstList();
    if (!list) return nullptr;
    const UndoRecordFamily* records = FamilyOfKind(family);
    // A family without an attach function still gets its cloned list, with the targets left unset.
    if (records && records->attach) {
        for (std::int32_t i = 0; i < list->Count(); ++i) {
            records->attach(RecordAt(list, i), target, second);
        }
    }
    return list;
}

K_Array* K_UndoStep::AttachSurfaceTargets(void* surface, void* feature) {
    return AttachTargetToAll(surface, feature, kUndoKindSurfaces);
}

// The list must hold at least one record, because AfterApply is called once, on record 0, after
// the pass. RunLists turns empty lists away first.
std::int32_t K_UndoStep::ApplyList(std::int32_t l) {
    K_Array* list = ListAt(l);
    for (std::int32_t i = 0; i < list->Count(); ++i) {
        if (RecordAt(list, i)->Apply() != 0) break;
    }
    return RecordAt(list, 0)->AfterApply();
}

namespace {

// Counts runs as they begin, refused ones included, so two different readings mean that a Run
// began between them.
std::uint64_t gStepRunsBegun = 0;

}  // namespace

std::uint64_t UndoStepRunsBegun() {
    return gStepRunsBegun;
}

std::int32_t K_UndoStep::Run() {
    ++gStepRunsBegun;
    // While the step runs (and while a refusal takes it back and empties it), what its own
    // records free must not discard it.
    running_ = true;
    Unsettle();
    // Undoing a step that held whole leads back to a state that was already accepted, so it is not
    // measured. Run, Invert, Run measures only the first run; a further Invert and Run is not
    // measured either. Inverting twice cancels out, and the next run is measured.
    unmeasured_ = unmeasured_ || (heldWhole_ && inverted_);
    const std::int32_t result = RunLists();
    running_ = false;
    // From here the records stay put until the next change, so Names may build its index.
    settled_ = true;
    unmeasured_ = false;
    inverted_ = false;
    // A refused step was emptied, so the count keeps it from passing as held.
    heldWhole_ = result == 0 && Count() > 0;
    return result;
}

// The flag lasts for this run only, since Run clears it at the end.
std::int32_t K_UndoStep::RunCharged() {
    unmeasured_ = true;
    return Run();
}

// Applies the lists in order and settles each object's growth when the next list turns to another
// object. Lists on A, A, B measure A once around its two lists and then B. When the step is not
// held, no object is looked up and the lists are simply applied.
std::int32_t K_UndoStep::RunLists() {
    const UndoRecordFamily* family = FamilyOfKind(kind_);
    const bool held = !unmeasured_ && family && family->grownObject;
    StepGrowth growth;
    // Lists that change one object one after another (a surface's features) are measured as
    // one change, so that a step of many lists on one object costs one measure of it.
    const K_ModelObject* current = nullptr;
    std::int32_t applied = 0;
    std::int32_t result = 0;
    bool holds = true;
    for (std::int32_t l = 0; l < Count(); ++l) {
        K_Array* list = ListAt(l);
        // ApplyList reads record 0, so an empty list has to stop the run before it gets there.
        if (list->Count() == 0) {
            result = kResultFailed;
            break;
        }
        const K_ModelObject* object = held ? family->grownObject(RecordAt(list, 0)) : nullptr;
        if (object != current) {
            if (current) holds = growth.Settle(current);
            // The list at l has not been applied yet, so `applied` still counts just the lists to
            // take back.
            if (!holds) break;
            current = object;
            if (current) growth.Begin(current);
        }
        result = ApplyList(l);
        // Set before the result is tested, so a list that failed partway is among those taken
        // back.
        applied = l + 1;
        if (result != 0) break;
    }
    // The last object has no successor to settle it. This also runs after a failed list, because
    // what was applied up to then stays in the document. If an earlier settle failed, it is not
    // asked again.
    if (holds && current) holds = growth.Settle(current);
    if (holds) return result;
    TakeBackAndEmpty(applied);
    return growth.Refuse();
}

void K_UndoStep::TakeBackAndEmpty(std::int32_t end) {
    Unsettle();
    // Goes from the last applied list to the first: an end of 3 visits 2, 1, 0. Each is inverted
    // and reversed before it is applied, so later changes are undone before those they built on.
    for (std::int32_t l = end; l-- > 0;) {
        K_Array* list = ListAt(l);
        for (std::int32_t i = 0; i < list->Count(); ++i)
            RecordAt(list, i)->Invert();
        list->Reverse();
        ApplyList(l);
    }
    // The records go now, with what only they hold (objects and features taken back out).
    while (Count() > 0) {
        K_Array* list = ListAt(0);
        Delete(0);
        DestroyRecordList(list);
    }
    for (std::int32_t i = 0; templateList_ && i < templateList_->Count(); ++i)
        RecordAt(templateList_, i)->Destroy();
    // The template list is emptied but kept, and the step stays on the stack with no kind, list or
    // record.
    if (templateList_) templateList_->SetCount(0);
    currentList_ = templateList_;
    kind_ = kUndoKindNone;
}

// Reverses the records in each list and then the lists, so the last change comes first: [a b] [c
// d] becomes [d' c'] [b' a']. The template list is left as it is.
std::int32_t K_UndoStep::Invert() {
    Unsettle();
    inverted_ = !inverted_;
    std::int32_t result = 0;
    for (std::int32_t l = 0; l < Count() && result == 0; ++l) {
        K_Array* list = ListAt(l);
        for (std::int32_t i = 0; i < list->Count() && result == 0; ++i) {
            result = RecordAt(list, i)->Invert();
        }
        list->Reverse();
    }
    K_Array::Reverse();
    // A step inverted only in part no longer mirrors the run that held, so its next run is
    // measured.
    if (result != 0) heldWhole_ = false;
    return result;
}

// Searches list 0 only, so it finds nothing before the first target is attached, even when the
// template list has records.
K_UndoRecord* K_UndoStep::FindRecord(std::int16_t code) const {
    if (Count() == 0) return nullptr;
    const K_Array* list = ListAt(0);
    for (std::int32_t i = 0; i < list->Count(); ++i) {
        if (RecordAt(list, i)->GetActionCode() == code) return RecordAt(list, i);
    }
    return nullptr;
}

bool K_UndoStep::Names(const void* thing) const {
    if (!thing) return false;
    // The first question after a run builds the index; before a run, or without memory for it, the
    // records answer directly.
    if (!EnsureIndex()) return RecordsName(thing);
    // A hit is confirmed by the records themselves, so that nothing the index kept from before
    // a holder let an object go discards the step; the step goes then anyway.
    if (named_.count(thing) != 0) return RecordsName(thing);
    // The holder of a whole tree is asked of the objects as they are now.
    return TellingOfWholeTree() && RecordsName(thing);
}

// Asks the template list too, since its records belong to the step and may name things as well.
bool K_UndoStep::RecordsName(const void* thing) const {
    const auto listNames = [thing](const K_Array* list) {
        for (std::int32_t i = 0; list && i < list->Count(); ++i)
            if (const K_UndoRecord* record = RecordAt(list, i); record && record->Names(thing))
                return true;
        return false;
    };
    for (std::int32_t l = 0; l < Count(); ++l)
        if (listNames(ListAt(l))) return true;
    return listNames(templateList_);
}

void K_UndoStep::Unsettle() {
    settled_ = false;
    if (!indexed_) return;
    indexed_ = false;
    // Swapping with an empty set gives the memory back, which clear() need not do.
    std::unordered_set<const void*>().swap(named_);
}

bool K_UndoStep::EnsureIndex() const {
    // Records of an unsettled step may still change, so an index built now could go stale.
    if (!settled_) return false;
    if (indexed_) return true;
    class Indexer final : public UndoNames {
    public:
        explicit Indexer(std::unordered_set<const void*>* named) : named_(named) {}
        void Name(const void* thing) override {
            if (thing) named_->insert(thing);
        }

    private:
        std::unordered_set<const void*>* named_;
    };
    Indexer indexer(&named_);
    const auto indexList = [&indexer](const K_Array* list) {
        for (std::int32_t i = 0; list && i < list->Count(); ++i)
            if (const K_UndoRecord* record = RecordAt(list, i)) record->NameEach(&indexer);
    };
    try {
        for (std::int32_t l = 0; l < Count(); ++l)
            indexList(ListAt(l));
        indexList(templateList_);
    } catch (const std::bad_alloc&) {
        // Without the memory for an index, the records are asked one by one.
        std::unordered_set<const void*>().swap(named_);
        // indexed_ stays false, so the next question tries to build the index again.
        return false;
    }
    indexed_ = true;
    return true;
}

// Appends one target per non-empty list, taken from its first record; lists that share a target
// add it more than once. The kind is returned even when the mask leaves it out, and 0 means the
// step has no lists.
std::int32_t K_UndoStep::CollectTargets(std::int32_t mask, K_Array* out) const {
    if (Count() == 0) return 0;
    const UndoRecordFamily* family = FamilyOfKind(kind_);
    if ((kind_ & mask) != 0 && family && family->collectedTarget) {
        for (std::int32_t l = 0; l < Count(); ++l) {
            const K_Array* list = ListAt(l);
            if (list->Count() > 0) out->AppendPointer(family->collectedTarget(RecordAt(list, 0)));
        }
    }
    return kind_;
}

// ---- the stack -------------------------------------------------------------------------------

K_Array* gUndoStack = nullptr;

// May be called again: an existing stack is kept.
std::int32_t StartUndoStack() {
    if (!gUndoStack) gUndoStack = NewArray(0, kPointerSize, 4);
    return gUndoStack ? 0 : kArrayNoMemory;
}

namespace {

// Takes the step at `index` out of the stack before freeing it: the things its records free on
// the way ask the stack about its current step, which must no longer be this one.
void DisposeStepAt(std::int32_t index) {
    auto* step = static_cast<K_UndoStep*>(gUndoStack->PointerAt(index));
    // Set takes the address of an element, so storing a null pointer needs a variable that holds
    // one.
    const void* none = nullptr;
    gUndoStack->Set(index, &none);
    if (step) step->Dispose();
}

}  // namespace

void ResetUndoStack() {
    if (!gUndoStack) return;
    for (std::int32_t i = 0; i < gUndoStack->Count(); ++i)
        DisposeStepAt(i);
    gUndoStack->SetCount(0);
}

void ShutdownUndoStack() {
    ResetUndoStack();
    if (gUndoStack) gUndoStack->Destroy();
    gUndoStack = nullptr;
}

// Disposes of the step in slot 0 and puts a new, empty one there. If that fails the slot stays
// null, so the old step is gone and GetUndoStep returns null.
K_UndoStep* BeginUndoStep(std::int32_t kind) {
    if (!gUndoStack && StartUndoStack() != 0) return nullptr;
    if (gUndoStack->Count() == 0) {
        if (gUndoStack->SetCount(1) != 0) return nullptr;
        const void* none = nullptr;
        // The slot is cleared at once, because GetUndoStep and DisposeStepAt would read it as a
        // step.
        gUndoStack->Set(0, &none);
    } else {
        DisposeStepAt(0);
    }

    auto* step = new (std::nothrow) K_UndoStep;
    if (!step) return nullptr;
    if (step->Init(0, kPointerSize, 4) != 0) {
        step->Dispose();
        return nullptr;
    }
    step->SetKind(kind);
    // Only a fully initialised step goes on the stack, so a failed Init never shows through
    // GetUndoStep.
    gUndoStack->Set(0, &step);
    return step;
}

K_UndoStep* GetUndoStep() {
    if (!gUndoStack || gUndoStack->Count() == 0) return nullptr;
    return static_cast<K_UndoStep*>(gUndoStack->PointerAt(0));
}

K_UndoStep* GetUndoStepOfKind(std::int32_t kind) {
    K_UndoStep* step = GetUndoStep();
    return step && step->GetKind() == kind ? step : nullptr;
}

namespace {

// The undo stack hears every free: a step that names what goes is emptied.
class K_UndoFreeListener final : public K_FreeListener {
public:
    void Freeing(const void* thing) override { DiscardUndoStepNaming(thing); }
};
K_UndoFreeListener gUndoFreeListener;

}  // namespace

void DiscardUndoStepNaming(const void* thing) {
    const K_UndoStep* step = GetUndoStep();
    // A running step is left alone, because its own records may free what they name. The cheap
    // tests come first, as Names may have to build the index.
    if (!thing || !step || step->IsRunning() || !step->Names(thing)) return;
    // One named thing discards the whole step. Frees made on the way find slot 0 already null and
    // return above, so this does not recurse.
    BeginUndoStep(kUndoKindNone);
}
