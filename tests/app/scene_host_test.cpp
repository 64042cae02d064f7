/*
 * Drives a scene host through its public calls and checks the state it leaves in its world,
 * observer, settings, texture lists and child controllers. The host tests share a fixture that
 * builds a fresh host for each test; its factory hands out recording children, so a test can see
 * what the host passes down and choose how a child answers a rescale. Commands, window events and
 * changed settings go in at the host, and the checks read the result back from the objects it owns
 * or from the child's records. The remaining tests build their own host, document or observer, and
 * the last one writes an observer to a memory stream and reads it back.
 */
#include "app/scene_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/document.h"
#include "app/settings.h"
#include "compilers/common/wad2_file.h"
#include "core/file_system_headless.h"
#include "core/stream.h"
#include "math/scale_plane.h"
#include "model/light.h"
#include "model/model_object.h"
#include "textures/select_textures_headless.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "ui/alert_headless.h"
#include "ui/color_palette_pane.h"
#include "walk/observer.h"

namespace {

// One in 16.16 fixed point, so 39 * kOne is 0x270000 and adding 0x8000 adds one half.
constexpr Fixed kOne = 0x10000;

// A child controller that records what its host tells it.
class RecordingChild : public K_Controller {
public:
    // Type and code of each notice, in order of arrival; the sender and the last argument are
    // dropped.
    std::vector<std::tuple<std::int32_t, std::int32_t>> notices;
    std::vector<std::int32_t> ratios;
    // What the child replies to a rescale: zero lets the host go on, nonzero refuses it. Tests set
    // it before applying the settings.
    std::int32_t rescaleAnswer = 0;
    std::int32_t applied = 0;

    void Notice(K_Object*, std::int32_t type, std::int32_t code, std::int32_t) override {
        notices.emplace_back(type, code);
    }
    std::int32_t RescaleWorld(std::int32_t ratio) override {
        ratios.push_back(ratio);
        return rescaleAnswer;
    }
    void ApplySettings(K_Object*, std::int32_t) override { ++applied; }
};

class TestHost : public K_SceneHost {
public:
    K_Controller* NewWalkWindow() override { return new RecordingChild; }
    // The downcast holds because the children in these tests come from NewWalkWindow above, which
    // makes only RecordingChild objects.
    RecordingChild* Child(std::int32_t index) const {
        return static_cast<RecordingChild*>(ChildAt(index));
    }
};

class SceneHostTest : public ::testing::Test {
protected:
    // The pointer is stored before the assertion, so TearDown, which gtest still runs after a
    // fatal failure here, has a host to free.
    void SetUp() override {
        host_ = new TestHost;
        ASSERT_EQ(host_->Init(nullptr), 0);
    }
    void TearDown() override { host_->Free(); }

