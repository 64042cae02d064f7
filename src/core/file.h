// K_File: a K_Stream whose bytes live in a disk file, opened through the C runtime's buffered
// files (the same code in both builds).
//
// The file keeps a description in the style of a classic desktop file system: folder, name,
// extension, four-character type and creator codes (the type's letters are the extension).  Its
// kind says which dialog, if any, chooses it (K_File::Choose) and in which direction it is
// transferred.  Only the raw operations of the stream are replaced, so every chunk and value
// operation works on a disk file unchanged.
//
// Failed writes: a write that does not reach the file (a full disk) returns 1 without moving
// the position, is kept in the stream's Failure() and refuses every later write until the file
// is opened again; Close then reports -1.  So a transfer through a failing disk always ends in
// an error, never in a save reported as success.  Tests make a disk fail through the write fault
// of core/file_replace.h, which Open looks up.
//
// Typical use: NewFile (or Init), Choose, Open, transfers, Close, Destroy.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "core/path.h"
#include "core/stream.h"

// File kinds (the low four bits of Init's kind argument).
enum FileKind : std::int32_t {
    kFileSaveOnce = 1,   // write; the save dialog until the file has been used
    kFileSave = 2,       // write; the save dialog
    kFileSaveAs = 3,     // write; the save dialog
    kFileWrite = 4,      // write; no dialog
    kFileOpenOnce = 5,   // read; the open dialog until used, then the existence check
    kFileOpen = 6,       // read; the open dialog, then the existence check
    kFileNoDialog7 = 7,  // direction unchanged; no dialog
    kFileNoDialog8 = 8,
    kFileExisting = 9,  // read; the existence check only
    kFileExisting10 = 10,
    kFileDirect = 11,       // direction unchanged; the existence check only
    kFileWriteDirect = 12,  // write; no dialog
};
// Init's kind argument: asks the open dialog for a "New" button.
inline constexpr std::int32_t kFileNewRequestedBit = 0x10;

inline constexpr std::int32_t kFileNameLength = 256;   // name, scratch name and prompt buffers
inline constexpr std::int32_t kExtensionCapacity = 8;  // an extension of up to 7 characters

// The creator code of the program's documents.
inline constexpr std::uint32_t kMazewrightCreator = 0x4D5A5720;  // 'MZW '

// Results of Choose.
inline constexpr std::int32_t kChooseOk = 0;
inline constexpr std::int32_t kChooseCancelled = 1;  // cancelled, "New" pressed, or file open
inline constexpr std::int32_t kChooseMissing = -1;   // a file that must exist does not

class K_File : public K_Stream {
public:
    using K_Stream::Init;
    ~K_File() override;

    // ---- set-up and naming ----

    // kind: the file kind, plus kFileNewRequestedBit.  The name is "Untitled" (not yet marked as
    // named), the extension and default extension are the type's letters, the filter list holds
    // `filter` (texts of the form description "|" pattern "|").  Writing for kinds 1 to 3,
    // reading otherwise.  0, or -3 when the filter list cannot be allocated (then it is empty).
    std::int32_t Init(std::int32_t kind, std::uint32_t type, std::uint32_t creator,
                      const char* filter, const char* prompt);
    // A reading file of kind 9 (new requested) for a full path: folder, name and extension
    // from it, creator 'MZW ', type 0.  0, or -1 when the path is longer than a path may be.
    std::int32_t InitForPath(const char* path);
    // Stores the kind and prompt; the direction follows the kind (see FileKind).  A kind
    // outside 1 to 12 is stored without changing the direction.
    void SetKind(std::int32_t kind, const char* prompt);
    std::int32_t Kind() const { return kind_; }
    std::uint32_t TypeCode() const { return type_; }
    std::uint32_t CreatorCode() const { return creator_; }
    // Sets the type and the extension and default extension from its letters.
    void SetTypeCode(std::uint32_t code);
    // SetTypeCode, then the filter list holds only `filter`.
    void SetTypeAndFilter(std::uint32_t code, const char* filter);
    // Appends `filter` to the filter list (the type is taken from `code` while the file has no
    // extension); the save dialog offers only the first filter.
    void AddFilter(std::uint32_t code, const char* filter);
    // The filter texts, one after another ("" when there are none).
    const char* FilterText() const;
    std::int32_t FilterLength() const { return filterLength_; }

