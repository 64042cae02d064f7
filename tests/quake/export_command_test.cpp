// The export command on a document made in code, with the settings step, the file dialog and
// the system's boxes scripted: World Info and a cancelled Export Options write nothing, a
// sealed room textured from the default texture file is written and compiled, an imported level
// compiles with its own texture files (before and after a save), and a .MAP that cannot be
// written (a full disk among the reasons) is reported, never compiled and never put in place of
// an older one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "compiler_test_support.h"
#include "compilers/common/bsp_file.h"
#include "core/file.h"
#include "core/file_replace.h"
#include "core/file_system.h"
#include "core/file_system_headless.h"
#include "core/progress.h"
#include "name_holders.h"
#include "quake/compile_services_headless.h"
#include "quake/compile_texture_files.h"
#include "quake/export_command.h"
#include "quake/map_import.h"
#include "quake/map_writer.h"
#include "quake/quake_dialog.h"
#include "quake/quake_dialog_pages.h"
#include "quake_room_support.h"
#include "textures/texture_list.h"
#include "textures/texture_record.h"
#include "transfer_support.h"
#include "ui/alert_headless.h"
#include "ui/choose_file_headless.h"
#include "ui/progress_headless.h"

namespace {

namespace fs = std::filesystem;

// The document frame as the tests make it: the settings step answers as scripted and, for the
// Export Options, stores the switches as the dialog's OK would.
class TestFrame : public ExportFrame {
public:
    explicit TestFrame(K_SceneHost* host) : host_(host) {}
    K_SceneHost* Host() override { return host_; }
    std::string Title() override { return title; }
    bool WasSaved() override { return saved; }
    ExportFrameMemory& Memory() override { return memory; }
    std::int32_t RunSettingsStep(std::int32_t kind, std::int32_t mode) override {
        steps.push_back(kind);
        if (kind != kQuakeExportOptionsPage && kind != kQuakeWorldInfoPage)
            return MakeOptionSet(host_, kind, mode);
        if (!confirm) return 0;
        if (kind == kQuakeExportOptionsPage) {
            auto* settings = host_->SceneSettings()->SectionAs<K_ExportSettings>(kSettingsExport);
            StoreExportOptions(options, host_->World(), &settings->quake);
        }
        return 1;
    }

    std::string title = "Untitled-1";
    bool saved = false;
    bool confirm = true;
    ExportOptionStates options;
    ExportFrameMemory memory;
    std::vector<std::int32_t> steps;

private:
    K_SceneHost* host_;
};

class ExportCommandTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::absolute(fs::path("export_command_out") / info->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "prog");
        fs::create_directories(root_ / "maps");
        fs::create_directories(root_ / "quake" / "ID1");
        const std::string program =
            (root_ / "prog").string() + SeparatorFor(root_.string().c_str());
        SetHeadlessModulePath((program + "MZW.exe").c_str());
        // The default texture file where the .MAP writer names it.
        const fs::path wad = DefaultWadPath(program.c_str());
        fs::create_directories(wad.parent_path());
        std::error_code error;
        fs::copy_file("textures/torvex.wad", wad, error);
        std::ofstream(root_ / "prog" / "MZW.INI")
            << "[QuakeInfo]\nQuakePath=" << (root_ / "quake").string() << "\n";
        ResetHeadlessAlerts();
        ResetHeadlessFileDialogs();
        ResetHeadlessCompileServices();
        ReadFileSystemInfo();  // long names
    }
    void TearDown() override {
        SetHeadlessModulePath("MZW.exe");
        ResetHeadlessFileDialogs();
        DocumentTest::TearDown();
    }
    void BuildRoom() { BuildSealedRoom(document_, brick_.record); }
    K_ExportSettings* Settings() const {
        return document_->SceneSettings()->SectionAs<K_ExportSettings>(kSettingsExport);
    }

    fs::path root_;
    NamedTexture brick_{"brick1"};
};

