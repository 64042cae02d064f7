// K_MapWriter's texture coordinate lists, in the form of a polygon text's face set: the distinct
// (u, v) pairs of a texture's corners and, per face, the positions of its corners' pairs.
#include <cstdio>

#include "core/file.h"
#include "core/four_char_code.h"
#include "quake/map_writer.h"
#include "textures/texture_record.h"

namespace {

// The file set-up of an image format.
struct ImageFileKind {
    std::uint32_t type;
    std::uint32_t creator;
    const char* filter;
    const char* prompt;
};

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

constexpr std::int32_t kImageNames = 10000;

}  // namespace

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
    const ImageFileKind kind = ImageFileKindOf(imageFormat_);
    K_File* file = new K_File;
    file->Init(kFileSaveOnce, kind.type, kind.creator, kind.filter, kind.prompt);
    if (const auto* output = dynamic_cast<const K_File*>(output_))
        file->SetFolder(output->Folder());
    file->SetTypeCode(kind.type);
    const std::string extension = file->Extension();

    bool asking = true;
    bool skipped = false;
    std::string chosen;
    // Every name is tried once at most: the search ends when all of them are refused.
    for (std::int32_t tries = 0; tries < kImageNames && chosen.empty(); ++tries) {
        const std::int32_t number = imageCounter_ % kImageNames;
        imageCounter_ = (imageCounter_ + 1) % kImageNames;
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, "TXTR%04d.%s", static_cast<int>(number),
                      extension.c_str());
        file->SetName(candidate);
        if (file->Exists() != 0) {
            chosen = candidate;
            break;
        }
        if (asking && overwriteAnswer_ == 0) {
            const std::int32_t answer =
                overwriteQuestion_ ? overwriteQuestion_(candidate) : kOverwriteNo;
            if (answer == kOverwriteYes) {
                chosen = candidate;
            } else if (answer == kOverwriteNo) {
                asking = false;
            } else if (answer == kOverwriteNoToAll) {
                overwriteAnswer_ = 2;
                asking = false;
            } else if (answer == kOverwriteSkip) {
                chosen = candidate;
                skipped = true;
            } else {
                overwriteAnswer_ = 1;
                chosen = candidate;
            }
        } else if (overwriteAnswer_ == 1) {
            chosen = candidate;
        }
    }
    std::int32_t result = 0;
    if (!chosen.empty()) {
        imageList_.push_back({*name, chosen});
        *name = "\"" + chosen + "\"";
        result = skipped ? -1 : 1;
        if (!skipped && file->Open() == 0) {
            TextureRecord* texture = nullptr;
            MapFaceMapping mapping;
            GetFaceTextureMapping(*record, &texture, &mapping);
            if (imageFileWriter_ && texture) imageFileWriter_(file, texture, imageFormat_);
            file->Close();
        }
    }
    file->Destroy();
    return result;
}
