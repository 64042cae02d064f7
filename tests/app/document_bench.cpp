// document_bench: how long reading a document takes, for generated documents that stress the
// read's different parts: a large walk level (many objects, most of them apart), a stack of
// coincident boxes (every object touches every other), a segmented double dome near the
// vertex limit (one object of 32,256 walk faces), and compressed worlds of triangles as many as
// one read may make (read) and two and a half times that (refused once the bound is passed).  Each
// document is written once into memory, then read into fresh documents until a second has passed;
// the processor time per read is given beside the elapsed time, as a loaded machine stretches the
// latter (under Windows the C library's clock counts elapsed time: the two columns agree there).
// The largest piles of coincident boxes are read cold instead: once, by a fresh run of this
// program, as a user opens them, without the warmed memory of earlier reads, with the run's peak
// memory.  Last, Save As through the file commands (written to a new file, and whatever Save
// does before the file takes its name) of boxes drawn apart and of brushes and entities of an
// imported level.  A benchmark, not a test: run it through the bench_document target
// (scripts/bench), or give the program a part of a document's label to read or save only those
// documents.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <zlib.h>

#include "app/document.h"
#include "app/document_file.h"
#include "app/document_tags.h"
#include "core/array.h"
#include "core/file.h"
#include "core/read_budget.h"
#include "core/stream.h"
#include "drawn_boxes.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "peak_memory.h"
#include "textures/texture_manager.h"
#include "ui/alert_headless.h"
#include "ui/choose_file_headless.h"
#include "walk/camera.h"
#include "walk/model_holder.h"
#include "walk/observer.h"
#include "walk_level.h"
#include "walk_picture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

K_Document* NewDocument() {
    auto* document = new K_Document;
    return document->Init() == 0 ? document : nullptr;
}

K_ModelObject* NewPrism(K_ModelHolder* holder, std::int32_t points, double radius) {
    K_ModelObject* prism = holder->NewModelObject();
    prism->Init(holder);
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 64);
    for (std::int32_t i = 0; i < points; ++i) {
        // Clockwise with v upward, as outlines run.
        const double a = -2 * 3.141592653589793 * i / points;
        const FixedPoint2 p{DoubleToFixed(radius * std::cos(a)),
                            DoubleToFixed(radius * std::sin(a))};
        outline->Append(&p);
    }
    prism->InitPrism(3, kFormFlat, outline, DoubleToFixed(radius), 0);
    outline->Destroy();
    return prism;
}

void AddCoincidentBoxes(K_Document* document, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i)
        document->World()->AddChild(NewPrism(document->Holder(), 4, 10));
}

void AddDome(K_Document* document) {
    // 256 points on each of 125 rings and two apexes: 32,002 vertices, 32,256 faces.
    K_ModelObject* dome = NewPrism(document->Holder(), 256, 100);
    dome->SetPrismForm(kFormSegmentedDoubleDome, 63);
    document->World()->AddChild(dome);
}

Bytes WriteDocument(K_Document* document) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    Bytes bytes;
    if (document->ReadWrite(stream) == 0)
        bytes.assign(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    return bytes;
}

// A memory stream holding the bytes, ready to be read from their start.
K_Stream* StreamToRead(const Bytes& bytes) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    stream->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                           static_cast<std::int32_t>(bytes.size()));
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    return stream;
}

// Reads the bytes into a fresh document; the objects of its world, or -1 when it failed.
std::int32_t ReadDocument(const Bytes& bytes) {
    K_Document* document = NewDocument();
    if (!document) return -1;
    K_Stream* stream = StreamToRead(bytes);
    const std::int32_t result = document->ReadWrite(stream);
    stream->Destroy();
    ModelStatistics statistics;
    document->World()->GetStatistics(&statistics);
    document->Free();
    return result == 0 ? statistics.objects : -1;
}

// What reading the document charges its budget's cost share.
std::int64_t ReadCostOf(const Bytes& bytes) {
    K_Document* document = NewDocument();
    if (!document) return -1;
    K_Stream* stream = StreamToRead(bytes);
    ReadBudget budget{ReadLimits{}};
    std::int32_t result = 0;
    {
        const ReadBudgetScope scope(stream, &budget);
        result = document->ReadWrite(stream);
    }
    stream->Destroy();
    document->Free();
    return result == 0 ? budget.CostBytes() : -1;
}