TEST_F(ExportCommandTest, WorldInfoAndCancelledOptionsWriteNothing) {
    TestFrame frame(document_);
    EXPECT_EQ(RunExportCommand(frame, 1, kQuakeWorldInfoPage, nullptr), 1);
    EXPECT_EQ(Settings()->lastExportKind, 16);
    frame.confirm = false;
    EXPECT_EQ(RunExportCommand(frame, 1, kQuakeExportOptionsPage, nullptr), 0);
    EXPECT_EQ(Settings()->lastExportKind, 15);
    // Kinds whose option sets this product does not build, and another mode.
    EXPECT_EQ(RunExportCommand(frame, 1, 11, nullptr), 0);
    EXPECT_EQ(RunExportCommand(frame, 1, 20, nullptr), 0);
    EXPECT_EQ(RunExportCommand(frame, 2, 15, nullptr), 0);
    EXPECT_EQ(frame.steps, (std::vector<std::int32_t>{16, 15, 11, 20}));
    EXPECT_EQ(HeadlessFileDialogsShown(), 0);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
    TestFrame empty(nullptr);
    EXPECT_EQ(RunExportCommand(empty, 1, 15, nullptr), 0);
}

TEST_F(ExportCommandTest, QuakeExportWritesTheMapAndCompilesIt) {
    if (!fs::exists("textures/torvex.wad"))
        GTEST_SKIP() << "no textures/torvex.wad beside the test";
    BuildRoom();
    TestFrame frame(document_);
    frame.options.checked[kBoxCreateBsp] = 1;
    const std::string map = (root_ / "maps" / "room.map").string();
    QueueChosenFile(map.c_str());
    EXPECT_EQ(RunExportCommand(frame, 1, kQuakeExportOptionsPage, nullptr), 0);
    EXPECT_EQ(LastFileDialog().kind, FileDialogKind::kSave);
    EXPECT_EQ(LastFileDialog().title, "Export Quake Map File");
    // The frame's title, cut to a short name as the .MAP dialog proposes it.
    EXPECT_EQ(LastFileDialog().fileName, "Untitled.MAP");
    EXPECT_EQ(HeadlessProgress().text1, kBuildingBspText);
    EXPECT_TRUE(fs::exists(root_ / "maps" / "err.out"));
    EXPECT_TRUE(fs::exists(root_ / "maps" / "room.bsp"));
    const fs::path copy = root_ / "quake" / "ID1" / "MAPS" / "room.bsp";
    ASSERT_TRUE(fs::exists(copy));
    // For the engine's test (tests/quake/CMakeLists.txt), apart from this test's folder.
    fs::create_directories("export_engine");
    fs::remove("export_engine/room.bsp");
    fs::copy_file(copy, "export_engine/room.bsp");
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{})
        << ::testing::PrintToString(HeadlessAlertTexts());
}

// The names of the textures a .bsp holds with their images, and of those it lacks.
struct BspTextures {
    std::vector<std::string> held;
    std::vector<std::string> missing;
};
BspTextures TexturesOfBsp(const fs::path& bsp) {
    BspTextures textures;
    if (LoadBSPFile(bsp.string().c_str()) != 0) return textures;
    const std::uint8_t* lump = gBsp.texData;
    std::int32_t count = 0;
    if (gBsp.texDataSize >= 4) std::memcpy(&count, lump, 4);
    for (std::int32_t k = 0; k < count; ++k) {
        std::int32_t offset = -1;
        std::memcpy(&offset, lump + 4 + 4 * k, 4);
        if (offset < 0) {
            textures.missing.push_back(std::to_string(k));
            continue;
        }
        const std::int32_t size = gBsp.texDataSize - offset;
        const std::string name(reinterpret_cast<const char*>(lump + offset),
                               strnlen(reinterpret_cast<const char*>(lump + offset), 16));
        (IsWholeMipTexture(lump + offset, size) ? textures.held : textures.missing).push_back(name);
    }
    ResetBSPTables();
    std::sort(textures.held.begin(), textures.held.end());
    return textures;
}

