// The Quake .MAP import: a .MAP text read into a document's world, as level editors and the
// game's own tools write it.  World brushes become mesh objects, point entities small green box
// meshes, brush entities groups of their brush meshes; the world and every entity get a
// QuakeEntityRecord from their keys, turned back into the editor's own settings where the .MAP
// writer turned them into the game's (door and light spawn flags, sounds, counts, the skill
// trigger's message).  Every key line the record does not carry as it was written stays beside
// it ('!qkk', KeysTheRecordLacks), so that the .MAP writer writes it back.  The textures the
// faces name become records of the document's list, whose images come from the map's WAD2 file
// at the end.
//
// The reading is a tokenizer of whole lines (comments cut outside quotes), a grammar of blocks
// (entity, brush; deeper blocks are skipped to their brace) and the builders of
// map_import_brush.h; every line it skips and every brush it refuses becomes a note with its
// line number, which the report counts and the mapimport tool prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/read_budget.h"
#include "math/fixed_vector.h"
#include "model/attachment_records.h"
#include "quake/import_report.h"
#include "quake/map_writer.h"

class DocumentGrowth;
class K_Document;
class K_File;
class K_ModelObject;
class K_ObjectNode;
class K_TextureList;

// A skipped line or a refused brush: its line number (from 1) and why.
struct QuakeImportNote {
    std::int32_t line = 0;
    std::string reason;
};

// The notes of one reason: how many there were, and the lines of the first few of them.
struct QuakeImportNoteKind {
    std::string reason;
    std::vector<std::int32_t> lines;
    std::int32_t count = 0;
};
// How many notes of one kind keep their lines.
inline constexpr std::int32_t kShownNotesPerKind = 5;

// The reading stopped because the document with what was read would be more than File > Open
// reads back (QuakeMapReader::HoldTo).
inline constexpr std::int32_t kImportPastBound = -5;

// A line longer than this is one unknown line, whatever it holds.
inline constexpr std::size_t kMaxImportLineLength = 64 * 1024;

// ---- numbers and points ----

// A decimal number of the text at `*cursor` (blanks and tabs skipped first): fractions cut
// toward zero, values past the 32-bit range saturated, anything that is not a finite number 0.
// The cursor moves past what was read; false (and 0) when nothing numeric was there.
bool ReadImportInteger(const char** cursor, std::int32_t* value);

// A map point (map units) as a model point: (-y, x, z), each times 1.2 in single precision,
// into 16.16 with the fraction times 65535.  False, with the coordinates saturated, when a
// product does not fit 16.16.
bool ScaleImportedPoint(FixedVector3* result, std::int32_t x, std::int32_t y, std::int32_t z);

// ---- classes and keys ----

// The box of a point entity: style 1 centred, 2 cornered at the origin, 3 standing on it, 4
// standing 24 units below it; sizes in map units.
struct ImportBox {
    std::int32_t style = 1;
    std::int32_t size[3] = {8, 8, 8};
};

// Classifies the record by its class name (case matters), once: a record that has a kind
// keeps it.  Known classes set the kind, the box and for the ambient sounds the Sounds value;
// "worldspawn" makes the kind -1; any other name makes kind 86 (Custom) with the name as the
// Comment text and a centred box of 8 x 8 x 8.
void FindImportClass(const char* className, QuakeEntityRecord* record, ImportBox* box);

// Undoes FindImportClass: the record has no kind again, the box is the default one, and the
// Sounds value of an ambient sound or the Comment of a Custom entity is gone.
void ForgetImportClass(QuakeEntityRecord* record, ImportBox* box);

// The low and high corners of a point entity's box around `origin`, in map units.
void ImportBoxCorners(const ImportBox& box, const std::int32_t origin[3], std::int32_t low[3],
                      std::int32_t high[3]);

// What a block's key lines leave for the block's end, where the class is known: the game's
// values that the importer turns back into the editor's.
struct ImportBlockKeys {
    std::int32_t origin[3] = {0, 0, 0};
    ImportBox box;
    bool hasSpawnflags = false;
    std::int32_t spawnflags = 0;
    bool hasSounds = false;
    bool hasCount = false;
    std::int32_t count = 0;
    // The numeric keys the block gave (QuakeKeyMask bits): the others take the game's value.
    std::uint32_t present = 0;
    // The "wad" value, kept apart from the "targetname" (a world has no use for one).
    std::string wad;
};

// The key and the value of a key line: the texts between its first and second and between its
// third and fourth double quotes; false for a line of fewer than four.
bool SplitMapKeyLine(const char* line, std::string* key, std::string* value);