Bytes BuildDocument(const std::function<void(K_Document*)>& build) {
    K_Document* document = NewDocument();
    if (!document) return {};
    build(document);
    const Bytes bytes = WriteDocument(document);
    document->Free();
    return bytes;
}

void PrintLine(const char* what, std::size_t bytes, std::int32_t objects, double milliseconds,
               double processorMilliseconds) {
    std::printf("%-34s %8zu bytes %6d objects %10.1f ms/read %10.1f ms processor/read\n", what,
                bytes, objects, milliseconds, processorMilliseconds);
}

// The cold read, in the fresh run: the document file read once and its line printed, with the
// run's peak memory; a refused read is a line of its own.  The result 0, or 1 when the document
// was refused.
int ReadCold(const char* what, const char* path) {
    std::ifstream file(path, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::clock_t processorStart = std::clock();
    const std::int32_t objects = ReadDocument(bytes);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double processor = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    if (objects < 0) {
        std::printf("%-34s %8zu bytes refused %10.1f ms %10.1f ms processor\n", what, bytes.size(),
                    1000.0 * seconds, 1000.0 * processor);
    } else {
        PrintLine(what, bytes.size(), objects, 1000.0 * seconds, 1000.0 * processor);
    }
    std::printf("%34s peak memory %.1f MB\n", "", static_cast<double>(PeakMemoryBytes()) / 1e6);
    return objects < 0 ? 1 : 0;
}

// A new folder in the temporary folder that no other run of this program shares: two benchmarks
// at once must not overwrite each other's document.  Creating a folder fails when it exists, so a
// name taken by another run is passed over.  Empty when none could be made.
std::filesystem::path MakeOwnTemporaryFolder() {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) return {};
    std::random_device entropy;
    std::mt19937_64 names(
        (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            temporary / ("document_bench_" + std::to_string(names()));
        if (std::filesystem::create_directory(folder, error)) return folder;
        if (error) return {};
    }
    return {};
}

// The chunk `tag` around `data`, padded to an even length.
void AppendChunk(Bytes* out, const char* tag, const Bytes& data) {
    out->insert(out->end(), tag, tag + 4);
    for (const int shift : {24, 16, 8, 0})
        out->push_back(static_cast<std::uint8_t>(data.size() >> shift));
    out->insert(out->end(), data.begin(), data.end());
    if (data.size() & 1) out->push_back(0);
}

void AppendBig32(Bytes* out, std::int64_t value) {
    for (const int shift : {24, 16, 8, 0})
        out->push_back(static_cast<std::uint8_t>(value >> shift));
}

// The model chunk of a compressed document: its version, then `body` deflated at `level` in a
// 'CMPR' chunk; empty when it cannot be compressed.
Bytes CompressedModel(const Bytes& body, int level) {
    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, body.data(), static_cast<uLong>(body.size()),
                  level) != Z_OK)
        return {};
    packed.resize(packedSize);
    Bytes part;
    AppendChunk(&part, "ZLIB", {});
    AppendChunk(&part, "CMPD", packed);
    Bytes model = {'K', 'M', 'D', 'L'};
    AppendChunk(&model, "VERS", {2, 0, 0, 0});
    AppendChunk(&model, "CMPR", part);
    return model;
}

// A compressed document whose world holds `count` flat triangles, each at its own place on a
// grid of 1,000 a row, written straight as chunks: building so many objects to save them would
// cost as much as reading them.
Bytes CompressedTriangles(std::int32_t count) {
    Bytes world;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int64_t x = (i % 1000) * 0x30000;
        const std::int64_t y = (i / 1000) * 0x30000;
        Bytes outline = {0, 0, 3, 1, 0, 0};
        AppendBig32(&outline, 0x10000);
        AppendBig32(&outline, 0);
        outline.insert(outline.end(), 16, 0);
        outline.insert(outline.end(), {0, 3});
        for (const std::int64_t v : {x, y, x + 0x10000, y, x, y + 0x10000})
            AppendBig32(&outline, v);
        Bytes prism;
        AppendChunk(&prism, "POLY", outline);
        AppendChunk(&world, "PRSM", prism);
    }
    Bytes body;
    AppendChunk(&body, "ROOT", world);
    const Bytes model = CompressedModel(body, 9);
    if (model.empty()) return {};
    Bytes document;
    AppendChunk(&document, "MZW ", model);
    return document;
}