// A level imported with its own WAD2 file, whose textures the program's file lacks, compiles
// with them: the .bsp holds every texture of the map with its image, and the frames of its
// animated one.  Saved and opened again, its textures come from that file again; when the file
// has gone since, it compiles with the files of its "wad" list, found beside the map or asked
// for.
TEST_F(ExportCommandTest, AnImportedLevelCompilesWithItsOwnTextures) {
    if (!fs::exists("textures/torvex.wad"))
        GTEST_SKIP() << "no textures/torvex.wad beside the test";
    const std::vector<std::uint8_t> wad = FixtureWad();
    const fs::path wadPath = root_ / "maps" / "fixtures.wad";  // the map's "wad" key names it
    WriteTestFile(wadPath.string(), std::string(wad.begin(), wad.end()));
    WriteTestFile((root_ / "maps" / "LEVEL.MAP").string(), AnimatedRoomMap());
    const char separator = SeparatorFor(root_.string().c_str());
    K_File* level = NewFile(kFileOpen, 0x4D415000, 0x4B514B45, "Map files (*.map)|*.map|", "");
    level->SetFolder(((root_ / "maps").string() + separator).c_str());
    level->SetName("LEVEL.MAP");
    ASSERT_EQ(QuakeMapImportCommand(document_, level), 0);
    level->Destroy();
    ASSERT_EQ(HeadlessAlertTexts(), std::vector<std::string>{});
    EXPECT_FALSE(LacksTextureFiles(document_->TextureList(0)));

    const std::vector<std::string> expected = {"+0flow", "+1flow", "+2flow",
                                               "+3flow", "floor",  "wall"};
    // Quake Export into the folder; the file dialogs after the map's are answered with `asked`.
    const auto compile = [&](K_SceneHost* host, const char* folder, const fs::path& asked) {
        SCOPED_TRACE(folder);
        fs::create_directories(root_ / folder);
        fs::remove(root_ / folder / "room.map");  // a new map each time: no replace question
        const fs::path bsp = root_ / folder / "room.bsp";
        TestFrame frame(host);
        frame.options.checked[kBoxCreateBsp] = 1;
        ResetHeadlessFileDialogs();
        QueueChosenFile((root_ / folder / "room.map").string().c_str());
        if (!asked.empty()) QueueChosenFile(asked.string().c_str());
        EXPECT_EQ(RunExportCommand(frame, 1, kQuakeExportOptionsPage, nullptr), 0);
        EXPECT_EQ(HeadlessFileDialogsShown(), asked.empty() ? 1 : 2);
        const BspTextures textures = TexturesOfBsp(bsp);
        EXPECT_EQ(textures.held, expected);
        EXPECT_EQ(textures.missing, std::vector<std::string>{});
    };
    compile(document_, "out", {});

    const std::string saved = (root_ / "level.mzw").string();
    const auto transfer = [&saved](K_Document* document, std::int32_t direction) {
        K_File* file = new K_File;
        EXPECT_EQ(file->InitForPath(saved.c_str()), 0);
        if (direction == kStreamWriting) file->SetKind(kFileWrite, "");
        EXPECT_EQ(file->Open(), 0);
        EXPECT_EQ(document->ReadWrite(file), 0);
        EXPECT_EQ(file->Close(), 0);
        file->Destroy();
    };
    // Read back, every used texture has its image from the level's file again; with that file
    // gone, the textures the program's file lacks have none, which one alert reports.
    const auto reread = [&transfer] {
        auto* document = new K_Document;
        EXPECT_EQ(document->Init(), 0);
        document->ReceiveCommand(nullptr, 4, kNoticeDocumentRead, 0);
        ResetHeadlessAlerts();
        EXPECT_EQ(OpenProgress(), 0);
        transfer(document, kStreamReading);
        CloseProgress();
        return document;
    };
    ASSERT_EQ(OpenProgress(), 0);
    transfer(document_, kStreamWriting);
    CloseProgress();
    K_Document* back = reread();
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{});
    EXPECT_FALSE(LacksTextureFiles(back->TextureList(0)));
    const K_TextureList* textures = back->TextureList(0);
    for (std::int32_t i = 0; i < textures->Count(); ++i) {
        const TextureRecord* record = textures->RecordAt(i);
        if (record->UserCount() == 0) continue;
        K_Path from;
        record->GetFilePath(&from);
        EXPECT_EQ(std::string(from.text), wadPath.string()) << record->Name();
        EXPECT_NE(record->GetImage(0), nullptr) << record->Name();
    }
    compile(back, "out", {});
    back->Destroy();

    const fs::path kept = root_ / "kept" / "fixtures.wad";
    fs::create_directories(kept.parent_path());
    fs::rename(wadPath, kept);
    back = reread();
    EXPECT_EQ(HeadlessAlertTexts(),
              std::vector<std::string>{"The texture file \"fixtures.wad\" could not be found."});
    EXPECT_TRUE(LacksTextureFiles(back->TextureList(0)));
    compile(back, "out", kept);
    EXPECT_EQ(LastFileDialog().title, "Find fixtures.wad:");
    fs::rename(kept, wadPath);
    compile(back, "maps", {});
    back->Destroy();
}

