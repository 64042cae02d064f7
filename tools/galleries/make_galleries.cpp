// make_galleries TORVEX.WAD FOLDER: builds the object galleries that ship with the program:
// FOLDER/3GALLERY/ROOMSNHALLS.SLB (rooms, halls, corridors, stairs, doorways, pillars, arches),
// each item made of box prisms, and FOLDER/2GALLERY/ROOMSNHALLS.SLB (doors, windows, openings),
// each item surface features in the gallery's units of 0.0254, all textured from the default
// texture file, with their icons rendered as the gallery renders a missing one.  An item is what
// a copy of its objects or features puts on the internal clipboard (textures embedded, as in
// every memory stream), so that the same bytes come from every run.
// Exit status: 0 when the gallery was written, 1 for wrong arguments, 2 otherwise.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/file_system.h"
#include "core/path.h"
#include "core/progress.h"
#include "core/stream.h"
#include "gallery/icon_image.h"
#include "gallery/icon_strip.h"
#include "gallery/library_file.h"
#include "gallery/library_item_cell.h"
#include "math/scale_plane.h"
#include "model/chunk_io.h"
#include "model/chunk_tags.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "walk/camera.h"
#include "walk/model_holder.h"
#include "walk_picture.h"

namespace {

constexpr std::uint32_t kWadType = 0x57414400;  // 'WAD\0'
constexpr std::uint32_t kClipboardVersion = 4;
constexpr std::uint32_t kClipboardVersionFlags = 0x01000000;

// A box between two corners, in whole units, with its texture's name.
struct Box {
    std::int32_t x0, y0, z0, x1, y1, z1;
    const char* texture;
};

// A surface feature: its outline in whole units, placed at (x, y); untextured it is an opening.
struct Feature {
    std::vector<FixedPoint2> outline;
    std::int32_t x, y;
    const char* texture;
};

struct GalleryItem {
    const char* name;
    std::vector<Box> boxes;
    std::vector<Feature> features = {};
};

// The units of the shipped feature items.
constexpr double kFeatureUnits = 0.0254;
constexpr std::int32_t kBothSides = 1;
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr std::uint16_t kOpaque = 0xFFFF;

// A room of `w` by `d` inside, walls 8 thick and `h` high, with floor and ceiling.
std::vector<Box> Room(std::int32_t w, std::int32_t d, std::int32_t h, const char* walls) {
    return {{-8, -8, -8, w + 8, d + 8, 0, "floor1"},
            {-8, -8, h, w + 8, d + 8, h + 8, "ceiling1"},
            {-8, -8, 0, 0, d + 8, h, walls},
            {w, -8, 0, w + 8, d + 8, h, walls},
            {0, -8, 0, w, 0, h, walls},
            {0, d, 0, w, d + 8, h, walls}};
}

// A passage along y, open at both ends.
std::vector<Box> Passage(std::int32_t w, std::int32_t length, std::int32_t h, const char* walls,
                         bool ceiling) {
    std::vector<Box> boxes = {{-8, 0, -8, w + 8, length, 0, "floor2"},
                              {-8, 0, 0, 0, length, h, walls},
                              {w, 0, 0, w + 8, length, h, walls}};
    if (ceiling) boxes.push_back({-8, 0, h, w + 8, length, h + 8, "ceiling2"});
    return boxes;
}

std::vector<Box> Stairs(std::int32_t steps, std::int32_t rise, std::int32_t run, std::int32_t w) {
    std::vector<Box> boxes;
    for (std::int32_t i = 0; i < steps; ++i)
        boxes.push_back({0, i * run, 0, w, (i + 1) * run, (i + 1) * rise, "stone1"});
    return boxes;
}

// A wall `w` wide with an opening `ow` wide and `oh` high in its middle.
std::vector<Box> Doorway(std::int32_t w, std::int32_t h, std::int32_t ow, std::int32_t oh,
                         const char* wall) {
    const std::int32_t side = (w - ow) / 2;
    return {{0, 0, 0, side, 16, h, wall},
            {side + ow, 0, 0, w, 16, h, wall},
            {side, 0, oh, side + ow, 16, h, wall}};
}

std::vector<Box> Pillar(std::int32_t size, std::int32_t h) {
    return {{-8, -8, 0, size + 8, size + 8, 8, "stone2"},
            {0, 0, 8, size, size, h - 8, "stone1"},
            {-8, -8, h - 8, size + 8, size + 8, h, "stone2"}};
}

// Two piers and a stepped head over a span.
std::vector<Box> Arch(std::int32_t span, std::int32_t h) {
    return {{-24, 0, 0, 0, 24, h, "brick2"},
            {span, 0, 0, span + 24, 24, h, "brick2"},
            {0, 0, h - 16, 16, 24, h, "brick2"},
            {span - 16, 0, h - 16, span, 24, h, "brick2"},
            {-24, 0, h, span + 24, 24, h + 24, "brick2"}};
}

std::vector<GalleryItem> RoomsAndHalls() {
    return {{"Small Room", Room(128, 128, 96, "brick1")},
            {"Large Room", Room(256, 192, 128, "stone1")},
            {"Hall", Passage(128, 384, 160, "stone2", true)},
            {"Corridor", Passage(64, 256, 96, "brick1", true)},
            {"Open Corridor", Passage(64, 256, 96, "metal1", false)},
            {"Stairs", Stairs(8, 16, 24, 64)},
            {"Wide Stairs", Stairs(6, 16, 32, 128)},
            {"Doorway", Doorway(128, 128, 48, 96, "brick1")},
            {"Wide Doorway", Doorway(192, 128, 96, 112, "stone1")},
            {"Pillar", Pillar(32, 160)},
            {"Arch", Arch(96, 128)}};
}

Feature Rectangle(std::int32_t w, std::int32_t h, std::int32_t x, std::int32_t y,
                  const char* texture) {
    return {{{0, h << 16}, {w << 16, h << 16}, {w << 16, 0}, {0, 0}}, x, y, texture};
}

// An opening with a pointed head: a rectangle `w` by `h` with a gable `rise` high above it.
Feature Gabled(std::int32_t w, std::int32_t h, std::int32_t rise, std::int32_t x, std::int32_t y) {
    return {
        {{0, h << 16}, {(w / 2) << 16, (h + rise) << 16}, {w << 16, h << 16}, {w << 16, 0}, {0, 0}},
        x,
        y,
        nullptr};
}

// A regular octagon of `size` across.
Feature Octagon(std::int32_t size, std::int32_t x, std::int32_t y, const char* texture) {
    const std::int32_t a = size * 29 / 100;
    const std::int32_t b = size - a;
    return {{{a << 16, size << 16},
             {b << 16, size << 16},
             {size << 16, b << 16},
             {size << 16, a << 16},
             {b << 16, 0},
             {a << 16, 0},
             {0, a << 16},
             {0, b << 16}},
            x,
            y,
            texture};
}

std::vector<GalleryItem> DoorsAndWindows() {
    return {{"Door", {}, {Rectangle(48, 96, -24, 0, "plank1")}},
            {"Double Door",
             {},
             {Rectangle(40, 96, -40, 0, "plank1"), Rectangle(40, 96, 0, 0, "plank1")}},
            {"Metal Door", {}, {Rectangle(56, 104, -28, 0, "metal1")}},
            {"Window", {}, {Rectangle(40, 48, -20, 48, "metal1")}},
            {"Tall Window", {}, {Rectangle(32, 80, -16, 32, "metal1")}},
            {"Round Window", {}, {Octagon(48, -24, 56, "metal1")}},
            {"Opening", {}, {Rectangle(64, 96, -32, 0, nullptr)}},
            {"Pointed Opening", {}, {Gabled(64, 80, 24, -32, 0)}}};
}

// The texture records of one gallery, their images from the WAD2 file.
class GalleryTextures {
public:
    explicit GalleryTextures(const std::string& wadPath) {
        list_ = new K_TextureList;
        list_->Init();
        wad_ = NewFile(kFileOpenOnce, kWadType, kWadType, "", "");
        K_Path path;
        path.SetText(wadPath.c_str());
        wad_->SetPath(path);
    }
    ~GalleryTextures() {
        list_->DisposeAll();
        list_->Dispose();
        wad_->Destroy();
    }
    GalleryTextures(const GalleryTextures&) = delete;
    GalleryTextures& operator=(const GalleryTextures&) = delete;

