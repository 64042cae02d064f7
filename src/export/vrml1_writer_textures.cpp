// K_Vrml1Writer's texture nodes: the texture coordinates of a group, the texture files written
// beside the output and the images written into the text.
#include <new>

#include "core/file.h"
#include "core/progress.h"
#include "core/result.h"
#include "draw/offscreen.h"
#include "export/vrml1_writer.h"
#include "quake/map_writer.h"
#include "textures/texture_record.h"

namespace {

// The extension text of a texture format.
const char* ExtensionOf(std::int32_t format) {
    // The default case carries kJpeg; SaveTextureFile has already turned formats outside its range
    // into kJpeg.
    switch (format) {
        case K_Vrml1Writer::kBmp:
            return "bmp";
        case K_Vrml1Writer::kPng:
            return "png";
        default:
            return "jpg";
    }
}

}  // namespace

// An empty set writes nothing and uses no TEXCOORD number, so the counter moves only with a node
// that is written.
void K_Vrml1Writer::WriteTextureCoordinates(const TexCoordSet& set) {
    if (set.pairs.empty()) return;
    ++gTexCoordDefCounter;
    OpenNode(Vrml1Format("DEF TEXCOORD%ld TextureCoordinate2 {\n",
                         static_cast<long>(gTexCoordDefCounter)));
    Indented("point [");
    for (std::size_t i = 0; i < set.pairs.size(); ++i) {
        Put("\n");
        // The pairs are 16.16 fixed point: u = 32768 and v = 65536 come out as "0.5000 1.0000".
        Indented(Vrml1Format("%.4lf %.4lf", set.pairs[i].u / 65536.0, set.pairs[i].v / 65536.0));
        if (i + 1 < set.pairs.size()) Put(",");
    }
    Put("\n");
    Indented("]\n");
    CloseNode();
    const TextureSource& source = set.source;
    // The transform node appears only when the source moves or turns the texture; the scale and
    // centre lines are constants.
    if (source.translationX != 0.0 || source.translationY != 0.0 || source.rotation != 0.0) {
        OpenNode("Texture2Transform { \n");
        Indented(
            Vrml1Format("translation %.4lf %.4lf \n", source.translationX, source.translationY));
        Indented(Vrml1Format("rotation    %.4lf \n", source.rotation));
        Indented("scaleFactor 1 1 \n");
        Indented("center      0 0 \n");
        CloseNode();
    }
}

// `name` goes in as the texture's name and comes back as the quoted file name. It stays unchanged
// when the face has no texture, when memory is short or when no file name was accepted; the last
// case answers -1, as a skipped file does.
std::int32_t K_Vrml1Writer::SaveTextureFile(std::int32_t face, std::string* name) {
    TextureRecord* texture = FaceTexture(faces_[face], nullptr);
    if (!texture) return 0;
    for (const PublishedTexture& entry : published_) {
        // The match is on the incoming texture name, so it has to run before `name` is replaced. A
        // texture used by many faces is thus written once.
        if (entry.textureName == *name) {
            *name = "\"" + entry.fileName + "\"";
            return 0;
        }
    }
    // A format the option set never stores is written as JPEG, never as an empty file.
    const std::int32_t format =
        textureFormat_ >= kJpeg && textureFormat_ <= kPng ? textureFormat_ : kJpeg;
    const ImageFileKind kind = ImageFileKindOf(format);
    K_File* file = new (std::nothrow) K_File;
    if (!file) return 0;
    file->Init(kFileSaveOnce, kind.type, kind.creator, kind.filter, kind.prompt);
    if (const auto* output = dynamic_cast<const K_File*>(output_))
        file->SetFolder(output->Folder());
    file->SetTypeCode(kind.type);
    bool skipped = false;
    // The counter and the overwrite choice are members passed by address, so both can carry over
    // from one texture to the next.
    const std::string chosen =
        ChooseTextureFileName(file, "txtr%04d.%s", ExtensionOf(format), &textureFileCounter_,
                              &overwriteChoice_, question_, &skipped);
    if (chosen.empty()) {
        // Every number refused: the texture goes without a file.
        file->Destroy();
        return -1;
    }
    // The entry is added before the image is written, so a later face with the same texture reuses
    // the name and does not try again, even when the write fails.
    published_.push_back({*name, chosen});
    *name = "\"" + chosen + "\"";
    SetProgressText3(chosen.c_str());
    SetProgressText2("Publishing Texture");
    if (!skipped) {
        // Beside a file of that name, in its place only once whole; one that could not be
        // written whole fails the export.
        const std::int32_t result = WriteFileInPlace(
            file, [&](K_File* into) { return WriteTextureImage(into, texture, format); });
        // The first failure is kept. A cancel is stored as kResultFailed, so that it is not taken
        // for a cancel of the whole export.
        if (result != 0 && textureFailure_ == 0)
            textureFailure_ = result == kResultCancelled ? kResultFailed : result;
    }
    file->Destroy();
    return skipped ? -1 : 0;
}

// Answers the name's position counted from 1 when it is known, and 0 when it has just been added;
// 0 therefore means "write it now".
std::int32_t K_Vrml1Writer::RegisterEmbeddedTexture(const std::string& name) {
    for (std::size_t i = 0; i < embeddedNames_.size(); ++i)
        if (embeddedNames_[i] == name) return static_cast<std::int32_t>(i + 1);
    embeddedNames_.push_back(name);
    return 0;
}

void K_Vrml1Writer::WriteEmbeddedTexture(const std::string& name, K_Offscreen* image) {
    // The null test comes first, so a name without an image is not registered and can still be
    // written by a later call.
    if (!image || RegisterEmbeddedTexture(name) != 0) return;
    ++gEmbeddedTextureCounter;
    OpenNode(
        Vrml1Format("DEF EMBEDTEX%ld Texture2 {\n", static_cast<long>(gEmbeddedTextureCounter)));
    image->Lock();
    IntRect bounds;
    image->GetBounds(&bounds);
    const std::int32_t width = bounds.right - bounds.left;
    const std::int32_t height = bounds.bottom - bounds.top;
    OpenNode(Vrml1Format("image %d %d 3\n", static_cast<int>(width), static_cast<int>(height)));
    // VRML image data starts at the lower left pixel, so the rows run from the bottom one up.
    for (std::int32_t y = height - 1; y >= 0; --y) {
        std::string line;
        std::int32_t values = 0;
        for (std::int32_t x = 0; x < width; ++x) {
            const RgbColor c = image->GetPixel(bounds.left + x, bounds.top + y);
            // Channels are 16 bits wide and the high byte is kept: red 0xFFFF, green 0x8000 and
            // blue 0 give 0xff8000.
            const unsigned long packed = (static_cast<unsigned long>(c.red >> 8) << 16) |
                                         (static_cast<unsigned long>(c.green >> 8) << 8) |
                                         static_cast<unsigned long>(c.blue >> 8);
            line += Vrml1Format(" 0x%lx", packed);
            // Lines break after 16 values to keep them short; a row of 20 pixels gives lines of 16
            // and 4, the rest being flushed after the loop.
            if (++values == 16) {
                Indented(line);
                Put("\n");
                line.clear();
                values = 0;
            }
        }
        if (values > 0) {
            Indented(line);
            Put("\n");
        }
    }
    // Takes back the levels of both OpenNode calls at once, because the image line opens no brace
    // and only the Texture2 needs closing.
    level_ -= 2 * step_;
    Indented("}\n\n");
    image->Unlock();
}