// A level whose "wad" file lies elsewhere, and which names a texture that file lacks: the file
// chosen at the import answers for it at every export, and nothing is asked when nothing is
// compiled.  The level starts with the switches last chosen, which the .MAP does not hold.
TEST_F(ExportCommandTest, AnImportedLevelTakesTheLastSwitchesAndTheFileChosenAtItsImport) {
    if (!fs::exists("textures/torvex.wad"))
        GTEST_SKIP() << "no textures/torvex.wad beside the test";
    const std::vector<std::uint8_t> wad = FixtureWad();
    const fs::path wadPath = root_ / "wads" / "fixtures.wad";
    fs::create_directories(wadPath.parent_path());
    WriteTestFile(wadPath.string(), std::string(wad.begin(), wad.end()));
    WriteTestFile((root_ / "maps" / "LEVEL.MAP").string(), MissingTextureMap());
    std::ofstream(root_ / "prog" / "MZW.INI", std::ios::app)
        << "ExportSwitches=" << (kQuakeCreateBsp | kQuakeCompileLight) << "\n";
    K_File* level = NewFile(kFileOpen, 0x4D415000, 0x4B514B45, "Map files (*.map)|*.map|", "");
    level->SetFolder(((root_ / "maps").string() + SeparatorFor(root_.string().c_str())).c_str());
    level->SetName("LEVEL.MAP");
    QueueChosenFile(wadPath.string().c_str());
    ASSERT_EQ(QuakeMapImportCommand(document_, level), 0);
    level->Destroy();
    EXPECT_EQ(HeadlessFileDialogsShown(), 1);
    EXPECT_EQ(LastFileDialog().title, "Find fixtures.wad:");
    EXPECT_TRUE(LacksTextureFiles(document_->TextureList(0)));

    const ExportOptionStates opened = LoadExportOptions(document_->World());
    EXPECT_EQ(opened.checked[kBoxCreateBsp], 1);
    EXPECT_EQ(opened.checked[kBoxCompileLight], 1);
    EXPECT_EQ(opened.checked[kBoxCompileVis], 0);
    for (const std::int32_t compiles : {0, 1, 1}) {
        SCOPED_TRACE(compiles);
        fs::remove(root_ / "out" / "room.bsp");
        fs::remove(root_ / "out" / "room.map");  // a new map each time: no replace question
        fs::create_directories(root_ / "out");
        TestFrame frame(document_);
        frame.options = opened;
        frame.options.checked[kBoxCreateBsp] = compiles;
        frame.options.checked[kBoxCompileLight] = 0;
        ResetHeadlessFileDialogs();
        QueueChosenFile((root_ / "out" / "room.map").string().c_str());
        EXPECT_EQ(RunExportCommand(frame, 1, kQuakeExportOptionsPage, nullptr), 0);
        EXPECT_EQ(HeadlessFileDialogsShown(), 1);
        EXPECT_TRUE(fs::exists(root_ / "out" / "room.map"));
        EXPECT_EQ(fs::exists(root_ / "out" / "room.bsp"), compiles == 1);
    }
}

