// The .MAP writer: golden texts of small worlds, the level checks, unsafe texts, failed writes
// and compiles of written rooms with the program's own BSP compiler.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler_test_support.h"
#include "compilers/common/bsp_check.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/map_parser.h"
#include "compilers/qbsp/qbsp_main.h"
#include "core/file.h"
#include "core/progress.h"
#include "model/attachment.h"
#include "quake/map_writer.h"
#include "quake/writer/quake_entity.h"
#include "transfer_support.h"
#include "ui/alert_headless.h"

namespace {

class MapWriterTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_EQ(OpenProgress(), 0);
        ResetHeadlessAlerts();
    }
    void TearDown() override {
        CloseProgress();
        DocumentTest::TearDown();
    }

    // The export command's order of calls, into `stream`; the writer's result.
    std::int32_t Export(K_MapWriter* writer, K_Stream* stream) {
        writer->Reset();
        writer->SetViewpoint(observer_, {0, 0, 0});
        writer->SetOptions(&options_, 0, 0);
        writer->Begin(stream, 1, 2.54);
        writer->WriteWorldspawn(World());
        writer->SetLayers(nullptr);
        World()->ExportTo(writer);
        writer->CloseEntity();
        writer->SetPass(1);
        World()->ExportTo(writer);
        return writer->End();
    }
    // The written text without its header and with the texture file's line made plain.
    std::string MapText() {
        K_Stream* stream = new K_Stream;
        stream->Init(kStreamWriting);
        K_MapWriter writer;
        result_ = Export(&writer, stream);
        std::string text(reinterpret_cast<const char*>(stream->Bytes()), stream->Length());
        stream->Destroy();
        const std::size_t wad = text.find(" \"wad\" \"");
        if (wad != std::string::npos)
            text.replace(wad, text.find('\n', wad) - wad, " \"wad\" \"WAD\"");
        return text;
    }
    K_ObjectNode* Cube(double half, double low, double high, double x = 0, double y = 0) {
        K_ObjectNode* box = NewBoxNode(half, low, high);
        if (x != 0 || y != 0) box->SetPosition(Units(x), Units(y), 0);
        World()->AddChild(box);
        return box;
    }
    static void SetRecord(K_ModelObject* object, const QuakeEntityRecord& record) {
        ASSERT_TRUE(StoreQuakeRecord(object->GetAttachmentsForEdit(), record));
    }

    FixedVector3 observer_{Units(12), Units(24), Units(36)};
    QuakeExportOptions options_;
    std::int32_t result_ = -99;
};

TEST_F(MapWriterTest, Explore) {
    Cube(12, 0, 24);
    std::printf("%s", MapText().c_str());
}

}  // namespace
