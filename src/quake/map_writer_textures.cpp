// K_MapWriter's texture coordinate lists, in the form of a polygon text's face set: the distinct
// (u, v) pairs of a texture's corners and, per face, the positions of its corners' pairs.
#include <algorithm>
#include <cstdio>

#include "core/alert.h"
#include "core/file.h"
#include "core/four_char_code.h"
#include "core/result.h"
#include "draw/bmp_writer.h"
#include "draw/jpeg_file.h"
#include "draw/offscreen.h"
#include "draw/png_file.h"
#include "math/transform.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "quake/map_writer.h"
#include "textures/texture_record.h"

namespace {

constexpr std::int32_t kImageNames = 10000;

}  // namespace

ImageFileKind ImageFileKindOf(std::int32_t format) {
    switch (format) {
        case K_MapWriter::kImageJpeg:
            return {FourCC("JPG\0"), FourCC("JVWR"), "JPEG (*.JPG)|*.JPG|", "Save JPEG as:"};
        case K_MapWriter::kImageBmp:
            return {FourCC("BMP\0"), FourCC("    "), "Bitmap (*.BMP)|*.BMP|", "Save BMP As"};
        case K_MapWriter::kImagePng:
            return {FourCC("PNG\0"), FourCC("PNG "), "PNG (*.PNG)|*.PNG|", "Save PNG as:"};
        default:
            return {0, FourCC("JVWR"), "JPEG (*.JPG)|*.JPG|", "Save JPEG as:"};
    }
}

// The program's own writing of a texture file: a copy of the image at its bounds, written with
// 24 bits per pixel in colour, uncompressed for BMP.
std::int32_t WriteTextureImage(K_Stream* file, const TextureRecord* texture, std::int32_t format) {
    K_Offscreen* image = texture->GetImage(0);
    if (!image || (format != K_MapWriter::kImageJpeg && format != K_MapWriter::kImagePng &&
                   format != K_MapWriter::kImageBmp))
        return 0;
    IntRect bounds;
    texture->GetImageBounds(&bounds, 0);
    K_MemoryOffscreen* copy = NewMemoryOffscreen();
    if (!copy) return -1;
    std::int32_t result = copy->Init(bounds, image->GetDepth());
    if (result == 0) {
        image->CopyBitsTo(copy, bounds, bounds);
        if (format == K_MapWriter::kImageBmp) {
            auto* writer = new K_BmpWriter;
            writer->Init(file, copy);
            result = writer->Write(24, 0, 0);
            writer->Free();
        } else if (format == K_MapWriter::kImagePng) {
            auto* writer = new K_PngWriter;
            writer->Init(file, copy);
            result = writer->Write(24);
            writer->Free();
        } else {
            auto* writer = new K_JpegWriter;
            writer->Init(file, copy);
            result = writer->Write();
            writer->Free();
        }
    }
    copy->Dispose();
    return result;
}

std::string ChooseTextureFileName(K_File* file, const char* pattern, const char* extension,
                                  std::int32_t* counter, std::int32_t* overwriteAnswer,
                                  std::int32_t (*question)(const char* name), bool* skipped) {
    *skipped = false;
    bool asking = true;
    // Every name is tried once at most: the search ends when all of them are refused.
    for (std::int32_t tries = 0; tries < kImageNames; ++tries) {
        const std::int32_t number = *counter % kImageNames;
        *counter = (*counter + 1) % kImageNames;
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, pattern, static_cast<int>(number), extension);
        file->SetName(candidate);
        if (file->Exists() != 0) return candidate;
        if (asking && *overwriteAnswer == 0) {
            const std::int32_t answer =
                question ? question(candidate) : ShowTextureOverwriteDialog(candidate);
            if (answer == K_MapWriter::kOverwriteYes) return candidate;
            if (answer == K_MapWriter::kOverwriteNo) {
                asking = false;
            } else if (answer == K_MapWriter::kOverwriteNoToAll) {
                *overwriteAnswer = 2;
                asking = false;
            } else if (answer == K_MapWriter::kOverwriteSkip) {
                *skipped = true;
                return candidate;
            } else {
                *overwriteAnswer = 1;
                return candidate;
            }
        } else if (*overwriteAnswer == 1) {
            return candidate;
        }
    }
    return "";
}

void K_MapWriter::AddCoordinatePair(std::vector<TexturePair>* pairs,
                                    std::vector<std::int32_t>* indices, TexturePair pair) {
    std::size_t position = 0;
    while (position < pairs->size() &&
           ((*pairs)[position].u != pair.u || (*pairs)[position].v != pair.v))
        ++position;
    indices->push_back(static_cast<std::int32_t>(position));
    if (position == pairs->size()) pairs->push_back(pair);
}