// The files of a compile: those the used textures' images come from in the texture list's
// order, the level's own, then the program's, each once; an unused texture, one without an image
// and one whose file has gone add none.
TEST_F(ExportCommandTest, ALevelCompilesWithTheFilesOfItsUsedTextures) {
    const std::vector<MipTextureImage> all = FixtureTextures();
    const auto wadOf = [&](const char* name, std::vector<std::string> textures) {
        std::vector<MipTextureImage> held;
        for (const MipTextureImage& image : all)
            if (std::find(textures.begin(), textures.end(), image.name) != textures.end())
                held.push_back(image);
        const std::vector<std::uint8_t> bytes = BuildWad2File(held);
        const std::string path = (root_ / name).string();
        WriteTestFile(path, std::string(bytes.begin(), bytes.end()));
        return path;
    };
    const std::string a = wadOf("a.wad", {"wall", "metal", "floor"});
    const std::string b = wadOf("b.wad", {"floor", "sky1"});
    const std::string gone = wadOf("gone.wad", {"metal"});
    K_TextureList* list = document_->TextureList(0);
    const struct {
        const char* name;
        std::string wad;  // "" for none
        bool used;
    } textures[] = {
        {"sky1", b, false},      {"wall", a, true},     {"floor", b, true}, {"metal", a, true},
        {"nosuchtex", "", true}, {"metal", gone, true}, {"wall", a, true},
    };
    for (const auto& t : textures) {
        auto* record = new TextureRecord;
        ASSERT_EQ(record->Init(list), 0);
        record->SetName(t.name);
        K_Path path;
        ASSERT_EQ(path.SetText(t.wad.c_str()), 0);
        if (!t.wad.empty()) {
            ASSERT_EQ(record->AttachFileByReference(path), 0) << t.name;
        }
        if (!t.used) continue;
        K_ObjectNode* box = NewBoxNode(16, 0, 32);
        World()->AddChild(box);
        box->SetTexture(record, 1);
    }
    fs::remove(gone);
    const TextureWadFiles files = LevelTextureFiles(list, {"level.wad", b}, "program.wad");
    EXPECT_EQ(files.paths, (std::vector<std::string>{a, b, "level.wad", "program.wad"}));
    std::vector<std::pair<std::string, std::size_t>> homes;
    for (const TextureHome& home : files.homes)
        homes.emplace_back(home.name, home.file);
    EXPECT_EQ(homes, (std::vector<std::pair<std::string, std::size_t>>{
                         {"wall", 0}, {"floor", 1}, {"metal", 0}, {"wall", 0}}));
    EXPECT_EQ(LevelTextureFiles(nullptr, {"program.wad"}, "program.wad").paths,
              std::vector<std::string>{"program.wad"});
    // "nosuchtex" has no image of a file of its own.
    EXPECT_TRUE(LacksTextureFiles(list));
}

TEST_F(ExportCommandTest, TheProgressWindowNamesTheFileOnOneLine) {
    TestFrame frame(document_);
    const std::string map = (root_ / "maps" / "room.map").string();
    QueueChosenFile(map.c_str());
    K_File* file = NewFile(kFileSave, 0x4D415000, 0x4B514B45, "Map files (*.map)|*.map|",
                           "Export Quake Map File");
    // Nothing to compile: only the writing.
    Settings()->quake.createBsp = 0;
    EXPECT_EQ(WriteWithExporter(frame, file, 15, nullptr), 0);
    file->Destroy();
    EXPECT_EQ(HeadlessProgress().title, "Torvex Mazewright");
    EXPECT_EQ(HeadlessProgress().text1, "Writing: room.map - Data");
    EXPECT_EQ(HeadlessProgress().text2, "");
    EXPECT_EQ(HeadlessProgress().mode, -1);
    EXPECT_TRUE(fs::exists(map));
}

TEST_F(ExportCommandTest, AMapThatCannotBeWrittenIsReportedAndNotCompiled) {
    BuildRoom();
    TestFrame frame(document_);
    frame.options.checked[kBoxCreateBsp] = 1;
    // A folder where the file should be: no system lets anyone open it for writing.
    fs::create_directories(root_ / "maps" / "room.map");
    QueueChosenFile((root_ / "maps" / "room.map").string().c_str());
    QueueHeadlessAlertAnswer(1);  // "Yes": the name is taken, by a folder
    EXPECT_EQ(RunExportCommand(frame, 1, kQuakeExportOptionsPage, nullptr), -1);
    // Every system asks about a name a folder holds, and then cannot put the map there.
    EXPECT_EQ(HeadlessAlertTexts(),
              (std::vector<std::string>{"\"room.map\" already exists.\nDo you want to replace it?",
                                        "Error in saving file \"room.map.\""}));
    EXPECT_TRUE(fs::is_directory(root_ / "maps" / "room.map"));
    EXPECT_FALSE(fs::exists(root_ / "maps" / "err.out"));
    EXPECT_FALSE(fs::exists(root_ / "maps" / "room.bsp"));
    // A cancelled file dialog: nothing at all.
    ResetHeadlessAlerts();
    QueueDialogCancel();
    EXPECT_NE(RunExportCommand(frame, 1, kQuakeExportOptionsPage, nullptr), 0);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
    EXPECT_FALSE(fs::exists(root_ / "maps" / "err.out"));
}

