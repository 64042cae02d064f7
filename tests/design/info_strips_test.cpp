// The info strips' texts, rectangle and subjects: entity kind names, anchors and labels, cut to
// the strip's buffer for display only.
#include "design/info_strips.h"

#include <gtest/gtest.h>

#include <string>

#include "model/attachment.h"
#include "model/attachment_records.h"
#include "model/model_object.h"
#include "walk/model_holder.h"

namespace {

// Holds a model holder and one group object that starts without settings. The helpers return each
// strip's text as a string, so a test can compare it directly.
class InfoStrips : public testing::Test {
protected:
    void SetUp() override {
        holder_ = new K_ModelHolder;
        ASSERT_EQ(holder_->Init(nullptr), 0);
        object_ = holder_->NewModelObject();
        object_->Init(holder_);
        object_->MakeGroup();
    }
    void TearDown() override {
        // The object came from the holder, so it is disposed of first.
        object_->Dispose();
        holder_->Dispose();
    }
    void GiveKind(std::int32_t kind) {
        // The record is zeroed and only its kind filled in, so the strip's text can depend on
        // nothing else. Add returns 1 on success.
        QuakeEntityRecord record{};
        record.entityKind = kind;
        ASSERT_EQ(object_->GetAttachments()->Add(kTagQuake, kQuakeAttachmentKey, 5, &record,
                                                 sizeof record),
                  1);
    }
    std::string Status() {
        // The text is written into a buffer of fixed size; returning a string copies it before the
        // array goes out of scope.
        char text[kStripTextSize];
        StatusStripText(object_, text);
        return text;
    }
    std::string Label() {
        char text[kStripTextSize];
        LabelStripText(object_->GetAttachments(), text);
        return text;
    }
    std::string Anchor() {
        char text[kStripTextSize];
        AnchorStripText(object_, text);
        return text;
    }

