// The object-library file (.SLB) and its index.
//
// A library is a 'CAT ' container of form type 'KCLP' holding one 'FORM' chunk of form type
// 'KCLP' per item: the kind tag ('PRSM', 'FEAT' or 'PGRP'), then sub-chunks in any order:
// 'VERS', 'NAME' (a counted text), 'KRIF' (the icon record: five three-word records, then a
// 'CGRP' of version 2 with the icon and mask 'BMAP's), a legacy 'CGRP' of two 'CMAP's (read,
// never written) and the item's data chunks, which are exactly what the copy command puts on
// the internal clipboard after the kind tag.
//
// A library is edited in place: every item operation inserts or removes bytes in the middle of
// the stream (a K_File, or a memory stream) and patches the index by the size change.  The
// index keeps: one entry per item in file order; entry i's offset is its item's start + 12; its
// chunk size is the item length - 4; the container length is the stream length - 8.
//
// Every change is checked: an operation runs only on a library that was read whole (a 'CAT '
// 'KCLP' container as long as the stream) from a writable stream, and when a transfer fails the
// index is read again from the stream, the alert "Error in saving file "%s."" names a file, and
// the answer is -1.  Portable.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

class K_IconStrip;
class K_Offscreen;
class K_Stream;

// Three signed 16-bit words of the icon record.
struct IconRecord {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t z = 0;
    bool operator==(const IconRecord&) const = default;
};

// What an icon writer hands WriteItemIcons: the pictures (in strips, or images of their own)
// and the five records.
struct LibraryIcons {
    K_Offscreen* icon = nullptr;
    K_Offscreen* mask = nullptr;
    IntRect iconRect;
    IntRect maskRect;
    K_IconStrip* iconStrip = nullptr;
    K_IconStrip* maskStrip = nullptr;
    IconRecord centre;
    IconRecord cameraPosition;
    IconRecord cameraAngles;
    IconRecord spare1;
    IconRecord spare2;
};

// The pictures as they are now: a picture in a strip lies in the strip's present bitmap, which
// a strip that grew has replaced (the pointer kept with the cell would be the old one).
LibraryIcons CurrentPictures(const LibraryIcons& icons);

// One index entry: name, kind, offset and chunk size.
class K_LibraryEntry : public K_Object {
public:
    virtual void Init();
    // Frees the name, then the entry.
    virtual void Free();
    const char* Name() const { return name_; }
    // Copies the text (null clears the name).
    void SetName(const char* name);
    std::uint32_t Kind() const { return kind_; }
    void SetKind(std::uint32_t kind) { kind_ = kind; }
    std::int32_t Offset() const { return offset_; }
    void SetOffset(std::int32_t offset) { offset_ = offset; }
    std::int32_t ChunkSize() const { return chunkSize_; }
    void SetChunkSize(std::int32_t size) { chunkSize_ = size; }

private:
    char* name_ = nullptr;
    std::uint32_t kind_ = 0;
    std::int32_t offset_ = 0;
    std::int32_t chunkSize_ = 0;
};

// An entry with its icon data.  Pictures of its own (not strip cells) are the item's until a
// cell takes them (TakeImages); Free disposes those it still holds.
class K_LibraryItem : public K_LibraryEntry {
public:
    void Init() override;
    void Free() override;
    // The pictures (a strip cell's in the strip's present bitmap).
    K_Offscreen* Icon() const { return CurrentPictures(icons_).icon; }
    void SetIcon(K_Offscreen* icon) { icons_.icon = icon; }
    K_Offscreen* Mask() const { return CurrentPictures(icons_).mask; }
    void SetMask(K_Offscreen* mask) { icons_.mask = mask; }
    void SetIconRect(const IntRect& rect) { icons_.iconRect = rect; }
    void SetMaskRect(const IntRect& rect) { icons_.maskRect = rect; }
    void SetIconStrip(K_IconStrip* strip) { icons_.iconStrip = strip; }
    void SetMaskStrip(K_IconStrip* strip) { icons_.maskStrip = strip; }
    IconRecord Centre() const { return icons_.centre; }
    void SetCentre(IconRecord record) { icons_.centre = record; }
    IconRecord SpareRecord1() const { return icons_.spare1; }
    IconRecord SpareRecord2() const { return icons_.spare2; }
    void SetSpareRecords(IconRecord first, IconRecord second);
    IconRecord CameraPosition() const { return icons_.cameraPosition; }
    void SetCameraPosition(IconRecord record) { icons_.cameraPosition = record; }
    IconRecord CameraAngles() const { return icons_.cameraAngles; }
    void SetCameraAngles(IconRecord record) { icons_.cameraAngles = record; }
    LibraryIcons Icons() const { return CurrentPictures(icons_); }
    // Copies pictures, rectangles, strips and records (the pictures stay the caller's).
    void SetIcons(const LibraryIcons& icons);
    // Hands the pictures over: the item no longer disposes them.
    LibraryIcons TakeImages();
    // The reader's pictures: a strip cell, or (strip null) an off-screen the item now owns.
    void AdoptIcon(K_Offscreen* icon, const IntRect& rect, K_IconStrip* strip);
    void AdoptMask(K_Offscreen* mask, const IntRect& rect, K_IconStrip* strip);

private:
    void DisposeOwnImages();

    LibraryIcons icons_;
    bool ownsImages_ = false;
};