TEST_F(ExportCommandTest, AFullDiskKeepsTheOldMapAndItsBspAndCompilesNothing) {
    BuildRoom();
    TestFrame frame(document_);
    frame.options.checked[kBoxCreateBsp] = 1;
    const fs::path map = root_ / "maps" / "room.map";
    std::ofstream(map, std::ios::binary) << "// the old map\n";
    std::ofstream(root_ / "maps" / "room.bsp", std::ios::binary) << "old bsp";
    for (const std::int32_t bytesAllowed : {0, 100}) {
        ResetHeadlessAlerts();
        SetWriteFault("room.map.tmp", bytesAllowed);
        QueueChosenFile(map.string().c_str());
        QueueHeadlessAlertAnswer(1);  // "Yes": replace the old map
        EXPECT_NE(RunExportCommand(frame, 1, kQuakeExportOptionsPage, nullptr), 0);
        SetWriteFault(nullptr, 0);
        EXPECT_EQ(
            HeadlessAlertTexts(),
            (std::vector<std::string>{"\"room.map\" already exists.\nDo you want to replace it?",
                                      "Error in saving file \"room.map.\""}));
        EXPECT_EQ(ReadTestFile(map.string()), "// the old map\n");
        EXPECT_EQ(ReadTestFile((root_ / "maps" / "room.bsp").string()), "old bsp");
        EXPECT_FALSE(fs::exists(root_ / "maps" / "room.map.tmp"));
        EXPECT_FALSE(fs::exists(root_ / "maps" / "err.out"));
    }
}

// A file of the user's (or anything else) under the name of the temporary file beside a .MAP or
// a snapshot is left as it was: the export asks nothing (the chosen name is free), writes the
// chosen file, and leaves no temporary file of its own.
TEST_F(ExportCommandTest, WhatHoldsTheTemporaryNameBesideAnExportIsLeftAsItWas) {
    using namespace name_holders;
    BuildRoom();
    SnapshotMovieServices services;
    services.write = [](K_SceneHost*, K_File* file, std::int32_t) {
        char bytes[] = "BM";
        return file->ReadWriteBytes(bytes, 2);
    };
    services.makeOptionSet = [](K_SceneHost*, std::int32_t, std::int32_t) { return 1; };
    SetSnapshotMovieServices(services);
    TestFrame frame(document_);
    for (const Holder holder : Holders()) {
        for (const std::int32_t kind : {std::int32_t{kQuakeExportOptionsPage}, 20}) {
            SCOPED_TRACE(std::string(HolderName(holder)) + " beside kind " + std::to_string(kind));
            const fs::path folder = root_ / ("held" + std::to_string(static_cast<int>(holder)));
            fs::create_directories(folder);
            const fs::path chosen = folder / (kind == 20 ? "tmpd.BMP" : "tmpd.map");
            Hold(chosen.string() + ".tmp", holder);
            ResetHeadlessAlerts();
            QueueChosenFile(chosen.string().c_str());
            EXPECT_EQ(RunExportCommand(frame, 1, kind, nullptr), 0);
            EXPECT_TRUE(HeadlessAlertTexts().empty());
            const std::string written = ReadTestFile(chosen.string());
            if (kind == 20)
                EXPECT_EQ(written, "BM");
            else
                EXPECT_NE(written.find("// Written by Torvex Mazewright"), std::string::npos);
            ExpectHeld(chosen.string() + ".tmp", holder);
            EXPECT_FALSE(fs::exists(chosen.string() + ".1.tmp"));
        }
    }
    SetSnapshotMovieServices(SnapshotMovieServices{});
}

// A KMDL written over a file the user agreed to replace, on a disk that fills up whichever file
// it writes: the file is replaced only by a whole model, never left cut short.
TEST_F(ExportCommandTest, AFullDiskKeepsTheFileAKmdlWouldReplace) {
    BuildRoom();
    SnapshotMovieServices services;
    services.makeOptionSet = [](K_SceneHost*, std::int32_t, std::int32_t) { return 1; };
    SetSnapshotMovieServices(services);
    TestFrame frame(document_);
    const fs::path model = root_ / "room.KMD";
    for (const char* failing : {"room.KMD", "room.KMD.tmp"}) {
        SCOPED_TRACE(failing);
        std::ofstream(model, std::ios::binary) << "the old model";
        ResetHeadlessAlerts();
        QueueChosenFile(model.string().c_str());
        QueueHeadlessAlertAnswer(1);  // "Yes": replace it
        SetWriteFault(failing, 100);
        const std::int32_t result = RunExportCommand(frame, 1, 13, nullptr);
        SetWriteFault(nullptr, 0);
        const std::string written = ReadTestFile(model.string());
        if (result == 0) {
            EXPECT_GT(written.size(), 100u);
        } else {
            EXPECT_EQ(written, "the old model");
            EXPECT_EQ(HeadlessAlertTexts().back(), "Error in saving file \"room.KMD.\"");
        }
        EXPECT_FALSE(fs::exists(model.string() + ".tmp"));
    }
    SetSnapshotMovieServices(SnapshotMovieServices{});
}

