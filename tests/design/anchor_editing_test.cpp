// Editing the selection's anchors: the prompt's starting text, a group's anchor passed down to
// the children that carried its old one or none, removal by an empty text, and the document
// marked changed for every anchor that changes.
#include "design/anchor_editing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/controller.h"
#include "core/array.h"
#include "model/attachment.h"
#include "model/model_object.h"
#include "model_test_support.h"
#include "walk/model_holder.h"

namespace {

class CountingDocument : public K_Controller {
public:
    void SetModified(std::int32_t value) override {
        if (value) ++changes;
    }
    std::int32_t changes = 0;
};

class AnchorEditing : public testing::Test {
protected:
    void SetUp() override {
        holder_ = new K_ModelHolder;
        ASSERT_EQ(holder_->Init(nullptr), 0);
        selection_ = NewArray(0, kPointerSize, 4);
    }
    void TearDown() override {
        selection_->Destroy();
        for (K_ModelObject* root : roots_)
            root->Dispose();
        holder_->Dispose();
    }
    // A group (with `group`) or a unit cube prism.
    K_ModelObject* NewObject(const char* anchor, bool group = false) {
        K_ModelObject* object = holder_->NewModelObject();
        object->Init(holder_);
        if (group) {
            object->MakeGroup();
        } else {
            K_Array* square = MakeSquare(1);
            object->InitPrism(3, 1, square, Units(1), 0);
            square->Destroy();
        }
        if (anchor) object->SetAnchor(anchor);
        return object;
    }
    K_ModelObject* NewRoot(const char* anchor, bool group = false) {
        roots_.push_back(NewObject(anchor, group));
        return roots_.back();
    }
    static std::string AnchorOf(K_ModelObject* object) {
        if (!object->HasAnchor()) return "(none)";
        const K_Array* text = object->GetAnchorText();
        return std::string(static_cast<const char*>(text->Data()),
                           static_cast<std::size_t>(text->Count()));
    }
    // Edits the selection with a prompt that answers `answer` (null: Cancel) and notes the text
    // it started from.
    std::int32_t Edit(const char* answer) {
        return EditSelectionAnchors(
            selection_,
            [&](std::vector<char>* text) -> std::int32_t {
                started_ = text->data();
                if (!answer) return 0;
                text->assign(answer, answer + std::strlen(answer) + 1);
                return 1;
            },
            &document_);
    }

    K_ModelHolder* holder_ = nullptr;
    K_Array* selection_ = nullptr;
    std::vector<K_ModelObject*> roots_;
    CountingDocument document_;
    std::string started_;
};

TEST_F(AnchorEditing, AGroupPassesItsNewAnchorToChildrenWithItsOldOneOrNone) {
    K_ModelObject* group = NewRoot("a", true);
    K_ModelObject* same = NewObject("a");
    K_ModelObject* none = NewObject(nullptr);
    K_ModelObject* own = NewObject("b");
    K_ModelObject* emptied = NewObject("");  // an empty text stores no anchor
    for (K_ModelObject* child : {same, none, own, emptied})
        group->AddChild(child);
    selection_->AppendPointer(group);

    EXPECT_EQ(Edit("n"), 4);
    EXPECT_EQ(started_, "a");
    EXPECT_EQ(AnchorOf(group), "n");
    EXPECT_EQ(AnchorOf(same), "n");
    EXPECT_EQ(AnchorOf(none), "n");
    EXPECT_EQ(AnchorOf(own), "b");
    EXPECT_EQ(AnchorOf(emptied), "n");
    EXPECT_EQ(document_.changes, 4);
}

TEST_F(AnchorEditing, AChildWhoseAnchorOnlyBeginsLikeTheOldOneKeepsIt) {
    K_ModelObject* group = NewRoot("ab", true);
    K_ModelObject* child = NewObject("a");
    group->AddChild(child);
    selection_->AppendPointer(group);
    Edit("n");
    EXPECT_EQ(AnchorOf(child), "a");
}

TEST_F(AnchorEditing, APrismsNewAnchorMarksTheDocumentChangedAndTheSameTextDoesNot) {
    K_ModelObject* prism = NewRoot(nullptr);
    selection_->AppendPointer(prism);
    EXPECT_EQ(Edit("http://x"), 1);
    EXPECT_EQ(started_, "");
    EXPECT_EQ(AnchorOf(prism), "http://x");
    EXPECT_EQ(document_.changes, 1);
    EXPECT_EQ(Edit("http://x"), 0);
    EXPECT_EQ(started_, "http://x");
    EXPECT_EQ(document_.changes, 1);
    // Cancel changes nothing.
    EXPECT_EQ(Edit(nullptr), 0);
    EXPECT_EQ(AnchorOf(prism), "http://x");
}

TEST_F(AnchorEditing, ALongAnchorIsShownAndKeptWhole) {
    const std::string longer(400, 'u');
    K_ModelObject* prism = NewRoot(longer.c_str());
    selection_->AppendPointer(prism);
    const std::string edited = longer + "/more";
    EXPECT_EQ(Edit(edited.c_str()), 1);
    EXPECT_EQ(started_, longer);
    EXPECT_EQ(AnchorOf(prism), edited);
}

TEST_F(AnchorEditing, AnEmptyTextRemovesTheAnchorOfEverySelectedObject) {
    K_ModelObject* first = NewRoot("a");
    K_ModelObject* second = NewRoot("b");
    // An older second '!url' would show through a single removal.
    second->GetAttachments()->Add(kTagUrl, nullptr, 0, "old", 4);
    K_ModelObject* bare = NewRoot(nullptr);
    for (K_ModelObject* object : {first, second, bare})
        selection_->AppendPointer(object);
    EXPECT_EQ(Edit(""), 2);
    EXPECT_EQ(started_, "");  // several objects start from nothing
    for (K_ModelObject* object : {first, second, bare})
        EXPECT_FALSE(object->HasAnchor());
    EXPECT_EQ(document_.changes, 2);
}

TEST_F(AnchorEditing, NothingIsAskedWithoutASelection) {
    started_ = "untouched";
    EXPECT_EQ(Edit("n"), 0);
    EXPECT_EQ(EditSelectionAnchors(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(started_, "untouched");
}

// The tumble view's edit of its one object: the prompt starts from the object's anchor, an OK
// text is taken as it stands (marking the owner changed each time), Cancel changes nothing.
TEST_F(AnchorEditing, TheOneObjectTakesTheTextGivenAfterOk) {
    K_ModelObject* prism = NewRoot("http://old");
    const auto edit = [&](const char* answer) {
        return EditObjectAnchor(
            prism,
            [&](std::vector<char>* text) -> std::int32_t {
                started_ = text->data();
                if (!answer) return 0;
                text->assign(answer, answer + std::strlen(answer));  // no terminator
                return 1;
            },
            &document_);
    };
    EXPECT_EQ(edit(nullptr), 0);
    EXPECT_EQ(started_, "http://old");
    EXPECT_EQ(AnchorOf(prism), "http://old");
    EXPECT_EQ(document_.changes, 0);
    EXPECT_EQ(edit("http://new"), 1);
    EXPECT_EQ(AnchorOf(prism), "http://new");
    EXPECT_EQ(edit("http://new"), 1);
    EXPECT_EQ(document_.changes, 2);
    EXPECT_EQ(EditObjectAnchor(
                  nullptr, [](std::vector<char>*) { return 1; }, &document_),
              0);
}

}  // namespace
