// The single-step undo: K_UndoStep, its K_UndoRecord actions, and gUndoStack.
//
// Every edit begins a step of its kind, makes one record per action (they go to the step's
// template list), attaches a clone of those records to each target (one record list per
// target) and runs the step.  UNDO inverts the step (each record becomes its inverse action and
// every order is reversed) and runs it again; a second UNDO puts the edit back.  Beginning a new
// step discards the old one, so undo and redo are the same command.
//
// The record classes belong to the editors that make them: each step kind's family registers
// how to make a record for an action code, how to attach a target to it, and which target to
// report back (RegisterUndoRecordFamily).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <unordered_set>
#include <utility>

#include "core/array.h"

class K_ModelObject;

// Step kinds.
enum UndoStepKind : std::int32_t {
    kUndoKindNone = 0,
    kUndoKindObjects = 1,   // design views and the tumble view
    kUndoKindSurfaces = 2,  // the surface editor, and the tumble view's selected faces
    kUndoKindRulers = 4,
};

// Action codes, shared by every record family.  10, 14, 16, 24 and 28 are not used.
enum UndoActionCode : std::int16_t {
    ActMove = 1,
    ActRotateAbout = 2,
    ActColour = 3,
    ActInsert = 4,
    ActRemove = 5,
    ActInsertPoint = 6,
    ActDeletePoint = 7,
    ActMoveEdge = 8,
    ActMovePoint = 9,
    ActMoveLowCorner = 11,
    ActConnect = 12,
    ActPrismForm = 13,
    ActHide = 15,
    ActMoveReference = 17,
    ActMoveHighCorner = 18,
    ActDisconnect = 19,
    ActSetRotation = 20,
    ActRulerOrigin = 21,
    ActOutlineKind = 22,
    ActRefile = 23,
    ActExchangeExtents = 25,
    ActShow = 26,
    ActFlipApex = 27,
    ActSetOffsets = 29,
    ActScaleAbout = 30,
    ActSetScale = 31,
    ActOpacity = 32,
    ActReorder = 33,
    ActChangeSide = 34,
    ActNameBlock = 35,
    ActDataBlock = 36,
    ActChangeSlice = 37,
    ActFlipSlice = 38,
    ActAddSlice = 39,
    ActRemoveSlice = 40,
    ActLock = 41,
    ActUnlock = 42,
    ActAddGuide = 43,
    ActRemoveGuide = 44,
    ActNoRender = 45,
    ActRender = 46,
    ActSides = 47,
    ActSegments = 48,
    ActTexture = 49,
    ActShading = 50,
    ActRigid = 51,
};

// The other member of an inverse pair (4/5, 6/7, 12/19, 15/26, 39/40, 41/42, 43/44, 45/46), or
// the code itself when it has none.
std::int16_t InverseActionCode(std::int16_t code);

// The inverse of a point edit, for the records of every family: 6 and 7 exchange with the
// sub-index +1 and -1 (the inserted point follows the one before it); 25 keeps its points; any
// other code exchanges the from and to points.
template <typename Point>
void InvertPointEdit(std::int16_t* code, std::int16_t* index, Point* from, Point* to) {
    if (*code == ActInsertPoint) {
        *code = ActDeletePoint;
        ++*index;
    } else if (*code == ActDeletePoint) {
        *code = ActInsertPoint;
        --*index;
    } else if (*code != ActExchangeExtents) {
        std::swap(*from, *to);
    }
}

// The inverse of a rotation record: 2 negates both values, 20 exchanges them.
template <typename Value, typename Negate>
void InvertRotation(std::int16_t code, Value* first, Value* second, const Negate& negate) {
    if (code == ActRotateAbout) {
        *first = negate(*first);
        *second = negate(*second);
    } else if (code == ActSetRotation) {
        std::swap(*first, *second);
    }
}

// What a record names, told one thing at a time (K_UndoRecord::NameEach).  Null is passed over.
class UndoNames {
public:
    virtual void Name(const void* thing) = 0;

protected:
    ~UndoNames() = default;
};

