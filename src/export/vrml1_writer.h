// K_Vrml1Writer: the document's world as a VRML 1.0 text file ("#VRML V1.0 ascii") over the
// exporter base.  The header holds the background colour, one DirectionalLight per light of the
// lighting model, the camera at the observer, the shape hints and a neutral transform; every
// prism and mesh becomes a Separator with its Coordinate3 points, its faces split by texture
// into IndexedFaceSets with their Materials, texture nodes and WWWAnchors.
//
// Lengths are written in metres: a model point (x, y, z), z up, becomes (x k, z k, -y k) with k
// the metres of the document's unit.  Numbers go through one formatting path (the C library's
// printf formats), so every build writes the same bytes.  Indentation is one TAB per level, none
// with "Optimize tabs and spaces".
//
// The first write the file refuses is kept and every later write skipped; End answers it, so a
// full disk is an export error.  Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/settings.h"
#include "math/int_types.h"
#include "quake/texture_mapping.h"
#include "quake/writer/exporter.h"

class K_LightList;
class K_NavigationSettings;
class K_Offscreen;
class K_SceneHost;

// Program-wide "DEF TEXCOORD" and "DEF EMBEDTEX" numbers: never reset, so the nodes of every
// export of one run have numbers of their own.
extern std::int32_t gTexCoordDefCounter;
extern std::int32_t gEmbeddedTextureCounter;

// The metres of one unit of `unitCode` (1 the inch as 1/39.37 m, up to 8 the kilometre); 1.0
// for any other code.
double Vrml1MetersPerUnit(std::int32_t unitCode);

class K_Vrml1Writer : public K_Exporter {
public:
    // Texture modes.
    enum : std::int32_t { kNoTextures = 0, kEmbeddedTextures = 1, kPublishedTextures = 2 };
    // Texture formats (K_MapWriter's image formats).
    enum : std::int32_t { kJpeg = 1, kBmp = 2, kPng = 3 };

    // ---- set-up, in the export command's order ----
    void SetUnitCode(std::int32_t unitCode) { unitCode_ = unitCode; }
    // Keeps the settings (not owned): texture mode 2 with "Publish Textures", else 0; the skip
    // flag; the texture format; the embedded names emptied.
    void SetOptions(K_ExportSettings* settings);
    void SetLights(const K_LightList* lights) { lights_ = lights; }
    // The camera's view height and lens.
    void SetNavigation(std::int32_t viewHeight, std::int32_t lens);
    void SetBackgroundColor(RgbColor colour) { background_ = colour; }
    void SetTextureMode(std::int32_t mode) { textureMode_ = mode; }
    void SetTextureFormat(std::int32_t format) { textureFormat_ = format; }
    // The question before an existing texture file is overwritten (the program's
    // texture-overwrite question without one).
    void SetOverwriteQuestion(std::int32_t (*question)(const char*)) { question_ = question; }

    // ---- the base's hooks ----
    std::int32_t WriteHeader(K_Stream* output, std::int32_t option, double scale) override;
    // The closing brace; the first failure of a write or of a texture file, or 0.
    std::int32_t WriteTrailer() override;
    std::int32_t WriteObject() override;

    // ---- parts of the text, for the header ----
    void WriteLights();
    void WriteCamera();

    // ---- texture files ----
    // The quoted file name of the texture that face record `face` shows (the file written
    // beside the output once per texture name, "txtr" and four digits); `name` in: the texture
    // name, out: the quoted file name.  0, or -1 when the texture was skipped.
    std::int32_t SaveTextureFile(std::int32_t face, std::string* name);
    // The Texture2 node of an image written into the text (mode 1); nothing when the name was
    // embedded before.
    void WriteEmbeddedTexture(const std::string& name, K_Offscreen* image);
    // The position (from 1) of an embedded name, or 0 after appending it.
    std::int32_t RegisterEmbeddedTexture(const std::string& name);

    // ---- what the tests read ----
    std::int32_t WriteFailure() const { return writeFailure_ ? writeFailure_ : textureFailure_; }
    std::int32_t Level() const { return level_; }
    void SetLevel(std::int32_t level) { level_ = level; }
    void SetStep(std::int32_t step) { step_ = step; }
    double MetersPerUnit() const { return metersPerUnit_; }
    std::int32_t TextureFileCounter() const { return textureFileCounter_; }
    void SetTextureFileCounter(std::int32_t counter) { textureFileCounter_ = counter; }
    std::int32_t TextureMode() const { return textureMode_; }
    std::int32_t TextureFormat() const { return textureFormat_; }
    // Writes the text at the current level.
    void Indented(const std::string& text);

private:
    struct Material {
        double ambient[3] = {-1.0, 0.0, 0.0};
        double diffuse[3] = {-1.0, 0.0, 0.0};
        double opacity = -1.0;
        bool operator==(const Material&) const = default;
    };
    // The state of one object's face sets.
    struct FaceState;

    void Put(const std::string& text);
    void OpenNode(const std::string& line);
    void CloseNode();
    std::string PointText(const ExportPoint& point) const;
    void WriteAnchor(const std::string& text, bool useCoordinates);
    void WriteGroup(const std::string& groupName, FaceState* state);
    void WriteTextures(const std::string& groupName, const TextureMapper& mapper, FaceState* state);
    void WriteTextureCoordinates(const TexCoordSet& set);
    void WriteFace(std::int32_t face, FaceState* state);
    void CloseFaceSet(FaceState* state);
    void CloseFaceAnchor(FaceState* state);
    Material MaterialOf(const ExportFaceRecord& record) const;
    void WriteMaterial(const Material& material, FaceState* state);
    // Whether point `point` of the face prints as one of the face's earlier points.
    bool IsRepeatedPoint(const ExportFaceRecord& record, std::size_t point) const;
    std::string FaceAnchor(const ExportFaceRecord& record) const;

    std::int32_t objectCounter_ = 0;
    std::int32_t level_ = 0;
    std::int32_t step_ = 1;
    std::int32_t unitCode_ = 1;
    double metersPerUnit_ = 1.0;
    const K_LightList* lights_ = nullptr;
    std::int32_t viewHeight_ = 100;
    std::int32_t lens_ = 15;
    std::int32_t textureMode_ = kNoTextures;
    std::int32_t textureFormat_ = kJpeg;
    std::int32_t textureFileCounter_ = 1;
    std::int32_t overwriteChoice_ = 0;
    RgbColor background_;
    K_ExportSettings* settings_ = nullptr;
    struct PublishedTexture {
        std::string textureName;
        std::string fileName;
    };
    std::vector<PublishedTexture> published_;
    std::vector<std::string> embeddedNames_;
    std::int32_t (*question_)(const char*) = nullptr;
    std::int32_t writeFailure_ = 0;
    std::int32_t textureFailure_ = 0;  // the first texture file that could not be written
};

// The one formatting path of the writer's numbers: printf formats, where a value that rounds
// to zero loses its sign ("0.0000", never "-0.0000").
std::string Vrml1Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The VRML text of a VRML string: '"' and '\' escaped.
std::string Vrml1String(const std::string& text);

// The document's world written by a K_Vrml1Writer set up from the scene host (units, export
// settings, lighting model, navigation, observer, world colour) into the open file: 0, -2 when
// the user cancelled, or the first failure.
std::int32_t WriteVrml1Scene(K_SceneHost* host, K_Stream* file);
// The same with a writer of the caller's (its question and format choices kept; not freed).
std::int32_t WriteVrml1Scene(K_SceneHost* host, K_Stream* file, K_Vrml1Writer* writer);
// Gives the export command its VRML 1.0 writer (kind 11).
void InstallVrmlWriters();
