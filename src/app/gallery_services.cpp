/*
 * Keeps lists of library files for the 2-D and 3-D galleries and reads the pictures folder into a
 * texture list. Both jobs build a folder path beside the program and let ListFilesOfType append
 * K_File objects to a K_FileList's array. The list owns those objects through raw pointers, so a
 * file taken out with RemoveAt must be destroyed by its taker. The icon strip calls forward to
 * installed function pointers and skip null ones. LoadGalleries works once until FreeGalleries
 * resets its flag.
 */
#include "app/gallery_services.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/array.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/folder_listing.h"
#include "core/four_char_code.h"
#include "core/path.h"
#include "core/progress.h"
#include "textures/texture_list.h"

namespace {

bool gIconStripsMade = false;
bool gGalleriesLoaded = false;
IconStripServices gStripServices;

constexpr std::int32_t kListNameCapacity = 64;
constexpr const char* kDefaultGallery = "ROOMSNHALLS";
constexpr std::uint32_t kLibraryType = 0x534C4200;  // 'SLB\0'

// The caller owns the result until a list takes it. A path that K_Path refuses gives null, with
// the half-made file already destroyed.
K_File* NewGalleryFile(const char* path) {
    K_File* file = NewFile(kFileDirect, 0, 0, "", "");
    if (!file) return nullptr;
    K_Path record;
    if (record.SetText(path) != 0) {
        file->Destroy();
        return nullptr;
    }
    file->SetPath(record);
    return file;
}

// The files of `type` in the folder `folderName` beside the program, appended to `files`.
std::int32_t ListProgramFolder(K_Array* files, const char* folderName, const char* frontName,
                               std::uint32_t type) {
    char folder[kMaxPathLength] = {};
    if (ProgramFolderPath(folder) != 0) return files->Count();
    // The folder's own separator (the program folder ends with it).
    const std::size_t length = std::strlen(folder);
    // Reusing the last character keeps the folder's own style: "C:\MAZE\" and "2GALLERY" give
    // "C:\MAZE\2GALLERY\".
    const char separator = length > 0 ? folder[length - 1] : '\\';
    std::snprintf(folder + length, sizeof folder - length, "%s%c", folderName, separator);
    K_Path path;
    if (path.SetText(folder) != 0) return files->Count();
    return ListFilesOfType(path, frontName, type, files);
}

// The file's size in bytes as it opens, 0 when it cannot be opened.
std::int32_t FileSizeOf(K_File* file) {
    if (file->Open() != 0) return 0;
    const std::int32_t size = file->Length();
    file->Close();
    return size;
}

// Shows the file in the progress window and adds it to `list`; 1 when a texture was added.
std::int32_t AddFolderTexture(K_TextureList* list, K_File* file) {
    K_Path path;
    if (file->GetPath(&path) != 0) return 0;
    char name[kMaxPathLength] = {};
    path.GetFileName(name);
    char text[kMaxPathLength + 16];
    std::snprintf(text, sizeof text, "Reading: %s", name);
    SetProgressText2(text);
    // Maximum and value are set before the pump, so the window shows this file's size and name
    // together while AddTexture runs.
    SetProgressMaximum(FileSizeOf(file));
    SetProgressValue(0);
    PumpProgress();
    return list->AddTexture(name, path, nullptr) == 0 ? 1 : 0;
}

}  // namespace

std::int32_t gGallery2DIndex = 0;
std::int32_t gGallery3DIndex = 0;

void InstallIconStripServices(const IconStripServices& services) {
    gStripServices = services;
}

void CreateIconStrips() {
    if (gStripServices.create) gStripServices.create();
    gIconStripsMade = true;
}

void FreeIconStrips() {
    if (gStripServices.free) gStripServices.free();
    gIconStripsMade = false;
}

void BeginGalleryStrips(bool side3d) {
    if (gStripServices.begin) gStripServices.begin(side3d);
}

void EndGalleryStrips(bool side3d) {
    if (gStripServices.end) gStripServices.end(side3d);
}

bool IconStripsMade() {
    return gIconStripsMade;
}

void LoadGalleries() {
    if (gGalleriesLoaded) return;
    // Set before the listing and whatever its outcome, so a folder that could not be listed is not
    // tried again until FreeGalleries.
    gGalleriesLoaded = true;
    ListGalleryFiles(Gallery2DList().Files(), "2GALLERY", kDefaultGallery, kLibraryType);
    ListGalleryFiles(Gallery3DList().Files(), "3GALLERY", kDefaultGallery, kLibraryType);
    // The texture libraries to read at start-up: none in this program, but the progress window
    // opens and closes as for them.
    const bool opened = OpenProgressNoButton() == 0;
    SetProgressTitle("Torvex Mazewright");
    if (opened) CloseProgress();
}