// One recorded action of a step.  A root class of its own; allocated zero-filled.
class K_UndoRecord {
public:
    K_UndoRecord() = default;
    K_UndoRecord(const K_UndoRecord&) = delete;
    K_UndoRecord& operator=(const K_UndoRecord&) = delete;
    virtual ~K_UndoRecord() = default;

    // Action code and sub-index -1; returns the record.
    virtual K_UndoRecord* Init();
    // Frees the record (and whatever it owns).
    virtual void Destroy();
    // Performs the action on the target, saving what it replaces; the base returns -1.
    virtual std::int32_t Apply();
    // Runs once per record list after its records applied; the base returns 0.
    virtual std::int32_t AfterApply();
    // Turns the record into its inverse in place; the base changes nothing and returns 0.
    virtual std::int32_t Invert();
    // A copy of everything Apply needs but the target; the base makes a fresh base record.
    virtual K_UndoRecord* Clone();
    // Tells `names` everything the record reaches when it runs or is freed: a target, or an
    // object, surface, feature, texture, ruler record or guide list it keeps, and the model
    // holder of its objects.  The base names nothing.
    virtual void NameEach(UndoNames* names) const;
    // Whether NameEach names `thing`.
    bool Names(const void* thing) const;

    void SetActionCode(std::int16_t code) { actionCode_ = code; }
    std::int16_t GetActionCode() const { return actionCode_; }
    void SetStepKind(std::int16_t kind) { stepKind_ = kind; }
    std::int16_t GetStepKind() const { return stepKind_; }
    void SetIndex(std::int16_t index) { subIndex_ = index; }
    std::int16_t GetIndex() const { return subIndex_; }

    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

protected:
    std::int16_t stepKind_ = 0;
    std::int16_t actionCode_ = -1;
    std::int16_t subIndex_ = -1;
};

// What one step kind's record family supplies.
struct UndoRecordFamily {
    // A new, not yet initialised record for `code`, or null when the family has none.
    K_UndoRecord* (*make)(std::int16_t code);
    // Attaches the target (and a second target, for surfaces the feature) to a record.
    void (*attach)(K_UndoRecord* record, void* target, void* second);
    // The target that UNDO reports back to its view (for surfaces: the feature).
    void* (*collectedTarget)(K_UndoRecord* record);
    // The document object whose read the record's action may change (for surfaces: the
    // surface's object), so that Run holds the step to what one read of the document may take;
    // null (or no function) for a record that cannot grow a document.
    const K_ModelObject* (*grownObject)(K_UndoRecord* record);
};

// Installs the family of step kind 1, 2 or 4 (null removes it).  The family must outlive its use.
void RegisterUndoRecordFamily(std::int32_t kind, const UndoRecordFamily* family);

class K_UndoStep : public K_Array {
public:
    // The array part, a template list as the current list, the name "Empty" and kind 0.
    // Returns the bitwise OR of the two Init results.
    std::int32_t Init(std::int32_t count, std::int32_t elementSize,
                      std::int32_t growthStep) override;
    // Destroys every record and list, then the step.
    void Destroy() override { Dispose(); }
    void Dispose();
    // The step's slot for Reverse inverts it.
    std::int32_t Reverse() override { return Invert(); }

    void SetKind(std::int32_t kind) { kind_ = kind; }
    std::int32_t GetKind() const { return kind_; }
    void SetName(const char* name);
    void GetName(char* buffer) const;  // buffer of 256 characters
    const char* Name() const { return name_; }

