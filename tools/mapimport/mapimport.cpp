// mapimport IN.MAP [OUT.MAP]: reads a Quake .MAP file as File > "Quake Import" does, prints its
// counts and every line it skipped or brush it refused, with the line number and the reason, and
// with OUT.MAP writes the imported world back as Quake Export writes it, so that a map goes
// import, export and compile in one line:
//   mapimport in.map out.map && qbsp out.map textures.wad
// The map's "wad" file is looked for beside it; no dialog is shown.
// Exit status: 0 when the file was read (whatever it skipped), 1 for wrong arguments, 2 when the
// file could not be read, 3 when OUT.MAP could not be written.
#include <cstdio>
#include <string>

#include "app/document.h"
#include "core/progress.h"
#include "core/stream.h"
#include "quake/export_command.h"
#include "quake/map_import.h"
#include "textures/texture_manager.h"

namespace {

bool WriteMapFile(K_Document* document, const char* path) {
    K_Stream* stream = new K_Stream;
    stream->Init(kStreamWriting);
    OpenProgress();
    const std::int32_t result = WriteQuakeMap(document, stream);
    CloseProgress();
    bool written = false;
    if (result == 0) {
        if (std::FILE* file = std::fopen(path, "wb")) {
            const auto length = static_cast<std::size_t>(stream->Length());
            written = std::fwrite(stream->Bytes(), 1, length, file) == length;
            written = std::fclose(file) == 0 && written;
        }
    }
    stream->Destroy();
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: mapimport IN.MAP [OUT.MAP]\n");
        return 1;
    }
    std::string text;
    if (!ReadWholeFile(argv[1], &text)) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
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
    reader.Read(text.data(), text.size());
    // The images from the WAD2 file the map names, beside it; without one the textures keep
    // their names (and the writer, which writes only textures with images, writes "None").
    const std::string in = argv[1];
    const std::size_t slash = in.find_last_of("\\/");
    ResolveImportedTextures(document, document->TextureList(0),
                            slash == std::string::npos ? "" : in.substr(0, slash + 1).c_str());

    for (const QuakeImportNote& note : reader.Notes())
        std::printf("%s:%d: %s\n", argv[1], note.line, note.reason.c_str());
    const QuakeImportReport& report = reader.Report();
    std::printf(
        "%d geometric objects, %d Quake entities, %d invalid geometries, %d unknown lines\n",
        report.counts[kReportGeometricObjects], report.counts[kReportQuakeEntities],
        report.counts[kReportInvalidGeometries], report.counts[kReportUnknownLines]);
    int status = 0;
    if (argc == 3 && !WriteMapFile(document, argv[2])) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
        status = 3;
    }
    document->Destroy();
    gTextureManager->Dispose();
    gTextureManager = nullptr;
    return status;
}
