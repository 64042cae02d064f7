// The gallery lists: discovery beside the program, titles, insertion and unloading.
#include "app/gallery_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/file_system.h"
#include "core/file_system_headless.h"
#include "draw/offscreen.h"
#include "textures/texture_item.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "ui/progress_headless.h"

namespace {

namespace fs = std::filesystem;

// A program folder of its own with a "3GALLERY" folder of the named (empty) files.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::vector<std::string>& galleries,
                           const std::string& subfolder = "3GALLERY") {
        static int counter = 0;
        // The clock's tick count keeps folders of separate runs apart, and the counter those made
        // within one process, where two calls could read the same tick.
        folder_ = fs::temp_directory_path() /
                  ("mzw-gallery-list-" +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                   "-" + std::to_string(++counter));
        fs::create_directories(folder_ / subfolder);
        for (const std::string& name : galleries)
            std::ofstream(folder_ / subfolder / name) << "BM";
        // LoadGalleries and LoadTexturesFolder are given no path: they look beside the module path
        // set here, so the object must be made before they are called.
        SetHeadlessModulePath((folder_ / "MZW.exe").string().c_str());
    }
    ~ProgramFolder() {
        // The bare name keeps later tests from looking in the removed folder. Removal takes an
        // error code because a throw from a destructor would end the run.
        SetHeadlessModulePath("MZW.exe");
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

private:
    fs::path folder_;
};

std::vector<std::string> Titles(const K_FileList& list) {
    std::vector<std::string> titles;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        char title[256];
        list.GalleryTitle(i, title, sizeof title);
        titles.push_back(title);
    }
    return titles;
}

TEST(GalleryLists, TheDefaultGalleryComesFirstThenTheOthersByName) {
    // A volume of long names, as the program's start-up reads it.
    SetHeadlessFileSystemFacts({255, kPlatformWindowsNT, 10});
    // Turns the facts set just before into the global name limits and platform number, which
    // outlive the test and are therefore reset at its end.
    ReadFileSystemInfo();
    ProgramFolder program({"BRIDGES.SLB", "ROOMSNHALLS.SLB", "ARCHES.SLB", "NOTES.TXT"});
    LoadGalleries();
    // Sorted, the names would run ARCHES, BRIDGES, ROOMSNHALLS, but the default gallery is put in
    // front; NOTES.TXT is not listed. A title drops the suffix and keeps only its first letter a
    // capital.
    EXPECT_EQ(Titles(Gallery3DList()),
              (std::vector<std::string>{"Roomsnhalls 3-D Gallery", "Arches 3-D Gallery",
                                        "Bridges 3-D Gallery"}));
    EXPECT_EQ(Gallery2DList().Count(), 0);  // no "2GALLERY" folder
    EXPECT_EQ(Gallery3DList().FileAt(0)->Kind(), kFileDirect);
    LoadGalleries();  // a second call lists nothing more
    EXPECT_EQ(Gallery3DList().Count(), 3);
    FreeGalleries();
    EXPECT_EQ(Gallery3DList().Count(), 0);
    gMaxNameLength = kLongestNameLength;
    gMaxSuffixLength = kLongestNameLength;
    gPlatformId = 0;
}

TEST(GalleryLists, TitlesSayTheGallerysKindAndFitTheBuffer) {
    K_GalleryList twoD("%s 2-D Gallery");
    twoD.AddFileByPath("C:\\MZW\\2GALLERY\\DOORS.SLB");
    char title[256] = "untouched";
    // The result is the length without the terminator: 5 for "Doors" and 12 for " 2-D Gallery".
    EXPECT_EQ(twoD.GalleryTitle(0, title, sizeof title), 17);
    EXPECT_STREQ(title, "Doors 2-D Gallery");
    EXPECT_EQ(twoD.GalleryTitle(0, title, 6), 5);
    EXPECT_STREQ(title, "Doors");
    // Index 1 is past the only file: the result is 0 and the buffer keeps what it held.
    EXPECT_EQ(twoD.GalleryTitle(1, title, sizeof title), 0);
    EXPECT_STREQ(title, "Doors");
}