// Takes one key line ("key" "value") into the record or the block's keys: 1 when the key is
// one of the table's (exact case), 0 otherwise (also for a line of fewer than four quotes).
// A repeated "classname" replaces the class before it, as the game reads it.  Texts keep at most
// 255 characters; the whole line stays beside the record (KeysTheRecordLacks).
std::int32_t ParseQuakeMapKey(const char* line, QuakeEntityRecord* record, ImportBlockKeys* keys);

// Turns the game's values of a finished entity block into the editor's (door and light spawn
// flags, "sounds" + 1, "count" into the lip, the skill trigger's message into its bit).  A
// numeric key the block did not give takes the value the game gives it (QuakeGameDefault), so
// that the .MAP writer leaves it out again.
void FinishImportedRecord(QuakeEntityRecord* record, const ImportBlockKeys& keys);

// The key lines of a finished block that the record does not carry as they were written (see
// QuakeKeptKeys), with the form the entity came in: every line but the class, that the writer
// would not write back the same from the record (of a key given twice, the last, which the game
// reads); the keys the record would write that the block did not give, as absent; and for a
// point entity (neither world nor with brushes) its "origin" line, or its lack, bound to the
// `place` of its box (PointEntityPlace).  The world's "mapversion" is not kept.
QuakeKeptKeys KeysTheRecordLacks(const QuakeEntityRecord& record,
                                 const std::vector<MapKeyLine>& lines, bool world, bool withBrushes,
                                 const std::string& place = "");

// A new object of the document's holder, initialised; null when memory ran out (nothing is left
// half made).
K_ObjectNode* NewImportedObject(K_Document* document);

// Stores the record as the object's '!qke' attachment: 1 done, 0 without an attachment list or
// memory.
std::int32_t AttachImportedEntityRecord(K_ModelObject* object, const QuakeEntityRecord& record);

// ---- reading ----

// Reads .MAP text into the document's world.  The texture transfer of the document's list must
// be open (BeginDocument), so that brushes can add texture records.  Progress, when a window is
// open, follows the bytes read; a cancel there ends the reading, and blocks already closed keep
// their objects.  When memory runs out for an object the reading stops there: the object is not
// left half made (an entity's brushes do not stay behind as world brushes), a note names it, and
// what was read before stays.
class QuakeMapReader {
public:
    explicit QuakeMapReader(K_Document* document);
    // Reads no further than `growth` (made over the document's world) allows: each top-level
    // block's objects are charged to it once the block is closed, and a block's brushes as each
    // is made.  When the document would pass it the reading stops with kImportPastBound, and
    // the objects read stay for the caller to take away (they are the world's last children).
    void HoldTo(DocumentGrowth* growth) { growth_ = growth; }
    // 0, -2 when the user cancelled, kResultNoMemory when memory ran out, or kImportPastBound.
    std::int32_t Read(const char* text, std::size_t length);

    const QuakeImportReport& Report() const { return report_; }
    // The notes that keep their lines (the first kShownNotesPerKind of each kind), in the order
    // they came, and every kind with its count, in the order each kind first came.
    const std::vector<QuakeImportNote>& Notes() const { return notes_; }
    const std::vector<QuakeImportNoteKind>& NoteKinds() const { return noteKinds_; }
    // The key lines without a field of the record, kept as written (they are no fault: the .MAP
    // writer gives them back).
    std::int32_t KeptKeyLines() const { return keptKeyLines_; }
    // The number of top-level blocks read: 0 for a text of nothing but comments and blanks.
    std::int32_t BlocksRead() const { return blocksRead_; }

private:
    struct Block;
    bool NextLine(std::string* line);
    std::int32_t ReadBlock(std::int32_t depth, K_ModelObject** made);
    void SkipBlock();
    K_ModelObject* CloseBlock(Block& block, std::int32_t depth);
    K_ModelObject* CloseEntity(Block& block);
    K_ObjectNode* GroupEntityBrushes(const std::vector<K_ModelObject*>& members);
    void Note(std::int32_t line, const std::string& reason);
    void CountUnknown(std::int32_t line, const std::string& reason);
    // Notes where memory ran out and stops the reading.
    void LoseToMemory(std::int32_t line);
    // Charges the growth with the world's children that the last top-level block made; the
    // brushes made within the next block count against a copy of it until that block closes
    // (a group costs at least what its brushes do).
    void ChargeClosedBlock();
    void ChargeBrush(const K_ModelObject* brush);
    bool Cancelled();

    K_Document* document_;
    const char* text_ = nullptr;
    std::size_t length_ = 0;
    std::size_t position_ = 0;
    std::int32_t lineNumber_ = 0;
    std::int32_t lastStep_ = 0;
    bool cancelled_ = false;
    bool outOfMemory_ = false;
    DocumentGrowth* growth_ = nullptr;
    std::optional<ReadBudget> blockBudget_;
    std::int32_t chargedChildren_ = 0;
    bool pastBound_ = false;
    std::int32_t blocksRead_ = 0;
    std::int32_t keptKeyLines_ = 0;
    QuakeImportReport report_;
    std::vector<QuakeImportNote> notes_;
    std::vector<QuakeImportNoteKind> noteKinds_;
    std::map<std::string, std::size_t> kindOfReason_;
};

