/*
 * Checks that a folder's files of one type end up in an array sorted by name without regard to
 * case, with one chosen file in front. The first test drives the sorted insertion alone through a
 * small owning list. The second writes real files to a temporary folder and lists them into the
 * same kind of list, which frees its entries when it leaves scope.
 */
#include "core/folder_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "core/four_char_code.h"
#include "file_test_support.h"

using namespace file_test;

namespace {

// An array of file pointers that frees its files.
class FileList {
public:
    FileList() : files_(NewArray(0, kPointerSize, 4)) {}
    // The array holds bare pointers, so the files go first, while their pointers can still be read
    // from it, and the array after them.
    ~FileList() {
        for (std::int32_t k = 0; k < files_->Count(); ++k)
            At(k)->Destroy();
        files_->Destroy();
    }
    K_Array* get() const { return files_; }
    K_File* At(std::int32_t k) const { return static_cast<K_File*>(files_->PointerAt(k)); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (std::int32_t k = 0; k < files_->Count(); ++k)
            names.emplace_back(At(k)->NameText());
        return names;
    }
    // Answers the index at which the new file landed. Insertion takes the address of the pointer,
    // because the pointer itself is the array's element.
    std::int32_t Add(const char* name, std::int32_t lowerBound = 0) {
        K_File* file = NewFile(kFileDirect, 0, 0, "", "");
        file->SetName(name);
        return InsertFileSortedByName(files_, &file, lowerBound);
    }

private:
    K_Array* files_;
};

using FolderListing = FileTest;

}  // namespace

TEST(SortedFiles, NamesGoInOrderWithoutRegardToCase) {
    FileList list;
    for (const char* name : {"alpha", "Beta", "delta"})
        list.Add(name);
    EXPECT_EQ(list.Add("charlie"), 2);
    EXPECT_EQ(list.Names(), (std::vector<std::string>{"alpha", "Beta", "charlie", "delta"}));

    // Capitals sort among the small letters, wherever they arrive.
    FileList mixed;
    // "Alpha" equals "alpha" when case is ignored, and it lands behind it because it came later:
    // equal names keep their order of arrival.
    for (const char* name : {"beta", "alpha", "Charlie", "Alpha", "ECHO", "d"})
        mixed.Add(name);
    EXPECT_EQ(mixed.Names(),
              (std::vector<std::string>{"alpha", "Alpha", "beta", "Charlie", "d", "ECHO"}));

    FileList fronted;
    fronted.Add("zulu");
    fronted.Add("alpha", 1);  // below the lower bound nothing moves
    EXPECT_EQ(fronted.Names(), (std::vector<std::string>{"zulu", "alpha"}));
    // With two files present, index 2 is the end, although "bravo" would sort before "zulu".
    EXPECT_EQ(fronted.Add("bravo", 7), 2);  // a bound outside the array appends

    K_File* nobody = nullptr;
    EXPECT_EQ(InsertFileSortedByName(nullptr, &nobody, 0), -1);
    EXPECT_EQ(InsertFileSortedByName(list.get(), nullptr, 0), -1);
    // A null file must not be stored: the list's destructor calls Destroy on each entry.
    EXPECT_EQ(InsertFileSortedByName(list.get(), &nobody, 0), -1);
}

TEST_F(FolderListing, TheFrontFileComesFirstAndTheRestInNameOrder) {
    TempFolder folder;
    for (const char* name : {"delta.slb", "Beta.SLB", "ROOMSNHALLS.SLB", "charlie.slb", "alpha.slb",
                             "notes.txt", "slb"}) {
        folder.Write(name, {1});
    }
    K_Path path;
    // Both forms of a folder: with and without its final separator.
    for (const std::string& text :
         {folder.Folder(), folder.Folder().substr(0, folder.Folder().size() - 1)}) {
        path.SetText(text.c_str());
        FileList files;
        // Five names match, whatever the case of their extension; "notes.txt" has another one and
        // "slb" has no dot, so neither is listed.
        EXPECT_EQ(ListFilesOfType(path, "ROOMSNHALLS", FourCC("SLB\0"), files.get()), 5);
        EXPECT_EQ(files.Names(),
                  (std::vector<std::string>{"ROOMSNHALLS", "alpha", "Beta", "charlie", "delta"}));
        EXPECT_EQ(files.At(0)->Kind(), kFileDirect);
        EXPECT_EQ(files.At(0)->TypeCode(), FourCC("SLB\0"));
        EXPECT_EQ(files.At(1)->Exists(), 0);
    }

    path.SetText(folder.Folder().c_str());
    FileList unfronted;
    ListFilesOfType(path, nullptr, FourCC("SLB\0"), unfronted.get());
    EXPECT_EQ(unfronted.Names(),
              (std::vector<std::string>{"alpha", "Beta", "charlie", "delta", "ROOMSNHALLS"}));

    FileList kept;
    kept.Add("earlier");
    // The answer is the array's count, not the number added: no WAD file exists, so the 1 is
    // "earlier", and the front name alone creates no entry.
    EXPECT_EQ(ListFilesOfType(path, "ROOMSNHALLS", FourCC("WAD\0"), kept.get()), 1);
    EXPECT_EQ(kept.Names(), (std::vector<std::string>{"earlier"}));
    EXPECT_EQ(ListFilesOfType(path, nullptr, FourCC("SLB\0"), nullptr), -1);
}
