// K_Vrml2Writer: the document's world as a VRML 2.0 text file ("#VRML V2.0 utf8") over the
// exporter base.  The header holds WorldInfo, NavigationInfo, the Background's sky colour, the
// lighting model's lights as DirectionalLights and the Viewpoint at the observer; every prism
// and mesh becomes a top-level Transform with its Coordinate points and Shapes of
// IndexedFaceSets, grouped by texture, split where the anchor, opacity or sound changes.
// Sounds become a TouchSensor and a Sound beside their shapes, routed in the trailer; texture
// images are written beside the output as JPEG or PNG files once the document is complete.
//
// Lengths are written in metres as the VRML 1.0 writer does (y up, z toward the viewer).
// Indentation is one TAB per level, none with "Optimize tabs and spaces".  The first write the
// file refuses is kept and every later write skipped; End answers it, as it answers a texture
// file that could not be written.  Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/settings.h"
#include "math/int_types.h"
#include "quake/texture_mapping.h"
#include "quake/writer/exporter.h"

class K_LightList;
class K_SceneHost;

class K_Vrml2Writer : public K_Exporter {
public:
    enum : std::int32_t { kNoTextures = 0, kPublishedTextures = 2 };
    // "Publish Textures as" choices.
    enum : std::int32_t { kJpeg = 1, kPng = 2 };
    // Overwrite decisions of the texture files.
    enum : std::int32_t { kDecideEach = 0, kOverwriteAll = 1, kNeverOverwrite = 2 };

    // ---- set-up, in the export command's order ----
    void SetUnitCode(std::int32_t unitCode) { unitCode_ = unitCode; }
    // Keeps the settings (not owned): texture mode 2 with "Publish Textures", else 0; the
    // texture format; the skip flag.
    void SetOptions(K_ExportSettings* settings);
    void SetLights(const K_LightList* lights) { lights_ = lights; }
    // The Background's sky colour (the world's front colour).
    void SetSkyColour(RgbColor colour) { skyColour_ = colour; }
    RgbColor SkyColour() const { return skyColour_; }
    // The question before an existing texture file is overwritten (the program's
    // texture-overwrite question without one).
    void SetOverwriteQuestion(std::int32_t (*question)(const char*)) { question_ = question; }

    // ---- the base's hooks ----
    std::int32_t WriteHeader(K_Stream* output, std::int32_t option, double scale) override;
    // The routes and the texture files; the first failure of a write or a texture file, or 0.
    std::int32_t WriteTrailer() override;
    std::int32_t WriteObject() override;

    // ---- parts of the header ----
    void WriteNavigation();
    void WriteViewpoint();

    // ---- sounds ----
    struct FaceSound {
        bool found = false;
        std::int32_t loop = 0;
        std::string path;
    };
    // The face's '@wav' sound: its feature's, else its surface's (the second list winning),
    // else the current object's.
    FaceSound FindFaceSound(const ExportFaceRecord& record) const;
    // Minimum x, y, z then maximum x, y, z of the object's face points in output coordinates.
    void GetObjectBounds(float box[6]) const;
    // The TouchSensor and Sound of face record `face`'s sound, its file copied beside the
    // output; nothing for a face without a sound or with a path that names no file.
    void WriteSound(std::int32_t face);

    // ---- texture files ----
    // 0 for a face without a texture, 1 for a texture named before in this export, 2 for one
    // named now; `fileName` takes the texture's file name.
    std::int32_t PublishFaceTexture(std::int32_t face, std::string* fileName);
    // The 8.3 file name of a texture beside the output, asking before an existing file is
    // reused; 1 when the numbers ran past 9999 (the last name stays), else 0.  `skip` is set
    // when the user chose to keep the existing file of that name.
    std::int32_t ChooseTextureFileName(std::string* fileName, const std::string& textureName,
                                       const char* extension, bool* skip);
    // Writes the images named in this export, under a progress window.
    void PublishTextures();

    // ---- what the tests read ----
    std::int32_t WriteFailure() const { return writeFailure_ ? writeFailure_ : textureFailure_; }
    double MetersPerUnit() const { return metersPerUnit_; }
    std::int32_t TextureMode() const { return textureMode_; }
    std::int32_t NextSoundNumber() const { return nextSound_; }
    struct PublishedTexture {
        std::string textureName;
        std::string fileName;
        TextureRecord* texture = nullptr;  // not owned
        bool keepExisting = false;         // "&Skip Texture": the file there stays
    };
    const std::vector<PublishedTexture>& Published() const { return published_; }

private:
    struct ObjectState;

    void Put(const std::string& text);
    void Indented(const std::string& text);
    void Up() { level_ += step_; }
    void Down() { level_ -= step_; }
    std::string PointText(const ExportPoint& point) const;
    bool IsRepeatedPoint(const ExportFaceRecord& record, std::size_t point) const;
    std::string FaceAnchor(const ExportFaceRecord& record) const;
    std::int32_t AnchorChange(const ExportFaceRecord& record, ObjectState* state) const;
    bool SoundsOn() const { return settings_ && settings_->exportSounds; }
    void WriteCoordinates();
    void OpenAnchor(const std::string& text, const char* urlStart);
    void CloseChildren();
    void OpenFaceSet(ObjectState* state);
    void WriteFaceLine(std::int32_t face, ObjectState* state);
    void CloseFaceSet(ObjectState* state);
    void CloseGroup(ObjectState* state);
    void WriteTexCoords(ObjectState* state, TexCoordSet* set);
    void WriteAppearance(std::int32_t face, double opacity, const TexCoordSet& set);

    std::int32_t level_ = 0;
    std::int32_t step_ = 1;
    std::int32_t unitCode_ = 1;
    double metersPerUnit_ = 1.0;
    const K_LightList* lights_ = nullptr;
    K_ExportSettings* settings_ = nullptr;
    std::int32_t textureMode_ = kNoTextures;
    std::int32_t textureFormat_ = kJpeg;
    std::int32_t overwriteDecision_ = kDecideEach;
    bool askBeforeOverwriting_ = true;
    RgbColor skyColour_;
    std::vector<PublishedTexture> published_;
    std::int32_t coordinateSet_ = 0;
    std::int32_t nextSound_ = 1;
    std::int32_t (*question_)(const char*) = nullptr;
    std::int32_t writeFailure_ = 0;
    std::int32_t textureFailure_ = 0;
};

// A new writer, or null when memory is short.
K_Vrml2Writer* NewVrml2Writer();

// The writer's numbers: printf formats as they stand (a negative zero keeps its sign).
std::string Vrml2Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The Viewpoint's orientation values (axis y, z, x and angle) of the observer angles.
void Vrml2Orientation(float a, float b, float c, float values[4]);
// The stem of a texture's file name: blanks removed, cut to 7, lower case, every character
// other than a-z, 0-9 and '_' made '_' (so that no name leaves the folder or is refused).
std::string Vrml2TextureStem(const std::string& textureName);
// The file name of a sound path: what follows its last '\', '/' or ':'; "" when that is empty,
// "." or "..".
std::string Vrml2SoundFileName(const std::string& path);

// The document's world written by a K_Vrml2Writer set up from the scene host into the open
// file: 0, -2 when the user cancelled, or the first failure.
std::int32_t WriteVrml2Scene(K_SceneHost* host, K_Stream* file);
// The same with a writer of the caller's (not freed).
std::int32_t WriteVrml2Scene(K_SceneHost* host, K_Stream* file, K_Vrml2Writer* writer);
// Gives the export command its VRML 2.0 writer (kind 12).
void InstallVrml2Writer();