    K_TextureList* List() const { return list_; }

    // The record of that name, made and loaded the first time it is asked for; null when the
    // WAD2 file lacks it.
    TextureRecord* Named(const char* name) {
        for (std::int32_t i = 0; i < list_->Count(); ++i)
            if (std::string(list_->RecordAt(i)->Name()) == name) return list_->RecordAt(i);
        auto* record = new TextureRecord;
        if (record->Init(list_) != 0) return nullptr;
        record->SetName(name);
        if (record->AttachFile(wad_) != 0) return nullptr;
        ++record->holdCount;
        return record;
    }

    // Whether the textures are shaded by the faces' light: the icons are drawn without lights,
    // at the textures' full light; the items keep the textures' own setting.
    void SetShaded(std::uint8_t shaded) {
        for (std::int32_t i = 0; i < list_->Count(); ++i)
            list_->RecordAt(i)->settings.surfaceShading = shaded;
    }

    // Loads the images for the objects and features that took the records since.
    void LoadImages() {
        for (std::int32_t i = 0; i < list_->Count(); ++i)
            list_->RecordAt(i)->ReacquireImages();
    }

private:
    K_TextureList* list_ = nullptr;
    K_File* wad_ = nullptr;
};

// A prism along z stands on its outline in the x-y plane, as a box drawn in the Top view does:
// z is height in the world, and an item dropped into a view keeps the axes it was built on.
constexpr std::int32_t kUpright = 3;

K_ModelObject* NewBox(K_ModelHolder* holder, const Box& box, GalleryTextures* textures) {
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    for (const FixedPoint2& point :
         {FixedPoint2{box.x0 << 16, box.y1 << 16}, FixedPoint2{box.x1 << 16, box.y1 << 16},
          FixedPoint2{box.x1 << 16, box.y0 << 16}, FixedPoint2{box.x0 << 16, box.y0 << 16}})
        outline->Append(&point);
    K_ModelObject* prism = holder->NewModelObject();
    prism->Init(holder);
    const std::int32_t result = prism->InitPrism(kUpright, 1, outline, box.z0 << 16, box.z1 << 16);
    outline->Destroy();
    if (result != 0) {
        prism->Dispose();
        return nullptr;
    }
    // White: a texture shows its own colours, not darkened.
    prism->SetColour(kWhite, kOpaque, kBothSides);
    if (box.texture)
        if (TextureRecord* texture = textures->Named(box.texture)) prism->SetTexture(texture, 1);
    return prism;
}

// The preview of a feature item: the white prism the gallery shows features on, with the
// item's features on its last surface.  The features, in item order, into `features`.
void AddFeatures(K_ModelHolder* holder, const GalleryItem& item, GalleryTextures* textures,
                 std::vector<K_SurfaceFeature*>* features) {
    K_ModelObject* prism = holder->NewModelObject();
    prism->Init(holder);
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    for (const FixedPoint2& point :
         {FixedPoint2{0, 120 << 16}, FixedPoint2{120 << 16, 120 << 16},
          FixedPoint2{120 << 16, -120 << 16}, FixedPoint2{0, -120 << 16}})
        outline->Append(&point);
    prism->InitPrism(2, 1, outline, 350 << 16, 249 << 16);
    outline->Destroy();
    prism->SetColour(kWhite, kOpaque, kBothSides);
    holder->Model()->AddChild(prism);
    K_Surface* surface = prism->GetSurface(prism->PolygonCount() - 1);
    for (const Feature& shape : item.features) {
        K_Array* points = NewArray(0, sizeof(FixedPoint2), 8);
        for (const FixedPoint2& point : shape.outline)
            points->Append(&point);
        K_SurfaceFeature* feature = surface->NewFeature();
        feature->Init();
        feature->InitFromPoints(points, shape.x << 16, shape.y << 16);
        points->Destroy();
        if (shape.texture)
            if (TextureRecord* texture = textures->Named(shape.texture))
                feature->SetTexture(texture);
        if (surface->AddFeature(feature, kBothSides) != 0) {
            feature->Dispose();
            continue;
        }
        features->push_back(feature);
    }
}

// The item's objects (or, for features, the prism that carries them) in the holder's world.
void BuildModel(K_ModelHolder* holder, const GalleryItem& item, GalleryTextures* textures,
                std::vector<K_SurfaceFeature*>* features) {
    for (const Box& box : item.boxes)
        if (K_ModelObject* object = NewBox(holder, box, textures))
            holder->Model()->AddChild(object);
    if (!item.features.empty()) AddFeatures(holder, item, textures, features);
    // Mapped once their images are in.
    textures->LoadImages();
    for (std::int32_t i = 0; i < holder->Model()->ChildCount(); ++i)
        holder->Model()->ChildAt(i)->RefreshTextureCoords();
    for (K_SurfaceFeature* feature : *features)
        feature->UpdateTextureMapping();
}

std::int32_t WriteVersion(K_Stream* stream) {
    return WriteChunk(stream, FourCC("VERS"), [&] {
        std::uint32_t version = kClipboardVersion;
        std::uint32_t flags = kClipboardVersionFlags;
        std::int32_t r = stream->ReadWriteValue(&version, kValueBig32);
        if (r == 0) r = stream->ReadWriteValue(&flags, kValueBig32);
        return r;
    });
}

// A feature item as the surface editor's copy puts it on the clipboard: 'FEAT', 'VERS', 'UNIT',
// one 'FEAT' chunk per feature, the texture table.
std::int32_t WriteFeaturePayload(K_Stream* stream, const std::vector<K_SurfaceFeature*>& features,
                                 K_TextureList* list) {
    gTextureManager->BeginDocument(stream, list);
    std::uint32_t marker = kTagFeature;
    std::int32_t result = stream->ReadWriteValue(&marker, kValueBig32);
    if (result == 0) result = WriteVersion(stream);
    K_Scale units;
    units.Init();
    units.Set(kFeatureUnits);
    if (result == 0)
        result = WriteChunk(stream, kTagUnits, [&] { return units.ReadWrite(stream); });
    for (std::size_t i = 0; result == 0 && i < features.size(); ++i)
        result = WriteChunk(stream, kTagFeature, [&] { return features[i]->ReadWrite(stream); });
    if (result == 0) result = gTextureManager->TransferChunk(stream);
    gTextureManager->EndDocument(stream);
    return result != 0 ? result : stream->Failure();
}

// The item as the copy command puts it on the clipboard: 'PRSM', 'VERS', one 'PRSM' chunk per
// object, the texture table.
std::int32_t WriteItemPayload(K_Stream* stream, K_ModelObject* root, K_TextureList* list) {
    gTextureManager->BeginDocument(stream, list);
    std::uint32_t marker = kTagPrism;
    std::int32_t result = stream->ReadWriteValue(&marker, kValueBig32);
    if (result == 0) result = WriteVersion(stream);
    for (std::int32_t i = 0; result == 0 && i < root->ChildCount(); ++i) {
        K_ModelObject* object = root->ChildAt(i);
        result = WriteChunk(stream, kTagPrism, [&] { return object->ReadWrite(stream); });
    }
    if (result == 0) result = gTextureManager->TransferChunk(stream);
    gTextureManager->EndDocument(stream);
    return result != 0 ? result : stream->Failure();
}

// The preview that an item's icon is rendered from: the item's objects under the camera.
class ItemPreview : public K_IconBuildWindow {
public:
    ItemPreview(K_File* file, K_LibraryFile* library) : file_(file), library_(library) {
        holder_ = new K_ModelHolder;
        holder_->Init(nullptr);
        camera_ = new K_Camera;
        camera_->Init(holder_);
        camera_->SetLens(15, 35);
        camera_->SetPosition(0, -120, 66);
        camera_->SetRenderFlags(kWalkFillFaces | kWalkSeeIn | kWalkSeeOut | kWalkTextures);
    }
    ~ItemPreview() override {
        camera_->Dispose();
        holder_->Dispose();
    }
    ItemPreview(const ItemPreview&) = delete;
    ItemPreview& operator=(const ItemPreview&) = delete;

