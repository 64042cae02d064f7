// What the walk window does with its commands and notices: what goes up to its owner, what the
// window itself is asked to do, and the object a recolour works on.
#include "walk/window/walk_window_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "../../model/model_test_support.h"
#include "app/controller.h"
#include "app/notice_codes.h"
#include "walk/observer.h"
#include "walk/window/walk_view_pane.h"
#include "walk/window/walk_window_rules.h"

namespace {

// Checks how walk window commands, notices, tours, recolouring and settings are carried out, using
// recorders in place of the real owner, window and view. Each recorder writes its calls as text
// into a shared log, so one string comparison covers which calls were made, their order and their
// arguments. The tests clear the log, make one call to the code under test and compare the text;
// an empty string means nobody was told anything. Table-driven cases hold the commonest paths,
// while separate calls with null owners, observers, views or objects check that the remaining work
// is still done or skipped.
std::string Name(const K_Object* object, const K_Object* a, const K_Object* b) {
    return object == nullptr ? "none" : object == a ? "a" : object == b ? "b" : "?";
}

// Writes down what it is asked, the objects named "a" and "b".
class Log {
public:
    // Entries are joined by ", " in call order, so "follow, up none ..." also proves that the
    // window was asked before the owner was told.
    void Add(const std::string& what) { text += text.empty() ? what : ", " + what; }
    std::string text;
};

class RecordingOwner : public K_Controller {
public:
    explicit RecordingOwner(Log* log) : log_(log) {}
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override {
        // The fields are sender, kind, code and value. A sender that was dropped on the way reads
        // "none", and one that is neither box reads "?".
        log_->Add("up " + Name(sender, a, b) + " " + std::to_string(kind) + " " +
                  std::to_string(code) + " " + std::to_string(value));
    }
    void SetModified(std::int32_t value) override {
        log_->Add("modified " + std::to_string(value));
    }
    // Handing out "a" as the settings lets a log entry such as "settings a 1" show that the object
    // came from this owner.
    K_Object* Settings() override { return a; }

    K_Object* a = nullptr;
    K_Object* b = nullptr;

private:
    Log* log_;
};

class RecordingSite : public WalkWindowSite {
public:
    explicit RecordingSite(Log* log, const RecordingOwner* owner) : log_(log), owner_(owner) {}
    void FollowCamera() override { log_->Add("follow"); }
    void Recolour() override { log_->Add("recolour"); }
    void RedrawView() override { log_->Add("redraw"); }
    void ApplySettings(K_Object* settings, std::int32_t forced) override {
        // The names are looked up through the owner at the time of the call, so the boxes may be
        // given to it after the site is built.
        log_->Add("settings " + Name(settings, owner_->a, owner_->b) + " " +
                  std::to_string(forced));
    }

private:
    Log* log_;
    const RecordingOwner* owner_;
};

// The window's object "a" and another "b".
class WalkWindowCommandsTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The boxes are made after the base fixture is set up and disposed of before it is torn
        // down; keep that nesting when adding objects.
        objectA_ = NewBox(10, -10, 10);
        objectB_ = NewBox(5, -5, 5);
        owner_.a = objectA_;
        owner_.b = objectB_;
    }
    void TearDown() override {
        objectA_->Dispose();
        objectB_->Dispose();
        SceneTest::TearDown();
    }

    K_ModelObject* objectA_ = nullptr;
    K_ModelObject* objectB_ = nullptr;
    // Members are built in declaration order and destroyed in reverse, so the log outlives the
    // owner and site that keep pointers to it, and the owner outlives the site.
    Log log_;
    RecordingOwner owner_{&log_};
    RecordingSite site_{&log_, &owner_};
};

