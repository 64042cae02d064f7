// The tracing template's 'TRAC' data: axis, placement and file reference written and read back,
// the file kinds it accepts and what it refuses.
#include "model/tracing_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/file.h"
#include "math/transform.h"
#include "model/model_object.h"
#include "stream_test_support.h"
#include "ui/alert_headless.h"
#include "walk/model_holder.h"

namespace {

// A value text as the stream writes it: its length byte and characters.
Bytes Text(const std::string& text) {
    // One byte holds the length, so the text must stay within 255 characters. "plan.bmp" becomes
    // nine bytes, the first of them 8.
    Bytes out(text.size() + 1);
    out[0] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), out.begin() + 1);
    return out;
}

// Placement() uses this for its position and scale as well, since each is three numbers in a row.
// They are fixed-point with 0x10000 as one, so 0x20000 is 2.
Bytes Axis(std::int32_t x, std::int32_t y, std::int32_t z) {
    return Join({Be32(x), Be32(y), Be32(z)});
}

// A placement at (1, 2, 3), otherwise the identity.
Bytes Placement() {
    // Position first, then 24 zero bytes, then a scale of one on each axis. A zero scale would not
    // be the identity, so the last triple has to be spelled out.
    return Join({Axis(0x10000, 0x20000, 0x30000), Bytes(24, 0), Axis(0x10000, 0x10000, 0x10000)});
}

// An 'FPTH' chunk of a file without folder, recorded without a base.
Bytes Reference(const std::string& name) {
    return Chunk("FPTH", Join({Text(name), Be16(0), Be16(0)}));
}

class TracingTemplateTest : public testing::Test {
protected:
    // The alert texts outlive a test, so they are cleared before anything can raise one. The
    // holder must be initialised before NewTemplate() asks it for objects.
    void SetUp() override {
        ResetHeadlessAlerts();
        holder_ = new K_ModelHolder;
        ASSERT_EQ(holder_->Init(nullptr), 0);
    }
    // Users go before what they use: the records point at the objects, and the objects came from
    // the holder.
    void TearDown() override {
        for (TracingTemplate* tracing : made_)
            tracing->Free();
        for (K_ModelObject* object : objects_)
            object->Dispose();
        holder_->Dispose();
    }
    // A new record with a group as its placement object, as the document makes one.
    TracingTemplate* NewTemplate() {
        // The placement is read from and written to this object's transform, so Transfer needs it
        // set. Record and object are both noted for TearDown, and a test must not release either
        // itself.
        auto* tracing = new TracingTemplate;
        tracing->Init();
        K_ModelObject* object = holder_->NewModelObject();
        object->Init(holder_);
        object->MakeGroup();
        tracing->SetObject(object);
        made_.push_back(tracing);
        objects_.push_back(object);
        return tracing;
    }
    // Transfer serves both directions, and the stream it is given decides which. The answer is
    // Transfer's own result.
    std::int32_t Read(TracingTemplate* tracing, const Bytes& bytes) {
        return ReadBytes(bytes, [&](K_Stream* s) { return tracing->Transfer(s); });
    }

    K_ModelHolder* holder_ = nullptr;
    std::vector<TracingTemplate*> made_;
    std::vector<K_ModelObject*> objects_;
};

TEST_F(TracingTemplateTest, ANewRecordFacesUpAtScaleOne) {
    // Made without NewTemplate(), so that no placement object is set and Object() can be seen to
    // start as null.
    TracingTemplate tracing;
    tracing.Init();
    EXPECT_EQ(tracing.Axis(), (FixedVector3{0, 0, kFixedOne}));
    EXPECT_EQ(tracing.Scale(), kFixedOne);
    EXPECT_EQ(tracing.Object(), nullptr);
    EXPECT_EQ(tracing.File(), nullptr);
    EXPECT_EQ(tracing.Layer(), nullptr);
}

