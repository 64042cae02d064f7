// K_Vrml2Writer's sounds (TouchSensor, Sound and AudioClip, the sound file copied beside the
// output) and texture files (named while the shapes are written, written at the end).
#include <cctype>
#include <cstring>
#include <new>

#include "core/alert.h"
#include "core/file.h"
#include "core/progress.h"
#include "core/result.h"
#include "export/vrml1_writer.h"
#include "export/vrml2_writer.h"
#include "model/attachment.h"
#include "model/attachment_records.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "quake/map_writer.h"
#include "textures/texture_record.h"

namespace {

// Four digits are the most Candidate can fit in a name; 9999 itself is still tried.
constexpr std::int32_t kLastFileNumber = 9999;

// The '@wav' sound of an attachment list.
K_Vrml2Writer::FaceSound SoundOf(const K_AttachmentList* list) {
    // Starts as "not found", and every early return below hands back this empty result.
    K_Vrml2Writer::FaceSound sound;
    K_Attachment* attachment = nullptr;
    if (!list || !list->IsValid() || !list->FindByTag(kTagWave, &attachment) || !attachment)
        return sound;
    const std::uint8_t* bytes = nullptr;
    std::uint32_t size = 0;
    if (!attachment->GetValue(&bytes, &size)) return sound;
    SoundAttachmentValue value;
    const char* path = nullptr;
    if (!DecodeSoundValue(bytes, size, &value, &path)) return sound;
    sound.found = true;
    sound.loop = value.loop;
    // Copied into the result's own string, so the result does not depend on the attachment's
    // bytes.
    sound.path = path;
    return sound;
}

// The output file's folder with its closing separator; "" for an output that is no file.
std::string OutputFolder(const K_Stream* output) {
    const auto* file = dynamic_cast<const K_File*>(output);
    std::string folder = file ? file->Folder() : "";
    // The separator follows the folder's own style: "C:\out" gains a backslash, "/home/out" a
    // slash. Callers can then append a file name directly.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += folder.find('\\') != std::string::npos ? '\\' : '/';
    return folder;
}

// Ignores letter case, but compares separators as they stand. The casts matter because tolower is
// undefined for negative char values.
bool SamePath(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Copies the sound file over any file of its name in the output folder; the result does not
// change the document.
void CopySoundFile(const std::string& source, const std::string& target) {
    // A sound that already lies in the output folder needs no copy, and must not be written over
    // itself.
    if (SamePath(source, target)) return;
    K_File* from = new (std::nothrow) K_File;
    K_File* to = new (std::nothrow) K_File;
    // Exists answers 0 when the file is there. The tests run in order, so a missing source leaves
    // the target untouched.
    if (from && to && from->InitForPath(source.c_str()) == 0 && from->Exists() == 0 &&
        to->InitForPath(target.c_str()) == 0) {
        to->SetKind(kFileWrite, "");
        // Beside a file of that name, in its place only once whole.
        WriteFileInPlace(to, [from](K_File* into) { return into->WriteContentsOf(from); });
    }
    // Either allocation may have failed alone, so each object is released on its own test.
    if (from) from->Destroy();
    if (to) to->Destroy();
}

// An unknown format has no extension; PublishTextures writes no images for it.
const char* ExtensionOf(std::int32_t format) {
    switch (format) {
        case K_Vrml2Writer::kJpeg:
            return "jpg";
        case K_Vrml2Writer::kPng:
            return "png";
        default:
            return "";
    }
}

// The image format of the shared image writer.
std::int32_t ImageFormatOf(std::int32_t format) {
    // The two writers number their formats separately, so values must pass through here before
    // they reach the shared image code; 0 means there is no such image format.
    switch (format) {
        case K_Vrml2Writer::kJpeg:
            return K_MapWriter::kTextureFileJpeg;
        case K_Vrml2Writer::kPng:
            return K_MapWriter::kTextureFilePng;
        default:
            return 0;
    }
}

// A file object of the format's kind in the output's folder.
K_File* NewTextureFile(std::int32_t format, const K_Stream* output) {
    // The caller gets ownership and must call Destroy; null means memory was short.
    K_File* file = new (std::nothrow) K_File;
    if (!file) return nullptr;
    const ImageFileKind kind = ImageFileKindOf(ImageFormatOf(format));
    file->Init(kFileSaveOnce, kind.type, kind.creator, kind.filter, kind.prompt);
    if (const auto* folder = dynamic_cast<const K_File*>(output)) file->SetFolder(folder->Folder());
    file->SetTypeCode(kind.type);
    return file;
}

// The candidate "%s%s%ld.%s" of a stem and a counter: as many zeros as fill the stem's uncut
// length up to the digits' room.
std::string Candidate(const std::string& stem, std::int32_t counter, const char* extension) {
    // Stem, zeros and digits together fill eight characters. "wall" with 1 has room for 7 and
    // three zeros, giving "wall0001"; "granite" with 12 has room for 6 and is cut, giving
    // "granit12". The size test before the subtraction keeps the unsigned difference from
    // wrapping.
    const std::size_t digits = counter < 10 ? 1 : counter < 100 ? 2 : counter < 1000 ? 3 : 4;
    const std::size_t room = 8 - digits;
    const std::string zeros(stem.size() < room ? room - stem.size() : 0, '0');
    return Vrml2Format("%s%s%ld.%s", stem.substr(0, room).c_str(), zeros.c_str(),
                       static_cast<long>(counter), extension);
}

}  // namespace

// Blanks do not count toward the seven characters: "Red Brick 2" becomes "redbric". The work is
// done byte by byte, so a character of several bytes can leave several underscores.
std::string Vrml2TextureStem(const std::string& textureName) {
    std::string stem;
    for (const char c : textureName)
        if (c != ' ' && stem.size() < 7) stem += c;
    for (char& c : stem) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!kept) c = '_';
    }
    return stem;
}