std::int32_t K_MapWriter::WriteTexCoordIndex(const std::vector<std::int32_t>& cornerCounts,
                                             const std::vector<std::int32_t>& pairIndices,
                                             std::int32_t faceCount, std::int32_t* facePosition,
                                             std::int32_t* cornerPosition) {
    if (*facePosition >= static_cast<std::int32_t>(cornerCounts.size())) return 0;
    Put("texCoordIndex [\n");
    for (std::int32_t f = 0; f < faceCount; ++f) {
        // A line is built whole, however many corners the face has.
        std::string line;
        if (*facePosition < static_cast<std::int32_t>(cornerCounts.size())) {
            const std::int32_t corners = cornerCounts[(*facePosition)++];
            for (std::int32_t k = 0;
                 k < corners && *cornerPosition < static_cast<std::int32_t>(pairIndices.size());
                 ++k)
                line += " " + std::to_string(pairIndices[(*cornerPosition)++]) + ",";
        }
        Put(line + "-1,\n");
    }
    Put("]\n");
    return writeFailure_;
}

std::int32_t K_MapWriter::WriteTextureCoordinates(const std::vector<TexturePair>& pairs) {
    if (pairs.empty()) return 0;
    Put("texCoord TextureCoordinate {\n");
    Put("point [");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        PutF("\n%.2f %.2f", pairs[i].u / 65536.0, pairs[i].v / 65536.0);
        if (i + 1 < pairs.size()) Put(",");
    }
    Put("\n");
    Put("]\n");
    Put("}\n");
    return writeFailure_;
}

K_MapWriter::ImageFileWriter K_MapWriter::TextureFileWriter() const {
    if (imageFileWriter_) return imageFileWriter_;
    return imageFormat_ == kImageJpeg || imageFormat_ == kImagePng || imageFormat_ == kImageBmp
               ? WriteTextureImage
               : nullptr;
}

std::int32_t K_MapWriter::SaveTextureFile(const ExportFaceRecord* record, std::string* name) {
    if (!record || !name || !hasImageList_) return 0;
    std::string textureName;
    if (!GetFaceTextureName(*record, &textureName)) return 0;
    for (const ImageEntry& entry : imageList_) {
        if (entry.textureName == *name) {
            *name = "\"" + entry.fileName + "\"";
            return 1;
        }
    }
    // A format without a writer would leave an empty file that looks written.
    const ImageFileWriter writeImage = TextureFileWriter();
    if (!writeImage) return kTextureFileFailed;
    const ImageFileKind kind = ImageFileKindOf(imageFormat_);
    K_File* file = new K_File;
    file->Init(kFileSaveOnce, kind.type, kind.creator, kind.filter, kind.prompt);
    if (const auto* output = dynamic_cast<const K_File*>(output_))
        file->SetFolder(output->Folder());
    file->SetTypeCode(kind.type);
    const std::string extension = file->Extension();

    bool skipped = false;
    const std::string chosen =
        ChooseTextureFileName(file, "TXTR%04d.%s", extension.c_str(), &imageCounter_,
                              &overwriteAnswer_, overwriteQuestion_, &skipped);
    std::int32_t result = 0;
    if (!chosen.empty() && !skipped && !WriteTextureFile(file, *record, writeImage))
        result = kTextureFileFailed;
    else if (!chosen.empty()) {
        imageList_.push_back({*name, chosen});
        *name = "\"" + chosen + "\"";
        result = skipped ? -1 : 1;
    }
    file->Destroy();
    return result;
}

bool K_MapWriter::WriteTextureFile(K_File* file, const ExportFaceRecord& record,
                                   ImageFileWriter writeImage) {
    if (file->Open() != 0) return false;
    TextureRecord* texture = nullptr;
    MapFaceMapping mapping;
    GetFaceTextureMapping(record, &texture, &mapping);
    std::int32_t result = texture ? writeImage(file, texture, imageFormat_) : 0;
    if (file->Close() != 0 && result == 0) result = kResultFailed;
    // What a failed write leaves is no picture: the file goes.
    if (result != 0) file->Delete();
    return result == 0;
}

// ---- the coordinates of a face's corners ----

namespace {

double ToDouble(Fixed value) {
    return value / 65536.0;
}

// The offsets and rotation the texture's settings give the exported coordinates.
void TextureExportPlacement(const TextureRecord* texture, double* horizontal, double* vertical,
                            double* rotation) {
    *horizontal = ToDouble(texture->settings.offsetH);
    *vertical = ToDouble(texture->settings.offsetV);
    *rotation = ToDouble(texture->settings.rotation);
}

}  // namespace