    K_ModelHolder* Holder() const { return holder_; }
    K_Camera* PreviewCamera() override { return camera_; }
    K_File* LibraryFileObject() override { return file_; }
    K_LibraryFile* Library() override { return library_; }
    void OpenLibraryItem(std::int32_t) override {}

private:
    K_File* file_;
    K_LibraryFile* library_;
    K_ModelHolder* holder_ = nullptr;
    K_Camera* camera_ = nullptr;
};

bool WriteBytes(const std::string& path, const K_Stream* stream) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(stream->Bytes()),
              static_cast<std::streamsize>(const_cast<K_Stream*>(stream)->Length()));
    return static_cast<bool>(out);
}

// The items without icons, written to `path`.
bool WriteItems(const std::string& path, const std::vector<GalleryItem>& items,
                GalleryTextures* textures) {
    K_Stream* library = new K_Stream;
    library->Init(kStreamWriting);
    K_LibraryFile* index = K_LibraryFile::New();
    bool ok = index->ReadWrite(library) == 0;
    for (std::size_t i = 0; ok && i < items.size(); ++i) {
        ItemPreview scratch(nullptr, nullptr);
        std::vector<K_SurfaceFeature*> features;
        BuildModel(scratch.Holder(), items[i], textures, &features);
        K_Stream* payload = new K_Stream;
        payload->Init(kStreamWriting);
        ok = (items[i].features.empty()
                  ? WriteItemPayload(payload, scratch.Holder()->Model(), textures->List())
                  : WriteFeaturePayload(payload, features, textures->List())) == 0;
        const auto at = static_cast<std::int32_t>(i);
        ok = ok && index->WriteEntry(library, at, payload) == 0 &&
             index->RenameEntry(library, at, items[i].name) == 0;
        payload->Destroy();
    }
    ok = ok && WriteBytes(path, library);
    index->Destroy();
    library->Destroy();
    return ok;
}

