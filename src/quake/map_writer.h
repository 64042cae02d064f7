// K_MapWriter: the Quake .MAP writer over the exporter base.  The scene is walked twice: the
// first walk writes the world geometry into the worldspawn entity, the second every entity as a
// block of its keys and, for brush entities, its brushes.  At the end the level checks show
// their alerts and a player start is added at the observer when the level has none.
//
// Map coordinates are (model y, -model x, model z) divided by 1.2.  Every line starts with the
// exact characters it is written with: no indentation, and the blanks the keys carry count.
//
// User texts are written so that the compiler reads them as they were meant: in key values a
// double quote becomes a single quote and control characters become blanks, in comments line
// breaks become blanks, and texture names lose blanks, quotes and the characters ( ) } ' :
// (each becomes '_'; '{', which marks a masked texture, stays) and are cut to 15 characters.  The
// document keeps its texts; one warning after the export says that texts were changed.
//
// A write that fails (a full disk) is kept: the writer's End answers it, so the export reports
// an error and compiles nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/settings.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "model/attachment_records.h"
#include "quake/writer/exporter.h"

class K_File;
class K_ModelObject;
struct SourcePlane;

// The writer's scale: one map unit is 1.2 model units.
inline constexpr double kMapScale = 0.8333333333333334;
inline constexpr std::int32_t kMaxFaceCorners = 100;

// The texture alignment of one face line.
struct MapFaceMapping {
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    double rotation = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
};

// A corner of a face line, in whole map units.
struct MapCorner {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A texture coordinate pair, 16.16.
struct ExportTexturePair {
    Fixed u = 0;
    Fixed v = 0;
};

struct TexCoordSet;

// A key line of an entity: the key and the value as they stand between the quotes.
struct MapKeyLine {
    std::string key;
    std::string value;
};
using MapKeyLines = std::vector<MapKeyLine>;

// The class name the writer gives a record of `kind` ("" for none).
std::string EntityClassName(const QuakeEntityRecord& record, std::int32_t kind);
// The "spawnflags" value of a record of `kind`: the skill levels and the kind's own bits in the
// game's layout.
std::int32_t GameSpawnflags(const QuakeEntityRecord& record, std::int32_t kind);
// The key lines the writer makes of a record of `kind`, in the game's order, from the class
// name on; the origin, which comes from the object's box, is not among them.  Values are the
// record's texts as they stand (the writer makes them safe).
MapKeyLines EntityKeyLines(const QuakeEntityRecord& record, std::int32_t kind);
// The worldspawn's key lines: its class, the "wad" list (the record's, or `wad` without one),
// and the message, world type, CD track and light the record gives.
MapKeyLines WorldspawnKeyLines(const QuakeEntityRecord* record, const std::string& wad);
// The record's lines with the lines an imported entity kept: a kept line whose record fields
// still hold their imported values takes the place of the record's line of its key (or is
// added); a kept line whose fields the user changed is left out, so the record's value stands;
// a line that stands for no field is added.  Added lines follow in the order they came.  A key
// the entity came without leaves the record's line of it out while its fields are as imported;
// a kept "classname" is never written (the class is the record's).
MapKeyLines MergeKeptKeys(MapKeyLines lines, const QuakeKeptKeys& kept,
                          const QuakeEntityRecord& record, bool world);
// Where a point entity's box lies, as the snapshot its kept "origin" line is bound to: the low
// and high corners of its world vertices in 16.16; "" for an object without vertices.
std::string PointEntityPlace(const K_ModelObject* object);
// The kept "origin" line of a point entity that still lies where it was imported (its place is
// the line's snapshot), or null: the writer then writes the origin of the box.
const QuakeKeptKey* KeptPointOrigin(const QuakeKeptKeys& kept, const K_ModelObject* object);

// The program's texture file in its folder (which ends with its separator): the worldspawn's
// "wad" and the compile's texture file for a level that names none.
std::string DefaultWadPath(const char* programFolder);

// The texts a .MAP file reads safely (see above).
std::string SafeMapValue(const char* text);
std::string SafeMapComment(const char* text);
std::string SafeTextureName(const char* text);

class K_MapWriter : public K_Exporter {
public:
    // ---- the exporter's hooks ----
    std::int32_t NeedsSecondPass() override { return 1; }
    // Closes the worldspawn entity after the first walk.
    std::int32_t CloseEntity() override;
    std::int32_t BeginGroup(std::int32_t layer, std::int32_t a, std::int32_t b) override;
    std::int32_t EndGroup() override;
    // The header comment; resets the writer's lists and flags.
    std::int32_t WriteHeader(K_Stream* output, std::int32_t option, double scale) override;
    // The level checks; the first failed write's result (an error), or 0.
    std::int32_t WriteTrailer() override { return CheckLevel(); }
    std::int32_t WriteObject() override { return WriteEntity(); }