// The index of a library: a K_Array of entry pointers.  ReadItem is the one reader this class
// family varies: this one keeps only name, kind, offset and chunk size.
class K_LibraryIndex : public K_Array {
public:
    using K_Array::Init;
    // An empty index.
    std::int32_t Init();
    // Frees every entry, the storage, then the index.
    void Destroy() override;
    // Reads the index from a stream (writing: an empty library).  A stream that is no 'CAT '
    // 'KCLP' container gives an empty index and 0.  Items are read until the first failure,
    // whose result is returned; the entries before it stay.
    std::int32_t ReadWrite(K_Stream* stream) override;
    // With the stream just past an item's 'FORM' header: reads its index data and inserts the
    // entry at `index`.  An item of another form type is skipped (no entry).
    virtual std::int32_t ReadItem(K_Stream* stream, std::int32_t index);

    K_LibraryEntry* EntryAt(std::int32_t index) const;
    // Whether the last read found a whole library that may be edited (see the header).
    bool IsEditable() const { return editable_; }

protected:
    // Reads the entry's fields from the item's sub-chunks; the reader of K_LibraryIndex stops
    // at 'NAME'.
    virtual K_LibraryEntry* NewEntry();
    virtual std::int32_t ReadSubChunk(K_Stream* stream, std::uint32_t tag, K_LibraryEntry* entry,
                                      bool* stop);
    virtual void ResetItemState() {}
    void FreeEntries();
    std::int32_t ReadItems(K_Stream* stream, std::int32_t containerEnd);

    bool editable_ = false;
};

class K_LibraryFile : public K_LibraryIndex {
public:
    // An empty index on the heap; null when memory is short.  Destroy it.
    static K_LibraryFile* New();
    void Destroy() override;

    // Reads the whole index (with the progress window "Reading %s") or writes an empty library.
    std::int32_t ReadWrite(K_Stream* stream) override;
    std::int32_t Transfer(K_Stream* stream) { return ReadWrite(stream); }
    // Reading: the items inside the container, the stream just past 'CAT ' and its length.
    std::int32_t TransferItems(K_Stream* stream);

    // Sets the stream (reading) at entry index's kind tag with its item as the current chunk.
    void SeekEntry(K_Stream* stream, std::int32_t index);
    // Leaves the item chunk entered by SeekEntry.
    void LeaveEntry(K_Stream* stream);

    // The item operations (see the header): 0, or -1 when refused or a transfer failed.
    // WriteEntry puts a new item of `payload`'s bytes (kind tag first) in front of item `index`,
    // or at the end for any index outside the list.
    std::int32_t WriteEntry(K_Stream* stream, std::int32_t index, K_Stream* payload);
    std::int32_t DeleteEntry(K_Stream* stream, std::int32_t index);
    // Names the item (cut to 255 characters), inserting a 'NAME' when it has none.  Of an
    // item's 'NAME's (or 'KRIF's, for WriteItemIcons) the last is the one read, so the last is
    // the one replaced; the earlier ones stay as they are.
    std::int32_t RenameEntry(K_Stream* stream, std::int32_t index, const char* name);
    // Writes or replaces the item's 'KRIF'; the entry takes the icon data even when the file
    // cannot (a refused or failed write).
    std::int32_t WriteItemIcons(K_Stream* stream, std::int32_t index, const LibraryIcons& icons);

    K_LibraryItem* ItemAt(std::int32_t index) const;

protected:
    K_LibraryEntry* NewEntry() override;
    std::int32_t ReadSubChunk(K_Stream* stream, std::uint32_t tag, K_LibraryEntry* entry,
                              bool* stop) override;
    void ResetItemState() override;

private:
    std::int32_t ReadIconRecord(K_Stream* stream, K_LibraryItem* item);
    std::int32_t ReadLegacyColourMaps(K_Stream* stream);
    void DestroyLegacyColourMaps();
    // Moves the offsets of the entries from `first` on by delta.
    void ShiftOffsets(std::int32_t first, std::int32_t delta);
    // Adds delta to the 4-byte big-endian length at `position`.
    std::int32_t AddToLength(K_Stream* stream, std::int32_t position, std::int32_t delta);
    std::int32_t ResizeAt(K_Stream* stream, std::int32_t position, std::int32_t delta);
    // A whole library in a writable stream; with an index, one inside the list.
    bool MayEdit(K_Stream* stream) const;
    bool MayEdit(K_Stream* stream, std::int32_t index) const;
    // A failed change: the index read again, the alert, -1.
    std::int32_t Failed(K_Stream* stream);
    // Where an item's sub-chunk `tag` stands (the last of that tag, the one the reader keeps),
    // or where a new one goes: after the item's 'VERS' and after any chunk of `followed`.  Reads
    // the item (SeekEntry to LeaveEntry) and resets the chunks; `readWell` false when its chunks
    // are damaged or the read failed.
    struct SubChunkPlace {
        std::int32_t itemStart = 0;   // the item chunk's header
        std::int32_t insertion = 0;   // the found chunk's header, or where a new one goes
        std::int32_t dataLength = 0;  // the found chunk's data length (unpadded)
        bool found = false;
        bool readWell = false;
    };
    SubChunkPlace LocateSubChunk(K_Stream* stream, std::int32_t index, std::uint32_t tag,
                                 std::uint32_t followed);

    K_Array* legacyIconColours_ = nullptr;
    K_Array* legacyMaskColours_ = nullptr;
};

// The file's four-character codes.
inline constexpr std::uint32_t kLibraryType = 0x534C4200;  // 'SLB\0'