    TestHost* host_ = nullptr;
};

TEST_F(SceneHostTest, ANewHostIsItsOwnSceneWithTheSettingsApplied) {
    EXPECT_EQ(host_->Kind(), kSceneHostKind);
    EXPECT_EQ(host_->HostOf(), host_);
    EXPECT_EQ(host_->NextHandler(), host_);
    EXPECT_EQ(host_->FindChildController(kGalleryWalkKind), nullptr);
    EXPECT_EQ(host_->IsUntouched(), 1);
    EXPECT_EQ(host_->IsModified(), 0);
    EXPECT_EQ(host_->Settings(), host_->SceneSettings());
    EXPECT_EQ(host_->TextureList(0)->Owner(), host_);
    EXPECT_EQ(host_->Record()->world, host_->World());
    EXPECT_EQ(host_->Record()->observer, host_->Observer());

    // Reset to the settings: inches, the lighting model, the observer at home with the lens.
    ASSERT_NE(host_->World()->OwnUnits(), nullptr);
    // Metres in one inch. The comparison is exact, which works as long as the value is stored and
    // not computed.
    EXPECT_EQ(host_->World()->OwnUnits()->Value(), 0.0254);
    EXPECT_EQ(host_->World()->OwnLights()->Count(), 4);
    FixedVector3 position;
    FixedVector3 angles;
    host_->Observer()->GetPlacementRaw(&position, &angles);
    EXPECT_EQ(position, (FixedVector3{0, 0, 39 * kOne}));
    EXPECT_EQ(host_->Observer()->LensFocal(), 15);
    EXPECT_EQ(host_->Observer()->LensFilm(), 35);
    EXPECT_EQ(host_->CountObjects(1), 1);
    EXPECT_EQ(host_->CountObjects(0), 0);
}

TEST_F(SceneHostTest, ReadingNoticesClearAndRestoreTheUnits) {
    // Type 4 leaves the world without units or lights of its own; type 1, sent below, fills in
    // what the read did not supply.
    host_->ReceiveCommand(nullptr, 4, kNoticeDocumentRead, 0);
    EXPECT_EQ(host_->World()->OwnUnits(), nullptr);
    EXPECT_EQ(host_->World()->OwnLights(), nullptr);
    // A world read without units gets inches.
    host_->ReceiveCommand(nullptr, 1, kNoticeDocumentRead, 0);
    ASSERT_NE(host_->World()->GetUnits(), nullptr);
    EXPECT_EQ(host_->World()->GetUnits()->Value(), 0.0254);
    // A world read with units keeps them.
    K_Scale metres;
    metres.Set(1.0);
    host_->World()->SetUnits(&metres);
    host_->ReceiveCommand(nullptr, 1, kNoticeDocumentRead, 0);
    EXPECT_EQ(host_->World()->GetUnits()->Value(), 1.0);
}

TEST_F(SceneHostTest, GalleryWindowsOpenOnceAndTheLastClosingReturnsTheHostKind) {
    host_->OpenChildWindow(ChildWindowPlacement{}, kGalleryWalkKind);
    ASSERT_EQ(host_->ChildCount(), 1);
    RecordingChild* child = host_->Child(0);
    EXPECT_EQ(child->Kind(), kGalleryWalkKind);
    EXPECT_EQ(child->NextHandler(), host_);
    EXPECT_EQ(child->Record()->observer, host_->Observer());
    // Comparing the whole list also shows that opening the window sends the child one notice and
    // no more.
    EXPECT_EQ(child->notices,
              (std::vector<std::tuple<std::int32_t, std::int32_t>>{{1, kNoticeResetScene}}));
    // The kind is already open, so the count stays at one.
    host_->OpenChildWindow(ChildWindowPlacement{}, kGalleryWalkKind);
    EXPECT_EQ(host_->ChildCount(), 1);
    host_->OpenChildWindow(ChildWindowPlacement{}, 75);  // not a kind the host opens
    EXPECT_EQ(host_->ChildCount(), 1);
    EXPECT_EQ(host_->FindChildController(kGalleryWalkKind), child);

    // Notices reach the children.
    host_->ReceiveCommand(nullptr, 3, 7, 0);
    // The reset notice is still at the front of the list, hence back().
    EXPECT_EQ(child->notices.back(), std::make_tuple(3, 7));

    // Without windows the entry's window is null: events name it so.
    EXPECT_EQ(host_->ChildWindowNotice(nullptr, 1), kGalleryWalkKind);
    EXPECT_EQ(host_->HostOf(), child);
    EXPECT_EQ(host_->ChildWindowNotice(nullptr, 5), kSceneHostKind);
    EXPECT_EQ(host_->ChildCount(), 0);
    EXPECT_EQ(host_->HostOf(), host_);
    EXPECT_EQ(host_->ChildWindowNotice(nullptr, 5), kSceneHostKind);  // none left: the host's
}

TEST_F(SceneHostTest, ChangedUnitsRescaleTheWorldUnlessAChildRefuses) {
    host_->OpenChildWindow(ChildWindowPlacement{}, kGalleryWalkKind);
    RecordingChild* child = host_->Child(0);
    K_Settings* settings = host_->SceneSettings();
    settings->Units()->metersPerUnit = 0.01;
    // Writing the field does not mark the section as changed, and an unforced ApplySettings passes
    // over unmarked sections.
    settings->Units()->SetModified(1);

    child->rescaleAnswer = 1;
    host_->ApplySettings(settings, 0);
    // Asserted, not expected, because the next line indexes the list. The ratio is old over new,
    // 0.0254 / 0.01 = 2.54: a smaller unit makes the same length a larger number.
    ASSERT_EQ(child->ratios.size(), 1u);
    EXPECT_EQ(child->ratios[0], DoubleToFixed(0.0254 / 0.01));  // as the geometry scales
    EXPECT_EQ(host_->World()->GetUnits()->Value(), 0.0254);     // refused: unchanged
    // A refused rescale does not stop the settings from being passed on to the child.
    EXPECT_EQ(child->applied, 1);

    // SetModified is not called again, so the refused change must still be pending for this second
    // call to carry it out.
    child->rescaleAnswer = 0;
    host_->ApplySettings(settings, 0);
    EXPECT_EQ(host_->World()->GetUnits()->Value(), 0.01);
    FixedVector3 position;
    FixedVector3 angles;
    host_->Observer()->GetPlacementRaw(&position, &angles);
    EXPECT_EQ(position.z, 99 * kOne);  // 39 x 2.54, to a whole unit, as the geometry moved

    // Unchanged sections are left alone unless forced.
    settings->Units()->SetDefaults();
    settings->Navigation()->lens = 50;
    host_->ApplySettings(settings, 0);
    EXPECT_EQ(host_->World()->GetUnits()->Value(), 0.01);
    EXPECT_EQ(host_->Observer()->LensFocal(), 15);
    host_->ApplySettings(settings, 1);
    EXPECT_EQ(host_->World()->GetUnits()->Value(), 0.0254);
    EXPECT_EQ(host_->Observer()->LensFocal(), 50);
}

// Texture > Add Textures: the default texture file beside the program, its textures picked in
// the (headless) "Select textures" dialog, into the scene's first texture list; without the file
// the alert.
TEST_F(SceneHostTest, AddTexturesImportsTheDefaultTextureFileBesideTheProgram) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "mzw-scene-host-add-textures";
    fs::create_directories(folder / "textures");
    // The program's folder is taken from this path, which makes the temporary folder the place
    // where the texture file is looked for.
    SetHeadlessModulePath((folder / "MZW.exe").string().c_str());
    // The manager is global to the process and may already exist, so the test disposes of it only
    // if it made it.
    const bool ownsManager = !gTextureManager;
    if (ownsManager) {
        gTextureManager = new TextureManager;
        ASSERT_EQ(gTextureManager->Init(), 0);
    }
    // Alerts and picks are kept between tests; leftovers would upset the exact comparison of the
    // alert list below.
    ResetHeadlessAlerts();
    ResetHeadlessSelectTextures();