// "C:\snd\door.wav" gives "door.wav", while a path ending in a separator gives "". WriteSound
// takes "" as a reason to write nothing.
std::string Vrml2SoundFileName(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/:");
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    return name == "." || name == ".." ? "" : name;
}

// ---- sounds ----

K_Vrml2Writer::FaceSound K_Vrml2Writer::FindFaceSound(const ExportFaceRecord& record) const {
    FaceSound sound;
    // A feature's face never looks at a surface's sound; without one of its own it goes straight
    // on to the object's.
    if (record.isFeature) {
        if (record.feature) sound = SoundOf(record.feature->GetAttachments());
    } else if (record.surface) {
        sound = SoundOf(record.surface->GetAttachments());
        const FaceSound second = SoundOf(record.surface->GetExtraAttachments());
        if (second.found) sound = second;
    }
    if (!sound.found && currentObject_) sound = SoundOf(currentObject_->GetAttachments());
    return sound;
}

void K_Vrml2Writer::GetObjectBounds(float box[6]) const {
    for (int i = 0; i < 3; ++i) {
        // The seeds lie beyond ordinary coordinates, so the first point replaces both. An object
        // without a valid point keeps them, with its minimum above its maximum.
        box[i] = 999999.0f;
        box[i + 3] = -999999.0f;
    }
    const auto k = static_cast<float>(metersPerUnit_);
    for (const ExportFaceRecord& record : faces_) {
        for (const std::int32_t index : record.indices) {
            // Point indices count from 1, hence the subtraction below; those outside the list are
            // passed over.
            if (index < 1 || index > static_cast<std::int32_t>(points_.size())) continue;
            const ExportPoint& p = points_[index - 1];
            // The same exchange of axes as in WriteViewpoint: 2, 1, 3 becomes 2, 3, -1, scaled to
            // metres. Because of the negated y, the limits have to be found after the change, not
            // before.
            const float out[3] = {static_cast<float>(p.x) * k, static_cast<float>(p.z) * k,
                                  -static_cast<float>(p.y) * k};
            for (int i = 0; i < 3; ++i) {
                if (out[i] < box[i]) box[i] = out[i];
                if (out[i] > box[i + 3]) box[i + 3] = out[i];
            }
        }
    }
}