TEST_F(ExportCommandTest, ANumberedSnapshotProposesTheNextNumber) {
    TestFrame frame(document_);
    frame.saved = true;
    frame.title = "HOUSE";
    QueueChosenFile((root_ / "shot-3.PNG").string().c_str());
    K_File* file = NewFile(kFileSave, 0x504E4700, 0x504E4720, "PNG (*.PNG)|*.PNG|", "Save PNG as:");
    EXPECT_EQ(WriteSnapshotOrMovie(frame, file, 25, 0), -1);
    file->Destroy();
    EXPECT_EQ(LastFileDialog().fileName, "HOUSE.PNG");
    EXPECT_EQ(frame.memory.snapshotBase, "shot");
    EXPECT_EQ(frame.memory.snapshotCounter, 4);
    QueueDialogCancel();
    file = NewFile(kFileSave, 0x504E4700, 0x504E4720, "PNG (*.PNG)|*.PNG|", "Save PNG as:");
    WriteSnapshotOrMovie(frame, file, 25, frame.memory.snapshotCounter);
    file->Destroy();
    EXPECT_EQ(LastFileDialog().fileName, "shot-4.PNG");
    for (const auto& [text, number, rest] :
         {std::tuple<const char*, int, const char*>{"a-12", 12, "a"},
          {"a-", 0, "a-"},
          {"a-1b", 0, "a-1b"},
          {"plain", 0, "plain"}}) {
        std::string name = text;
        EXPECT_EQ(CutNumberSuffix(&name), number) << text;
        EXPECT_EQ(name, rest) << text;
    }
}

// The file of a snapshot or movie is opened for the scene host's writer, which writes it, and
// closed: a plain file for a snapshot, the AVI file's own open and close for kind 24; a cancelled
// choice writes nothing.
struct SnapshotMovieRecord {
    std::vector<std::string> calls;
    std::int32_t answer = 0;
};
SnapshotMovieRecord gSnapshotMovieRecord;