    // The call returns 1 without the file as well, so only the alert and the empty list tell the
    // two outcomes apart.
    EXPECT_EQ(host_->AddTextures(), 1);
    EXPECT_EQ(host_->TextureList(0)->Count(), 0);
    EXPECT_EQ(HeadlessAlertTexts(),
              (std::vector<std::string>{"Couldn't load all the textures.  Memory may be low."}));

    const std::vector<std::uint8_t> wad =
        BuildWad2File({MipTextureImage{"rock", 16, 16, std::vector<std::uint8_t>(256, 7)}});
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before AddTextures reads it.
    std::ofstream(folder / "textures" / "torvex.wad", std::ios::binary)
        .write(reinterpret_cast<const char*>(wad.data()), static_cast<std::streamsize>(wad.size()));
    // The pick must be queued before the call, as the dialog is answered inside it. Index 0 is the
    // only texture in the file.
    QueueSelectTexturesPick({0});
    EXPECT_EQ(host_->AddTextures(), 1);
    ASSERT_EQ(host_->TextureList(0)->Count(), 1);
    EXPECT_STREQ(host_->TextureList(0)->RecordAt(0)->Name(), "rock");
    EXPECT_EQ(host_->TextureList(1)->Count(), 0);

    // The list is emptied while the texture manager still exists; the module path is then put back
    // for later tests in the process.
    host_->TextureList(0)->DisposeAll();
    if (ownsManager) gTextureManager->Dispose();
    SetHeadlessModulePath("MZW.exe");
    fs::remove_all(folder);
}