// Writes the sensor and the sound under a shared number and copies the sound file beside the
// output. Faces that return early use no number, which keeps the numbering free of gaps for the
// routes in WriteTrailer.
void K_Vrml2Writer::WriteSound(std::int32_t face) {
    if (face < 0 || face >= static_cast<std::int32_t>(faces_.size())) return;
    const FaceSound sound = FindFaceSound(faces_[face]);
    if (!sound.found) return;
    // A path that names no file in it would copy outside the folder, or nothing.
    const std::string name = Vrml2SoundFileName(sound.path);
    if (name.empty()) return;
    const int n = static_cast<int>(nextSound_);
    float box[6];
    // The box is that of the whole current object, so the sound sits at the object's middle rather
    // than at the face.
    GetObjectBounds(box);
    Indented(Vrml2Format("DEF Touch%d TouchSensor {}\n", n));
    Indented("Sound {\n");
    Up();
    Indented("direction 0 0 1\n");
    float centre[3];
    // The maximum less half the extent is the midpoint: limits 1 and 5 give 5 - 2 = 3.
    for (int i = 0; i < 3; ++i)
        centre[i] = box[i + 3] - (box[i + 3] - box[i]) / 2.0f;
    Indented(Vrml2Format("location %.2lf %.2lf %.2lf\n", static_cast<double>(centre[0]),
                         static_cast<double>(centre[1]), static_cast<double>(centre[2])));
    // The casts drop the fraction: an extent of 2.7 metres gives 2, and one under a metre gives 0.
    const int ex = static_cast<int>(box[3] - box[0]);
    const int ey = static_cast<int>(box[4] - box[1]);
    Indented(Vrml2Format("maxBack %d\n", ey));
    Indented(Vrml2Format("maxFront %d\n", ex));
    Indented(Vrml2Format("minBack %d\n", ey));
    Indented(Vrml2Format("minFront %d\n", ex));
    Indented(Vrml2Format("source DEF Sound%d AudioClip {\n", n));
    Up();
    Indented("description \"BOB\"\n");
    const std::string folder = OutputFolder(output_);
    // Output that is no file has no folder: nothing is copied, and the address holds the bare file
    // name.
    if (!folder.empty()) CopySoundFile(sound.path, folder + name);
    std::string url = folder + name;
    for (char& c : url)
        if (c == '\\') c = '/';
    if (!url.empty() && url[0] == '/') url.erase(0, 1);
    Indented("url [ \"" + Vrml1String("file:///" + url) + "\" ]\n");
    Indented(sound.loop != 0 ? "loop TRUE\n" : "loop FALSE\n");
    Down();
    Indented("}\n");
    Down();
    Indented("}\n");
    // Advanced only after the whole node is written; WriteTrailer counts its routes up to this
    // value.
    ++nextSound_;
}

// ---- texture files ----

std::int32_t K_Vrml2Writer::PublishFaceTexture(std::int32_t face, std::string* fileName) {
    // Only the name is settled here, because the shapes need it at once; PublishTextures writes
    // the image later from the record kept in the entry. That record is not owned and must live
    // until the trailer.
    std::string textureName;
    TextureRecord* texture = face >= 0 && face < static_cast<std::int32_t>(faces_.size())
                                 ? FaceTexture(faces_[face], &textureName)
                                 : nullptr;
    if (!texture || textureName.empty()) return 0;
    for (const PublishedTexture& entry : published_) {
        if (entry.textureName == textureName) {
            *fileName = entry.fileName;
            return 1;
        }
    }
    PublishedTexture entry;
    entry.textureName = textureName;
    entry.texture = texture;
    ChooseTextureFileName(&entry.fileName, textureName, ExtensionOf(textureFormat_),
                          &entry.keepExisting);
    // Must be in the list before the next texture is named, since ChooseTextureFileName checks its
    // candidates against it.
    published_.push_back(entry);
    *fileName = entry.fileName;
    return 2;
}

