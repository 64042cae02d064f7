// mapimport IN.MAP [OUT.MAP]: reads a Quake .MAP file as File > "Quake Import" does, prints the
// lines it skipped and brushes it refused (the first few of each kind with their line numbers and
// reasons, then how many more), its counts and the number of key lines it kept as written, and
// with OUT.MAP writes the imported world back as Quake Export writes it, so that a map goes
// import, export and compile in one line:
//   mapimport in.map out.map && qbsp out.map textures.wad
// The map's "wad" files are looked for beside it; no dialog is shown.  OUT.MAP is written beside
// itself and takes the place of an older file only once complete: a failed write ("Error
// writing OUT.MAP: <reason>") leaves the older file as it was.
// OUT.MAP is the level as it came: a level without a player start gets none.  A file that holds
// no block at all (empty, or only comments) is no map: "IN.MAP holds no map" and nothing is
// written.
// Exit status: 0 when the file was read (whatever it skipped), 1 for wrong arguments or when
// OUT.MAP could not be written, 2 when IN.MAP could not be read, holds no map, or could not be
// read whole for lack of memory (then OUT.MAP is not written).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/document.h"
#include "core/file_replace.h"
#include "core/file_system.h"
#include "core/progress.h"
#include "core/result.h"
#include "core/stream.h"
#include "quake/export_command.h"
#include "quake/map_import.h"
#include "textures/texture_manager.h"

namespace {

// Writes `length` bytes as the whole file at `path`, through a temporary file beside it; "" or
// the system's reason for the failure (the temporary file is then gone).
std::string WriteWholeFile(const char* path, const char* bytes, std::size_t length) {
    std::string temporary;
    std::string why;
    std::FILE* file = OpenTemporaryFor(path, &temporary, &why);
    if (!file) return why;
    // The tests' full disk: the file takes this many bytes, then its writes fail.
    const std::int32_t limit = WriteFaultLimitFor(temporary.c_str());
    std::size_t allowed = length;
    if (limit >= 0 && static_cast<std::size_t>(limit) < length)
        allowed = static_cast<std::size_t>(limit);
    if (std::fwrite(bytes, 1, allowed, file) != allowed || std::fflush(file) != 0)
        why = SystemErrorText(errno);
    else if (allowed < length)
        why = SystemErrorText(WriteFaultError());
    if (std::fclose(file) != 0 && why.empty()) why = SystemErrorText(errno);
    if (why.empty() && ReplaceFileWith(path, temporary.c_str(), &why) != 0 && why.empty())
        why = "the file could not be replaced";
    if (!why.empty()) std::remove(temporary.c_str());
    return why;
}

// The imported world written as Quake Export writes it; "" or why it failed.
std::string WriteMapFile(K_Document* document, const char* path, std::int32_t* droppedFaces) {
    K_Stream* stream = new K_Stream;
    stream->Init(kStreamWriting);
    OpenProgress();
    const std::int32_t result = WriteQuakeMap(document, stream, droppedFaces, false);
    CloseProgress();
    std::string why = result == 0 ? "" : "the map could not be written out";
    if (why.empty())
        why = WriteWholeFile(path, reinterpret_cast<const char*>(stream->Bytes()),
                             static_cast<std::size_t>(stream->Length()));
    stream->Destroy();
    return why;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: mapimport IN.MAP [OUT.MAP]\n");
        return 1;
    }
    // The program's start-up: the volume's facts, so that names are cut only as it says.
    ReadFileSystemInfo();
    std::string text;
    errno = 0;
    if (!ReadWholeFile(argv[1], &text)) {
        std::fprintf(stderr, "Error opening %s: %s\n", argv[1],
                     SystemErrorText(errno ? errno : EIO).c_str());
        return 2;
    }
    gTextureManager = new TextureManager;
    gTextureManager->Init();
    auto* document = new K_Document;
    if (document->Init() != 0) {
        std::fprintf(stderr, "mapimport: not enough memory\n");
        return 2;
    }
    gTextureManager->BeginDocument(nullptr, document->TextureList(0));
    QuakeMapReader reader(document);
    const std::int32_t read = reader.Read(text.data(), text.size());
    // The images from the WAD2 file the map names, beside it; without one the textures keep
    // their names (and the writer, which writes only textures with images, writes "None").
    const std::string in = argv[1];
    const std::size_t slash = in.find_last_of("\\/");
    ResolveImportedTextures(document, document->TextureList(0),
                            slash == std::string::npos ? "" : in.substr(0, slash + 1).c_str());

    std::fputs(ImportNotesText(argv[1], reader.NoteKinds()).c_str(), stdout);
    const auto end = [document](int status) {
        document->Destroy();
        gTextureManager->Dispose();
        gTextureManager = nullptr;
        return status;
    };
    if (!reader.BlocksRead()) {
        std::fprintf(stderr, "mapimport: %s holds no map: no entity block\n", argv[1]);
        return end(2);
    }
    std::fputs(ImportCountsText(reader.Report(), reader.KeptKeyLines()).c_str(), stdout);
    // What was read is not the whole map: written out, it would lose the rest without a word.
    if (read == kResultNoMemory) {
        std::fprintf(stderr, "mapimport: not enough memory to read %s whole; nothing written\n",
                     argv[1]);
        return end(2);
    }
    int status = 0;
    if (argc == 3) {
        std::int32_t dropped = 0;
        const std::string why = WriteMapFile(document, argv[2], &dropped);
        if (!why.empty()) {
            std::fprintf(stderr, "Error writing %s: %s\n", argv[2], why.c_str());
            status = 1;
        } else if (dropped > 0) {
            std::printf(
                "%s: %d faces left out: their corners, cut to whole units, fell onto one "
                "line\n",
                argv[2], dropped);
        }
    }
    return end(status);
}