// Renders and stores every item's icon in the gallery file.
bool BuildIcons(const std::string& path, const std::vector<GalleryItem>& items,
                GalleryTextures* textures) {
    K_File* file = NewFile(kFileDirect, 0, 0, "", "");
    K_Path record;
    record.SetText(path.c_str());
    file->SetPath(record);
    K_LibraryFile* library = K_LibraryFile::New();
    file->SetDirection(kStreamReading);
    bool ok = file->Open() == 0 && library->ReadWrite(file) == 0;
    file->Close();
    ok = ok && library->Count() == static_cast<std::int32_t>(items.size());
    const std::uint8_t shaded =
        textures->List()->Count() > 0 ? textures->List()->RecordAt(0)->settings.surfaceShading : 1;
    textures->SetShaded(0);
    OpenProgressNoButton();
    SetProgressMaximum(static_cast<std::int32_t>(items.size()));
    for (std::int32_t i = 0; ok && i < library->Count(); ++i) {
        ItemPreview preview(file, library);
        std::vector<K_SurfaceFeature*> features;
        BuildModel(preview.Holder(), items[static_cast<std::size_t>(i)], textures, &features);
        K_LibraryItemCell* cell = K_LibraryItemCell::New();
        cell->SetWindow(&preview);
        cell->SetItem(library->ItemAt(i), i);
        cell->BuildIcon(i);
        ok = cell->Icons().icon && cell->Icons().mask;
        cell->Free();
    }
    CloseProgress();
    textures->SetShaded(shaded);
    library->Destroy();
    file->Destroy();
    return ok;
}