std::int32_t K_MapWriter::OpacityDiffers(std::int32_t position, double opacity) const {
    return faces_[position].colour.opacity / 65280.0 != opacity ? 1 : 0;
}

std::int32_t K_MapWriter::SelectFaceTexture(std::string* lastName, ExportTextureInfo* info,
                                            std::int32_t position) const {
    info->sourceCoordinates = nullptr;
    info->texture = nullptr;
    info->outline = nullptr;
    info->face = nullptr;
    info->surface = nullptr;
    info->feature = nullptr;
    info->sideCode = 0;
    info->horizontalOffset = info->verticalOffset = info->rotation = 0.0;
    const ExportFaceRecord& record = faces_[position];
    std::int32_t kind;
    if (record.isFeature && record.feature)
        kind = 2;
    else if (!record.isFeature && record.surface)
        kind = 1;
    else if (!record.isFeature && record.face && record.face->Object())
        kind = 0;
    else
        return 0;
    std::string name;
    GetFaceTextureName(record, &name);
    std::int32_t changed = 0;
    FillTextureInfo(kind, position, &changed, name, lastName, info);
    return changed;
}

void K_MapWriter::FillTextureInfo(std::int32_t kind, std::int32_t position, std::int32_t* changed,
                                  const std::string& name, std::string* lastName,
                                  ExportTextureInfo* info) const {
    const std::string display = name.empty()            ? "\"\""
                                : name.starts_with('"') ? name
                                                        : "\"" + name + "\"";
    *changed = display != *lastName;
    if (*changed) *lastName = display;
    const ExportFaceRecord& record = faces_[position];
    const bool back = record.side == 2;
    const std::int32_t side = back ? 2 : 0;
    if (kind == 2) {
        if (!record.feature || !record.feature->GetTextureCoords()) return;
        info->sourceCoordinates = record.feature->GetTextureCoords();
        info->texture = record.feature->GetTexture();
        info->outline = record.feature->Outline();
        info->feature = record.feature;
        info->sideCode = back ? 2 : 1;
        return;
    }
    info->sideCode = back ? 2 : 1;
    K_Array* own =
        kind == 1 && record.surface ? record.surface->GetTextureCoords(side, 0) : nullptr;
    if (own && own->Count() > 0) {
        info->sourceCoordinates = own;
        info->texture = record.surface->GetTexture(side);
        info->outline = record.surface->Outline();
        info->surface = record.surface;
        return;
    }
    if (!record.face) return;
    info->sourceCoordinates = record.face->GetTextureCoords(side);
    info->texture = record.face->GetTexture(side);
    info->outline = record.face->GetOutline2D();
    info->face = record.face;
}

void K_MapWriter::CollectTextureCoordinates(ExportTextureInfo* info, std::int32_t* facePosition,
                                            std::int32_t* cornerPosition,
                                            const ExportTextureGroup& group) const {
    info->pairs.clear();
    info->cornerCounts.clear();
    info->pairIndices.clear();
    *facePosition = *cornerPosition = 0;
    for (const std::int32_t b : group.faces) {
        if (b < 0 || b >= static_cast<std::int32_t>(faces_.size())) continue;
        std::string name;
        if (!GetFaceTextureName(faces_[b], &name) || name != group.textureName) continue;
        std::string scratch;
        SelectFaceTexture(&scratch, info, b);
        if (!info->outline || !info->texture || !info->sourceCoordinates ||
            info->sourceCoordinates->Count() == 0)
            return;
        ComputeFaceCoordinates(b, info);
    }
}

void K_MapWriter::GetCornerBounds(std::int32_t position, const ExportTextureInfo& info,
                                  ExportTextureBounds* bounds) const {
    *bounds = ExportTextureBounds{};
    const ExportFaceRecord& record = faces_[position];
    std::int32_t corners = static_cast<std::int32_t>(record.indices.size());
    if (info.face && info.face->VertexIndices())
        corners = info.face->VertexIndices()->Count();
    else if (info.surface && record.face && record.face->VertexIndices())
        corners = record.face->VertexIndices()->Count();
    bool first = true;
    for (std::int32_t k = 0; k < corners; ++k) {
        FixedPoint2 point{};
        ExportTexturePair pair{};
        if (!info.outline || k >= info.outline->Count() || !info.sourceCoordinates ||
            k >= info.sourceCoordinates->Count())
            break;
        info.outline->Get(k, &point);
        info.sourceCoordinates->Get(k, &pair);
        if (first) {
            bounds->minX = bounds->maxX = point.x;
            bounds->minY = bounds->maxY = point.y;
            bounds->minU = bounds->maxU = pair.u;
            bounds->minV = bounds->maxV = pair.v;
            first = false;
            continue;
        }
        bounds->minX = std::min(bounds->minX, point.x);
        bounds->maxX = std::max(bounds->maxX, point.x);
        bounds->minY = std::min(bounds->minY, point.y);
        bounds->maxY = std::max(bounds->maxY, point.y);
        bounds->minU = std::min(bounds->minU, pair.u);
        bounds->maxU = std::max(bounds->maxU, pair.u);
        bounds->minV = std::min(bounds->minV, pair.v);
        bounds->maxV = std::max(bounds->maxV, pair.v);
    }
}