TEST(GalleryLists, TheCurrentIndexFollowsItsGallery) {
    K_GalleryList list;
    for (const char* name : {"B.SLB", "D.SLB", "F.SLB"})
        list.AddFileByPath(name);
    // D starts at 1. A goes in before it and pushes it to 2; E goes in after it, at 3, and leaves
    // it at 2.
    list.SetCurrentIndex(1);  // D
    EXPECT_EQ(list.AddFileByPath("A.SLB"), 0);
    EXPECT_EQ(list.CurrentIndex(), 2);
    EXPECT_EQ(list.AddFileByPath("E.SLB"), 3);
    EXPECT_EQ(list.CurrentIndex(), 2);
    char name[256];
    list.CurrentFile()->GetName(name);
    EXPECT_STREQ(name, "D");
    // RemoveAt takes the file out of the list and hands it to the caller, who must destroy it; an
    // index out of range gives null.
    K_File* removed = list.RemoveAt(0);
    ASSERT_NE(removed, nullptr);
    removed->Destroy();
    EXPECT_EQ(list.RemoveAt(9), nullptr);
}

TEST(GalleryLists, UnloadingKeepsTheCurrentGalleryWhereItStays) {
    struct Case {
        std::vector<std::int32_t> removed;
        std::int32_t current;
        std::vector<std::string> kept;
        std::int32_t currentAfter;
    };
    // The removed indices refer to the list before anything is taken out. First case: one removed
    // file lies below current 3, so it becomes 3 - 1 = 2, where G4, the file after the removed G3,
    // now stands. Second: nothing is left and the index is 0. Third: no file follows G4, so the
    // index falls back to the new last one, 3.
    const std::vector<Case> cases = {
        {{1, 3}, 3, {"G0", "G2", "G4"}, 2},
        {{0, 1, 2, 3, 4}, 3, {}, 0},
        {{4}, 4, {"G0", "G1", "G2", "G3"}, 3},
    };
    for (const Case& c : cases) {
        K_GalleryList list;
        for (const char* name : {"G0.SLB", "G1.SLB", "G2.SLB", "G3.SLB", "G4.SLB"})
            list.AddFileByPath(name);
        list.SetCurrentIndex(c.current);
        EXPECT_EQ(list.RemoveFiles(static_cast<std::int32_t>(c.removed.size()), c.removed.data()),
                  static_cast<std::int32_t>(c.removed.size()));
        std::vector<std::string> kept;
        for (std::int32_t i = 0; i < list.Count(); ++i) {
            char name[256];
            list.FileAt(i)->GetName(name);
            kept.push_back(name);
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(list.CurrentIndex(), c.currentAfter);
    }
    K_GalleryList list;
    // A count of 0 needs no array and removes nothing; a negative count, or a positive one without
    // an array, gives -1.
    EXPECT_EQ(list.RemoveFiles(0, nullptr), 0);
    EXPECT_EQ(list.RemoveFiles(-1, nullptr), -1);
    EXPECT_EQ(list.RemoveFiles(1, nullptr), -1);
}

TEST(GalleryLists, CloneCopiesTheNameTheCurrentIndexAndEachPath) {
    K_GalleryList list("%s 2-D Gallery");
    ASSERT_EQ(list.InitFiles(), 0);
    for (const char* path : {"C:\\MZW\\A.SLB", "C:\\MZW\\B.SLB"})
        list.AddFileByPath(path);
    list.SetName("Doors and windows");
    list.SetCurrentIndex(1);
    const std::unique_ptr<K_FileList> clone = list.Clone();
    ASSERT_NE(clone, nullptr);
    char name[64];
    EXPECT_EQ(clone->GetName(name, sizeof name), 17);
    EXPECT_STREQ(name, "Doors and windows");
    EXPECT_EQ(clone->CurrentIndex(), 1);
    ASSERT_EQ(clone->Count(), 2);
    EXPECT_NE(clone->FileAt(1), list.FileAt(1));
    EXPECT_EQ(clone->PathAt(1), "C:\\MZW\\B.SLB");
    EXPECT_EQ(clone->FileAt(1)->Kind(), kFileDirect);
    // Equal titles show that the "%s 2-D Gallery" pattern was copied too.
    EXPECT_EQ(Titles(*clone), Titles(list));
}

TEST(GalleryLists, NamesAreCutAndARawCopyKeepsTheOldNamesEnd) {
    K_GalleryList list;
    EXPECT_EQ(list.SetName(std::string(80, 'x').c_str()), 0);
    char name[100];
    // Of the 80 characters 63 are kept, and the cut is no error: SetName still gives 0.
    EXPECT_EQ(list.GetName(name, sizeof name), 63);
    EXPECT_EQ(list.GetName(name, 4), 3);
    EXPECT_STREQ(name, "xxx");
    EXPECT_EQ(list.SetName(nullptr), 0);
    list.SetName("Longname");
    // The raw copy writes the two characters but no terminator, so the rest of "Longname" stays
    // behind them. It too stops at 63 characters.
    EXPECT_EQ(list.CopyNameRaw("ab"), 0);
    list.GetName(name, sizeof name);
    EXPECT_STREQ(name, "abngname");
    list.CopyNameRaw(std::string(80, 'y').c_str());
    EXPECT_EQ(list.GetName(name, sizeof name), 63);
    EXPECT_EQ(list.SubListName(0, name, sizeof name), 0);
}

// Stands for the picture readers: every file is an 8 by 8 picture.
std::int32_t SmallPicture(std::int32_t, K_File*, K_Offscreen** picture) {
    // The file is never opened, so the two-byte files of ProgramFolder pass as pictures.
    K_MemoryOffscreen* made = NewMemoryOffscreen();
    made->Init(IntRect{0, 0, 8, 8}, 8);
    *picture = made;
    return 0;
}

TEST(GalleryLists, TheTexturesFolderAddsItsPicturesAsTextures) {
    SetHeadlessFileSystemFacts({255, kPlatformWindowsNT, 10});
    ReadFileSystemInfo();
    ProgramFolder program({"STONE.BMP", "GRASS.JPG", "WATER.DIB", "NOTES.TXT", "SKY.PNG"},
                          "TEXTURES");
    gTextureManager = new TextureManager;
    ASSERT_EQ(gTextureManager->Init(), 0);
    // The reader is a global, so the real one is kept here and put back at the end for the tests
    // that follow.
    const TexturePictureReader reader = gTexturePictureReader;
    gTexturePictureReader = SmallPicture;
    K_TextureList list;
    ASSERT_EQ(list.Init(), 0);
    EXPECT_EQ(LoadTexturesFolder(nullptr), 0);
    EXPECT_EQ(LoadTexturesFolder(&list), 3);
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        names.push_back(list.RecordAt(i)->Name());
    // The pictures come in by name, not in the order they were made; the .TXT and .PNG files are
    // passed over.
    EXPECT_EQ(names, (std::vector<std::string>{"GRASS.JPG", "STONE.BMP", "WATER.DIB"}));
    EXPECT_EQ(HeadlessProgress().title, "Torvex Mazewright");
    // The progress text still names the last file read, which by name order is WATER.DIB.
    EXPECT_EQ(HeadlessProgress().text2, "Reading: WATER.DIB");
    EXPECT_EQ(HeadlessProgress().mode, -1);
    list.DisposeAll();
    gTextureManager->Dispose();
    gTexturePictureReader = reader;
    gMaxNameLength = kLongestNameLength;
    gMaxSuffixLength = kLongestNameLength;
    gPlatformId = 0;
}

}  // namespace