    // The name is the text before its extension (the whole text when ExtensionStart finds
    // none), cut to gMaxNameLength characters; marks the file as named and used.
    void SetName(const char* text);
    // The name, or "" when the file is not named.  Buffers hold kFileNameLength characters.
    void GetName(char* destination) const;
    // The name as GetName gives it, without copying.
    const char* NameText() const { return IsNamed() ? name_ : ""; }
    // "name.ext", "name" without an extension, "" when not named.
    void NameWithExtension(char* destination) const;
    // Appends a suffix of 1 to gMaxSuffixLength characters to a named file's name; when the
    // name would pass gMaxNameLength the suffix replaces its end instead.
    void AppendToName(const char* suffix);
    // folder + name (+ "." + extension) into a buffer of kMaxPathLength; 0, or -1 when the name
    // is empty or the path does not fit.
    std::int32_t FullPathText(char* destination) const;
    // The full path as a record; 0, or -1 (record cleared) when it does not fit.
    std::int32_t GetPath(K_Path* path) const;
    // Folder, name and extension from a record (a separator is added to a folder of more than
    // one character that lacks one).  The record's own lengths say where the name ends.
    void SetPath(const K_Path& path);
    // 1 when GetPath's text equals `text` (case-sensitive).
    std::int32_t HasPath(const char* text) const;
    // The folder becomes the Windows folder; -1 when the system gives none.
    std::int32_t SetFolderToWindows();
    void SetFolder(const char* folder);
    const char* Folder() const { return folder_; }
    const char* Extension() const { return extension_; }
    const char* DefaultExtension() const { return defaultExtension_; }
    bool HasExtension() const { return (flags_ & kHasExtension) != 0 && extension_[0] != '\0'; }
    bool IsNamed() const { return (flags_ & kNamed) != 0; }
    const char* ScratchName() const { return scratchName_; }
    const char* Prompt() const { return prompt_; }
    // The file relative to which this file's reference is written.  Not owned.
    void SetReferenceBase(K_File* base) { referenceBase_ = base; }
    // Folder, name and extension from the program's own path, then Choose.
    std::int32_t ChooseProgramFile();

    // ---- choosing (the open and save dialogs, or an existence check) ----

    // kChooseOk when a file was chosen or no choice was needed; kChooseCancelled when the
    // user cancelled or pressed "New", or the file is open; kChooseMissing when a file that
    // must exist does not.
    std::int32_t Choose();

    // ---- files on disk ----