    virtual std::int32_t WriteExtras() { return 0; }
    virtual std::int32_t WriteSceneSettings() { return 0; }
    // The player start block at the observer's position.
    virtual std::int32_t WritePlayerStart();
    // Whether a level without a player start gets one at the observer (on by default: a level
    // exported to be played).  A .MAP written back as it was read leaves it without.
    void SetAddsPlayerStart(bool adds) { addsPlayerStart_ = adds; }

    // The document's export settings (not owned): the WAD path goes into their Quake options;
    // their skip-opaque-features switch and the format the texture files are published as
    // ("JPEG" or "PNG") are taken over.
    void SetOptions(K_ExportSettings* settings);
    // The opening of the worldspawn entity from the world root's record.
    std::int32_t WriteWorldspawn(K_ModelObject* world);
    std::int32_t WriteEntity();
    std::int32_t CheckLevel();
    std::int32_t WriteSpawnflags(const QuakeEntityRecord& record, std::int32_t kind);
    std::int32_t WriteOrigin(std::int32_t kind);
    // The first failed write's result (never -2), or 0.
    std::int32_t WriteFailure() const { return writeFailure_; }
    // The faces left out because their corners, cut to whole units, fell onto fewer than three
    // points or one line.
    std::int32_t DroppedFaces() const { return droppedFaces_; }

    // ---- brushes and face lines ----
    std::int32_t WriteBrushes(const QuakeEntityRecord* record);
    std::int32_t WriteFace(const MapCorner* corners, std::int32_t count, const std::string& name,
                           const MapFaceMapping& mapping);
    std::int32_t WriteSlabOut(const MapCorner* corners, std::int32_t count, const std::string& name,
                              const MapFaceMapping& mapping);
    std::int32_t WriteSlabIn(const MapCorner* corners, std::int32_t count, const std::string& name,
                             const MapFaceMapping& mapping);
    static std::int32_t HasPlane(const MapCorner& c0, const MapCorner& c1, const MapCorner& c2);
    std::int32_t IsNewCorner(std::int32_t corner, const std::vector<std::int32_t>& indices) const;
    // The texture the record shows (loaded images only) and its name; null and "" without one.
    const void* GetFaceTextureName(const ExportFaceRecord& record, std::string* name) const;
    const void* GetFaceTextureMapping(const ExportFaceRecord& record, TextureRecord** texture,
                                      MapFaceMapping* mapping) const;
    // Fits an image of width x height to the face's corners.
    void FitTextureToFace(MapFaceMapping* mapping, std::int32_t width, std::int32_t height,
                          const std::vector<std::int32_t>& indices, double heightOffset) const;

    // ---- texture coordinate lists ----
    using TexturePair = ExportTexturePair;
    // 1 when the record's opacity (its opacity word / 65280) differs from `opacity`.
    std::int32_t OpacityDiffers(std::int32_t position, double opacity) const;
    // The coordinates of every face of the current object that shows the texture `textureName`
    // (TextureMapper, shared with the VRML writers).
    void CollectTextureCoordinates(const std::string& textureName, TexCoordSet* set) const;
    // The pair's position among the distinct pairs is appended to the indices; a new pair is
    // appended to the pairs.
    static void AddCoordinatePair(std::vector<TexturePair>* pairs,
                                  std::vector<std::int32_t>* indices, TexturePair pair);
    // "texCoordIndex [" and one line per face of its pair indices, each face ended by -1.
    std::int32_t WriteTexCoordIndex(const std::vector<std::int32_t>& cornerCounts,
                                    const std::vector<std::int32_t>& pairIndices,
                                    std::int32_t faceCount, std::int32_t* facePosition,
                                    std::int32_t* cornerPosition);
    // The "texCoord TextureCoordinate" node of the pairs; 0 and nothing without pairs.
    std::int32_t WriteTextureCoordinates(const std::vector<TexturePair>& pairs);

