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
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "quake/map_writer.h"
#include "quake/texture_mapping.h"
#include "textures/texture_record.h"

namespace {

// The file numbers run from 0 to 9999, which is what the four digits of the name pattern can hold.
constexpr std::int32_t kImageNames = 10000;

}  // namespace

ImageFileKind ImageFileKindOf(std::int32_t format) {
    switch (format) {
        case K_MapWriter::kTextureFileJpeg:
            return {FourCC("JPG\0"), FourCC("JVWR"), "JPEG (*.JPG)|*.JPG|", "Save JPEG as:"};
        case K_MapWriter::kTextureFileBmp:
            return {FourCC("BMP\0"), FourCC("    "), "Bitmap (*.BMP)|*.BMP|", "Save BMP As"};
        case K_MapWriter::kTextureFilePng:
            return {FourCC("PNG\0"), FourCC("PNG "), "PNG (*.PNG)|*.PNG|", "Save PNG as:"};
        default:
            // Another format borrows JPEG's texts and creator but has type code 0.
            return {0, FourCC("JVWR"), "JPEG (*.JPG)|*.JPG|", "Save JPEG as:"};
    }
}

// The program's own writing of a texture file: a copy of the image at its bounds, written with
// 24 bits per pixel in colour, uncompressed for BMP.
std::int32_t WriteTextureImage(K_Stream* file, const TextureRecord* texture, std::int32_t format) {
    // Without an image, or with a format other than these three, nothing is written and the result
    // is 0, the same value as for success.
    K_Offscreen* image = texture->GetImage(0);
    if (!image ||
        (format != K_MapWriter::kTextureFileJpeg && format != K_MapWriter::kTextureFilePng &&
         format != K_MapWriter::kTextureFileBmp))
        return 0;
    IntRect bounds;
    texture->GetImageBounds(&bounds, 0);
    K_MemoryOffscreen* copy = NewMemoryOffscreen();
    if (!copy) return -1;
    // The copy has the image's own depth; the 24 bits are asked of the BMP and PNG writers below.
    std::int32_t result = copy->Init(bounds, image->GetDepth());
    if (result == 0) {
        image->CopyBitsTo(copy, bounds, bounds);
        if (format == K_MapWriter::kTextureFileBmp) {
            auto* writer = new K_BmpWriter;
            writer->Init(file, copy);
            result = writer->Write(24, 0, 0);
            writer->Free();
        } else if (format == K_MapWriter::kTextureFilePng) {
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
    // Reached after a failed Init as well, so the copy is released on both paths.
    copy->Dispose();
    return result;
}

// Tries numbered names until one is free or may be overwritten, and leaves the file set to the
// last name tried. An empty result means every name was refused. With *skipped set, the name is
// still returned, but the caller must leave that file as it is.
std::string ChooseTextureFileName(K_File* file, const char* pattern, const char* extension,
                                  std::int32_t* counter, std::int32_t* overwriteAnswer,
                                  std::int32_t (*question)(const char* name), bool* skipped) {
    *skipped = false;
    bool asking = true;
    // Every name is tried once at most: the search ends when all of them are refused.
    for (std::int32_t tries = 0; tries < kImageNames; ++tries) {
        // The counter belongs to the caller and moves on with each try, so the next texture starts
        // after the last name looked at. After 9999 it goes back to 0.
        const std::int32_t number = *counter % kImageNames;
        *counter = (*counter + 1) % kImageNames;
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, pattern, static_cast<int>(number), extension);
        file->SetName(candidate);
        // Exists gives 0 for a file that is there; any other value means the name is free and is
        // taken without a question.
        if (file->Exists() != 0) return candidate;
        // The caller's answer lasts from one texture to the next: 0 asks, 1 overwrites without
        // asking, 2 passes over existing files. A plain No only clears the local flag, so this
        // search goes on silently to a free name and the next texture asks again.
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
                // An answer not named above counts as yes to all, and later existing files are
                // taken without a question.
                return candidate;
            }
        } else if (*overwriteAnswer == 1) {
            return candidate;
        }
    }
    return "";
}

// Pairs are compared exactly, and a linear search finds the first equal one. If it finds none, the
// position equals the list's size, which is the place the new pair then gets: with two pairs
// stored, a third distinct one gets index 2.
void K_MapWriter::AddCoordinatePair(std::vector<TexturePair>* pairs,
                                    std::vector<std::int32_t>* indices, TexturePair pair) {
    std::size_t position = 0;
    while (position < pairs->size() &&
           ((*pairs)[position].u != pair.u || (*pairs)[position].v != pair.v))
        ++position;
    indices->push_back(static_cast<std::int32_t>(position));
    if (position == pairs->size()) pairs->push_back(pair);
}

