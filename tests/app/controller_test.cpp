/*
 * Exercises the controller base through small doubles: requests handed up to a next handler, the
 * title's storage, the paste check, the closing of child entries by kind, and the hit-test pass
 * that draws a view to find what lies under a point. The doubles override the virtual methods and
 * record what reaches them. Two tests lean on process-wide state, the part releaser and the clip
 * scratch, and each sets it up before use and takes it down at its end.
 */
#include "app/controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "draw/clip_region.h"
#include "draw/hit_test.h"

namespace {

// Adds nothing to its base: the tests compare only addresses, to see whose object came back.
class HostSettings : public K_Object {};

// A host answers the requests that come up the chain, as a scene host does; it is its own next
// handler.
class Host : public K_Controller {
public:
    HostSettings settings;
    HostSettings texture;
    std::int32_t modified = 0;
    K_Object* changed = nullptr;
    std::int32_t childKind = 0;

    void SetModified(std::int32_t value) override { modified = value; }
    K_Object* Settings() override { return &settings; }
    K_Object* SelectedTexture() override { return &texture; }
    std::int32_t ObjectChanged(K_Object* object, std::int32_t) override {
        changed = object;
        return 0;
    }
    void OpenChildWindow(ChildWindowPlacement, std::int32_t kind) override { childKind = kind; }
};

TEST(ControllerTest, RequestsGoUpTheChainToTheHost) {
    auto* host = new Host;
    host->Init(nullptr);
    host->SetNextHandler(host);
    auto* editor = new K_Controller;
    editor->Init(host);
    editor->SetRecord(ControllerRecord::New());

    // Passing the host to Init does not link the editor to it. Until SetNextHandler is called,
    // questions are answered with null and SetModified reaches nobody.
    EXPECT_EQ(editor->Settings(), nullptr);  // no next handler yet
    EXPECT_EQ(editor->SelectedTexture(), nullptr);
    editor->SetModified(1);
    EXPECT_EQ(host->modified, 0);

    editor->SetNextHandler(host);
    EXPECT_EQ(editor->Settings(), &host->settings);
    // An editor window textures with the texture its document has selected.
    EXPECT_EQ(editor->SelectedTexture(), &host->texture);
    editor->SetModified(1);
    EXPECT_EQ(host->modified, 1);
    HostSettings object;
    editor->ObjectChanged(&object, 2);
    EXPECT_EQ(host->changed, &object);
    editor->OpenChildWindow(ChildWindowPlacement{}, 78);
    EXPECT_EQ(host->childKind, 78);

    // The editor goes first, since it still has the host as its next handler.
    editor->Free();
    host->Free();
}

// Handing a request to the next handler would here call the same method again without end, so a
// controller has to notice that the handler is itself. Coming back from each call is the main
// thing tested; the null and 0 are the base's own answers.
TEST(ControllerTest, ABaseThatIsItsOwnNextHandlerAnswersWithoutRecursion) {
    auto* self = new K_Controller;
    self->Init(nullptr);
    self->SetNextHandler(self);
    EXPECT_EQ(self->Settings(), nullptr);
    self->SetModified(1);
    EXPECT_EQ(self->ObjectChanged(nullptr, 1), 0);
    EXPECT_EQ(self->SelectedTexture(), nullptr);
    self->OpenChildWindow(ChildWindowPlacement{}, 1);
    self->Free();
}

TEST(ControllerTest, TitlesAreKeptAndCut) {
    auto* controller = new K_Controller;
    controller->Init(nullptr);
    char title[kControllerTitleSize];
    controller->SetTitle("Top View");
    controller->SetTitle(nullptr);  // no text keeps the title
    controller->GetTitle(title);
    EXPECT_STREQ(title, "Top View");
    controller->SetTitle(std::string(400, 't').c_str());
    controller->GetTitle(title);
    // 400 characters go in and the first 255 come back.
    EXPECT_EQ(std::string(title), std::string(255, 't'));
    controller->Free();
}

TEST(ControllerTest, CanPasteOnlyFromAClipboardThatHoldsSomething) {
    auto* clipboard = new K_Stream;
    ASSERT_EQ(clipboard->Init(kStreamWriting), 0);
    K_Controller controller;
    // The stream is already open for writing but still empty, so being open is not enough; four
    // bytes written turn the answer to 1.
    EXPECT_EQ(controller.CanPaste(clipboard), 0);
    std::int32_t value = 7;
    ASSERT_EQ(clipboard->ReadWriteBytes(&value, 4), 0);
    EXPECT_EQ(controller.CanPaste(clipboard), 1);
    clipboard->Destroy();
}

// Only writes down which release was asked for and leaves the pointer alone, so a plain int can
// serve as the part for each kind.
class RecordingReleaser : public K_PartReleaser {
public:
    std::vector<std::string> calls;
    void DestroyPane(void*) override { calls.push_back("destroy pane"); }
    void DisposeButtonGroup(void*) override { calls.push_back("dispose group"); }
    void DetachGroupAndDestroyPane(void*) override { calls.push_back("detach, destroy pane"); }
};

TEST(ControllerTest, EntriesCloseTheirPartByKind) {
    RecordingReleaser releaser;
    gPartReleaser = &releaser;
    const struct {
        std::int32_t kind;
        // A null call marks the kinds whose closing must not reach the releaser at all.
        const char* call;
    } cases[] = {{4, nullptr},
                 {11, nullptr},
                 {7, "destroy pane"},
                 {37, "destroy pane"},
                 {16, "dispose group"},
                 {68, "dispose group"},
                 {2, "detach, destroy pane"},
                 {83, "detach, destroy pane"},
                 {105, nullptr}};
    int part = 0;
    for (const auto& c : cases) {
        releaser.calls.clear();
        auto* entry = new ChildControllerEntry;
        entry->Init(&part, c.kind);
        EXPECT_EQ(entry->GetKind(), c.kind);
        entry->Close();
        EXPECT_EQ(releaser.calls,
                  c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{})
            << c.kind;
    }
    // The releaser lives on this test's stack, so the global pointer must not outlast it.
    gPartReleaser = nullptr;
}

}  // namespace