std::int32_t K_MapWriter::CornerToTextureSpace(const ExportTextureInfo& info,
                                               const FixedPoint2& outlinePoint,
                                               ExportTextureBounds* bounds,
                                               const ExportPoint& point) const {
    std::vector<const K_Transform*> transforms;
    const K_ModelObject* object = nullptr;
    const K_Surface* surface = nullptr;
    if (info.feature) {
        surface = info.feature->Owner();
        object = surface ? surface->Owner() : nullptr;
    } else if (info.surface) {
        surface = info.surface;
        object = surface->Owner();
    } else if (info.face) {
        surface = info.face->Surface();
        object = info.face->Object();
    }
    if (object) transforms.push_back(object->WorldTransform());
    if (surface) transforms.push_back(surface->Frame());
    if (info.feature) transforms.push_back(info.feature->Placement());
    double x = ToDouble(outlinePoint.x), y = ToDouble(outlinePoint.y);
    std::int32_t answer = 0;
    if (transforms.size() >= 2 && transforms[0] && transforms[1]) {
        FixedVector3 local{DoubleToFixed(point.x), DoubleToFixed(point.y), DoubleToFixed(point.z)};
        for (const K_Transform* transform : transforms)
            if (transform) local = transform->WorldToLocal(local);
        x = ToDouble(local.x);
        y = ToDouble(local.y);
        answer = 1;
    }
    const double width = ToDouble(bounds->maxX) - ToDouble(bounds->minX);
    const double height = ToDouble(bounds->maxY) - ToDouble(bounds->minY);
    bounds->u = width != 0.0 ? (x - ToDouble(bounds->minX)) / width : 0.0;
    bounds->v = height != 0.0 ? (y - ToDouble(bounds->minY)) / height : 0.0;
    return answer;
}

void K_MapWriter::ComputeFaceCoordinates(std::int32_t position, ExportTextureInfo* info) const {
    const ExportFaceRecord& record = faces_[position];
    const auto n = static_cast<std::int32_t>(record.indices.size());
    ExportTextureBounds bounds;
    GetCornerBounds(position, *info, &bounds);
    IntRect rect;
    info->texture->GetImageRect(&rect, 0);
    const double width = rect.right - rect.left - 1, height = rect.bottom - rect.top - 1;
    TextureExportPlacement(info->texture, &info->horizontalOffset, &info->verticalOffset,
                           &info->rotation);
    const double extentU = ToDouble(bounds.maxU) - ToDouble(bounds.minU);
    const double extentV = ToDouble(bounds.maxV) - ToDouble(bounds.minV);
    double ru = width > 0 ? extentU / width : extentU;
    double rv = height > 0 ? extentV / height : extentV;
    if (ru < 0.03) ru = extentU;
    if (rv < 0.03) rv = extentV;
    const K_Array* outline = record.surface   ? record.surface->Outline()
                             : record.face    ? record.face->GetOutline2D()
                             : record.feature ? record.feature->Outline()
                                              : nullptr;
    if (!outline || outline->Count() == 0) return;
    auto outlinePoint = [&](std::int32_t k) {
        FixedPoint2 point{};
        outline->Get(std::min(k, outline->Count() - 1), &point);
        return point;
    };
    bool reversed = false;
    if (info->sideCode == 1 && n > 0) {
        ExportTextureBounds probe = bounds;
        reversed =
            CornerToTextureSpace(*info, outlinePoint(0), &probe, PointOf(record.indices[0])) == 0;
    }
    for (std::int32_t step = 0; step < n; ++step) {
        const std::int32_t k = reversed ? n - 1 - step : step;
        CornerToTextureSpace(*info, outlinePoint(k), &bounds, PointOf(record.indices[k]));
        double u = bounds.u, v = bounds.v;
        if (info->texture->settings.mirrorV) v = rv - v;
        if (info->texture->settings.mirrorH) u = ru - u;
        if (TextureRecord::MirrorForSide(info->sideCode & 1, info->texture->settings.mappingMode))
            u = ru - u;
        AddCoordinatePair(&info->pairs, &info->pairIndices,
                          {DoubleToFixed(u * ru), DoubleToFixed(v * rv)});
    }
    if (n != 0) info->cornerCounts.push_back(n);
}