// Writes the bytes to a file and has a fresh run of this program read it once.  A refused read
// is what is asked for when `refused`.
bool ReportColdBytes(const char* program, const char* what, const Bytes& bytes,
                     bool refused = false) {
    if (bytes.empty()) return false;
    const std::filesystem::path folder = MakeOwnTemporaryFolder();
    if (folder.empty()) return false;
    const std::filesystem::path path = folder / "cold.mzw";
    bool written = false;
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        written = static_cast<bool>(file);
    }
    int status = 1;
    if (written) {
        std::fflush(stdout);
        const std::string command =
            "\"" + std::string(program) + "\" --cold \"" + what + "\" \"" + path.string() + "\"";
        status = std::system(command.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return written && (status == 0) != refused;
}

// Builds a document, writes it to a file and has a fresh run of this program read it once.
bool ReportCold(const char* program, const char* what,
                const std::function<void(K_Document*)>& build) {
    return ReportColdBytes(program, what, BuildDocument(build));
}

// Builds a document, writes it and reads it back until a second has passed.
bool Report(const char* what, const std::function<void(K_Document*)>& build) {
    const Bytes bytes = BuildDocument(build);
    if (bytes.empty()) return false;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::clock_t processorStart = std::clock();
    std::int32_t reads = 0;
    std::int32_t objects = 0;
    double seconds = 0;
    do {
        objects = ReadDocument(bytes);
        if (objects < 0) return false;
        ++reads;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 1.0);
    const double processor = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    PrintLine(what, bytes.size(), objects, 1000.0 * seconds / reads, 1000.0 * processor / reads);
    return true;
}

std::uint32_t Big32At(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
           bytes[at + 3];
}

std::size_t FindTag(const Bytes& bytes, const char* tag, std::size_t from = 0) {
    const auto at =
        std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), tag, tag + 4);
    return static_cast<std::size_t>(at - bytes.begin());
}