TEST_F(WalkWindowCommandsTest, CommandsGoUpOrToTheWindowWithTheirSenderOnlyWhereItCounts) {
    const std::string move = std::to_string(kWalkObserverMoved);
    const std::string select = std::to_string(kWalkSelectObject);
    const std::string edit = std::to_string(kNoticeEdit);
    struct Case {
        std::int32_t kind, code;
        const char* sender;  // "a" the window's object, "b" another
        std::string told;
    };
    const Case cases[] = {
        // An observer move goes up without its sender and value, and marks the document.
        {kNoticeChange, kWalkObserverMoved, "b",
         "up none " + std::to_string(kNoticeChange) + " " + move + " 0, modified 1"},
        {kNoticeEdit, kCodeObjectsPlaced, "b",
         "up none " + edit + " " + std::to_string(kCodeObjectsPlaced) + " 0"},
        {kNoticeEdit, kCodeColour, "b", "recolour"},
        // Selecting the window's own object selects none.
        {kNoticeEdit, kWalkSelectObject, "a", "up none " + edit + " " + select + " 7"},
        {kNoticeEdit, kWalkSelectObject, "b", "up b " + edit + " " + select + " 7"},
        {kNoticeEdit, kCodeSurfaceToEdit, "b",
         "up b " + edit + " " + std::to_string(kCodeSurfaceToEdit) + " 7"},
        {kNoticeRefresh, kWalkObserverMoved, "b",
         "follow, up none " + std::to_string(kNoticeRefresh) + " " + move + " 0"},
        {kNoticeRefresh, kWalkMoveEnded, "b", "follow"},
        // A plain owner has no editor, scene mode or tour to offer.
        {kNoticeEdit, kWalkLightCommand, "b", ""},
        {kNoticeRecordMode, kWalkObserverMoved, "b", ""},
        {kNoticeTour, kWalkObserverMoved, "b", ""},
    };
    for (const Case& c : cases) {
        log_.text.clear();
        // Wrapping the name in std::string compares the characters; comparing two const char
        // pointers would compare addresses.
        K_ModelObject* sender = std::string(c.sender) == "a" ? objectA_ : objectB_;
        // The value 7 is passed in every case, so a told text ending in 7 shows the value was
        // carried up and one ending in 0 shows it was replaced.
        CarryWalkCommand(&site_, &owner_, nullptr, objectA_, sender, c.kind, c.code, 7);
        EXPECT_EQ(log_.text, c.told) << c.kind << " " << c.code;
    }
    // Without an owner only the window's own part is done.
    log_.text.clear();
    // The refresh still makes the window follow the camera, and the change that follows adds
    // nothing, which leaves "follow" as the whole log.
    CarryWalkCommand(&site_, nullptr, nullptr, nullptr, objectB_, kNoticeRefresh,
                     kWalkObserverMoved, 0);
    CarryWalkCommand(&site_, nullptr, nullptr, nullptr, objectB_, kNoticeChange, kWalkObserverMoved,
                     0);
    EXPECT_EQ(log_.text, "follow");
}

