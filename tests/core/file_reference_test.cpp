/*
 * Checks how a file reference is stored as an 'FPTH' chunk and turned back into a path. The
 * expected bytes are built by hand: a name, a counted list of folders, then a part relative to a
 * base file. For writing they are compared with what a K_File puts into a memory stream. For
 * reading they go into such a stream, which is then turned to reading and rewound; the chunk tag
 * must be taken off before the reference reader is called. The later tests put real files in a
 * temporary folder, because the answer there depends on what exists on disk.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/file.h"
#include "core/file_reference.h"
#include "core/four_char_code.h"
#include "file_test_support.h"

using namespace file_test;

namespace {

using FileReference = FileTest;

// A stream is released through its own Destroy, so a plain unique_ptr, which would use delete,
// does not fit it.
struct StreamDeleter {
    void operator()(K_Stream* stream) const { stream->Destroy(); }
};
using StreamPtr = std::unique_ptr<K_Stream, StreamDeleter>;

FilePtr FileAt(const char* path) {
    FilePtr file = MakeFile(kFileDirect);
    K_Path record;
    record.SetText(path);
    file->SetPath(record);
    return file;
}

void Append(Bytes& bytes, std::initializer_list<std::uint8_t> more) {
    bytes.insert(bytes.end(), more);
}
// One length byte and then the characters, with no terminator: "ID1" becomes 3, 'I', 'D', '1'.
void AppendText(Bytes& bytes, const std::string& text) {
    bytes.push_back(static_cast<std::uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// An 'FPTH' chunk around `data`.
Bytes Chunk(const Bytes& data) {
    // The length is four bytes, high byte first. Three are fixed at zero and the last is the low
    // byte of the data's size; the eight bytes of tag and length are not counted in it.
    Bytes bytes = {'F', 'P', 'T', 'H', 0, 0, 0, static_cast<std::uint8_t>(data.size())};
    for (const std::uint8_t byte : data)
        bytes.push_back(byte);
    // Odd data is followed by a pad byte that the length leaves out: 31 bytes of data store a
    // length of 31 and make a chunk of 8 + 31 + 1 = 40 bytes.
    if (data.size() % 2) bytes.push_back(0);
    return bytes;
}

// The stream's direction decides whether ReadWrite stores or loads, so a stream made for writing
// gives the stored form. The bytes are copied out before the StreamPtr destroys the stream that
// owns them.
Bytes Written(K_File& file) {
    StreamPtr stream(NewMemoryStream(kStreamWriting));
    EXPECT_EQ(file.ReadWrite(stream.get()), 0);
    return Bytes(stream->Bytes(), stream->Bytes() + stream->Length());
}

}  // namespace

TEST_F(FileReference, AReferenceRecordsTheNameAndTheFoldersDeepestFirst) {
    FilePtr wad = FileAt("C:\\GAMES\\QUAKE\\ID1\\base.wad");
    Bytes data;
    AppendText(data, "base.wad");
    // Counts take two bytes, high byte first. The drive is one of the four components, recorded
    // last as its bare letter without colon or backslash.
    Append(data, {0, 4});
    for (const char* component : {"ID1", "QUAKE", "GAMES", "C"})
        AppendText(data, component);
    // Without a reference base a single zero count closes the record. With a base there are two
    // counts even when both are zero, as in the same-folder case below, so the two forms differ in
    // length.
    Bytes absolute = data;
    Append(absolute, {0, 0});
    EXPECT_EQ(Written(*wad), Chunk(absolute));

    const struct {
        // The climb is the number of components to leave from the base's folder up to the deepest
        // shared one; the list goes down from there, deepest first. From C:\GAMES\MAPS one step up
        // reaches C:\GAMES, then QUAKE and ID1 follow. From D:\MAPS the climb is 2, since the
        // drive counts as a component too. With "quake" for "QUAKE" the match stops at GAMES, so
        // both ID1 and quake are climbed.
        const char* base;
        int climb;
        std::vector<std::string> below;
    } cases[] = {
        {"C:\\GAMES\\MAPS\\level.mzw", 1, {"ID1", "QUAKE"}},
        {"C:\\GAMES\\QUAKE\\ID1\\level.mzw", 0, {}},                 // the same folder
        {"D:\\MAPS\\level.mzw", 2, {"ID1", "QUAKE", "GAMES", "C"}},  // another drive
        {"C:\\GAMES\\quake\\ID1\\level.mzw", 2, {"ID1", "QUAKE"}},   // letters must match
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        FilePtr base = FileAt(c.base);
        // The same file is written again for every base, so the whole-folder part must come out
        // unchanged and only the relative part may vary.
        wad->SetReferenceBase(base.get());
        Bytes relative = data;
        Append(relative, {0, static_cast<std::uint8_t>(c.climb), 0,
                          static_cast<std::uint8_t>(c.below.size())});
        for (const std::string& component : c.below)
            AppendText(relative, component);
        EXPECT_EQ(Written(*wad), Chunk(relative));
    }
    // The last base ended with the loop, so the file is detached from it.
    wad->SetReferenceBase(nullptr);

    FilePtr bare = FileAt("/srv/README");  // no extension: the name still ends with its dot
    Bytes readme;
    AppendText(readme, "README.");
    // The leading slash is not a component, so "/srv" counts as one folder.
    Append(readme, {0, 1});
    AppendText(readme, "srv");
    Append(readme, {0, 0});
    EXPECT_EQ(Written(*bare), Chunk(readme));
}

// The recorded folder whole, or climbed and descended from the base's folder; a damaged part,
// a text the writer never makes or a path too long is refused.  Where no file exists, the
// relative place is taken.
TEST_F(FileReference, AReferenceNamesItsFolderWholeOrRelativeToTheBase) {
    // The base's last component is its file name, so climbing starts from /maps/e1: one step
    // leaves /maps, two steps leave nothing.
    FilePtr base = FileAt("/maps/e1/start.mzw");
    const auto text = [](const std::string& t) {
        Bytes bytes;
        AppendText(bytes, t);
        return bytes;
    };
    const auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // Two bytes, high byte first, as the writer stores its counts.
    const auto count = [](int n) { return Bytes{0, static_cast<std::uint8_t>(n)}; };
    struct Case {
        const char* name;
        Bytes data;
        const K_File* base;
        const char* path;  // null: refused
    };
    // After the name comes the whole folder, then the climb and the way down. Up one from /maps/e1
    // gives /maps; the list b, a is deepest first, so the result is /maps/a/b. A climb of 2 uses
    // up the base, and the outermost recorded component then decides the form: a single letter
    // such as D becomes a drive, a longer one such as e2 starts a path at the root. With no base
    // the relative part is passed over and the whole folder is used.
    const Case cases[] = {
        {"a drive path", join({text("plan.bmp"), count(2), text("QUAKE"), text("C"), count(0)}),
         nullptr, "C:\\QUAKE\\plan.bmp"},
        {"a root path", join({text("plan.bmp"), count(2), text("e1"), text("maps"), count(0)}),
         nullptr, "/maps/e1/plan.bmp"},
        {"beside the base",
         join({text("plan.bmp"), count(2), text("x"), text("y"), count(0), count(0)}), base.get(),
         "/maps/e1/plan.bmp"},
        {"up one and down two",
         join({text("plan.bmp"), count(0), count(1), count(2), text("b"), text("a")}), base.get(),
         "/maps/a/b/plan.bmp"},
        {"relative without a base",
         join({text("plan.bmp"), count(1), text("e2"), count(1), count(0)}), nullptr,
         "/e2/plan.bmp"},
        {"nothing shared with the base",
         join({text("plan.bmp"), count(2), text("pics"), text("D"), count(2), count(2),
               text("pics"), text("D")}),
         base.get(), "D:\\pics\\plan.bmp"},
        {"no folder at all", join({text("plan.bmp"), count(0), count(2), count(0)}), base.get(),
         "plan.bmp"},
        {"a cut relative part", join({text("plan.bmp"), count(0), count(1), count(2), text("b")}),
         base.get(), nullptr},
        {"a cut count", join({text("plan.bmp"), count(3)}), nullptr, nullptr},
        // Texts the writer never makes: a network or device path is never named.
        {"a network name", join({text("\\\\host\\share\\plan.bmp"), count(0), count(0)}), nullptr,
         nullptr},
        {"a network folder",
         join({text("plan.bmp"), count(2), text("share"), text("\\host"), count(0)}), nullptr,
         nullptr},
        {"a drive in a component",
         join({text("plan.bmp"), count(0), count(1), count(1), text("C:")}), base.get(), nullptr},
        {"an empty name", join({text(""), count(1), text("maps"), count(0)}), nullptr, nullptr},
        {"too long for a path",
         join({text(std::string(120, 'n') + ".bmp"), count(3), text(std::string(120, 'f')),
               text(std::string(120, 'g')), text("C"), count(0)}),
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = Chunk(c.data);
        StreamPtr stream(NewMemoryStream(kStreamWriting));
        // ReadWriteBytes takes a mutable pointer, so the const has to be cast away even though
        // this pass only puts bytes into the stream.
        stream->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                               static_cast<std::int32_t>(bytes.size()));
        // The stream stands at the end of what was just put in; without the rewind the tag would
        // be looked for past the chunk.
        stream->SetDirection(kStreamReading);
        stream->SetPosition(0);
        // ReadFileReference starts after the tag and length, so the tag is consumed here. A wrong
        // tag ends the test, as nothing read after it would mean anything.
        ASSERT_EQ(stream->ReadChunkTag(), FourCC("FPTH"));
        K_Path path;
        const std::int32_t result = ReadFileReference(stream.get(), c.base, &path);
        if (c.path) {
            EXPECT_EQ(result, 0);
            EXPECT_STREQ(path.text, c.path);
        } else {
            // A refusal must leave the path empty as well as answer -1, so that no half-built path
            // is left for a caller to use.
            EXPECT_EQ(result, -1);
            EXPECT_STREQ(path.text, "");
        }
    }
}

// A reference written from a document comes back as the file it names: beside the document
// when both moved together, where it was when only the document moved; the default texture
// file stands in for a file that is gone, and without that the file names only its name.
TEST_F(FileReference, ReadingFindsTheReferencedFileElseTheDefaultTextureFile) {
    TempFolder folder;
    // A path in the folder with the system's separators.
    const auto at = [&folder](std::initializer_list<const char*> parts) {
        std::filesystem::path path = folder.Path("");
        for (const char* part : parts)
            path /= part;
        return path.string();
    };
    // The default texture file is sought in the "textures" folder beside the program, so the
    // module path must be set before any reference is read.
    SetHeadlessModulePath(at({"program", "MZW.exe"}).c_str());
    const std::string wad = at({"maps", "level.wad"});
    FilePtr written = FileAt(wad.c_str());
    FilePtr document = FileAt(at({"docs", "level.mzw"}).c_str());
    written->SetReferenceBase(document.get());
    // Stored once, with the document in docs: the record holds the whole folder of level.wad and
    // the relative way "up one, down maps". No file has been made yet, so writing a reference does
    // not need its file to exist.
    const Bytes stored = Written(*written);
    written->SetReferenceBase(nullptr);
    const std::string programWad = at({"program", "textures", "torvex.wad"});
    const std::string moved = at({"moved", "maps", "level.wad"});

    // Missing parent folders are made first, because an ofstream does not create them. The
    // temporary stream closes at the end of the statement, so the file is complete before a
    // reference is read.
    const auto make = [&](const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "W";
    };
    struct Case {
        const char* name;
        std::vector<std::string> files;  // the files there are
        std::string base;                // the document read
        std::string expected;            // the file the reference then names
        std::int32_t found;              // PointAtReferencedFile's answer
    };
    // The relative place is tried against the document being read. From moved/docs, up one and
    // down maps gives moved/maps/level.wad, which exists. From far/away it gives
    // far/maps/level.wad, which does not, so the recorded whole folder is used. The default file
    // is named only when neither place has the file.
    const Case cases[] = {
        {"where it was", {wad, programWad}, at({"docs", "level.mzw"}), wad, kReferenceFound},
        {"moved with its document",
         {moved, programWad},
         at({"moved", "docs", "level.mzw"}),
         moved,
         kReferenceFound},
        {"stayed when the document moved",
         {wad},
         at({"far", "away", "level.mzw"}),
         wad,
         kReferenceFound},
        {"read without a base", {wad}, "", wad, kReferenceFound},
        {"gone", {programWad}, at({"docs", "level.mzw"}), programWad, kReferenceDefault},
        {"gone with the default file", {}, at({"docs", "level.mzw"}), "torvex.wad", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The files of one case would otherwise be found by the next. The documents' own folders
        // docs and far are never made: a base serves by its path alone.
        for (const char* sub : {"maps", "moved", "program"})
            std::filesystem::remove_all(folder.Path(sub));
        for (const std::string& path : c.files)
            make(path);
        FilePtr base = c.base.empty() ? nullptr : FileAt(c.base.c_str());
        // The same bytes are read by PointAtReferencedFile and by the file's own ReadWrite, each
        // from a fresh stream and into a fresh file, and both must end at the same path.
        for (const bool asFile : {false, true}) {
            StreamPtr stream(NewMemoryStream(kStreamWriting));
            stream->ReadWriteBytes(const_cast<std::uint8_t*>(stored.data()),
                                   static_cast<std::int32_t>(stored.size()));
            stream->SetDirection(kStreamReading);
            stream->SetPosition(0);
            ASSERT_EQ(stream->ReadChunkTag(), FourCC("FPTH"));
            FilePtr reference = MakeFile(kFileOpen);
            if (asFile) {
                // The file's own transfer: 0 whenever it names a file that exists.
                reference->SetReferenceBase(base.get());
                // This way the default file counts as success too; which of the two was named
                // shows only in PointAtReferencedFile's answer. Even on -1 the file must have
                // become a direct file of the WAD type.
                EXPECT_EQ(reference->ReadWrite(stream.get()), c.found < 0 ? -1 : 0);
                EXPECT_EQ(reference->Kind(), kFileDirect);
                EXPECT_EQ(reference->TypeCode(), FourCC("WAD\0"));
            } else {
                K_Path named;
                EXPECT_EQ(PointAtReferencedFile(stream.get(), base.get(), reference.get(), &named),
                          c.found);
                if (c.found != kReferenceFound) {
                    EXPECT_EQ(std::string(named.text), wad);
                }
            }
            // Ending the chunk must leave the stream just past it, any pad byte included, so that
            // whatever follows in a document is read from the right place.
            stream->EndChunk();
            EXPECT_EQ(stream->Position(), static_cast<std::int32_t>(stored.size()));
            char path[kMaxPathLength];
            reference->FullPathText(path);
            EXPECT_EQ(std::string(path), c.expected);
        }
    }
}

#ifdef _WIN32
// A constant instead of more #ifdef blocks: the test below uses it in an ordinary condition, so
// both branches are compiled on every system.
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

// Windows opens a device for these names in any folder, whatever their extension, letter case
// or trailing spaces and dots; other names that only begin like them are files.
TEST_F(FileReference, NamesWindowsKeepsForDevicesAreNeverFollowed) {
    // The part before the first dot or colon decides, with trailing spaces dropped: "con.tar.gz"
    // is judged as "con" and "NUL .wad" as "NUL". A port needs exactly one digit from 1 to 9, so
    // COM0, COM10 and LPT alone are files, and CONIN is a device only with its "$". "C:" is a
    // drive, not a device.
    const struct {
        const char* name;
        bool device;
    } names[] = {
        {"NUL.wad", true},    {"nul", true},       {"AUX.wad", true},    {"CON.wad", true},
        {"con.tar.gz", true}, {"PRN.", true},      {"COM1.wad", true},   {"com9", true},
        {"LPT1.wad", true},   {"lpt9.bmp", true},  {"CONIN$", true},     {"conout$.wad", true},
        {"NUL .wad", true},   {"aux...", true},    {"Con  ", true},      {"COM0.wad", false},
        {"COM10.wad", false}, {"LPT.wad", false},  {"NULL.wad", false},  {"console.wad", false},
        {"CONIN.wad", false}, {"xNUL.wad", false}, {"base.wad", false},  {"auxiliary", false},
        {"COM1:", true},      {"nul:x", true},     {"CLOCK$.wad", true}, {"C:", false},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(IsReservedDeviceName(n.name), n.device);
    }
    // The ports numbered by a superscript 1, 2 or 3 are devices too, the digit as one
    // Windows-1252 byte (0xB9, 0xB2, 0xB3) or as its two UTF-8 bytes.
    const struct {
        const char* name;
        bool device;
    } superscripts[] = {
        {"COM\xB9.wad", true},     {"com\xB2", true},         {"LPT\xB3:", true},
        {"COM\xC2\xB9.wad", true}, {"lpt\xC2\xB2.wad", true}, {"LPT\xC2\xB3", true},
        {"COM\xB4.wad", false},    {"COM\xC2\xB4", false},    {"COM\xC2", false},
        {"COM\xB9\xB9", false},    {"COM\xC2\xB9x", false},   {"COM1\xB9", false},
    };
    // The superscript stands for the single digit, so anything after it other than an ending makes
    // an ordinary name: a second digit or an "x" is enough. A lone 0xC2 is only half a character
    // and does not count.
    for (const auto& n : superscripts) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(IsReservedDeviceName(n.name), n.device);
    }
    // In a path, any file or folder name opens the device.
    const struct {
        const char* path;
        bool device;
    } paths[] = {
        {R"(C:\maps\NUL.wad)", true},
        {"maps/con/base.wad", true},
        {"/tmp/q/Aux", true},
        {R"(gfx\LPT1.wad\)", true},
        {"COM1:", true},
        {"gfx/LPT\xC2\xB9.wad", true},
        {R"(C:\maps\base.wad)", false},
        {"maps//base.wad", false},
        {"", false},
        {"C:", false},
    };
    // Both separators split a path, and a trailing one does not hide the name before it. The empty
    // component in "maps//base.wad" is no device, and neither is an empty path.
    for (const auto& p : paths) {
        SCOPED_TRACE(p.path);
        EXPECT_EQ(PathNamesReservedDevice(p.path), p.device);
    }

    // A device name as the file or as any folder on its way is refused before anything on
    // disk is looked at: a real file of that name (a file like any other here) is not opened,
    // and the default texture file stands in.
    TempFolder folder;
    const std::string root = folder.Path("");
    SetHeadlessModulePath((std::filesystem::path(root) / "program" / "MZW.exe").string().c_str());
    const std::string programWad =
        (std::filesystem::path(root) / "program" / "textures" / "torvex.wad").string();
    std::filesystem::create_directories(std::filesystem::path(programWad).parent_path());
    std::ofstream(programWad) << "W";
    const auto text = [](const std::string& t) {
        Bytes bytes;
        AppendText(bytes, t);
        return bytes;
    };
    std::filesystem::path base(root);
    // If the path ends in a separator its file name is empty; stepping to the parent drops the
    // separator, so that the list below does not begin with an empty component.
    if (!base.has_filename()) base = base.parent_path();
    std::vector<std::string> components;  // the temporary folder's, deepest first
    // Walking up from the folder gives the components in the recorded order, deepest first: /tmp/q
    // yields "q", then "tmp". The loop stops at the root, which has no relative part left.
    for (std::filesystem::path p = base; p.has_relative_path(); p = p.parent_path())
        components.push_back(p.filename().string());
    // A drive ("C:") is recorded as its letter.
    if (base.has_root_name()) components.push_back(base.root_name().string().substr(0, 1));
    struct Case {
        const char* name;
        const char* file;
        const char* folder;  // below the temporary folder, or null
        // A device name and a path that leads to a device or the network are refused for different
        // reasons, so each case says which one it expects.
        std::int32_t reason;
    };
    const Case cases[] = {
        {"a device as the file", "NUL.wad", nullptr, kReferenceDeviceName},
        {"a device as a folder", "base.wad", "COM1", kReferenceDeviceName},
        {"a console", "CONIN$", nullptr, kReferenceDeviceName},
        {"a drive colon", "C:base.wad", nullptr, kReferenceDevicePath},
        {"a network folder", "base.wad", "\\\\server", kReferenceDevicePath},
        {"a plain file", "base.wad", nullptr, kReferenceNotRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path onDisk = base;
        // A folder with a backslash in it cannot be made as one folder everywhere, so only the
        // record holds it and the file goes directly into the temporary folder.
        if (c.folder && std::string(c.folder).find('\\') == std::string::npos) onDisk /= c.folder;
        // Elsewhere than Windows these names are files like any other, there to be found.
        if (c.reason == kReferenceNotRefused || !kOnWindows) {
            std::filesystem::create_directories(onDisk);
            std::ofstream((onDisk / c.file).string()) << "W";
        }
        std::vector<std::string> folders = components;
        // The extra folder lies below the temporary one, so it goes to the front of the list, and
        // the count that follows includes it.
        if (c.folder) folders.insert(folders.begin(), c.folder);
        Bytes data = text(c.file);
        Append(data, {0, static_cast<std::uint8_t>(folders.size())});
        for (const std::string& component : folders) {
            const Bytes part = text(component);
            data.insert(data.end(), part.begin(), part.end());
        }
        // A zero count ends the record with no relative part. The read below passes no base
        // either, so only the whole folder can lead to the file.
        Append(data, {0, 0});
        const Bytes bytes = Chunk(data);
        StreamPtr stream(NewMemoryStream(kStreamWriting));
        stream->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                               static_cast<std::int32_t>(bytes.size()));
        stream->SetDirection(kStreamReading);
        stream->SetPosition(0);
        ASSERT_EQ(stream->ReadChunkTag(), FourCC("FPTH"));
        FilePtr reference = MakeFile(kFileOpen);
        // Made anew for each case, so a reason left by the previous one cannot pass for this
        // one's.
        ReferenceRefusal refusal;
        const std::int32_t found =
            PointAtReferencedFile(stream.get(), nullptr, reference.get(), nullptr, &refusal);
        EXPECT_EQ(refusal.reason, c.reason);
        char path[kMaxPathLength];
        reference->FullPathText(path);
        // The plain file is the control case: with the same folders and the same steps it must be
        // found, so the other cases fail for their names and not for a badly built record.
        if (c.reason == kReferenceNotRefused) {
            EXPECT_EQ(found, kReferenceFound);
            EXPECT_EQ(std::string(path), (onDisk / c.file).string());
        } else {
            EXPECT_EQ(found, kReferenceDefault);
            EXPECT_EQ(std::string(path), programWad);
            // The refusal keeps the file's name as recorded, even when it was a folder that caused
            // it: for COM1 it is still "base.wad".
            EXPECT_STREQ(refusal.fileName, c.file);
        }
    }
}
