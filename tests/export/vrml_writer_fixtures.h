// What the tests of both VRML writers share: textures with images of their own, writers fed
// with points and faces by the test, the text helpers, the export command's frame and the
// document fixture with its export settings, lights, cubes and textures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "core/stream.h"
#include "draw/offscreen.h"
#include "model/light.h"
#include "quake/export_command.h"
#include "quake/writer/exporter.h"
#include "textures/texture_item.h"
#include "textures/texture_record.h"
#include "transfer_support.h"

namespace vrml_fixtures {

// A texture with an image of its own, each pixel's colour (one of the colour cube's) made of its
// place.
struct PictureTexture {
    PictureTexture(const char* name, std::int32_t width, std::int32_t height) {
        record = new TextureRecord;
        record->Init(nullptr);
        record->SetName(name);
        K_MemoryOffscreen* picture = NewMemoryOffscreen();
        item = new K_TextureItem;
        if (!picture || picture->Init(IntRect{0, 0, width, height}, 24) != 0 ||
            item->Init(kTextureEmbedded) != 0)
            ADD_FAILURE() << "no texture image";
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                picture->SetPixel(x, y,
                                  RgbColor{static_cast<std::uint16_t>(x % 6 * 0x3333),
                                           static_cast<std::uint16_t>(y % 6 * 0x3333), 0xFFFF});
        if (item->SetPicture(picture) != 0) ADD_FAILURE() << "no texture image";
        picture->Dispose();
        record->SetItem(item);
    }
    ~PictureTexture() {
        record->Dispose();
        item->Dispose();
    }
    PictureTexture(const PictureTexture&) = delete;
    PictureTexture& operator=(const PictureTexture&) = delete;
    TextureRecord* record = nullptr;
    K_TextureItem* item = nullptr;
};

// A writer with an object's points and faces given by the test, as the base hands them over.
template <class Writer>
class ObjectWriterOf : public Writer {
public:
    void SetObject(std::vector<ExportPoint> points, std::vector<ExportFaceRecord> faces) {
        this->points_ = std::move(points);
        this->faces_ = std::move(faces);
    }
    void SetObjectOf(K_ModelObject* object) { this->currentObject_ = object; }
};

// Keeps the last object's points and faces as the base hands them over.
class CapturingExporter : public K_Exporter {
public:
    std::int32_t WriteObject() override {
        points = points_;
        faces = faces_;
        return 0;
    }
    std::vector<ExportPoint> points;
    std::vector<ExportFaceRecord> faces;
};

// The document frame as the tests make it: the option set confirmed.
class ConfirmingFrame : public ExportFrame {
public:
    explicit ConfirmingFrame(K_SceneHost* host) : host_(host) {}
    K_SceneHost* Host() override { return host_; }
    std::string Title() override { return "Untitled-1"; }
    bool WasSaved() override { return false; }
    ExportFrameMemory& Memory() override { return memory_; }
    std::int32_t RunSettingsStep(std::int32_t, std::int32_t) override { return 1; }

private:
    K_SceneHost* host_;
    ExportFrameMemory memory_;
};

inline std::string TextOf(K_Stream* stream, std::int32_t from = 0) {
    return std::string(reinterpret_cast<const char*>(stream->Bytes()) + from,
                       stream->Length() - from);
}

inline std::int32_t CountOf(const std::string& text, const std::string& piece) {
    std::int32_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

// The text without the TABs that start its lines.
inline std::string WithoutTabs(const std::string& text) {
    std::string result;
    bool lineStart = true;
    for (const char c : text) {
        if (c == '\t' && lineStart) continue;
        lineStart = c == '\n';
        result += c;
    }
    return result;
}

inline ExportColour Colour(std::uint16_t red, std::uint16_t green, std::uint16_t blue,
                           std::uint16_t opacity = 0xFF00) {
    return ExportColour{red, green, blue, opacity};
}

inline ExportFaceRecord Face(std::vector<std::int32_t> indices,
                             ExportColour colour = Colour(0xFF00, 0, 0),
                             K_Surface* surface = nullptr) {
    ExportFaceRecord record;
    record.indices = std::move(indices);
    record.colour = colour;
    record.surface = surface;
    return record;
}

inline std::string LowerCase(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// The files of `folder`, in lower case and sorted, without `output`.
inline std::vector<std::string> FilesBeside(const std::string& folder, const std::string& output) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = LowerCase(entry.path().filename().string());
        if (name != output) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The path of a file of `folder`, whatever the case of its name.
inline std::string PathIn(const std::string& folder, const std::string& lower) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (LowerCase(entry.path().filename().string()) == lower) return entry.path().string();
    return (std::filesystem::path(folder) / lower).string();
}

// A document with its export settings and lights at hand, and cubes and textures made for it.
class VrmlWriterTest : public DocumentTest {
protected:
    K_ExportSettings* Export() const {
        return document_->SceneSettings()->SectionAs<K_ExportSettings>(kSettingsExport);
    }
    K_LightList* Lights() const {
        return document_->SceneSettings()->SectionAs<K_LightingSettings>(kSettingsLighting)->lights;
    }
    void ClearLights() {
        K_LightList* lights = Lights();
        while (lights->Count() > 0) {
            K_Light* light = lights->GetAt(0);
            lights->Remove(light);
            light->Free();
        }
    }
    K_ObjectNode* Cube(double half, double low, double high, double x = 0, double y = 0) {
        K_ObjectNode* box = NewBoxNode(half, low, high);
        if (x != 0 || y != 0) box->SetPosition(Units(x), Units(y), 0);
        World()->AddChild(box);
        return box;
    }
    TextureRecord* NewTexture(const char* name, std::int32_t width = 64, std::int32_t height = 64) {
        textures_.push_back(std::make_unique<PictureTexture>(name, width, height));
        return textures_.back()->record;
    }

    std::vector<std::unique_ptr<PictureTexture>> textures_;
};

}  // namespace vrml_fixtures