// Play begins the tour at the first recorded viewpoint; each step after it goes one viewpoint on,
// and the owner hears of every move (its views redraw) until the last viewpoint is shown.
TEST_F(WalkWindowCommandsTest, ATourBeginsAtTheFirstViewpointAndTellsTheOwnerOfEachStep) {
    auto* observer = new K_Observer;
    observer->Init(holder_);
    EXPECT_EQ(BeginWalkTour(&owner_, observer), 0);  // nothing recorded
    EXPECT_EQ(log_.text, "");
    // Recording must be on before the moves: each of the three then leaves a viewpoint, at heights
    // 10, 20 and 30.
    observer->SetRecordMode(1, 1);
    for (std::int32_t i = 0; i < 3; ++i)
        observer->MoveBy(0, 0, 10, 0, 0, 0);
    ASSERT_EQ(observer->ViewpointCount(), 3);

    const std::string moved = "up none " + std::to_string(kNoticeChange) + " " +
                              std::to_string(kWalkObserverMoved) + " 0, modified 1";
    // The tour is started here through the command path. The observer stands at 30 after
    // recording, so a height of 10 shows it was put back to the first viewpoint, and record mode
    // is off afterwards.
    CarryWalkCommand(&site_, &owner_, observer, objectA_, objectB_, kNoticeTour, kWalkObserverMoved,
                     0);
    EXPECT_EQ(log_.text, moved);
    EXPECT_EQ(observer->RecordMode(), 0);
    EXPECT_EQ(observer->Position()[2], 10);
    // The start already showed height 10, so two steps remain. Each returns 1 and tells the owner
    // exactly what the start did.
    for (const std::int16_t height : {20, 30}) {
        log_.text.clear();
        EXPECT_EQ(AdvanceWalkTour(&owner_, observer), 1);
        EXPECT_EQ(log_.text, moved);
        EXPECT_EQ(observer->Position()[2], height);
    }
    log_.text.clear();
    // On the last viewpoint a further step returns 0, tells nobody and leaves the observer at 30
    // with its three viewpoints kept.
    EXPECT_EQ(AdvanceWalkTour(&owner_, observer), 0);
    EXPECT_EQ(log_.text, "");
    EXPECT_EQ(observer->Position()[2], 30);
    EXPECT_EQ(observer->ViewpointCount(), 3);
    observer->Dispose();
}

TEST_F(WalkWindowCommandsTest, NoticesRedrawOrApplyTheOwnersSettingsForcedOnAnEvent) {
    struct Case {
        std::int32_t kind, code;
        const char* told;
    };
    // Kind and code decide together: kCodeSelection redraws as an event but does nothing as a
    // change, and the settings are forced (1) on an event but not (0) on a refresh.
    const Case cases[] = {
        {kNoticeEvent, kCodeSelection, "redraw"},
        {kNoticeEvent, kNoticeDocumentRead, "settings a 1"},
        {kNoticeRefresh, kNoticeResetScene, "settings a 0"},
        {kNoticeChange, kWalkTextureApplied, "redraw"},
        {kNoticeChange, kCodeSelection, ""},
    };
    for (const Case& c : cases) {
        log_.text.clear();
        CarryWalkNotice(&site_, &owner_, nullptr, c.kind, c.code);
        EXPECT_EQ(log_.text, c.told) << c.kind << " " << c.code;
    }
    // Without an owner there are no settings to apply.
    log_.text.clear();
    // The same notice gave "settings a 1" with an owner; here the window is not asked at all,
    // rather than being handed null settings.
    CarryWalkNotice(&site_, nullptr, nullptr, kNoticeEvent, kNoticeDocumentRead);
    EXPECT_EQ(log_.text, "");
}

using WalkRecolourTest = SceneTest;

TEST_F(WalkRecolourTest, TheObjectTakesTheColourWithItsOwnOpacityAndNoColourLeavesIt) {
    K_ModelObject* box = NewBox(10, -10, 10);
    const RgbColor before = box->GetColour(1);
    const std::uint16_t opacity = box->GetOpacity();
    // A null colour still returns the object, so the result tells which object was worked on and
    // not whether its colour changed.
    EXPECT_EQ(RecolourWalkObject(nullptr, box, nullptr), box);
    EXPECT_EQ(box->GetColour(1), before);
    const RgbColor red{0xFFFF, 0, 0};
    EXPECT_EQ(RecolourWalkObject(nullptr, box, &red), box);
    EXPECT_EQ(box->GetColour(1), red);
    EXPECT_EQ(box->GetOpacity(), opacity);
    EXPECT_EQ(RecolourWalkObject(nullptr, nullptr, &red), nullptr);
    EXPECT_EQ(WalkWindowObject(nullptr, nullptr), nullptr);
    box->Dispose();
}