TEST_F(ExportCommandTest, TheSceneHostsWriterWritesTheChosenFile) {
    SnapshotMovieServices services;
    services.newAviFile = [](std::int32_t kind, std::uint32_t type, std::uint32_t creator,
                             const char* filter, const char* prompt) {
        gSnapshotMovieRecord.calls.push_back("new avi");
        return NewFile(kind, type, creator, filter, prompt);
    };
    services.openAvi = [](K_File*) {
        gSnapshotMovieRecord.calls.push_back("open avi");
        return 0;
    };
    services.closeAvi = [](K_File*) {
        gSnapshotMovieRecord.calls.push_back("close avi");
        return 0;
    };
    services.write = [](K_SceneHost*, K_File* file, std::int32_t kind) {
        gSnapshotMovieRecord.calls.push_back("write " + std::to_string(kind));
        if (kind != 24) {
            char bytes[] = "BM";
            file->ReadWriteBytes(bytes, 2);
        }
        return gSnapshotMovieRecord.answer;
    };
    SetSnapshotMovieServices(services);
    TestFrame frame(document_);
    struct Case {
        std::int32_t kind;
        const char* file;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {20, "snap.BMP", {"write 20"}},
        {4, "path.PIC", {"write 4"}},
        {24, "path.AVI", {"new avi", "open avi", "write 24", "close avi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        gSnapshotMovieRecord = {};
        QueueChosenFile((root_ / c.file).string().c_str());
        const ExportKindEntry entry = FindExportKind(c.kind);
        K_File* file =
            c.kind == 24 ? GetSnapshotMovieServices().newAviFile(
                               kFileSave, entry.type, entry.creator, entry.filter, entry.title)
                         : NewFile(kFileSave, entry.type, entry.creator, entry.filter, entry.title);
        EXPECT_EQ(WriteSnapshotOrMovie(frame, file, c.kind, 0), 0);
        file->Destroy();
        EXPECT_EQ(gSnapshotMovieRecord.calls, c.calls);
        if (c.kind != 24) {
            EXPECT_EQ(ReadTestFile((root_ / c.file).string()), "BM");
        }
    }
    // The writer's failure is the command's; a cancelled choice calls no writer.
    gSnapshotMovieRecord = {};
    gSnapshotMovieRecord.answer = -1;
    QueueChosenFile((root_ / "again.BMP").string().c_str());
    K_File* file =
        NewFile(kFileSave, FindExportKind(20).type, FindExportKind(20).creator, "", "Save BMP As");
    EXPECT_EQ(WriteSnapshotOrMovie(frame, file, 20, 0), -1);
    file->Destroy();
    gSnapshotMovieRecord = {};
    QueueDialogCancel();
    file =
        NewFile(kFileSave, FindExportKind(20).type, FindExportKind(20).creator, "", "Save BMP As");
    WriteSnapshotOrMovie(frame, file, 20, 0);
    file->Destroy();
    EXPECT_TRUE(gSnapshotMovieRecord.calls.empty());
    SetSnapshotMovieServices(SnapshotMovieServices{});
}

// A writer that writes nothing (the PICT snapshot, PICS and QuickTime movies of this system) or
// fails is an error that leaves no file: an older file stays byte for byte, no temporary file is
// left, and a whole writing still takes the older file's place.
TEST_F(ExportCommandTest, ASnapshotOrMovieThatWritesNothingLeavesNoFile) {
    SnapshotMovieServices services;
    services.write = [](K_SceneHost*, K_File* file, std::int32_t) {
        if (gSnapshotMovieRecord.answer == 1) {
            char bytes[] = "new";
            file->ReadWriteBytes(bytes, 3);
            return 0;
        }
        return gSnapshotMovieRecord.answer;
    };
    SetSnapshotMovieServices(services);
    TestFrame frame(document_);
    const struct {
        std::int32_t kind;
        const char* file;
        std::int32_t answer;  // 0: succeeds having written nothing; 1: writes "new"
        bool older;           // an older file is there
        std::int32_t result;
        const char* left;  // what the chosen file holds afterwards; null: no file
    } cases[] = {
        {3, "shot.PIC", 0, false, -1, nullptr}, {3, "shot.PIC", 0, true, -1, "old"},
        {4, "path.PIC", 0, true, -1, "old"},    {5, "path.MOV", -1, false, -1, nullptr},
        {5, "path.MOV", -1, true, -1, "old"},   {20, "snap.BMP", -1, true, -1, "old"},
        {20, "snap.BMP", 1, true, 0, "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.older ? " over a file" : ""));
        const fs::path chosen = root_ / c.file;
        fs::remove(chosen);
        if (c.older) std::ofstream(chosen) << "old";
        gSnapshotMovieRecord = {};
        gSnapshotMovieRecord.answer = c.answer;
        ResetHeadlessAlerts();
        QueueChosenFile(chosen.string().c_str());
        if (c.older) QueueHeadlessAlertAnswer(1);  // "Yes": replace the older file
        const ExportKindEntry entry = FindExportKind(c.kind);
        K_File* file = NewFile(kFileSave, entry.type, entry.creator, entry.filter, entry.title);
        EXPECT_EQ(WriteSnapshotOrMovie(frame, file, c.kind, 0), c.result);
        file->Destroy();
        if (c.left)
            EXPECT_EQ(ReadTestFile(chosen.string()), c.left);
        else
            EXPECT_FALSE(fs::exists(chosen));
        EXPECT_FALSE(fs::exists(chosen.string() + ".tmp"));
        // Nothing written is reported; a writer's own failure has alerted already.
        std::vector<std::string> alerts;
        if (c.older)
            alerts.push_back("\"" + std::string(c.file) +
                             "\" already exists.\nDo you want to replace it?");
        if (c.answer == 0)
            alerts.push_back("Error in saving file \"" + std::string(c.file) + ".\"");
        EXPECT_EQ(HeadlessAlertTexts(), alerts);
    }
    SetSnapshotMovieServices(SnapshotMovieServices{});
}

}  // namespace