// A document of `count` objects made from the brushes and entities of the level the program
// imported (the test fixture), one after another, each moved to a place of its own.  Empty when
// the fixture cannot be read.
Bytes ImportedObjects(std::int32_t count) {
    std::ifstream in(MW_IMPORTED_LEVEL, std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t cmpd = FindTag(file, "CMPD");
    const std::size_t table = FindTag(file, "TXTB");
    if (cmpd >= file.size() || table >= file.size()) return {};
    Bytes body(std::size_t{1} << 20);
    uLongf bodyLength = static_cast<uLongf>(body.size());
    if (uncompress(body.data(), &bodyLength, file.data() + cmpd + 8, Big32At(file, cmpd + 4)) !=
        Z_OK)
        return {};
    body.resize(bodyLength);
    const std::size_t root = FindTag(body, "ROOT");
    const std::size_t first = FindTag(body, "PRSM", root);
    const std::size_t rootEnd = root + 8 + Big32At(body, root + 4);
    std::vector<Bytes> objects;
    for (std::size_t at = first; at < rootEnd; at += 8 + ((Big32At(body, at + 4) + 1) & ~1u))
        objects.emplace_back(
            body.begin() + static_cast<std::ptrdiff_t>(at),
            body.begin() + static_cast<std::ptrdiff_t>(at + 8 + Big32At(body, at + 4)));
    if (objects.empty()) return {};
    Bytes world(body.begin() + static_cast<std::ptrdiff_t>(root + 8),
                body.begin() + static_cast<std::ptrdiff_t>(first));
    for (std::int32_t i = 0; i < count; ++i) {
        Bytes object = objects[static_cast<std::size_t>(i) % objects.size()];
        // The position's first three values, 16.16.
        const std::size_t position = FindTag(object, "POSN") + 8;
        const std::int64_t place[] = {600 * (i % 100), 600 * (i / 100 % 50), 600 * (i / 5000)};
        for (std::size_t k = 0; k < 3; ++k) {
            Bytes value;
            AppendBig32(&value, place[k] << 16);
            std::copy(value.begin(), value.end(),
                      object.begin() + static_cast<std::ptrdiff_t>(position + 4 * k));
        }
        if (object.size() & 1) object.push_back(0);
        world.insert(world.end(), object.begin(), object.end());
    }
    Bytes inner(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(root));
    AppendChunk(&inner, "ROOT", world);
    Bytes model = CompressedModel(inner, 6);
    if (model.empty()) return {};
    model.insert(model.end(), file.begin() + static_cast<std::ptrdiff_t>(table),
                 file.begin() + static_cast<std::ptrdiff_t>(table + 8 + Big32At(file, table + 4)));
    Bytes document;
    AppendChunk(&document, "MZW ", model);
    return document;
}

// A document frame as the file commands see it, on a document the caller owns.
class BenchFrame : public K_DocumentFileHost {
public:
    explicit BenchFrame(K_Document* document)
        : document_(document),
          file_(NewFile(kFileSaveOnce, kDocumentFileType, kMazewrightCreator, kDocumentFilter,
                        "Save As")) {}
    ~BenchFrame() override {
        if (file_) file_->Destroy();
    }
    K_Document* FileDocument() override { return document_; }
    K_File* FrameFile() override { return file_; }
    void SetFrameFile(K_File* file) override { file_ = file; }
    void GetFrameTitle(char* buffer) override { std::snprintf(buffer, 256, "%s", title_.c_str()); }
    void SetFrameTitle(const char* title) override {
        title_ = title;
        file_->SetName(title);
    }
    std::int32_t FrameUntitled() override { return untitled_; }
    void SetFrameUntitled(std::int32_t untitled) override { untitled_ = untitled; }
    void ReplaceDocument() override {}
    void OpenInAnotherFrame(std::int32_t) override {}
    std::int32_t ImportQuakeMap(K_File*) override { return 0; }

private:
    K_Document* document_;
    K_File* file_;
    std::string title_ = "Untitled";
    std::int32_t untitled_ = 1;
};

// Saves the document with Save As to a new file until two seconds have passed (at least twice),
// each file removed before the next, and prints the time of one save.
bool ReportSave(const char* what, K_Document* document) {
    if (!document) return false;
    const std::filesystem::path folder = MakeOwnTemporaryFolder();
    if (folder.empty()) return false;
    BenchFrame frame(document);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::clock_t processorStart = std::clock();
    std::int32_t saves = 0;
    double seconds = 0;
    bool ok = true;
    std::uintmax_t bytes = 0;
    do {
        const std::filesystem::path path = folder / ("SAVE" + std::to_string(saves) + ".MZW");
        QueueChosenFile(path.string().c_str());
        document->SetModified(1);
        ok = SaveDocumentAs(frame, kSaveAsNew) == 0;
        std::error_code ignored;
        bytes = std::filesystem::file_size(path, ignored);
        std::filesystem::remove(path, ignored);
        ++saves;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (ok && (seconds < 2.0 || saves < 2));
    const double processor = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!ok) {
        const auto& alerts = HeadlessAlertTexts();
        std::printf("%-34s not saved: %s\n", what, alerts.empty() ? "" : alerts.back().c_str());
        return false;
    }
    ModelStatistics statistics;
    document->World()->GetStatistics(&statistics);
    std::printf("%-34s %8ju bytes %6d objects %10.1f ms/save %10.1f ms processor/save\n", what,
                bytes, statistics.objects, 1000.0 * seconds / saves, 1000.0 * processor / saves);
    return true;
}

// A document read from the bytes, kept for the caller (freed with Free); null when it failed.
K_Document* DocumentOf(const Bytes& bytes) {
    K_Document* document = NewDocument();
    if (!document || bytes.empty()) return document;
    K_Stream* stream = StreamToRead(bytes);
    const std::int32_t result = document->ReadWrite(stream);
    stream->Destroy();
    if (result == 0) return document;
    document->Free();
    return nullptr;
}

bool ReportSaveOf(const char* what, K_Document* document) {
    const bool ok = ReportSave(what, document);
    if (document) document->Free();
    return ok;
}

// Places the camera before the world's bounds and above them, looking down at their centre, so
// that it sees every object.  False when the world has nothing to see.
bool SeeTheWholeWorld(K_Document* document, K_Camera* camera) {
    // The world root is no group: its bounds are its objects'.
    constexpr Fixed kFar = 32767 * kFixedOne;
    FixedVector3 low{kFar, kFar, kFar};
    FixedVector3 high{-kFar, -kFar, -kFar};
    K_ModelObject* world = document->Holder()->Model();
    for (std::int32_t i = 0; i < world->ChildCount(); ++i) {
        FixedVector3 childLow;
        FixedVector3 childHigh;
        world->ChildAt(i)->GetBounds(&childLow, &childHigh);
        for (std::int32_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], childLow[k]);
            high[k] = std::max(high[k], childHigh[k]);
        }
    }
    if (low.x > high.x) return false;
    double eye[3];
    double centre[3];
    double extent = 0;
    for (std::int32_t k = 0; k < 3; ++k) {
        centre[k] = (FixedToDouble(low[k]) + FixedToDouble(high[k])) / 2;
        extent = std::max(extent, FixedToDouble(high[k]) - FixedToDouble(low[k]));
    }
    const double back = 0.1 * extent + 10.0;
    eye[0] = FixedToDouble(low.x) - back;
    eye[1] = FixedToDouble(low.y) - back;
    eye[2] = FixedToDouble(high.z) + 0.25 * extent + 10.0;
    for (double& e : eye)
        e = std::clamp(e, -32000.0, 32000.0);
    // Angles in 1/256 turn: yaw 0 looks along +y and turns towards -x; pitch raises the view.
    constexpr double kStepsPerRadian = 128.0 / 3.14159265358979323846;
    const double dx = centre[0] - eye[0];
    const double dy = centre[1] - eye[1];
    const double dz = centre[2] - eye[2];
    camera->SetPositionFixed(DoubleToFixed(eye[0]), DoubleToFixed(eye[1]), DoubleToFixed(eye[2]));
    camera->SetAnglesExact(0, DoubleToFixed(std::atan2(dz, std::hypot(dx, dy)) * kStepsPerRadian),
                           DoubleToFixed(std::atan2(-dx, dy) * kStepsPerRadian));
    return true;
}