    K_ModelHolder* holder_ = nullptr;
    K_ModelObject* object_ = nullptr;
};

TEST_F(InfoStrips, EntityKindsAreNamedByTheKindTable) {
    // The table has names for 1 to 88. The values just outside, 0 and 89, and a negative one give
    // null, which a caller must check for.
    const std::pair<std::int32_t, const char*> names[] = {
        {1, "Geometry"},   {10, "Cells"},         {35, "Grunt"},           {57, "Super Nailgun"},
        {83, "Info Null"}, {85, "Ambient Sound"}, {88, "Event Lightning"}, {0, nullptr},
        {89, nullptr},     {-1, nullptr},
    };
    for (const auto& [kind, name] : names) {
        SCOPED_TRACE(kind);
        const char* shown = EntityKindDisplayName(kind);
        if (name)
            EXPECT_STREQ(shown, name);
        else
            EXPECT_EQ(shown, nullptr);
    }
}

TEST_F(InfoStrips, TheStatusStripNamesTheKindOfTheObjectsQuakeSettings) {
    EXPECT_EQ(Status(), "");
    GiveKind(57);
    EXPECT_EQ(Status(), "Super Nailgun");
    for (const std::int32_t kind : {0, 89}) {
        // A new list replaces the old one, so the record of kind 57 cannot be found in place of
        // the one added next.
        object_->TakeAttachments(NewAttachmentList(""));
        GiveKind(kind);
        EXPECT_EQ(Status(), "") << kind;
    }
    // Settings too short to be a record show nothing.
    object_->TakeAttachments(NewAttachmentList(""));
    const std::int32_t kind = 57;
    // Four bytes are stored under the right tag and key; the kind in them is a valid 57, so the
    // size alone makes the strip stay empty.
    object_->GetAttachments()->Add(kTagQuake, kQuakeAttachmentKey, 5, &kind, sizeof kind);
    EXPECT_EQ(Status(), "");
    char text[kStripTextSize];
    StatusStripText(nullptr, text);
    EXPECT_STREQ(text, "");
}

TEST_F(InfoStrips, TheLabelStripLeadsWithItsTitleWhenTheObjectHasALabel) {
    EXPECT_EQ(Label(), "");
    GiveKind(57);
    EXPECT_EQ(Label(), "");  // attachments, but no label
    // The length of 11 counts the closing zero of the ten characters.
    object_->GetAttachments()->Add(kTagText, "door", 4, "north door", 11);
    EXPECT_EQ(Label(), "Database Text Label:  north door");
    char text[kStripTextSize];
    LabelStripText(nullptr, text);
    EXPECT_STREQ(text, "");
}

TEST_F(InfoStrips, LongTextsAreCutToTheStripOnlyForDisplay) {
    // The strip shows at most 255 characters, so 45 of these 300 are dropped.
    const std::string url(300, 'u');
    object_->SetAnchor(url.c_str());
    EXPECT_EQ(Anchor(), std::string(255, 'u'));
    const std::string label(400, 'l');
    object_->GetAttachments()->Add(kTagText, "k", 1, label.c_str(),
                                   static_cast<std::uint32_t>(label.size()));
    // The title takes 22 of the 255 characters, which leaves 233 for the label. This label was
    // stored without a closing zero.
    EXPECT_EQ(Label(), "Database Text Label:  " + std::string(255 - 22, 'l'));
    // The object keeps all of it.
    EXPECT_EQ(object_->GetAnchorText()->Count(), 300);
}

TEST(InfoStripGeometry, OneRectangleAboveTheScrollBarAndSubjectsThatChange) {
    // The bottom is 320 - 16 = 304, above the scroll bar, and the top lies 18 higher at 286. The
    // left edge is 10 + 75 = 85, and the right edge goes one pixel past the window's.
    const IntRect strip = InfoStripRect(IntRect{10, 20, 410, 320}, 16);
    EXPECT_EQ(strip.left, 85);
    EXPECT_EQ(strip.top, 320 - 16 - 18);
    EXPECT_EQ(strip.right, 411);
    EXPECT_EQ(strip.bottom, 304);

    InfoStripSubjects subjects;
    int a = 0;
    int b = 0;
    // A strip needs drawing when its subject differs from the one kept or when the last argument
    // forces it. Only addresses are compared, so two plain integers serve as subjects, and a strip
    // never set counts as having null.
    EXPECT_EQ(subjects.NeedsDrawing(kStatusStrip, &a, 0), 1);
    subjects.SetSubject(kStatusStrip, &a);
    EXPECT_EQ(subjects.NeedsDrawing(kStatusStrip, &a, 0), 0);
    EXPECT_EQ(subjects.NeedsDrawing(kStatusStrip, &a, 1), 1);
    EXPECT_EQ(subjects.NeedsDrawing(kStatusStrip, &b, 0), 1);
    EXPECT_EQ(subjects.NeedsDrawing(kAnchorStrip, nullptr, 0), 0);
    subjects.ForgetAll();
    EXPECT_EQ(subjects.Subject(kStatusStrip), nullptr);
}

// A refresh draws what each strip describes now.  Any free, from whatever window, leaves
// nothing freed there to read: the object deleted elsewhere, and every object of a tree freed
// whole.
TEST_F(InfoStrips, AFreeLeavesNoSubjectToRead) {
    K_ModelObject* box = holder_->NewModelObject();
    box->Init(holder_);
    box->MakeGroup();
    // Both objects become children of the model, so remaking it frees them with the tree. The
    // fixture's object_ was never added and is still there for TearDown.
    holder_->Model()->AddChild(box);
    K_ModelObject* other = holder_->NewModelObject();
    other->Init(holder_);
    other->MakeGroup();
    holder_->Model()->AddChild(other);
    // Reads the subject as a refresh would before returning it, so a pointer left to a freed
    // object would really be followed.
    const auto refreshed = [](const InfoStripSubjects& subjects, InfoStripKind strip) {
        char text[kStripTextSize];
        StatusStripText(static_cast<const K_ModelObject*>(subjects.Subject(strip)), text);
        return subjects.Subject(strip);
    };

    InfoStripSubjects subjects;
    subjects.SetSubject(kStatusStrip, box);
    subjects.SetSubject(kLabelStrip, other);
    box->Dispose();
    EXPECT_EQ(refreshed(subjects, kStatusStrip), nullptr);

    // Two strips now describe the same object, and both must forget it when the tree goes.
    subjects.SetSubject(kStatusStrip, other);
    ASSERT_EQ(holder_->RemakeModel(), 0);
    EXPECT_EQ(refreshed(subjects, kStatusStrip), nullptr);
    EXPECT_EQ(refreshed(subjects, kLabelStrip), nullptr);
}

}  // namespace