namespace {

// A walk view's controller as the hit-test pass sees it: the draw-frame command paints two
// overlapping squares, each with its hit record.
class WalkViewDouble : public K_Controller {
public:
    void ReceiveCommand(K_Object*, std::int32_t kind, std::int32_t code, std::int32_t) override {
        // Other commands are passed over, so that the frame count tells how often a drawing was
        // asked for.
        if (kind != kDrawFrameCommandKind || code != kDrawFrameCommand) return;
        ++frames;
        for (std::int32_t k = 0; k < 2; ++k) {
            K_Array* square = NewArray(0, sizeof(IntPoint), 4);
            // The first square spans 0 to 20 across and the second 10 to 30, so they share 10 to
            // 20, where the one painted later has to win.
            const std::int32_t left = k * 10;
            for (const IntPoint& p : {IntPoint{left, 0}, IntPoint{left + 20, 0},
                                      IntPoint{left + 20, -20}, IntPoint{left, -20}})
                square->Append(&p);
            // Goes along with the painting, and its numbers come back in the result when the point
            // falls on this square.
            HitRecord record;
            record.polygon = k;
            record.side = 2;
            gFullPortRegion->PaintPolygon(square, 8, nullptr, 0, 0, nullptr, nullptr, 1, &record);
            square->Destroy();
        }
    }
    int frames = 0;
};

}  // namespace

TEST(ControllerTest, AHitTestPassFindsTheLastPolygonUnderThePoint) {
    // Has to succeed before the first pass paints, hence the assertion that ends the test
    // otherwise.
    ASSERT_EQ(InitClipScratch(), 0);
    WalkViewDouble view;
    view.Init(nullptr);
    struct Case {
        std::int32_t h, v, polygon;
    };
    // At 5 only square 0 is hit, at 15 both are and square 1 was painted last, at 25 only square 1
    // is, and at 35 there is none, which leaves -1 in both fields.
    for (const Case& c : {Case{5, 5, 0}, Case{15, 5, 1}, Case{25, 5, 1}, Case{35, 5, -1}}) {
        HitRecord result;
        EXPECT_EQ(RunHitTestPass(&view, c.h, c.v, &result), 0);
        EXPECT_EQ(result.polygon, c.polygon) << c.h;
        EXPECT_EQ(result.side, c.polygon < 0 ? -1 : 2);
    }
    // Four points, four frames: a pass draws the view exactly once.
    EXPECT_EQ(view.frames, 4);
    ShutdownClipScratch();
}