    // ---- texture files ----
    // One texture file written: the texture's name and the file's name.
    struct ImageEntry {
        std::string textureName;
        std::string fileName;
    };
    // Image formats of the texture files.
    enum : std::int32_t { kTextureFileJpeg = 1, kTextureFileBmp = 2, kTextureFilePng = 3 };
    // The answers of the question before an existing texture file is overwritten.
    enum : std::int32_t {
        kOverwriteYes = 1,
        kOverwriteYesToAll = 2,
        kOverwriteNo = 3,
        kOverwriteNoToAll = 4,
        kOverwriteSkip = 5,
    };
    // Asks whether the texture file `name` may be overwritten (one of the answers above).
    using OverwriteQuestion = std::int32_t (*)(const char* name);
    // Writes a texture's image into the open file in the image format; 0 or an error.
    using ImageFileWriter = std::int32_t (*)(K_Stream* file, const TextureRecord* texture,
                                             std::int32_t format);
    // The services the texture files need: the question before an existing file is overwritten
    // (without one, the program's texture-overwrite question, ShowTextureOverwriteDialog) and a
    // writer of the image (without one, the program's JPEG and PNG writers).
    void SetTextureFileServices(OverwriteQuestion question, ImageFileWriter writer) {
        overwriteQuestion_ = question;
        imageFileWriter_ = writer;
    }
    // The texture files' list, which the .MAP export never makes.
    void MakeImageList() { hasImageList_ = 1; }
    const std::vector<ImageEntry>& ImageList() const { return imageList_; }
    // Saves the image of the texture the record shows as "TXTR0000.<ext>" (the next free
    // number) beside the output file, or answers the file saved before for the same texture
    // name (`name`'s text on entry).  `name` becomes the quoted file name.  1 when it holds a
    // file name, -1 when the texture was skipped, 0 when there was nothing to save or no
    // name was free, kTextureFileFailed when no file could be written (a format without a
    // writer, BMP among them; a file that does not open; a failed write): then no file is left
    // behind, nothing is listed and `name` is unchanged.
    std::int32_t SaveTextureFile(const ExportFaceRecord* record, std::string* name);
    static constexpr std::int32_t kTextureFileFailed = -2;
    // The format of the texture files (kTextureFileJpeg, kTextureFileBmp, kTextureFilePng);
    // SetOptions sets it from the export settings.
    void SetImageFormat(std::int32_t format) { imageFormat_ = format; }
    std::int32_t ImageCounter() const { return imageCounter_; }
    void SetImageCounter(std::int32_t counter) { imageCounter_ = counter; }

    // ---- what the tests read ----
    std::int32_t CheckFlags() const { return checkFlags_; }
    std::int32_t Depth() const { return depth_; }

protected:
    // Writes the text; a failed write is kept and later writes are skipped.
    void Put(const std::string& text);
    void PutF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The map corner of a model point (rounded half away from zero), with the height offset.
    static MapCorner MapCornerOf(const ExportPoint& point, double heightOffset);
    // The face's map corners, at most 100 (alerting when there are more).
    std::vector<MapCorner> CornersOf(const std::vector<std::int32_t>& indices,
                                     double heightOffset) const;
    void WriteSlabLine(const MapCorner& a, const MapCorner& b, const MapCorner& c,
                       const std::string& texturePart);
    // The points of the face line of a face read from a .MAP file: the plane's own points as
    // read while every corner lies on it, else three of its corners to a thousandth of a unit;
    // "" when they span no plane.
    std::string SourceFaceLine(const SourcePlane& plane, const std::vector<std::int32_t>& indices,
                               double heightOffset) const;
    // The texture name a face line writes ("None", noted, for a face without one) and its
    // alignment.
    std::string FaceTexturePart(const ExportFaceRecord& face, double heightOffset,
                                MapFaceMapping* mapping);
    // The name and alignment of a texture the record shows without a loaded image; false when
    // it shows none.
    bool GetNamedTexture(const ExportFaceRecord& record, std::string* name,
                         MapFaceMapping* mapping) const;
    std::string TexturePart(const std::string& name, const MapFaceMapping& mapping);
    // Keeps a safe text and notes when it differs from the user's.
    std::string Safe(std::string (*filter)(const char*), const char* text);
    // The entity's key lines, with the origin when `origin` is set: a point entity's kept origin
    // while it lies where it was imported (none when it came without one), else its box's.
    void WriteKeys(const QuakeEntityRecord& record, std::int32_t kind, const QuakeKeptKeys& kept,
                   bool origin);
    // One key line "\"key\" \"value\"\n" after `lead`, key and value made safe; an entity's
    // targets, kill targets and names are listed for the level checks.
    void PutKeyLine(const MapKeyLine& line, const char* lead, bool entity = true);
    // The writer of the texture files' format, or none for a format the program cannot write.
    ImageFileWriter TextureFileWriter() const;
    // Opens the chosen file and writes the record's texture into it; a file that could not be
    // written whole is deleted.  True when it was written.
    bool WriteTextureFile(K_File* file, const ExportFaceRecord& record, ImageFileWriter writeImage);