TEST_F(TracingTemplateTest, WritesAxisPlacementAndFileReferenceAndReadsThemBackExactly) {
    TracingTemplate* original = NewTemplate();
    original->Object()->LocalTransform()->SetPosition({0x10000, 0x20000, 0x30000});
    original->SetFile(NewTracingTemplateFile("plan.bmp"));
    // Starts as a failure, so the check passes only if the write really stored a 0.
    std::int32_t result = -1;
    const Bytes bytes = WriteBytes([&](K_Stream* s) { return original->Transfer(s); }, &result);
    ASSERT_EQ(result, 0);
    // The axis stands bare at the front, without a chunk header. The two chunks follow in this
    // order, with the 'FPTH' chunk nested inside 'FILE'.
    EXPECT_EQ(bytes, Join({Axis(0, 0, 0x10000), Chunk("POSN", Placement()),
                           Chunk("FILE", Reference("plan.bmp"))}));

    TracingTemplate* copy = NewTemplate();
    // A new record already has the axis that the bytes hold. Another value is set first, so that
    // the check below proves the axis was read.
    copy->SetAxis({1, 2, 3});
    ASSERT_EQ(Read(copy, bytes), 0);
    EXPECT_EQ(copy->Axis(), (FixedVector3{0, 0, kFixedOne}));
    EXPECT_EQ(copy->Object()->LocalTransform()->GetPosition(),
              (FixedVector3{0x10000, 0x20000, 0x30000}));
    ASSERT_NE(copy->File(), nullptr);
    // The reference holds no type code, so the type has to come from the name's extension.
    EXPECT_EQ(copy->File()->TypeCode(), kTemplateBmpType);
    char name[kFileNameLength] = {};
    copy->File()->NameWithExtension(name);
    EXPECT_STREQ(name, "plan.bmp");
    EXPECT_EQ(copy->File()->HasPath("plan.bmp"), 1);
    // Nothing was opened, nothing named the texture file.
    EXPECT_TRUE(HeadlessAlertTexts().empty());
    // Writing the copy again would also show a loss that the getters above do not reveal.
    EXPECT_EQ(WriteBytes([&](K_Stream* s) { return copy->Transfer(s); }), bytes);
}

TEST_F(TracingTemplateTest, ReadingAcceptsPicturesAndDrawingsAndRefusesWhatIsIncomplete) {
    const Bytes axis = Axis(0, 0, 0x10000);
    const Bytes position = Chunk("POSN", Placement());
    // A null alert means that no alert at all may appear. The type counts only where the result is
    // 0.
    struct Case {
        const char* name;
        Bytes bytes;
        std::int32_t result;
        std::uint32_t type;
        const char* alert;
    };
    // Only a wrong or absent extension raises an alert; missing or cut data fails silently. The
    // cut axis has six bytes where three numbers are due, and answers 1 instead of the -1 of the
    // other failures.
    const Case cases[] = {
        {"tif", Join({axis, position, Chunk("FILE", Reference("scan.tif"))}), 0, kTemplateTifType,
         nullptr},
        {"dxf in upper case", Join({axis, position, Chunk("FILE", Reference("PLAN.DXF"))}), 0,
         kTemplateDxfType, nullptr},
        {"a chunk after the file",
         Join({axis, position, Chunk("FILE", Reference("plan.bmp")), Chunk("JUNK", {1, 2, 3})}), 0,
         kTemplateBmpType, nullptr},
        {"a second file replaces the first",
         Join({axis, position, Chunk("FILE", Reference("a.dxf")),
               Chunk("FILE", Reference("b.bmp"))}),
         0, kTemplateBmpType, nullptr},
        {"a wad", Join({axis, position, Chunk("FILE", Reference("level.wad"))}), -1, 0,
         "\"level.wad\" does not have a valid filetype and cannot be loaded."},
        {"no extension", Join({axis, position, Chunk("FILE", Reference("plan"))}), -1, 0,
         "\"plan\" does not have a valid filetype and cannot be loaded."},
        {"no file", Join({axis, position}), -1, 0, nullptr},
        {"no placement", Join({axis, Chunk("FILE", Reference("plan.bmp"))}), -1, 0, nullptr},
        {"a file without its reference", Join({axis, position, Chunk("FILE", {})}), -1, 0, nullptr},
        {"a cut reference",
         Join({axis, position, Chunk("FILE", Chunk("FPTH", Join({Text("plan.bmp"), Be16(3)})))}),
         -1, 0, nullptr},
        {"a cut axis", Bytes{0, 0, 0, 0, 0, 0}, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Alerts of the case before would otherwise be compared with this one's. The new record
        // likewise keeps out a file read earlier.
        ResetHeadlessAlerts();
        TracingTemplate* tracing = NewTemplate();
        EXPECT_EQ(Read(tracing, c.bytes), c.result);
        // After a failed read there may be no file to ask for its type.
        if (c.result == 0) {
            EXPECT_EQ(tracing->File()->TypeCode(), c.type);
        }
        const std::vector<std::string> alerts =
            c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{};
        EXPECT_EQ(HeadlessAlertTexts(), alerts);
    }
}

TEST_F(TracingTemplateTest, AWriteFailsWithoutAFile) {
    TracingTemplate* tracing = NewTemplate();
    // Starts as a success, so the -1 must come from the write. The placement object is there,
    // which leaves the file as the one thing absent.
    std::int32_t result = 0;
    WriteBytes([&](K_Stream* s) { return tracing->Transfer(s); }, &result);
    EXPECT_EQ(result, -1);
}

}  // namespace