// The view as the settings reach it, writing down what it is asked.
class RecordingView : public WalkSettingsView {
public:
    explicit RecordingView(Log* log) : log_(log) {}
    void SetOptions(std::int32_t options) override {
        log_->Add("options " + std::to_string(options));
    }
    std::int32_t SetViewSize(std::int32_t width, std::int32_t height) override {
        log_->Add("size " + std::to_string(width) + "x" + std::to_string(height));
        // The test chooses this answer, which decides whether a relayout follows the size.
        return sizeChanges;
    }
    void RelayoutOwnerWindow() override { log_->Add("relayout"); }
    void UpdateViewport() override { log_->Add("viewport"); }
    void RedrawAll() override { log_->Add("redraw"); }

    std::int32_t sizeChanges = 0;

private:
    Log* log_;
};

class WalkSettingsApplyTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        observer_ = new K_Observer;
        observer_->Init(holder_);
    }
    void TearDown() override {
        observer_->Dispose();
        SceneTest::TearDown();
    }

    K_Observer* observer_ = nullptr;
    Log log_;
    RecordingView view_{&log_};
};

TEST_F(WalkSettingsApplyTest,
       TheViewTakesOptionsAndSizeAndRelaysOutOnlyWhenTheSizeChangedAndItCounts) {
    struct Case {
        bool navigation, counted;
        std::int32_t sizeChanges;
        const char* told;
    };
    // Navigation brings the options and size, counted brings the viewport and redraw, and the
    // relayout needs both together with a changed size: the third case reports a change but is not
    // counted, so no relayout follows.
    const Case cases[] = {
        {true, true, 1, "options 5, size 4x3, relayout, viewport, redraw"},
        {true, true, 0, "options 5, size 4x3, viewport, redraw"},
        {true, false, 1, "options 5, size 4x3"},
        {false, true, 0, "viewport, redraw"},
        {false, false, 0, ""},
    };
    for (const Case& c : cases) {
        log_.text.clear();
        view_.sizeChanges = c.sizeChanges;
        WalkSettingsUse use;
        use.navigation = c.navigation;
        use.counted = c.counted;
        // The lens and film are the camera's own present values, so applying the navigation
        // section here leaves them as they were.
        use.lens = observer_->LensFocal();
        use.filmWidth = observer_->LensFilm();
        use.options = 5;
        use.viewH = 4;
        use.viewV = 3;
        ApplyWalkSettingsUse(use, observer_, &view_);
        EXPECT_EQ(log_.text, c.told) << c.navigation << c.counted << c.sizeChanges;
    }
    // Without a view or a camera nothing else is asked.
    WalkSettingsUse use;
    use.navigation = use.render = use.counted = true;
    // Nothing is compared afterwards; the check is that the call returns with every section
    // switched on and both pointers null.
    ApplyWalkSettingsUse(use, nullptr, nullptr);
}

TEST_F(WalkSettingsApplyTest, TheCameraTakesTheLensAndTheRenderFlagsOfTheSectionsThatApply) {
    WalkSettingsUse use;
    use.lens = 50;
    use.filmWidth = 36;
    use.renderFlags = kWalkFillFaces | kWalkLighting;
    const std::int16_t focal = observer_->LensFocal();
    const std::uint32_t flags = observer_->GetRenderFlags(0xFFFFFFFF);
    // No section is switched on yet, so the lens of 50 and the new flags must be ignored although
    // they are filled in.
    ApplyWalkSettingsUse(use, observer_, &view_);
    EXPECT_EQ(observer_->LensFocal(), focal);
    EXPECT_EQ(observer_->GetRenderFlags(0xFFFFFFFF), flags);
    // With the sections on, the same values now reach the camera, and the flags replace the old
    // set instead of being added to it.
    use.navigation = use.render = true;
    ApplyWalkSettingsUse(use, observer_, &view_);
    EXPECT_EQ(observer_->LensFocal(), 50);
    EXPECT_EQ(observer_->LensFilm(), 36);
    EXPECT_EQ(observer_->GetRenderFlags(0xFFFFFFFF), use.renderFlags);
}

}  // namespace