    // Opens folder + name (+ "." + extension): writing "wb+"; reading "rb+", else "rb" (then
    // read-only).  0; 1 when it cannot be opened, when the name holds something other than a
    // file (a folder, a pipe, a device: never opened, WhatHoldsName), or when the file is
    // already open (which alerts and keeps the open file as it is).
    virtual std::int32_t Open();
    // Opens a reading file for reading only ("rb"): for a file the program only reads, such as
    // a document's texture files, which then is never opened with the right to write.  0; 1 as
    // Open, and for a file set for writing.
    std::int32_t OpenToRead();
    // Closes the file and marks it used.  0; -1 when buffered data did not reach the disk or a
    // write failed while the file was open.  0 when the file is not open.
    virtual std::int32_t Close();
    // The steps around a PICS recording's file; this system stores no pictures in it, so both
    // do nothing and answer 1.
    std::int32_t OpenForPictures() { return 1; }
    std::int32_t CloseForPictures() { return 1; }
    // 0 when a file holds the name (NamesAFile: looked up, not opened), -1 otherwise (and for an
    // unnamed file).
    std::int32_t Exists() const;
    // Deletes the file at its full path: 0 or -1.
    std::int32_t Delete();
    // Renames the file in its folder to `newName` (a file name without folder); the name and
    // extension then follow the new name.  0, or -1 (nothing changed) on failure.
    std::int32_t Rename(const char* newName);
    // Copies the whole of `source` into this file (a backup copy).  0; -1 when either file
    // cannot be opened, memory runs out, or a read or write fails (this file is then deleted).
    std::int32_t CopyContentsFrom(K_File* source);
    // Writes the whole of `source` into this file, open for writing (WriteFileInPlace's writer
    // of a copy).  0; -1 when the source cannot be opened, memory runs out, or a read or write
    // fails.
    std::int32_t WriteContentsOf(K_File* source);
    // Creates the folder with every missing level above it: 0 or -1.
    std::int32_t CreateFolder();
    // A named file's name becomes the last level of its folder (the name is emptied); then 0
    // when that folder exists, -1 otherwise.
    std::int32_t FolderExists();
    std::int32_t IsReadOnly() const { return readOnly_; }
    std::int32_t UsedFlag() const { return used_; }
    bool IsOpen() const { return open_ != 0; }
    void SetNewRequested(std::int32_t flag) { newRequested_ = flag; }
    std::int32_t NewRequested() const { return newRequested_; }
    // The dialog choice the frame windows hand between file objects: always 0, nothing kept.
    std::int32_t GetDialogChoice() const { return 0; }
    void SetDialogChoice(std::int32_t) {}

    // ---- the stream ----

    // The file reference (core/file_reference.h): writing stores an 'FPTH' chunk (relative to
    // the reference base when there is one); reading points the file at the file it names
    // (looked for relative to the reference base first), or at the default texture file when
    // that file is gone, and leaves it only checking that the file exists.  0, or -1 when the
    // default texture file is missing too; writing: WriteFileReference's result.
    std::int32_t ReadWrite(K_Stream* stream) override;
    // The stream's ReadWriteBytesAt positions through SetPosition, then transfers through this.
    std::int32_t ReadWriteBytes(void* buffer, std::int32_t n) override;
    std::int32_t SetPosition(std::int32_t position) override;
    std::int32_t SetDirection(std::int32_t direction) override;
    // Moves the bytes from the offset on up by n (the file grows through the writes).
    std::int32_t InsertBytes(std::int32_t offset, std::int32_t n) override;
    // Moves the bytes after offset + n down by n and shortens the file by n: 0, or -1 when a
    // move or the shortening fails.
    std::int32_t DeleteBytes(std::int32_t offset, std::int32_t n) override;
    // The file's length; -1 (length 0) when the file is not open.
    std::int32_t GetLength(std::int32_t* length) override;
    // Cuts the open file to `length` bytes, or grows it with zero bytes (after flushing what
    // waits in the buffer).  0; -1 when the file is not open, the length is negative, a write
    // failed earlier or the system refuses.
    std::int32_t SetLength(std::int32_t length) override;
    std::int32_t UntitledFlag() override { return untitled_; }
    std::int32_t StreamKind() override { return 2; }
    // Buffered transfers of count elements of a size; the number of elements transferred.
    virtual std::int32_t ReadBlock(void* buffer, std::int32_t size, std::int32_t count);
    virtual std::int32_t WriteBlock(const void* buffer, std::int32_t size, std::int32_t count);

protected:
    // Marks the open file as opened for reading only (a disk whose files refuse writing).
    void SetReadOnly(std::int32_t flag) { readOnly_ = flag; }

private:
    static constexpr std::uint32_t kHasExtension = 1;
    static constexpr std::uint32_t kNamed = 2;
    enum class LastTransfer : std::int32_t { kNone, kRead, kWrite };