void FreeGalleries() {
    Gallery2DList().Clear();
    Gallery3DList().Clear();
    TextureLibraryList().Clear();
    gGalleriesLoaded = false;
}

std::int32_t ListGalleryFiles(K_Array* files, const char* folderName, const char* defaultName,
                              std::uint32_t type) {
    if (!files) return -1;
    return ListProgramFolder(files, folderName, defaultName, type);
}

std::int32_t LoadTexturesFolder(K_TextureList* list) {
    if (!list) return 0;
    // This local list owns the K_File objects and destroys them on return; AddTexture is given the
    // name and path, not the file object.
    K_FileList pictures;
    K_Array* files = pictures.Files();
    if (!files) return 0;
    for (const std::uint32_t type : {FourCC("BMP\0"), FourCC("DIB\0"), FourCC("JPG\0")})
        ListProgramFolder(files, "TEXTURES", nullptr, type);
    const bool opened = OpenProgressNoButton() == 0;
    SetProgressTitle("Torvex Mazewright");
    std::int32_t added = 0;
    for (std::int32_t i = 0; i < pictures.Count(); ++i)
        added += AddFolderTexture(list, pictures.FileAt(i));
    // The window is closed only if this call opened it.
    if (opened) CloseProgress();
    return added;
}

// ---- file lists ------------------------------------------------------------------------------

K_FileList::~K_FileList() {
    FreeFiles();
}

K_GalleryList::~K_GalleryList() {
    if (subLists_) subLists_->Destroy();
}

std::int32_t K_FileList::InitFiles() {
    // Files of an earlier use are destroyed first, so calling this again does not leak them.
    FreeFiles();
    files_ = NewArray(0, kPointerSize, 4);
    name_[0] = '\0';
    currentIndex_ = -1;
    return files_ ? 0 : kArrayNoMemory;
}

void K_FileList::FreeFiles() {
    if (!files_) return;
    // The array holds bare pointers, so each file is destroyed before the array. Nulling files_
    // makes a second call harmless and lets Files() make a new array.
    for (std::int32_t i = 0; i < files_->Count(); ++i)
        static_cast<K_File*>(files_->PointerAt(i))->Destroy();
    files_->Destroy();
    files_ = nullptr;
}

K_Array* K_FileList::Files() {
    if (!files_) files_ = NewArray(0, kPointerSize, 4);
    return files_;
}

std::int32_t K_FileList::Count() const {
    return files_ ? files_->Count() : 0;
}

K_File* K_FileList::FileAt(std::int32_t index) const {
    // Count() is 0 without an array, so this test also keeps files_ from being used while null.
    if (index < 0 || index >= Count()) return nullptr;
    return static_cast<K_File*>(files_->PointerAt(index));
}

std::string K_FileList::PathAt(std::int32_t index) const {
    K_File* file = FileAt(index);
    char path[kMaxPathLength] = {};
    if (!file || file->FullPathText(path) != 0) return {};
    return path;
}

std::int32_t K_FileList::SetCurrentIndex(std::int32_t index) {
    const std::int32_t previous = currentIndex_;
    currentIndex_ = index;
    return previous;
}