    // A record for `code` in this step's kind, appended to the current list; null when the kind
    // has no record for the code.
    K_UndoRecord* MakeRecord(std::int16_t code);
    // A new record list of clones of the current list's records, appended to the step.
    K_Array* CloneFirstList();
    K_Array* AttachTargetToAll(void* target, void* second, std::int32_t family);
    K_Array* AttachSurfaceTargets(void* surface, void* feature);
    // Applies every list in order: 0, or the first non-zero list result (-1 for an empty list).
    // Held to the bound: when the lists applied would take their document past what one read of
    // it may take (model/document_growth.h), they are taken back, the step is emptied (its
    // records freed, with the objects and features only they held, and its kind 0, so that UNDO
    // passes it by), the alert naming the bound is shown and the result is kResultPastReadBound.
    // A caller that goes on after Run must then touch nothing the step made or held.  A step run
    // again after Invert (UNDO, then REDO) takes the document back to where it stood before its
    // last run, which was held: it is not measured again.
    std::int32_t Run();
    // Run for a step whose growth its command already held to the bound, its new objects read or
    // charged against one read of the document (a DocumentGrowth that holds): the lists are
    // applied without being measured again.
    std::int32_t RunCharged();
    // Inverts every record and reverses the records of each list and the order of the lists.
    std::int32_t Invert();
    // The first record of the first list with this code, or null.
    K_UndoRecord* FindRecord(std::int16_t code) const;
    // Appends each list's reported target to `out` when the step's kind is in `mask`; returns
    // the step's kind, or 0 when the step has no list.
    std::int32_t CollectTargets(std::int32_t mask, K_Array* out) const;
    // Whether any record of the step (its template list included) names `thing`.  Once the
    // step has run, and until its records change again, this is asked of an index of what they
    // name, made on the first question: a few steps whatever the size of the step.  Before that
    // (a step still being made), and for the model holder of a whole tree being freed (whose
    // objects may have moved since), the records are asked one by one.
    bool Names(const void* thing) const;
    // True while Run applies the records.
    bool IsRunning() const { return running_; }

    K_Array* ListAt(std::int32_t index) const { return static_cast<K_Array*>(PointerAt(index)); }
    K_Array* CurrentList() const { return currentList_; }

private:
    // Run's work, while running_ is set.
    std::int32_t RunLists();
    // Applies list `l`: 0, or its result.
    std::int32_t ApplyList(std::int32_t l);
    // Takes the lists before `end` back, last first, and empties the step.
    void TakeBackAndEmpty(std::int32_t end);
    // Whether any record names `thing`, asked of each record in turn.
    bool RecordsName(const void* thing) const;
    // The records changed (or are about to): the index of what they name is dropped.
    void Unsettle();
    // Makes the index of what the records name when the step is settled and has none; false
    // when there is no index to ask.
    bool EnsureIndex() const;

    char name_[256] = {};
    K_Array* currentList_ = nullptr;
    K_Array* templateList_ = nullptr;
    std::int32_t kind_ = 0;
    bool running_ = false;
    // The lists' last run held and applied them whole, and their records have not changed since.
    bool heldWhole_ = false;
    // Inverted an odd number of times since the last run: running now takes that run back.
    bool inverted_ = false;
    // The run under way is not measured (RunCharged, or a run that takes a held one back).
    bool unmeasured_ = false;
    // The step ran and its records have not changed since: what they name can be indexed.
    bool settled_ = false;
    // Everything the records name, while `indexed_`; made on demand by Names.
    mutable std::unordered_set<const void*> named_;
    mutable bool indexed_ = false;
};

// How many step runs have begun, so that what holds for one run only can tell a later one.
std::uint64_t UndoStepRunsBegun();

// The undo stack: only element 0, the current step, is used.  Null before StartUndoStack.
extern K_Array* gUndoStack;

// Creates the empty stack (start-up); 0 or -4.
std::int32_t StartUndoStack();
// Disposes every step and sets the count to 0 (opening a document into a frame).
void ResetUndoStack();
// Disposes every step and the stack (shutdown).
void ShutdownUndoStack();

// Disposes the current step and makes a new empty step of `kind` current; returns it, or null
// when it cannot be allocated.
K_UndoStep* BeginUndoStep(std::int32_t kind);
K_UndoStep* GetUndoStep();
K_UndoStep* GetUndoStepOfKind(std::int32_t kind);

// An undo step never outlives what it names.  The undo stack listens to every free notice
// (model/free_notice.h) and calls this: when the current step names the thing, an empty step of no
// kind takes its place.  A step's own records free what they took out while the step runs or
// is freed; that discards nothing.
void DiscardUndoStepNaming(const void* thing);