    void SetExtension(const char* text, std::int32_t length);
    // name, or name "." extension, into a buffer of kFileNameLength.
    void ComposeName(char* destination, bool withExtension) const;
    std::int32_t ReplaceFilters(const char* filter);
    // Brings the runtime file to the stream's position before a transfer of the given kind.
    bool PrepareTransfer(LastTransfer transfer);
    std::int32_t WriteBytes(const std::uint8_t* bytes, std::int32_t n);
    std::int32_t ReadBytes(std::uint8_t* bytes, std::int32_t n);
    bool MoveBytes(std::uint8_t* buffer, std::int32_t from, std::int32_t count, std::int32_t to);
    void ResetTransferState();
    std::int32_t ChooseInDialog(std::int32_t kind);
    void TakeChosenPath(const char* path, std::int32_t fileOffset);
    std::int32_t CheckChosenFileExists();

    std::FILE* handle_ = nullptr;
    char folder_[kMaxPathLength] = {};
    std::uint32_t flags_ = 0;
    char extension_[kExtensionCapacity] = {};
    char defaultExtension_[kExtensionCapacity] = {};
    K_Array* filters_ = nullptr;
    std::int32_t filterLength_ = 0;
    std::int32_t readOnly_ = 0;
    bool openToRead_ = false;  // the next Open asks only to read
    std::int32_t untitled_ = 0;
    char name_[kFileNameLength] = {};
    char scratchName_[kFileNameLength] = {};
    std::uint32_t creator_ = 0;
    std::uint32_t type_ = 0;
    char prompt_[kFileNameLength] = {};
    std::int32_t kind_ = 0;
    std::int32_t used_ = 0;
    std::int32_t open_ = 0;
    std::int32_t newRequested_ = 0;
    K_File* referenceBase_ = nullptr;

    // Transfer state of the open file.
    std::int32_t length_ = 0;        // the file's length, kept up to date by writes
    std::int32_t filePosition_ = 0;  // where the runtime file stands; -1 when unknown
    LastTransfer lastTransfer_ = LastTransfer::kNone;
    bool writeFailed_ = false;
    std::int32_t faultLimit_ = -1;  // the tests' write fault: bytes allowed, -1 for none
};

// A new file set up with K_File::Init; null when it cannot be allocated.  Free with Destroy.
K_File* NewFile(std::int32_t kind, std::uint32_t type, std::uint32_t creator, const char* filter,
                const char* prompt);

// A file written aside: Begin points the file object at a temporary file created empty beside
// the file it names (CreateTemporaryFor: beside the file a link leads to), and End, once the
// caller has written and closed it, puts it in that file's place when whole (ReplaceFileWith) or
// removes it; the file object names its own file again.  So a new file appears under its name
// only whole, and a file replaced stays as it was until then.  WriteFileInPlace is its simple
// use; writers that open and close the file themselves (the document and library saves) use it
// directly.  Destroyed between the two, it ends as a failure.
class FileWrittenAside {
public:
    FileWrittenAside() = default;
    FileWrittenAside(const FileWrittenAside&) = delete;
    FileWrittenAside& operator=(const FileWrittenAside&) = delete;
    ~FileWrittenAside();
    // 0; -1 with nothing created and the file object as it was.
    std::int32_t Begin(K_File* file);
    // 0; -1 when the temporary file could not take the file's place (then removed), or when
    // Begin did not succeed.
    std::int32_t End(bool whole);
    // Whether a write is begun and not yet ended.
    bool Begun() const { return file_ != nullptr; }
    // The temporary file's path while a write is begun, else "".
    const std::string& TemporaryPath() const { return temporary_; }

private:
    K_File* file_ = nullptr;
    K_Path own_{};
    std::string temporary_;
};

// Writes `file` (set for writing) through `write` (0, or its failure) written aside
// (FileWrittenAside): a failed open, write, close or replace, or a cancel, leaves a file of that
// name as it was and no temporary file.  The file object names its own file again afterwards.
// 0; the failure of `write`, else -1.
std::int32_t WriteFileInPlace(K_File* file, const std::function<std::int32_t(K_File*)>& write);
