// The free notice: whatever frees a thing that something else may keep across messages (an
// object, a surface, a feature, a slice, a light, a texture, a layer, a ruler record or guide
// list, or a model holder with its whole tree) tells every listener first, from the free itself.
// The undo stack is one listener (a step that names the thing is emptied); every window, info
// strip, editor, palette, dialog and pending drag that keeps such a thing is another, and lets it
// go: it forgets it, empties itself, or closes.
//
// When a model holder frees its whole tree, only the holder is told (its objects, surfaces and
// features ask nothing on the way): a listener that keeps a part of a tree compares the holder
// of what it keeps with the thing told.  Likewise a list of lights tells once for all its
// lights: a listener that keeps a light compares the light's list too.
#pragma once

class K_ModelHolder;

class K_FreeListener {
public:
    // Listens from construction to destruction.
    K_FreeListener();
    virtual ~K_FreeListener();
    K_FreeListener(const K_FreeListener&) = delete;
    K_FreeListener& operator=(const K_FreeListener&) = delete;

    // Called before `thing` is freed; it is still whole.  May not free anything itself.
    virtual void Freeing(const void* thing) = 0;
};

// Tells every listener that `thing` is about to be freed.  Null tells nobody.
void TellFreeing(const void* thing);

// Tells every listener that `holder` is about to free its whole tree (the one notice for all of
// it); while this is told, TellingOfWholeTree() is true.
void TellFreeingWholeTree(const K_ModelHolder* holder);
bool TellingOfWholeTree();

// Tells every listener about `part` of `holder`'s tree, unless the holder is freeing its whole
// tree and has told about itself already.  `holder` may be null (a part of no tree).
void TellFreeingPartOfTree(const K_ModelHolder* holder, const void* part);

// A listener that passes each notice to a member function of its owner: a window's or pane's
// member, made with `this`.
template <typename Owner, void (Owner::*LetGoOf)(const void*)>
class K_FreeRelay final : public K_FreeListener {
public:
    explicit K_FreeRelay(Owner* owner) : owner_(owner) {}
    void Freeing(const void* thing) override { (owner_->*LetGoOf)(thing); }

private:
    Owner* owner_;
};

// A listener that calls a function: for holders that are not classes of their own.
template <typename Function>
class K_FreeWatch final : public K_FreeListener {
public:
    explicit K_FreeWatch(Function function) : function_(function) {}
    void Freeing(const void* thing) override { function_(thing); }

private:
    Function function_;
};