// Both positions belong to the caller and carry on between calls, so each face set continues where
// the previous one stopped. With corner counts 3 and 4, a first call for one face writes three
// indices and leaves the positions at 1 and 3; the next call starts with the second face.
std::int32_t K_MapWriter::WriteTexCoordIndex(const std::vector<std::int32_t>& cornerCounts,
                                             const std::vector<std::int32_t>& pairIndices,
                                             std::int32_t faceCount, std::int32_t* facePosition,
                                             std::int32_t* cornerPosition) {
    if (*facePosition >= static_cast<std::int32_t>(cornerCounts.size())) return 0;
    Put("texCoordIndex [\n");
    for (std::int32_t f = 0; f < faceCount; ++f) {
        // A line is built whole, however many corners the face has.
        std::string line;
        // A face beyond the collected counts still gets its line, holding only the -1 that ends a
        // face, so the number of lines matches the face count.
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

// The points go out in list order, because the indices written by WriteTexCoordIndex are positions
// in this list. The values are 16.16 fixed point: 98304 is written as 1.50.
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

// A writer that has been set takes precedence whatever the format. The built-in one serves the
// three known formats, and null makes SaveTextureFile report a failure.
K_MapWriter::ImageFileWriter K_MapWriter::TextureFileWriter() const {
    if (imageFileWriter_) return imageFileWriter_;
    return imageFormat_ == kTextureFileJpeg || imageFormat_ == kTextureFilePng ||
                   imageFormat_ == kTextureFileBmp
               ? WriteTextureImage
               : nullptr;
}

// On entry *name is the texture's name; on success it becomes the quoted name of its image file.
// The result is 1 for a file written now or earlier, -1 for one the user skipped,
// kTextureFileFailed when writing fails, and 0 when there is nothing to save or no file name is
// left.
std::int32_t K_MapWriter::SaveTextureFile(const ExportFaceRecord* record, std::string* name) {
    if (!record || !name || !hasImageList_) return 0;
    std::string textureName;
    if (!GetFaceTextureName(*record, &textureName)) return 0;
    // Each saved texture is remembered, so further faces that use it get the same file name
    // without a second write or question.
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
    // The images go into the folder of the map when the output is a file; for another kind of
    // stream the folder is not set here.
    if (const auto* output = dynamic_cast<const K_File*>(output_))
        file->SetFolder(output->Folder());
    file->SetTypeCode(kind.type);
    const std::string extension = file->Extension();

    bool skipped = false;
    const std::string chosen =
        ChooseTextureFileName(file, "TXTR%04d.%s", extension.c_str(), &imageCounter_,
                              &overwriteAnswer_, overwriteQuestion_, &skipped);
    // The write happens inside the condition below, and only for a name that was neither refused
    // nor skipped. After a failure *name stays as it was and nothing is remembered, so a later
    // face with this texture tries again.
    std::int32_t result = 0;
    if (!chosen.empty() && !skipped && !WriteTextureFile(file, *record, writeImage))
        result = kTextureFileFailed;
    else if (!chosen.empty()) {
        // The entry must be added before *name is changed, since the texture's name is the key
        // that later faces are looked up by. A skipped file is entered too, so its question is not
        // repeated.
        imageList_.push_back({*name, chosen});
        *name = "\"" + chosen + "\"";
        result = skipped ? -1 : 1;
    }
    file->Destroy();
    return result;
}

bool K_MapWriter::WriteTextureFile(K_File* file, const ExportFaceRecord& record,
                                   ImageFileWriter writeImage) {
    TextureRecord* texture = nullptr;
    MapFaceMapping mapping;
    GetFaceTextureMapping(record, &texture, &mapping);
    // Beside a file of that name, in its place only once whole: a failed write leaves no
    // picture cut short, and an older file as it was.
    return WriteFileInPlace(file, [&](K_File* into) {
               return texture ? writeImage(into, texture, imageFormat_) : 0;
           }) == 0;
}

// ---- the coordinates of a face's corners ----

std::int32_t K_MapWriter::OpacityDiffers(std::int32_t position, double opacity) const {
    // A stored opacity of 65280 stands for 1.0 and 32640 for 0.5. The comparison is exact, without
    // a tolerance.
    return faces_[position].colour.opacity / 65280.0 != opacity ? 1 : 0;
}

void K_MapWriter::CollectTextureCoordinates(const std::string& textureName,
                                            TexCoordSet* set) const {
    TextureMapper(points_, faces_).ComputeTexCoords(textureName, set);
}