TEST(SceneHostDefaults, EditorsTakeTheHostsPaletteAndItsFirstColour) {
    auto* host = new TestHost;
    ASSERT_EQ(host->Init(nullptr), 0);
    K_ColorPalettePane* palette = host->SceneSettings()->Defaults()->customColours;
    // Selected before attaching, because the editor's colour is taken from the palette at that
    // moment.
    palette->SelectColor(RgbColor{0x1200, 0x3400, 0x5600});
    EditorDefaults editor;
    AttachSceneHostDefaults(&editor, host);
    EXPECT_EQ(editor.host, host);
    EXPECT_EQ(editor.palette, palette);
    EXPECT_EQ(editor.colour, (RgbColor{0x1200, 0x3400, 0x5600}));
    host->Free();
}

TEST(DocumentAsSceneHost, TheDocumentsHolderMakesDocumentObjects) {
    auto* document = new K_Document;
    ASSERT_EQ(document->Init(nullptr), 0);
    EXPECT_EQ(document->Kind(), kSceneHostKind);
    EXPECT_NE(dynamic_cast<K_DocumentHolder*>(document->Holder()), nullptr);
    // The document has no second world: the one it reports is the model its holder owns.
    EXPECT_EQ(document->World(), document->Holder()->Model());
    document->Free();
}

TEST(ObserverTest, KprfRoundTripsPlacementLensAndViewpoints) {
    auto* observer = new K_Observer;
    observer->Init(nullptr);
    // Recording is on only around the move and the lens change, and together they leave a single
    // viewpoint.
    observer->SetRecordMode(1, 1);
    // The y value is -3 + 0.5 = -2.5. Stored positions are whole units, so it reads back as -2,
    // while the whole values come back unchanged.
    observer->MoveTo({10 * kOne, -3 * kOne + 0x8000, 2 * kOne}, {0, 32 * kOne, 200 * kOne});
    observer->SetLens(24, 36);
    observer->SetRecordMode(0, 0);
    EXPECT_EQ(observer->ViewpointCount(), 1);

    K_Stream* stream = NewMemoryStream(kStreamWriting);
    ASSERT_EQ(observer->ReadWrite(stream), 0);
    EXPECT_EQ(stream->Length(), 2 + 24 + 2 + 2 + 2 + 24);
    // One stream serves both ways, so it is turned to reading and rewound before the copy reads
    // it.
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    auto* copy = new K_Observer;
    copy->Init(nullptr);
    ASSERT_EQ(copy->ReadWrite(stream), 0);
    FixedVector3 position;
    FixedVector3 angles;
    copy->GetPlacementRaw(&position, &angles);
    EXPECT_EQ(position, (FixedVector3{10 * kOne, -2 * kOne, 2 * kOne}));  // half up
    EXPECT_EQ(angles, (FixedVector3{0, 32 * kOne, 200 * kOne}));
    EXPECT_EQ(copy->LensFocal(), 24);
    EXPECT_EQ(copy->LensFilm(), 36);
    ASSERT_EQ(copy->ViewpointCount(), 1);
    EXPECT_EQ(copy->GoToViewpoint(-3), 1);  // clamped
    EXPECT_EQ(copy->GoToViewpoint(0), 0);

    // A newer version changes nothing.
    stream->SetDirection(kStreamWriting);
    stream->SetPosition(0);
    // Only the leading two bytes are overwritten; the old lens of 24 and 36 still follows them.
    // Had the reader gone on past the version, the focal length would be 24 and not the 1 set
    // below. The result is still 0, so a newer version is skipped without an error.
    std::int16_t version = 2;
    stream->ReadWriteValue(&version, kValueBig16);
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    copy->SetLens(1, 1);
    EXPECT_EQ(copy->ReadWrite(stream), 0);
    EXPECT_EQ(copy->LensFocal(), 1);
    stream->Destroy();
    copy->Dispose();
    observer->Dispose();
}

}  // namespace
