#include <gtest/gtest.h>

#include <string>

#include "core/file.h"
#include "core/four_char_code.h"
#include "file_test_support.h"

using namespace file_test;

namespace {

using FileReference = FileTest;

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
void AppendText(Bytes& bytes, const std::string& text) {
    bytes.push_back(static_cast<std::uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// An 'FPTH' chunk around `data`.
Bytes Chunk(const Bytes& data) {
    Bytes bytes = {'F', 'P', 'T', 'H', 0, 0, 0, static_cast<std::uint8_t>(data.size())};
    for (const std::uint8_t byte : data)
        bytes.push_back(byte);
    if (data.size() % 2) bytes.push_back(0);
    return bytes;
}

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
    Append(data, {0, 4});
    for (const char* component : {"ID1", "QUAKE", "GAMES", "C"})
        AppendText(data, component);
    Bytes absolute = data;
    Append(absolute, {0, 0});
    EXPECT_EQ(Written(*wad), Chunk(absolute));

    const struct {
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
        wad->SetReferenceBase(base.get());
        Bytes relative = data;
        Append(relative, {0, static_cast<std::uint8_t>(c.climb), 0,
                          static_cast<std::uint8_t>(c.below.size())});
        for (const std::string& component : c.below)
            AppendText(relative, component);
        EXPECT_EQ(Written(*wad), Chunk(relative));
    }
    wad->SetReferenceBase(nullptr);

    FilePtr bare = FileAt("/srv/README");  // no extension: the name still ends with its dot
    Bytes readme;
    AppendText(readme, "README.");
    Append(readme, {0, 1});
    AppendText(readme, "srv");
    Append(readme, {0, 0});
    EXPECT_EQ(Written(*bare), Chunk(readme));
}

TEST_F(FileReference, ReadingAlwaysPointsAtTheDefaultTextureFile) {
    TempFolder folder;
    SetHeadlessModulePath(folder.Path("MZW.exe").c_str());
    FilePtr wad = FileAt("C:\\GAMES\\QUAKE\\ID1\\base.wad");
    const Bytes stored = Written(*wad);

    StreamPtr stream(NewMemoryStream(kStreamWriting));
    stream->ReadWriteBytes(const_cast<std::uint8_t*>(stored.data()),
                           static_cast<std::int32_t>(stored.size()));
    stream->SetDirection(kStreamReading);

    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "present" : "missing");
        if (present) {
            std::filesystem::create_directory(folder.Path("textures"));
            std::ofstream(std::filesystem::path(folder.Path("textures")) / "torvex.wad") << "W";
        }
        stream->SetPosition(0);
        ASSERT_EQ(stream->ReadChunkTag(), FourCC("FPTH"));
        FilePtr reference = MakeFile(kFileOpen);
        EXPECT_EQ(reference->ReadWrite(stream.get()), present ? 0 : -1);
        EXPECT_EQ(stream->Position(), 8);  // the chunk is left for EndChunk to skip
        stream->EndChunk();
        EXPECT_EQ(stream->Position(), static_cast<std::int32_t>(stored.size()));

        char path[kMaxPathLength];
        reference->FullPathText(path);
        const std::string expected =
            present ? (std::filesystem::path(folder.Path("textures")) / "torvex.wad").string()
                    : "torvex.wad";
        EXPECT_EQ(std::string(path), expected);
        EXPECT_EQ(reference->Kind(), kFileDirect);
        EXPECT_EQ(reference->TypeCode(), FourCC("WAD\0"));
    }
}