// The frame of the picture's camera, timed in processor and elapsed time, with a digest of its
// pixels (FNV-1a over the channels) so that two builds' frames can be compared.
void TimeFrame(const char* path, const char* what, WalkPicture* picture, K_Camera* camera) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::clock_t processorStart = std::clock();
    picture->Render(camera, RgbColor{0x3333, 0x3333, 0x6666});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double processor = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    std::printf("%s: %-24s %10.1f ms %10.1f ms processor, digest %016llx\n", path, what,
                1000.0 * seconds, 1000.0 * processor,
                static_cast<unsigned long long>(picture->Digest()));
}

// The walk view's first frame of a document as it opens ("--walk FILE [OUT.png]"): the document
// read, its observer's frame drawn at 640 x 480 with the walk window's default render options
// (filled faces and outlines, every opening shown), then the outlines of the whole world seen
// from outside it (SeeTheWholeWorld), each timed with its digest, so that two builds' frames
// can be compared even where the observer sees nothing.  OUT.png takes the observer's frame,
// OUT-world.png the other.
int WalkFirstFrame(const char* path, const char* picturePath) {
    std::ifstream file(path, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    K_Document* document = NewDocument();
    if (!document) return 1;
    K_Stream* stream = StreamToRead(bytes);
    const std::int32_t result = document->ReadWrite(stream);
    stream->Destroy();
    K_Observer* camera = document->Observer();
    if (camera) camera->AttachModel();
    WalkPicture picture;
    if (result != 0 || !camera || picture.Start(640, 480) != 0) {
        std::printf("%s: not read (%d)\n", path, result);
        document->Free();
        return 1;
    }
    picture.FitCamera(camera);
    camera->SetRenderFlags(kWalkFillFaces | kWalkDrawOutlines | kWalkTextures | kWalkSmoothShading |
                           kWalkSeeIn | kWalkSeeOut | kWalkSeeThrough | kWalkUnshaded |
                           kWalkDithering);
    TimeFrame(path, "first walk frame", &picture, camera);
    bool written = !picturePath || picture.WritePng(picturePath);
    // The outlines of every face on white: a generated document's objects and world carry no
    // colour, and its frame with filled faces is black however many objects it sees.
    K_Camera* seeing = picture.NewSeeingCamera(document->Holder());
    seeing->SetRenderFlags(kWalkDrawOutlines | kWalkSeeIn | kWalkSeeOut | kWalkSeeThrough);
    if (SeeTheWholeWorld(document, seeing)) {
        TimeFrame(path, "the whole world outlined", &picture, seeing);
        std::string worldPath = picturePath ? picturePath : "";
        if (!worldPath.empty()) {
            const std::size_t dot = worldPath.rfind('.');
            worldPath.insert(dot == std::string::npos ? worldPath.size() : dot, "-world");
            written = picture.WritePng(worldPath.c_str()) && written;
        }
    }
    seeing->Dispose();
    picture.Stop();
    document->Free();
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    gTextureManager = new TextureManager;
    gTextureManager->Init();
    // "--cold LABEL FILE": the fresh run of a cold read.
    if (argc == 4 && std::string(argv[1]) == "--cold") return ReadCold(argv[2], argv[3]);
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--walk")
        return WalkFirstFrame(argv[2], argc == 4 ? argv[3] : nullptr);
    // An argument reads only the documents whose label holds it.
    const std::string only = argc > 1 ? argv[1] : "";
    const auto wanted = [&only](const char* what) {
        return std::string(what).find(only) != std::string::npos;
    };
    const auto report = [&wanted](const char* what, const std::function<void(K_Document*)>& build) {
        return !wanted(what) || Report(what, build);
    };
    bool ok = report("walk level, 30 x 30 rooms",
                     [](K_Document* document) { BuildWalkLevel(document->Holder(), 28, 30); });
    for (const std::int32_t count : {300, 1000}) {
        char label[64];
        std::snprintf(label, sizeof label, "%d coincident boxes", count);
        ok = ok && report(label, [count](K_Document* d) { AddCoincidentBoxes(d, count); });
    }
    for (const std::int32_t count : {3000, 12000}) {
        char label[64];
        std::snprintf(label, sizeof label, "%d coincident boxes, cold", count);
        ok = ok && (!wanted(label) || ReportCold(argv[0], label, [count](K_Document* d) {
                 AddCoincidentBoxes(d, count);
             }));
    }
    ok = ok && report("double dome of 32,002 vertices", AddDome);
    // As many triangles as one read's cost share holds, and the attacker's 250,000: refused at
    // the bound.
    const std::int64_t one = ReadCostOf(CompressedTriangles(1));
    const std::int64_t each = ReadCostOf(CompressedTriangles(2)) - one;
    const auto bound =
        static_cast<std::int32_t>((K_ModelObject::kMostReadCost - (one - each)) / each);
    const char* const atBound = "triangles at the cost bound, cold";
    ok = ok && (!wanted(atBound) || ReportColdBytes(argv[0], atBound, CompressedTriangles(bound)));
    const char* const pastBound = "250,000 triangles, cold";
    ok = ok && (!wanted(pastBound) ||
                ReportColdBytes(argv[0], pastBound, CompressedTriangles(250000), true));
    SetHeadlessAlertEcho(false);
    for (const std::int32_t count : {12000, 100000}) {
        char label[64];
        std::snprintf(label, sizeof label, "save %d boxes apart", count);
        if (!wanted(label)) continue;
        K_Document* document = NewDocument();
        if (document) AddBoxesApart(document, count);
        ok = ReportSaveOf(label, document) && ok;
    }
    for (const std::int32_t count : {2000, 40000}) {
        char label[64];
        std::snprintf(label, sizeof label, "save %d imported objects", count);
        if (wanted(label)) ok = ReportSaveOf(label, DocumentOf(ImportedObjects(count))) && ok;
    }
    return ok ? 0 : 1;
}
