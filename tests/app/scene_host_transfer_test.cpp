// The texture table of a scene transferred alone, natively.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/file_test_support.h"
#include "../model/model_test_support.h"
#include "app/document.h"
#include "document_test_support.h"
#include "stream_test_support.h"
#include "textures/texture_list.h"
#include "textures/texture_record.h"

namespace {

// A file that asks for an untitled document.
class UntitledFile : public K_File {
public:
    std::int32_t UntitledFlag() override { return 1; }
};

TEST(SceneHostTransfer, TheTextureTableAloneReadsBackToTheSameBytes) {
    ShadingTables tables;
    DocumentPtr original = NewDocument();
    K_TextureList* list = original->TextureList(0);
    for (const char* name : {"brick1", "stone2"}) {
        auto* record = new TextureRecord;
        ASSERT_EQ(record->Init(list), 0);
        record->SetName(name);
    }
    list->RecordAt(1)->settings.rotation = 45 * kFixedOne;

    std::int32_t result = -1;
    const Bytes table =
        WriteBytes([&](K_Stream* s) { return original->TransferTextureTable(s); }, &result);
    ASSERT_EQ(result, 0);
    // One 'TXTB' holding one entry per texture of the list, in list order.
    ASSERT_EQ(TagsOf(table), std::vector<std::string>{"TXTB"});
    EXPECT_EQ(TagsOf(PayloadOf(table, "TXTB")), (std::vector<std::string>{"TXTE", "TXTE"}));

    DocumentPtr copy = NewDocument();
    ASSERT_EQ(ReadBytes(table, [&](K_Stream* s) { return copy->TransferTextureTable(s); }), 0);
    K_TextureList* read = copy->TextureList(0);
    ASSERT_NE(read->FindByName("brick1"), nullptr);
    ASSERT_NE(read->FindByName("stone2"), nullptr);
    EXPECT_EQ(read->FindByName("stone2")->settings.rotation, 45 * kFixedOne);
    EXPECT_EQ(WriteBytes([&](K_Stream* s) { return copy->TransferTextureTable(s); }), table);

    // Through a file that asks for an untitled document, the scene is titled "Untitled" first.
    file_test::TempFolder folder;
    UntitledFile file;
    ASSERT_EQ(file.Init(kFileDirect, 0, 0, "", ""), 0);
    K_Path path;
    path.SetText(folder.Path("T.MZW").c_str());
    file.SetPath(path);
    file.SetDirection(kStreamWriting);
    copy->SetTitle("House");
    ASSERT_EQ(file.Open(), 0);
    EXPECT_EQ(copy->TransferTextureTable(&file), 0);
    file.Close();
    char title[256] = {};
    copy->GetTitle(title);
    EXPECT_STREQ(title, "Untitled");
    EXPECT_EQ(folder.Read("T.MZW"), table);
}

}  // namespace