bool MakeGallery(const std::string& path, const std::vector<GalleryItem>& items,
                 GalleryTextures* textures) {
    return WriteItems(path, items, textures) && BuildIcons(path, items, textures);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_galleries TORVEX.WAD FOLDER\n");
        return 1;
    }
    const std::filesystem::path folder = argv[2];
    std::error_code error;
    std::filesystem::create_directories(folder / "3GALLERY", error);
    std::filesystem::create_directories(folder / "2GALLERY", error);
    ReadFileSystemInfo();  // long file names
    gTextureManager = new TextureManager;
    gTextureManager->Init();
    // The software rasteriser with its shading levels, as the walk view draws without a display.
    WalkPicture raster;
    if (raster.Start(kIconSize, kIconSize) != 0) {
        std::fprintf(stderr, "make_galleries: the rasteriser cannot start\n");
        return 2;
    }
    MakeGalleryIconStrips();
    bool ok = true;
    {
        GalleryTextures textures(argv[1]);
        gCurrentIconStrip = gIconStrip3D;
        gCurrentMaskStrip = gMaskStrip3D;
        ok = MakeGallery((folder / "3GALLERY" / "ROOMSNHALLS.SLB").string(), RoomsAndHalls(),
                         &textures);
        gCurrentIconStrip = gIconStrip2D;
        gCurrentMaskStrip = gMaskStrip2D;
        ok = ok && MakeGallery((folder / "2GALLERY" / "ROOMSNHALLS.SLB").string(),
                               DoorsAndWindows(), &textures);
    }
    FreeGalleryIconStrips();
    raster.Stop();
    gTextureManager->Dispose();
    gTextureManager = nullptr;
    if (!ok) {
        std::fprintf(stderr, "make_galleries: the galleries could not be made in %s\n", argv[2]);
        return 2;
    }
    return 0;
}