// Tries numbered candidates from 1 until one is neither taken in this export nor refused by the
// user. The file object serves only to test for existing files; nothing is written here.
std::int32_t K_Vrml2Writer::ChooseTextureFileName(std::string* fileName,
                                                  const std::string& textureName,
                                                  const char* extension, bool* skip) {
    *skip = false;
    const std::string stem = Vrml2TextureStem(textureName);
    K_File* file = NewTextureFile(textureFormat_, output_);
    std::int32_t counter = 0;
    for (;;) {
        // Tested before the counter moves on, so the loop ends even when every name is refused.
        if (counter >= kLastFileNumber) {
            if (file) file->Destroy();
            return 1;
        }
        *fileName = Candidate(stem, ++counter, extension);
        bool named = false;
        // Names given out earlier are not on disk yet, so Exists would miss them. Two textures
        // with the stem "brick1" get "brick101" and "brick102".
        for (const PublishedTexture& entry : published_)
            named = named || entry.fileName == *fileName;
        if (named) continue;
        if (file) file->SetName(fileName->c_str());
        const bool exists = file && file->Exists() == 0;
        // A free name ends the search; so does a missing file object, since nothing can then be
        // looked up.
        if (!exists) break;
        if (askBeforeOverwriting_ && overwriteDecision_ == kDecideEach) {
            const std::int32_t answer = question_ ? question_(fileName->c_str())
                                                  : ShowTextureOverwriteDialog(fileName->c_str());
            if (answer == K_MapWriter::kOverwriteYes) break;
            if (answer == K_MapWriter::kOverwriteYesToAll) {
                // An answer for all textures changes both members, so no further question is asked
                // until WriteHeader resets them.
                overwriteDecision_ = kOverwriteAll;
                askBeforeOverwriting_ = false;
                break;
            }
            // No refuses this name only: the next number is tried, and the user is asked again if
            // that file exists too.
            if (answer == K_MapWriter::kOverwriteNo) continue;
            if (answer == K_MapWriter::kOverwriteNoToAll) {
                overwriteDecision_ = kNeverOverwrite;
                askBeforeOverwriting_ = false;
                continue;
            }
            // "&Skip Texture" or the question closed: this texture keeps the file there.
            *skip = true;
            break;
        }
        if (overwriteDecision_ == kNeverOverwrite) continue;
        break;
    }
    if (file) file->Destroy();
    return 0;
}

// Runs from WriteTrailer, when the document's text is complete, and does nothing without named
// textures or with an unknown format.
void K_Vrml2Writer::PublishTextures() {
    const auto n = static_cast<int>(published_.size());
    if (n == 0 || ImageFormatOf(textureFormat_) == 0) return;
    // Brings the running progress to its end and closes it before a new window is opened for the
    // images.
    StepProgress(GetProgressMaximum());
    CloseProgress();
    OpenProgress();
    SetProgressTitle("Torvex Mazewright");
    SetProgressText1("Publishing Texture(s)");
    for (int i = 0; i < n; ++i) {
        const PublishedTexture& entry = published_[static_cast<std::size_t>(i)];
        SetProgressText2(Vrml2Format("%d of %d", i + 1, n).c_str());
        SetProgressText3(entry.fileName.c_str());
        StepProgress(0);
        // A kept file is passed over after the display is updated, so it still counts in "2 of 5".
        if (entry.keepExisting) continue;
        K_File* file = NewTextureFile(textureFormat_, output_);
        if (!file) {
            // Running short of memory for one image is recorded, unless an earlier failure is
            // held, and the remaining images are still tried.
            if (textureFailure_ == 0) textureFailure_ = -4;
            continue;
        }
        file->SetName(entry.fileName.c_str());
        // Beside a file of that name, in its place only once whole; a file that is not written
        // whole leaves the older one as it was, and the export reports it.
        const std::int32_t result = WriteFileInPlace(file, [&](K_File* into) {
            return WriteTextureImage(into, entry.texture, ImageFormatOf(textureFormat_));
        });
        // Only the first failure is kept for WriteTrailer to answer. A cancel becomes
        // kResultFailed, as in the VRML 1.0 writer, so the export does not report it as its own
        // cancel.
        if (result != 0 && textureFailure_ == 0)
            textureFailure_ = result == kResultCancelled ? kResultFailed : result;
        file->Destroy();
    }
    CloseProgress();
}