    std::int32_t checkFlags_ = 0;  // 1: no player start yet; 2: an untextured face was written
    std::int32_t depth_ = 0;
    std::int32_t groupKind_ = 0;
    QuakeEntityRecord groupRecord_{};
    std::int32_t hasGroupRecord_ = 0;
    std::uint32_t groupForm_ = 0;  // how the open group entity came (QuakeKeptForm)
    bool addsPlayerStart_ = true;
    K_ModelObject* groupObject_ = nullptr;  // the group whose block is open
    double scale_ = kMapScale;
    K_ExportSettings* settings_ = nullptr;
    std::int32_t imageFormat_ = 0;
    std::vector<std::string> names_;
    std::vector<std::string> targets_;
    std::vector<std::string> killTargets_;  // they target a name as much as "target" does
    std::int32_t textsChanged_ = 0;
    std::int32_t droppedFaces_ = 0;
    std::int32_t writeFailure_ = 0;
    std::int32_t imageCounter_ = 0;
    std::int32_t overwriteAnswer_ = 0;  // 0 ask, 1 overwrite every file, 2 never overwrite
    std::int32_t hasImageList_ = 0;
    std::vector<ImageEntry> imageList_;
    OverwriteQuestion overwriteQuestion_ = nullptr;
    ImageFileWriter imageFileWriter_ = nullptr;
};

// The texture files of the text writers (this writer's and the VRML writers'), in the image
// formats K_MapWriter::kTextureFileJpeg, kTextureFileBmp and kTextureFilePng.
// The file set-up of an image format: type, creator, filter and prompt.
struct ImageFileKind {
    std::uint32_t type;
    std::uint32_t creator;
    const char* filter;
    const char* prompt;
};
ImageFileKind ImageFileKindOf(std::int32_t format);
// A copy of the texture's image at its bounds written into the open file, 24 bits per pixel
// in colour (uncompressed for BMP); 0, also when there is no image or the format is none of
// the three, or the writer's error.
std::int32_t WriteTextureImage(K_Stream* file, const TextureRecord* texture, std::int32_t format);
// The next texture file name from `pattern` (a number of four digits and `extension`) in the
// file's folder, which takes it: the counter runs on modulo 10000 for every name tried; a free
// name is taken, an existing one as `overwriteAnswer` says (0 ask through `question`, or the
// program's texture-overwrite question without one; 1 overwrite; 2 take the next free name)
// and the answers K_MapWriter::kOverwrite... change it.  "&Skip Texture" answers the name with
// *skipped true.  "" when every number was refused.
std::string ChooseTextureFileName(K_File* file, const char* pattern, const char* extension,
                                  std::int32_t* counter, std::int32_t* overwriteAnswer,
                                  std::int32_t (*question)(const char* name), bool* skipped);

// The alerts of the writer.
inline constexpr char kNoPlayerStartAlert[] =
    "WARNING: No player start position defined, placing one at the current view position in the "
    "walkview. If the observer is not inside a room he may fall into space when quake is "
    "started.";
inline constexpr char kUntexturedAlert[] =
    "WARNING: One or more geometric items without a texture were found.";
inline constexpr char kDroppedFacesAlert[] =
    "WARNING: %d faces were left out: their corners, cut to whole units, fell onto one line.";
inline constexpr char kTooManyCornersAlert[] = "UNEXPECTED ERROR Face point array exceeded";
// The level checks: a name that no "target" or "killtarget" uses, a target that names nothing.
// One alert shows the first kShownMismatches of each kind, then how many more there are.
inline constexpr char kUntargetedNameAlert[] =
    "ERROR: An object was named '%s' but is not targeted. All objects with names must be "
    "targeted.";
inline constexpr char kUnnamedTargetAlert[] =
    "ERROR: A target '%s' was used that is not the name of any object. All targets must be "
    "actual object names.";
inline constexpr char kMoreUntargetedNames[] = "(%d more names like these are not targeted)";
inline constexpr char kMoreUnnamedTargets[] = "(%d more targets like these name no object)";
inline constexpr std::size_t kShownMismatches = 5;
// The level checks' alert text for the names and targets written (each once, in the order
// written); "" when every name is targeted and every target names an object.
std::string LevelCheckText(const std::vector<std::string>& names,
                           const std::vector<std::string>& targets,
                           const std::vector<std::string>& killTargets);
inline constexpr char kTextsChangedAlert[] =
    "WARNING: Some names, texts or texture names held characters that a .MAP file cannot carry. "
    "They were written with those characters replaced; the document is unchanged.";