std::int32_t K_FileList::GetName(char* buffer, std::int32_t size) const {
    if (!buffer || size <= 0) return 0;
    // One byte is reserved for the terminator: a 10-character name into a buffer of 8 copies 7
    // characters. The size test above keeps size - 1 from wrapping to a huge unsigned value.
    const auto count =
        static_cast<std::int32_t>(std::min<std::size_t>(std::strlen(name_), size - 1));
    std::memcpy(buffer, name_, static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return count;
}

std::int32_t K_FileList::SetName(const char* text) {
    if (!text) return 0;
    std::snprintf(name_, kListNameCapacity, "%s", text);
    return 0;
}

std::int32_t K_FileList::CopyNameRaw(const char* text) {
    if (!text) return 0;
    // Copying "ABC" over "ROOMS" leaves "ABCMS". The last byte of name_ is never written here and
    // stays zero, so the name remains terminated.
    std::memcpy(name_, text, std::min<std::size_t>(std::strlen(text), kListNameCapacity - 1));
    return 0;
}

std::unique_ptr<K_FileList> K_FileList::Clone() const {
    // The format pointer is shared, not copied, so its text must outlive both lists.
    auto clone = std::make_unique<K_FileList>(titleFormat_);
    if (clone->InitFiles() != 0) return nullptr;
    std::memcpy(clone->name_, name_, sizeof name_);
    clone->currentIndex_ = currentIndex_;
    for (std::int32_t i = 0; i < Count(); ++i) {
        // Files are appended rather than inserted by name, so the order matches and the copied
        // current index still points at the same gallery. On an early return the clone's
        // destructor frees the files it already holds.
        K_File* copy = NewGalleryFile(PathAt(i).c_str());
        if (!copy) return nullptr;
        // A copy that was not appended belongs to nobody yet and has to be destroyed here.
        if (clone->files_->AppendPointer(copy) < 0) {
            copy->Destroy();
            return nullptr;
        }
    }
    return clone;
}

std::int32_t K_FileList::InsertFile(K_File* file) {
    K_Array* files = Files();
    if (!file || !files) return -1;
    const std::int32_t index = InsertFileSortedByName(files, &file, 0);
    // Keeps the same gallery current: with index 2 current, an insertion at 1 makes it 3. A
    // current index of -1 stays, as no valid index is below it. After a negative result the caller
    // still owns the file.
    if (index >= 0 && index <= currentIndex_) ++currentIndex_;
    return index;
}

K_File* K_FileList::RemoveAt(std::int32_t index) {
    K_File* file = FileAt(index);
    // Only the pointer leaves the array, and the current index is not adjusted; RemoveFiles does
    // that itself.
    if (file) files_->Delete(index);
    return file;
}

std::int32_t K_FileList::AddFileByPath(const char* path) {
    if (!path) return -1;
    K_File* file = NewGalleryFile(path);
    if (!file) return -1;
    const std::int32_t index = InsertFile(file);
    if (index < 0) file->Destroy();
    return index;
}

std::int32_t K_FileList::RemoveFiles(std::int32_t count, const std::int32_t* indices) {
    if (count == 0) return 0;
    if (count < 0 || !indices) return -1;
    // From the last gallery down, so that the indices still to remove stay valid.
    std::int32_t selected = count - 1;
    for (std::int32_t gallery = Count() - 1; gallery >= 0 && selected >= 0; --gallery) {
        // Skips indices past the end and repeats of one just removed: for 3, 3 the second is
        // dropped when gallery reaches 2. The indices must ascend, since both walks only go down.
        while (selected >= 0 && indices[selected] > gallery)
            --selected;
        if (selected < 0 || indices[selected] != gallery) continue;
        // Removing 1 and 3 of five galleries with 4 current steps the index to 3, then 2, still
        // the same gallery.
        if (gallery < currentIndex_) --currentIndex_;
        if (K_File* file = RemoveAt(gallery)) file->Destroy();
        --selected;
    }
    // The lower bound is 0 even for an emptied list, where CurrentFile() then gives null; Clear()
    // sets -1 instead.
    currentIndex_ = std::max(std::min(currentIndex_, Count() - 1), 0);
    return count;
}

std::int32_t K_FileList::GalleryTitle(std::int32_t index, char* buffer, std::int32_t size) const {
    K_File* file = FileAt(index);
    if (!file || !buffer || size <= 0) return 0;
    char name[kFileNameLength] = {};
    file->GetName(name);
    // Starts at the second character, or at the terminator of an empty name so the loop does not
    // run past it. "ROOMSNHALLS" becomes "Roomsnhalls". The unsigned cast is needed because
    // tolower is undefined for negative values other than EOF.
    for (char* c = name + (name[0] ? 1 : 0); *c; ++c)
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    char title[kFileNameLength + 32];
    // titleFormat_ is used as the format itself, so it must hold exactly one %s and no other
    // conversion.
    std::snprintf(title, sizeof title, titleFormat_, name);
    const auto length =
        static_cast<std::int32_t>(std::min<std::size_t>(std::strlen(title), size - 1));
    std::memcpy(buffer, title, static_cast<std::size_t>(length));
    buffer[length] = '\0';
    return length;
}

void K_FileList::Add(const char* path) {
    K_Array* files = Files();
    K_File* file = path && files ? NewGalleryFile(path) : nullptr;
    // A file that could not be appended is destroyed here; the current index is left alone.
    if (file && files->AppendPointer(file) < 0) file->Destroy();
}

void K_FileList::Clear() {
    FreeFiles();
    currentIndex_ = -1;
}

std::int32_t K_FileList::FindFile(const K_File& file) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (file.HasPath(PathAt(i).c_str())) return i;
    return -1;
}

std::int32_t K_GalleryList::SubListName(std::int32_t index, char* buffer, std::int32_t size) const {
    if (!subLists_ || index < 0 || index >= subLists_->Count()) return 0;
    return static_cast<K_FileList*>(subLists_->PointerAt(index))->GetName(buffer, size);
}

K_GalleryList& Gallery2DList() {
    // Made on first use and kept until the program exits, so references to the list stay valid
    // after FreeGalleries empties it.
    static K_GalleryList list("%s 2-D Gallery");
    return list;
}

K_GalleryList& Gallery3DList() {
    static K_GalleryList list("%s 3-D Gallery");
    return list;
}

K_GalleryList& TextureLibraryList() {
    static K_GalleryList list;
    return list;
}