// What the mapimport tool prints of the notes of a file read from `source`: the first few of
// each kind as "SOURCE:LINE: reason", then "(N more like this)" for the rest of that kind.
std::string ImportNotesText(const char* source, const std::vector<QuakeImportNoteKind>& kinds);
// Its counts: objects, entities, invalid geometries and unknown lines on one line, then one line
// for the key lines kept as written and one for the faces with the default alignment, each when
// there are any.
std::string ImportCountsText(const QuakeImportReport& report, std::int32_t keptKeyLines);

// The text of a whole file, or false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::string* text);

// ---- the command ----

// The map's whole "wad" value, as the world keeps it ("" without a record or name).
std::string ImportedWadList(K_ModelObject* world);

// The WAD2 files the map's world record names (its "wad" value, one file or several separated
// by ';'), as paths to look for: relative to the map's folder unless absolute.  Empty without a
// record or name.  An entry that would open something other than a file is left out, never
// opened: a network or device path (\\server\share, \\?\, \\.\ and their '/' forms) or a path
// with a name Windows keeps for a device (NUL.wad, COM1.wad, CON ...: PathNamesReservedDevice).
// `refused` (or null) receives a sentence naming each entry left out, once ("The "wad" entry
// "NUL.wad" was not opened: Windows keeps that name for a device.").
std::vector<std::string> ImportedWadPaths(K_ModelObject* world, const char* mapFolder,
                                          std::vector<std::string>* refused = nullptr);
// The same entries, each as the list writes it beside the path to look for.
struct ImportedWadEntry {
    std::string entry;
    std::string path;
};
std::vector<ImportedWadEntry> ImportedWadEntries(K_ModelObject* world, const char* mapFolder,
                                                 std::vector<std::string>* refused = nullptr);

// The WAD2 files of the world's "wad" list that are there, each once, in the list's order; when
// none is, the one the user chooses in the open dialog ("*.wad") asking "Find %s:" with the
// list, or "Find torvex.wad:" without one; none after a cancel.  With `warnRefused`, the entries
// ImportedWadPaths leaves out are named first, in one alert.
std::vector<std::string> FindImportedWadFiles(K_ModelObject* world, const char* mapFolder,
                                              bool warnRefused = true);

// A "wad" entry that gave no textures: the sentence that names it and says why, and whether its
// file was opened (and then not read) or never opened.
struct UnreadWadEntry {
    std::string sentence;
    bool opened = false;
};

// The one alert naming the "wad" entries that gave no textures, a line each for the first
// kNamedWadRefusals, then "And N more "wad" entries were not opened." for the rest that were
// never opened and "And N more "wad" entries were not read." for the rest that were; none for
// none.
inline constexpr std::size_t kNamedWadRefusals = 10;
void AlertUnreadWadEntries(const std::vector<UnreadWadEntry>& unread);
// The same for the entries ImportedWadPaths leaves out (its `refused`), none of them opened.
void AlertRefusedWadEntries(const std::vector<std::string>& refused);

// Loads the images of the list's records from the WAD2 files of the world's "wad" list, each
// texture from the first file that holds it, then ends the texture transfer.  A texture no file
// holds keeps its name without an image; one alert names those textures and the files read.
// Each file is opened and its directory read once however often the list names it, and the
// textures read through the set that holds it (Wad2FileSet), file by file.  One alert names
// every entry that gives no textures, a line each (AlertUnreadWadEntries): refused
// (ImportedWadPaths), no such file, not opened with the system's reason, not a WAD2 file, no
// textures.  When no entry names a file that is there, the user is
// asked as FindImportedWadFiles asks.
void ResolveImportedTextures(K_Document* document, K_TextureList* list, const char* mapFolder);

// The whole import of `file` into the document: reading with the progress window "Reading:
// NAME.EXT", the textures from the WAD2 file, the document's notice and the "Quake Map Status"
// report.  A file that cannot be opened only alerts "Error in loading file "NAME.EXT."" (-1).
// 0, -2 after a cancel (the objects read so far stay), or kResultNoMemory after the alert "There
// was not enough memory to load "NAME.EXT."" (what was read stays, and the report follows).
std::int32_t QuakeMapImportCommand(K_Document* document, K_File* file);

// ---- Win32 (map_import_command_win32.cpp) ----

// Makes the document frame's "Quake Import" run QuakeMapImportCommand on its document.  Called
// once, by MZW.exe.
void InstallQuakeImportHandler();
