/*
 * Builds documents in memory, sends them through files or memory streams and compares what comes
 * back, byte for byte where possible. Helpers make boxes, layers and a full document, write it to
 * a temporary folder and cut the result into its tagged chunks. The later tests drive a live
 * document: view numbers, child editors, the design box, undo, rescaling and export. Undo steps,
 * the installed editor maker and the headless alerts are process-wide state, so the tests that use
 * them set them up and put them back themselves.
 */
#include "app/document.h"
#include "document_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../core/file_test_support.h"
#include "../model/model_test_support.h"
#include "app/document_editor.h"
#include "app/document_tags.h"
#include "app/settings.h"
#include "app/stand_in_editor.h"
#include "core/compression.h"
#include "draw/offscreen.h"
#include "model/attachment.h"
#include "model/attachment_records.h"
#include "model/layer.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/ruler_record.h"
#include "model/surface.h"
#include "model/surface_undo_records.h"
#include "model/tracing_template.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "quake/writer/export_writer.h"
#include "quake/writer/quake_entity.h"
#include "stream_test_support.h"
#include "ui/alert_headless.h"
#include "ui/color_palette_pane.h"
#include "walk/observer.h"

using file_test::FileIn;
using file_test::FilePtr;
using file_test::TempFolder;

namespace {

// Makes a cube centred on the origin, with sides of twice `half`: 400 reaches from -400 to 400 on
// each axis, which the design box test relies on. The outline is only needed while InitPrism runs
// and is destroyed here. The box hangs in the document's world, so callers hold a borrowed
// pointer.
K_ObjectNode* AddBox(K_Document* document, double half, K_Layer* layer) {
    K_ModelObject* object = document->Holder()->NewModelObject();
    object->Init(document->Holder());
    K_Array* outline = MakeSquare(half);
    object->InitPrism(3, 1, outline, Units(half), Units(-half));
    outline->Destroy();
    auto* box = static_cast<K_ObjectNode*>(object);
    box->SetLayer(layer, 0);
    document->World()->AddChild(box);
    return box;
}

// Appends after the layers already there. A new document starts with one layer, so the first one
// added is at index 1. Flags of 0 leave whatever Init set. The document keeps the layer, and the
// returned pointer is for further use, not for deleting.
K_Layer* AddLayer(K_Document* document, const char* name, std::uint16_t flags = 0) {
    auto* layer = new K_Layer;
    layer->Init(name);
    if (flags) layer->SetFlags(flags, 1);
    document->AddLayer(layer);
    return layer;
}

// A document with everything a document file holds: a world on two layers (and a trace
// layer), credits picture and text, a tracing template and changed settings.
DocumentPtr RichDocument() {
    DocumentPtr document = NewDocument();
    K_Layer* walls = AddLayer(document.get(), "walls");
    AddLayer(document.get(), "trace", kLayerTrace);
    AddBox(document.get(), 10, document->LayerAt(0));
    AddBox(document.get(), 4, walls);
    K_MemoryOffscreen* picture = NewMemoryOffscreen();
    picture->Init(IntRect{0, 0, 5, 3}, 8);
    // The red value runs from 0 to 4 * 0x3333 = 0xCCCC, so it stays within 16 bits and every
    // column gets a colour of its own.
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 5; ++x)
            picture->SetPixel(x, y, RgbColor{static_cast<std::uint16_t>(x * 0x3333), 0, 0xFFFF});
    document->SetCreditsPicture(picture);
    // The length is 12, the characters without the terminating zero; the round trip checks for the
    // same count.
    document->SetCreditsText("Made by hand", 12);
    document->AddTracingTemplate(FixedVector3{0, 0, kFixedOne}, "plan.bmp");
    document->SceneSettings()->Navigation()->lens = 35;
    return document;
}

// Writes the document into a file of the folder with the stream's compression kind.
Bytes WriteDocument(K_Document* document, const TempFolder& folder, const char* name,
                    std::int32_t compression) {
    // The direction has to be known before the file opens, and the compression kind is set on the
    // open stream before the document writes. EXPECT is used instead of ASSERT because ASSERT
    // needs a function returning void. The bytes are fetched from the folder only after Close, so
    // they are what really reached the file.
    FilePtr file = FileIn(folder, name);
    file->SetDirection(kStreamWriting);
    EXPECT_EQ(file->Open(), 0);
    file->SetCompressionKind(compression);
    EXPECT_EQ(document->ReadWrite(file.get()), 0);
    EXPECT_EQ(file->Close(), 0);
    return folder.Read(name);
}

// Hands back the result of the read without judging it, so the caller decides whether a failure is
// fatal. Only a file that fails to open is reported here.
std::int32_t ReadDocument(K_Document* document, const TempFolder& folder, const char* name) {
    FilePtr file = FileIn(folder, name);
    file->SetDirection(kStreamReading);
    EXPECT_EQ(file->Open(), 0);
    const std::int32_t result = document->ReadWrite(file.get());
    file->Close();
    return result;
}

// The chunks inside 'MZW ' after the form type.
Bytes BodyOf(const Bytes& document) {
    // The payload starts with the four-character form type, which is checked and then dropped, so
    // TagsOf and PayloadOf can walk the chunks that follow. The payload must hold at least those
    // four bytes.
    const Bytes payload = PayloadOf(document, "MZW ");
    EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 4), (Bytes{'K', 'M', 'D', 'L'}));
    return Bytes(payload.begin() + 4, payload.end());
}

// Googletest makes a fresh fixture for each test, and a test's local variables are gone before the
// fixture is. The tables therefore exist before a document is made in the test body and outlast
// it.
class DocumentTest : public file_test::FileTest {
protected:
    ShadingTables tables_;
};

// The strongest check is the last one in the loop: the copy is written again and must match the
// first file exactly, which also covers fields that have no check of their own. The checks before
// it narrow down where a difference comes from.
TEST_F(DocumentTest, ADocumentWrittenPlainOrCompressedReadsBackToTheSameBytes) {
    TempFolder folder;
    DocumentPtr original = RichDocument();
    // The same original is written in both passes, so writing must leave the document as it was.
    for (const std::int32_t compression : {kCompressionNone, kCompressionZlib}) {
        SCOPED_TRACE(compression);
        const Bytes first = WriteDocument(original.get(), folder, "A.MZW", compression);
        const Bytes body = BodyOf(first);
        if (compression == kCompressionNone) {
            // The order of the tags is part of the check, not only their presence.
            EXPECT_EQ(TagsOf(body),
                      (std::vector<std::string>{"VERS", "CRED", "PREF", "CPRF", "KPRF", "LAYR",
                                                "TRAC", "ROOT", "TXTB"}));
            EXPECT_EQ(PayloadOf(body, "VERS"), Be32(0x01000000));
            // The trace layer stays out; the count is the number of records.
            const Bytes layers = PayloadOf(body, "LAYR");
            ASSERT_GE(layers.size(), 2u);
            // The original has three layers: the one a new document starts with, "walls" and
            // "trace". Two of them are stored, so the count must be 2 and not 3, or a reader would
            // expect a record that is not there.
            EXPECT_EQ(Bytes(layers.begin(), layers.begin() + 2), Be16(2));
            EXPECT_EQ(PayloadOf(PayloadOf(body, "CRED"), "TEXT"),
                      (Bytes{'M', 'a', 'd', 'e', ' ', 'b', 'y', ' ', 'h', 'a', 'n', 'd'}));
            // 'FORM' is nested in 'PREF' and begins with a form type of its own, so four bytes are
            // skipped before its chunks can be searched.
            const Bytes form = PayloadOf(PayloadOf(body, "PREF"), "FORM");
            EXPECT_EQ(PayloadOf(Bytes(form.begin() + 4, form.end()), "CNFG"), Bytes{});
        } else {
            // With compression, 'VERS' and 'TXTB' stay readable outside 'CMPR' and the other
            // chunks move inside it. The version number differs too: 0x02000000 here against
            // 0x01000000 for the plain form.
            EXPECT_EQ(TagsOf(body), (std::vector<std::string>{"VERS", "CMPR", "TXTB"}));
            EXPECT_EQ(PayloadOf(body, "VERS"), Be32(0x02000000));
            EXPECT_EQ(TagsOf(PayloadOf(body, "CMPR")), (std::vector<std::string>{"ZLIB", "CMPD"}));
            EXPECT_EQ(PayloadOf(PayloadOf(body, "CMPR"), "ZLIB"), Bytes{});
        }

        DocumentPtr copy = NewDocument();
        ASSERT_EQ(ReadDocument(copy.get(), folder, "A.MZW"), 0);
        EXPECT_EQ(copy->World()->ChildCount(), 2);
        // The two stored layers, then the template's trace layer made again.
        ASSERT_EQ(copy->Layers()->Count(), 3);
        // The name shows where this layer comes from: the original's trace layer was called
        // "trace" and was not stored, while reading the template makes one called "Template".
        EXPECT_STREQ(copy->LayerAt(2)->Name(), "Template");
        EXPECT_EQ(copy->LayerAt(2)->GetFlags() & kLayerTrace, kLayerTrace);
        EXPECT_EQ(copy->TracingTemplates()->Count(), 1);
        EXPECT_EQ(copy->SceneSettings()->Navigation()->lens, 35);
        // The count excludes the terminator, yet the string comparison below needs a zero after
        // the twelfth character. A buffer of exactly 12 bytes without one would pass here and run
        // on there.
        ASSERT_EQ(copy->CreditsText()->Count(), 12);
        // Shown as text, the credits end where they should.
        EXPECT_STREQ(static_cast<const char*>(copy->CreditsText()->Data()), "Made by hand");
        EXPECT_EQ(WriteDocument(copy.get(), folder, "B.MZW", compression), first);
    }
}

// Uses the file of an untouched document as the yardstick: after EmptyScene, a document that held
// everything must write the very same bytes. The second pass reads into the document just emptied,
// so remains that only disturb a later read show up as well.
TEST_F(DocumentTest, AnEmptiedDocumentWritesAsANewOneAndReadsAgain) {
    TempFolder folder;
    // The temporary document lives until the end of the full expression, so the borrowed pointer
    // is good for the whole call.
    const Bytes fresh = WriteDocument(NewDocument().get(), folder, "NEW.MZW", kCompressionNone);
    WriteDocument(RichDocument().get(), folder, "RICH.MZW", kCompressionNone);
    // The settings are loaded before EmptyScene gets them and stay the test's own: they serve both
    // passes and are freed at the end.
    K_Settings* settings = NewSettings();
    settings->LoadOrSave(kSettingsLoad);

    DocumentPtr document = NewDocument();
    for (std::int32_t pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(ReadDocument(document.get(), folder, "RICH.MZW"), 0);
        ASSERT_EQ(document->World()->ChildCount(), 2);
        ASSERT_EQ(document->EmptyScene(settings), 0);
        EXPECT_EQ(document->World()->ChildCount(), 0);
        EXPECT_EQ(document->TracingTemplates()->Count(), 0);
        EXPECT_EQ(document->CreditsPicture(), nullptr);
        EXPECT_EQ(WriteDocument(document.get(), folder, "EMPTIED.MZW", kCompressionNone), fresh);
    }
    settings->Free();
}

// The recent colours are the document's: reading a document with three, emptying it, then
// reading one with a single colour leaves that colour alone, and each emptied document writes as
// a new one (reading a shorter list keeps the cells past it, which must not carry the last
// document's colours into the next).
TEST_F(DocumentTest, RecentColoursGoWithTheDocument) {
    TempFolder folder;
    const Bytes fresh = WriteDocument(NewDocument().get(), folder, "NEW.MZW", kCompressionNone);
    DocumentPtr three = NewDocument();
    K_ColorPalettePane* palette = three->SceneSettings()->Defaults()->customColours;
    palette->SelectColor(RgbColor{0xFF00, 0, 0});
    palette->SelectColor(RgbColor{0, 0xFF00, 0});
    // Two colours were selected and the count is 3, so a new document's palette already holds one.
    // That is why the single-colour document below empties its cells first.
    ASSERT_EQ(palette->ColorCount(), 3);
    WriteDocument(three.get(), folder, "THREE.MZW", kCompressionNone);
    DocumentPtr one = NewDocument();
    palette = one->SceneSettings()->Defaults()->customColours;
    palette->EmptyCells();
    palette->SelectColor(RgbColor{0, 0, 0xFF00});
    WriteDocument(one.get(), folder, "ONE.MZW", kCompressionNone);
    K_Settings* settings = NewSettings();
    settings->LoadOrSave(kSettingsLoad);

    DocumentPtr document = NewDocument();
    // The pointer is taken once and used across both reads and both empties, so reading and
    // emptying must refill this palette and not put another in its place.
    palette = document->SceneSettings()->Defaults()->customColours;
    // The longer list has to come first. Reading one colour over three is the case where the
    // second and third cells could keep their old contents.
    for (const auto& [name, count] : {std::pair{"THREE.MZW", 3}, std::pair{"ONE.MZW", 1}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(ReadDocument(document.get(), folder, name), 0);
        EXPECT_EQ(palette->ColorCount(), count);
        ASSERT_EQ(document->EmptyScene(settings), 0);
        EXPECT_EQ(WriteDocument(document.get(), folder, "EMPTIED.MZW", kCompressionNone), fresh);
    }
    settings->Free();
}

// A body of chunks inside 'MZW ' of form type 'KMDL'.
Bytes Document(const Bytes& body, const std::string& outer = "MZW ") {
    return Chunk(outer, Join({{'K', 'M', 'D', 'L'}, body}));
}

// Each row is a small hand-built file with the result, the counts and the alerts it must lead to.
// The rows cover which settings chunk wins, foreign and damaged input, and counts that disagree
// with the data.
TEST_F(DocumentTest, ReadingCases) {
    // The settings written both ways, with different lens values: the compact record says 50.
    DocumentPtr source = NewDocument();
    source->SceneSettings()->Defaults()->sides = 50;
    // The two forms are told apart by `sides`: the compact record is written while it is 50, the
    // full form after it is set to 28. After a read, 50 means that 'CPRF' was applied and 28 that
    // 'PREF' was.
    const Bytes record =
        WriteBytes([&](K_Stream* s) { return source->SceneSettings()->TransferRecord(s); });
    source->SceneSettings()->Defaults()->sides = 28;
    const Bytes form =
        WriteBytes([&](K_Stream* s) { return source->SceneSettings()->Transfer(s); });
    const Bytes inflated = Join({Chunk("PREF", form), Chunk("CPRF", record)});
    // Packs a body the way a compressed document holds it: an empty 'ZLIB' chunk, then 'CMPD' with
    // the deflated bytes. The const_cast is needed because ReadWriteBytes serves both directions
    // and takes a writable pointer. The result is copied out before the streams are destroyed,
    // since the bytes belong to `out`.
    const auto compressed = [](const Bytes& body) {
        K_Stream* inner = NewMemoryStream(kStreamWriting);
        inner->ReadWriteBytes(const_cast<std::uint8_t*>(body.data()),
                              static_cast<std::int32_t>(body.size()));
        K_Stream* out = NewMemoryStream(kStreamWriting);
        DeflateStreamToStream(inner, out);
        Bytes bytes(out->Bytes(), out->Bytes() + out->Length());
        inner->Destroy();
        out->Destroy();
        return Chunk("CMPR", Join({Chunk("ZLIB", {}), Chunk("CMPD", bytes)}));
    };
    const Bytes compressedPart = compressed(Chunk("CPRF", record));
    K_ViewpointCell cell;
    cell.SetName("door");
    const Bytes viewpoint = WriteBytes([&](K_Stream* s) { return cell.ReadWrite(s); });

    // The observer's chunk: version 1, placement, lens, the count, then `stored` viewpoints.
    const auto tour = [](std::uint16_t count, std::size_t stored) {
        // The part before the viewpoints takes 2 + 24 + 2 + 2 + 2 = 32 bytes and each viewpoint
        // 24. So tour(1, 1) has 56 bytes and agrees with itself, while tour(2, 1) also has 56 but
        // claims two viewpoints, which would need 80.
        return Join(
            {Be16(1), Bytes(24, 0), Be16(35), Be16(36), Be16(count), Bytes(stored * 24, 0)});
    };

    // `result` stands for a sign, not an exact code: 0 for success, 1 for a positive result, -1
    // for a negative one. `layers` and `viewpoints` are counts after the read. `alerts` must match
    // in full, so an empty list means that the user is told nothing.
    struct Case {
        const char* name;
        Bytes file;
        std::int32_t result;
        std::int32_t sides;  // -1: not looked at
        std::int32_t layers;
        std::int32_t viewpoints;
        std::vector<std::string> alerts;
    };
    const std::vector<Case> cases = {
        {"'CPRF' after 'PREF' is skipped", Document(inflated), 0, 28, 1, 0, {}},
        {"'CPRF' alone is applied", Document(Chunk("CPRF", record)), 0, 50, 1, 0, {}},
        {"'PREF' outside keeps the compressed 'CPRF' out",
         Document(Join({Chunk("PREF", form), compressedPart})),
         0,
         28,
         1,
         0,
         {}},
        {"the compressed 'CPRF' alone is applied", Document(compressedPart), 0, 50, 1, 0, {}},
        {"'VERS' 0x03000000 gives 1", Document(Chunk("VERS", Be32(0x03000000))), 1, -1, 1, 0, {}},
        {"another outer tag is not a document",
         Document(Chunk("VERS", Be32(0x01000000)), "XXXX"),
         -1,
         -1,
         1,
         0,
         {"This is not a Mazewright file"}},
        {"no chunk at all", Bytes{}, -1, -1, 1, 0, {"This is not a Mazewright file"}},
        {"a document cut short is damaged, not foreign",
         [&] {
             // Taking nine bytes off the end leaves the outer chunk announcing more than is there.
             // The outer tag is still right, which is why the read fails without the alert that a
             // foreign file gives.
             Bytes cut = Document(Chunk("CPRF", record));
             cut.resize(cut.size() - 9);
             return cut;
         }(),
         -1,
         -1,
         1,
         0,
         {}},
        {"'LAYR' of count 0 keeps one layer", Document(Chunk("LAYR", Be16(0))), 0, -1, 1, 0, {}},
        {"a damaged first layer keeps one layer",
         Document(Chunk("LAYR", Join({Be16(1), Be16(7)}))),
         0,
         -1,
         1,
         0,
         {}},
        {"'VWPT' brings the viewpoints",
         Document(Chunk("VWPT", Join({Be16(1), viewpoint}))),
         0,
         -1,
         1,
         1,
         {}},
        {"a tour whose count agrees with its chunk is read",
         Document(Chunk("KPRF", tour(1, 1))),
         0,
         -1,
         1,
         0,
         {}},
        {"a tour whose count disagrees with its chunk is left out, and said so once",
         Document(Chunk("KPRF", tour(2, 1))),
         0,
         -1,
         1,
         0,
         {kTourLeftOutText}},
        {"damaged compressed data",
         Document(Chunk("CMPR", Join({Chunk("ZLIB", {}), Chunk("CMPD", Bytes(9, 0x55))}))),
         -1,
         -1,
         1,
         0,
         {}},
        {"a compressed body of zeros is damaged, not an empty document",
         Document(compressed(Bytes(4096, 0))),
         -1,
         -1,
         1,
         0,
         {}},
        // 20 KB inflating to 20 MB: more than the chunk can hold.
        {"an inflation bomb is refused",
         Document(compressed(Bytes(std::size_t{20} << 20, 0))),
         -1,
         -1,
         1,
         0,
         {}},
        {"another form type reads as an empty world",
         Chunk("MZW ", Join({{'K', 'C', 'L', 'P'}})),
         0,
         -1,
         1,
         0,
         {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The alert texts pile up across documents, so without this a row would also see the
        // alerts of the rows before it.
        ResetHeadlessAlerts();
        DocumentPtr document = NewDocument();
        // Every row reads into a document that already has a box on its first layer, so the
        // failing rows also run against a world that is not empty.
        AddBox(document.get(), 3, document->LayerAt(0));
        const std::int32_t result =
            ReadBytes(test.file, [&](K_Stream* s) { return document->ReadWrite(s); });
        // Reduces the result to its sign to match the table; the real value is printed when the
        // check fails.
        EXPECT_EQ(result == 0 ? 0 : (result > 0 ? 1 : -1), test.result) << result;
        if (test.sides >= 0) {
            EXPECT_EQ(document->SceneSettings()->Defaults()->sides, test.sides);
        }
        EXPECT_EQ(document->Layers()->Count(), test.layers);
        EXPECT_EQ(document->Viewpoints()->Count(), test.viewpoints);
        EXPECT_EQ(HeadlessAlertTexts(), test.alerts);
    }
}

// Each tag gets a write that breaks off shortly after the start of its chunk. The failure must
// come out through ReadWrite, or a full disk would pass for a good save.
TEST_F(DocumentTest, AFailingLeadingOrTrailingChunkFailsTheSave) {
    // A stream that refuses every write from a byte on: the credits, the layers and the
    // tracing template each meet the refusal in turn, and the save fails every time.
    DocumentPtr document = RichDocument();
    // A complete write into memory, without compression so that the tags can be found in it. Its
    // offsets are used as file offsets below, so both writes must use the same compression kind.
    const Bytes whole = WriteBytes([&](K_Stream* s) {
        s->SetCompressionKind(kCompressionNone);
        return document->ReadWrite(s);
    });
    for (const char* tag : {"CRED", "LAYR", "TRAC"}) {
        SCOPED_TRACE(tag);
        // Searches four characters, leaving out the string's terminator. The limit is the tag's
        // offset plus nine: for a tag at byte 100, 109 bytes are accepted, which are the tag and
        // five bytes more, so the refusal falls inside that chunk.
        const auto at = std::search(whole.begin(), whole.end(), tag, tag + 4) - whole.begin() + 9;
        TempFolder folder;
        class Failing : public K_File {
        public:
            std::int32_t capacity = 0;
            std::int32_t WriteBlock(const void* buffer, std::int32_t size,
                                    std::int32_t count) override {
                // Only whole items fit: with 10 bytes left and items of 4, room is 2, so 8 bytes
                // go out and 2 remain. The short count returned is how the caller learns of the
                // refusal.
                const std::int32_t room = std::max(0, capacity) / size;
                const std::int32_t written =
                    K_File::WriteBlock(buffer, size, std::min(count, room));
                capacity -= written * size;
                return written;
            }
        };
        // No FilePtr guards this file, so it is closed and destroyed by hand at the end of each
        // pass.
        auto* file = new Failing;
        file->Init(kFileDirect, 0, kMazewrightCreator, "", "");
        K_Path path;
        path.SetText(folder.Path("F.MZW").c_str());
        file->SetPath(path);
        file->capacity = static_cast<std::int32_t>(at);
        file->SetDirection(kStreamWriting);
        ASSERT_EQ(file->Open(), 0);
        file->SetCompressionKind(kCompressionNone);
        EXPECT_NE(document->ReadWrite(file), 0);
        file->Close();
        file->Destroy();
    }
}

TEST_F(DocumentTest, ViewNumbersAreTheLowestFree) {
    DocumentPtr document = NewDocument();
    std::vector<ViewRecord*> views;
    // Opens a design view and gives its number. The records belong to the test and are deleted
    // further down; giving a number back is a separate call, so a number can be free while its
    // record still exists.
    const auto open = [&] {
        views.push_back(document->NewViewRecord(0, kDesignEditorKind));
        return views.back()->Number();
    };
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(open(), 1);
    document->FreeViewNumber(0);
    EXPECT_EQ(open(), 0);
    // With both numbers free again, the next two views must get 0 and then 1, whatever order they
    // were given back in.
    document->FreeViewNumber(0);
    document->FreeViewNumber(1);
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(open(), 1);
    views.push_back(document->NewViewRecord(0, kSurfaceEditorKind));
    // Numbers 0 and 1 are both in use by design views at this point, so a 0 here cannot be a
    // number that was handed out.
    EXPECT_EQ(views.back()->Number(), 0);  // not numbered
    for (ViewRecord* view : views)
        delete view;

    ViewRecord view;
    view.Init();
    view.Update({0, 0, 100, 50}, {0, 0, 100, 50}, 0, 0, kFixedOne, 32);
    // The view is 100 by 50 and kFixedOne keeps the sizes as they are. The vertical side changes
    // sign, as world heights run upwards while view rows run downwards: row 50 becomes -50.
    EXPECT_EQ(view.worldRect, (IntRect{0, 0, 100, -50}));
    EXPECT_EQ(view.Origin(), (IntPoint{0, 0}));
}

// An editor as the program's maker makes it: its view keeps a record of its own, which takes the
// place of the one the document handed over.
class OwnViewEditor : public K_DocumentEditor {
public:
    // Calls K_Controller::Init by name, so an Init of a class in between is passed over.
    // TakeViewIdentity has to come before the number and kind are copied into `own`, because
    // ViewNumber and ViewKind are read right after it.
    std::int32_t Init(K_Object* owner) override {
        K_Controller::Init(owner);
        TakeViewIdentity();
        own.Init();
        own.SetNumber(ViewNumber());
        own.SetKind(static_cast<std::int16_t>(ViewKind()));
        Record()->view = &own;
        return 0;
    }
    // Part of the editor itself, so the pointer stored in Record()->view is good for as long as
    // the editor lives.
    ViewRecord own;
};

K_DocumentEditor* MakeOwnViewEditor(std::int32_t kind) {
    return kind == kDesignEditorKind ? new OwnViewEditor : nullptr;
}

TEST_F(DocumentTest, TheInstalledMakerMakesTheEditorsItKnowsAndStandInsTheRest) {
    // The maker is a global that every document consults, so it is set before the first window
    // opens and put back to null at the end.
    gDocumentEditorMaker = MakeOwnViewEditor;
    DocumentPtr document = NewDocument();
    ChildWindowPlacement placement;
    // This word carries the zoom as a fixed-point number: kFixedOne * 2 must come back as a zoom
    // factor of 2.0 and as the same scale in the saved window layout.
    placement.words[6] = kFixedOne * 2;
    document->OpenChildWindow(placement, kViewFront);
    document->OpenChildWindow(placement, kTumbleEditorKind);
    ASSERT_EQ(document->ChildCount(), 2);
    auto* design = dynamic_cast<OwnViewEditor*>(document->ChildAt(0));
    ASSERT_NE(design, nullptr);
    EXPECT_NE(dynamic_cast<K_StandInEditor*>(document->ChildAt(1)), nullptr);
    EXPECT_EQ(design->Record()->view, &design->own);
    EXPECT_EQ(design->ViewKind(), kViewFront);
    EXPECT_EQ(design->ViewNumber(), 0);
    EXPECT_DOUBLE_EQ(design->ZoomFactor(), 2.0);
    EXPECT_EQ(design->EditedObject(), document->World());
    // The document reads the editor as it reads a stand-in: its layout and its view number.
    document->PrepareSettingsForWrite(document->Settings());
    const K_WindowPlacements* places = static_cast<K_Settings*>(document->Settings())->Windows();
    bool front = false;
    // The layout may list several windows in any order, so one front entry with the doubled scale
    // is enough.
    for (std::int32_t i = 0; i < places->Count(); ++i)
        front =
            front || (places->At(i)->kind == kPlaceFront && places->At(i)->scale == kFixedOne * 2);
    EXPECT_TRUE(front);
    // Event 7 closes the document's child windows, which also gives their view numbers back.
    document->WindowEvent(7);
    EXPECT_EQ(document->ChildCount(), 0);
    ViewRecord* again = document->NewViewRecord(0, kDesignEditorKind);
    EXPECT_EQ(again->Number(), 0);  // the closed editor's number is free
    delete again;
    gDocumentEditorMaker = nullptr;
}

TEST_F(DocumentTest, TheDesignBoxNeverShrinksAndSpansAtLeast300) {
    DocumentPtr document = NewDocument();
    FixedVector3 low;
    FixedVector3 high;
    document->GetDesignBox(&low, &high);
    EXPECT_EQ(low, (FixedVector3{Units(-300), Units(-300), Units(-300)}));
    EXPECT_EQ(high, (FixedVector3{Units(300), Units(300), Units(300)}));
    K_ObjectNode* big = AddBox(document.get(), 400, document->LayerAt(0));
    // A result of 1 says that the box grew, 0 that everything already fitted. A box of 400 goes
    // past the starting 300 on each side, so this call must give 1.
    EXPECT_EQ(document->GrowDesignBox(big), 1);
    document->GetDesignBox(&low, &high);
    EXPECT_EQ(low.x, Units(-400));
    EXPECT_EQ(high.z, Units(400));
    big->DeleteFromParent();
    // The world is empty again, yet the box keeps its -400. Growing works on the corners kept from
    // before and does not measure afresh.
    EXPECT_EQ(document->GrowDesignBox(document->World()), 0);
    document->GetDesignBox(&low, &high);
    EXPECT_EQ(low.x, Units(-400));
}

// An undo step never outlives its document.  After an edit, the document goes (File > Close, or
// replaced by a file opened or dropped on the window), and the document that follows starts with
// nothing to undo: Edit > Undo stands greyed, and no view's UNDO runs the old step into the freed
// objects, guides or layers.  Each edit: a move, a deletion (its step holds the deleted box, whose
// freeing asks the layers), a guide added.
TEST_F(DocumentTest, NoUndoStepOutlivesItsDocument) {
    // The families supply the records that MakeRecord hands out for each kind, so they must be
    // registered before the first edit.
    RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
    RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
    TempFolder folder;
    WriteDocument(RichDocument().get(), folder, "RICH.MZW", kCompressionNone);
    // The edits share one order: begin a step of the right kind, make its record and fill it in,
    // attach the target, then run. Running is what changes the document and leaves the step ready
    // to undo.
    const std::function<void(K_Document*, K_ObjectNode*)> edits[] = {
        [](K_Document*, K_ObjectNode* box) {
            K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
            static_cast<K_PointEditUndoRecord*>(step->MakeRecord(ActMove))
                ->SetPoints(0, 0, 0, Units(8), 0, 0);
            step->AttachTargetToAll(box, nullptr, kUndoKindObjects);
            step->Run();
        },
        [](K_Document*, K_ObjectNode* box) {
            K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
            step->MakeRecord(ActRemove);
            step->AttachTargetToAll(box, nullptr, kUndoKindObjects);
            step->Run();
        },
        [](K_Document* document, K_ObjectNode*) {
            K_UndoStep* step = BeginUndoStep(kUndoKindRulers);
            // The record needs the list the guide goes into before it runs. It points into this
            // document's settings, which is just what a surviving step would reach after the
            // document is gone.
            static_cast<K_RulerUndoRecord*>(step->MakeRecord(ActAddGuide))
                ->SetGuideList(document->SceneSettings()->Defaults()->rulers);
            RulerRecord* guide = RulerRecord::New();
            guide->Init();
            guide->SetAxis(1);
            step->AttachTargetToAll(guide, nullptr, kUndoKindRulers);
            step->Run();
        },
    };
    enum Road { kCloseThenNew, kFileInItsPlace };
    for (const Road road : {kCloseThenNew, kFileInItsPlace}) {
        for (std::size_t e = 0; e < std::size(edits); ++e) {
            SCOPED_TRACE(testing::Message() << "road " << road << ", edit " << e);
            DocumentPtr document = NewDocument();
            edits[e](document.get(), AddBox(document.get(), 10, document->LayerAt(0)));
            // Makes sure that the edit really left something to undo; otherwise the check after
            // the swap would pass without proving anything.
            ASSERT_NE(GetUndoStep()->GetKind(), kUndoKindNone);
            // The old document is destroyed before the new one is made. Assigning NewDocument()
            // directly would build the new one while the old one still lived, a different order of
            // events.
            document.reset();
            document = NewDocument();
            if (road == kFileInItsPlace) {
                ASSERT_EQ(ReadDocument(document.get(), folder, "RICH.MZW"), 0);
            }
            K_UndoStep* step = GetUndoStep();
            EXPECT_TRUE(!step || step->GetKind() == kUndoKindNone) << "Edit > Undo enabled";
            // If a step did survive, it is run the way a view would, so the touch on freed memory
            // happens here, next to the failed expectation.
            if (step && step->GetKind() != kUndoKindNone) {  // UNDO, as a view runs it
                step->Invert();
                step->Run();
            }
            // Starts the next combination with an empty undo state, so one failure does not carry
            // over into the following ones.
            BeginUndoStep(kUndoKindNone);
        }
    }
    // The stack goes first and the families after it, so no undo record is left when the family
    // that made it is withdrawn.
    ShutdownUndoStack();
    RegisterUndoRecordFamily(kUndoKindObjects, nullptr);
    RegisterUndoRecordFamily(kUndoKindRulers, nullptr);
}

TEST_F(DocumentTest, DeletingAnObjectEndsItsEditorsButNotTheViews) {
    DocumentPtr document = NewDocument();
    K_ObjectNode* box = AddBox(document.get(), 5, document->LayerAt(0));
    ChildWindowPlacement placement;
    // Both windows are opened with the box, but only the tumble editor is about it. The design
    // view shows the world and must outlive the box.
    placement.object = box;
    document->OpenChildWindow(placement, 1);  // a Top design view
    document->OpenChildWindow(placement, kTumbleEditorKind);
    ASSERT_EQ(document->ChildCount(), 2);
    // Code 3 is a change that leaves the object in place: the editor hears of it as notice type 7
    // with the code passed on, and stays open.
    document->ObjectChanged(box, 3);
    EXPECT_EQ(static_cast<K_StandInEditor*>(document->ChildAt(1))->LastNoticeType(), 7);
    EXPECT_EQ(static_cast<K_StandInEditor*>(document->ChildAt(1))->LastNoticeCode(), 3);
    EXPECT_EQ(static_cast<K_StandInEditor*>(document->ChildAt(0))->ViewNumber(), 0);
    EXPECT_EQ(static_cast<K_StandInEditor*>(document->ChildAt(0))->ViewKind(), kViewTop);
    // Going away, the box ends its tumble editor, not the design view of the world.
    document->ObjectChanged(box, 4);
    ASSERT_EQ(document->ChildCount(), 1);
    EXPECT_EQ(document->ChildAt(0)->Kind(), kDesignEditorKind);
    document->WindowEvent(7);
    EXPECT_EQ(document->ChildCount(), 0);
    // Its view number was given back.
    ViewRecord* view = document->NewViewRecord(0, kDesignEditorKind);
    EXPECT_EQ(view->Number(), 0);
    delete view;
}

TEST_F(DocumentTest, RescalingIsRefusedWhenTheWorldWouldLeaveTheRangeOrVanish) {
    // The design box spans at least +-300 and holds the world and the default design box, whose
    // far corner is (depth, 50, -20); its fractions round to whole units, a half upwards.
    const struct {
        const char* name;
        double half;  // a box about the origin, 0 for none
        double depth;
        double ratio;
        std::int32_t result;
    } cases[] = {
        {"the same units", 0, 100, 1.0, 0},
        {"twice as large", 0, 100, 2.0, 0},
        {"300 units at 54.6 stay inside", 0, 100, 54.6, 0},
        {"300 units at 54.7 leave", 0, 100, 54.7, 1},
        {"300 units shrink to one", 0, 100, 1.0 / 300, 1},
        {"300 units shrink to 1.5", 0, 100, 1.0 / 200, 0},
        {"a world of 8000 doubled stays", 8000, 100, 2.0, 0},
        {"a world of 9000 doubled leaves", 9000, 100, 2.0, 1},
        {"8191.4 rounds down and stays", 0, 8191.4, 2.0, 0},
        {"8191.5 rounds up and leaves", 0, 8191.5, 2.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentPtr document = NewDocument();
        if (c.half > 0) AddBox(document.get(), c.half, document->LayerAt(0));
        K_DefaultSettings* defaults = document->SceneSettings()->Defaults();
        const FixedVector3 depth{Units(c.depth), Units(50), Units(-20)};
        defaults->depthTo = depth;
        // The design box is grown before its corners are noted. Otherwise growth caused by the
        // 8000 box could be taken for a change made by rescaling.
        document->GrowDesignBox(document->World());
        document->SetObserverPlacement({Units(100), 0, 0}, {});
        FixedVector3 low, high;
        document->GetDesignBox(&low, &high);
        // The ratio is turned into fixed point once, and the same value goes to RescaleWorld and
        // to FixedMul below. The corner can then be compared exactly, even for ratios such as
        // 1/200 that fixed point cannot hold exactly.
        const Fixed ratio = DoubleToFixed(c.ratio);
        EXPECT_EQ(document->RescaleWorld(ratio), c.result);
        FixedVector3 position, orientation;
        document->GetObserverPlacement(&position, &orientation);
        if (c.result == 0) {
            EXPECT_EQ(defaults->depthTo.x, FixedMul(depth.x, ratio));
            EXPECT_EQ(defaults->depthTo.z, FixedMul(depth.z, ratio));
            EXPECT_NEAR(position.x / 65536.0, 100 * c.ratio, 1.0);  // (whole units)
        } else {
            // A refusal must come before anything is changed: neither the default design box nor
            // the observer may be left half scaled.
            EXPECT_EQ(defaults->depthTo, depth);
            EXPECT_EQ(position.x, Units(100));
        }
        // The design box itself stays as it was.
        FixedVector3 lowAfter, highAfter;
        document->GetDesignBox(&lowAfter, &highAfter);
        EXPECT_EQ(lowAfter, low);
        EXPECT_EQ(highAfter, high);
    }
}

// An export writer that keeps the layer table and counts the passes.
class LayerTableWriter : public K_ExportWriter {
public:
    std::vector<std::string> names;
    std::vector<std::uint16_t> flags;
    std::int32_t objects = 0;
    // The names and flags are copied, so the checks after the export do not depend on the table
    // still being there. A null table counts as having no layers.
    std::int32_t SetLayers(K_Array* table) override {
        for (std::int32_t i = 0; table && i < table->Count(); ++i) {
            const auto* record = static_cast<const LayerExportRecord*>(table->ElementAt(i));
            names.emplace_back(record->name);
            flags.push_back(record->flags);
        }
        return 0;
    }
    std::int32_t BeginObject(K_Array*, ExportColour, ExportColour, std::int32_t) override {
        ++objects;
        return 0;
    }
    // Asks for a second walk over the scene. `objects` is not reset in between, so it adds up the
    // objects of both walks.
    std::int32_t NeedsSecondPass() override { return 1; }
};

TEST_F(DocumentTest, ExportDescribesTheLayersAndWalksTwiceWhenAsked) {
    DocumentPtr document = NewDocument();
    K_Layer* locked = AddLayer(document.get(), "locked", kLayerLock);
    AddLayer(document.get(), "hidden", kLayerHide);
    AddBox(document.get(), 5, locked);
    LayerTableWriter writer;
    writer.Reset();
    EXPECT_EQ(document->ExportScene(&writer), 0);
    ASSERT_EQ(writer.names.size(), 3u);
    EXPECT_EQ(writer.names[1], "locked");
    // These are export flags, not the layer's own: a plain layer has 3, the locked one lacks the 1
    // and the hidden one lacks the 2. The order is that of the layers in the document.
    EXPECT_EQ(writer.flags, (std::vector<std::uint16_t>{3, 2, 1}));
    // One box seen in two walks gives 2. The pass number starts at 0, so it stands at 1 after the
    // second.
    EXPECT_EQ(writer.objects, 2);
    EXPECT_EQ(writer.Pass(), 1);
}

// A document of 16,000 imported entities, each a triangle with the Quake record and the kept keys
// an import gives it (some 2.3 KB of attachment lists), saves and opens again: three levels of
// the size of the largest real ones in one document, well within what one read builds.
TEST_F(DocumentTest, ADocumentOfSixteenThousandImportedEntitiesSavesAndOpensAgain) {
    constexpr std::int32_t kEntities = 16000;
    DocumentPtr original = NewDocument();
    QuakeEntityRecord record{};
    record.entityKind = 86;
    QuakeKeptKeys kept;
    QuakeKeptKey colour;
    colour.key = "_color";
    colour.value = "1 0.5 0";
    kept.keys.push_back(colour);
    // Encoded once and added to every entity, so the loop measures the document and not the
    // encoding.
    const std::vector<std::uint8_t> keys = EncodeQuakeKeptKeys(kept);
    for (std::int32_t i = 0; i < kEntities; ++i) {
        K_ModelObject* object = original->Holder()->NewModelObject();
        object->Init(original->Holder());
        // Lays the triangles out in rows of 200, three units apart and one unit wide, so none
        // overlap. The last one, 15999, is in column 199 of row 79, at x = 597 and y = 237.
        const double x = (i % 200) * 3.0;
        const double y = (i / 200) * 3.0;
        K_Array* outline = MakeOutline({{x, y}, {x, y + 1}, {x + 1, y}});
        object->InitPrism(3, 1, outline, Units(1), Units(0));
        outline->Destroy();
        static_cast<K_ObjectNode*>(object)->SetLayer(original->LayerAt(0), 0);
        K_AttachmentList* list = object->GetAttachmentsForEdit();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(StoreQuakeRecord(list, record), 1);
        // The key's length leaves out the terminating zero, hence the -1. A result of 1 means that
        // the attachment was added.
        ASSERT_EQ(list->Add(kTagQuakeKeys, kQuakeKeptKeysKey, sizeof(kQuakeKeptKeysKey) - 1,
                            keys.data(), static_cast<std::uint32_t>(keys.size())),
                  1);
        original->World()->AddChild(object);
    }
    TempFolder folder;
    WriteDocument(original.get(), folder, "ENTITIES.MZW", kCompressionZlib);
    DocumentPtr read = NewDocument();
    ASSERT_EQ(ReadDocument(read.get(), folder, "ENTITIES.MZW"), 0);
    ASSERT_EQ(read->World()->ChildCount(), kEntities);
    K_Attachment* keysRead = nullptr;
    // Looks at the last entity, the one that would lose its attachments first if reading ran into
    // a limit on the way. The count checked above makes this index valid.
    EXPECT_TRUE(read->World()
                    ->ChildAt(kEntities - 1)
                    ->GetAttachments()
                    ->FindByTag(kTagQuakeKeys, &keysRead));
}

}  // namespace

namespace {

// An editor that keeps only what the document gives every editor.
class PlainEditor : public K_DocumentEditor {};

// The design word and an editor's object and surface: a surface freed while its object stays
// leaves the editor its object; the object freed (from whatever window) leaves nothing.
TEST(DocumentKeeps, TheDesignWordAndAnEditorsObjectAndSurfaceGoWithWhatIsFreed) {
    DocumentPtr document = NewDocument();
    K_ModelObject* box = NewSquareBox(document->Holder(), 1, 1, 0);
    document->World()->AddChild(box);
    // The surfaces have to be built before GetSurface can hand one out.
    box->UpdateSurfaces();
    K_Surface* surface = box->GetSurface(0);
    ASSERT_NE(surface, nullptr);
    // Declared after the document, so it is destroyed first and does not outlive the document it
    // listens alongside.
    PlainEditor editor;
    editor.SetEditedObject(box);
    editor.SetSurface(surface);
    document->SetDesignWord(box);

    TellFreeing(surface);  // as the surface's own free tells it
    EXPECT_EQ(editor.Surface(), nullptr);
    EXPECT_EQ(editor.EditedObject(), box);
    EXPECT_EQ(document->DesignWord(), box);

    // Gives the editor a surface again, so that disposing of the box has both an object and a
    // surface to clear. Without this the later surface check would pass on the null left from
    // before.
    editor.SetSurface(box->GetSurface(1));
    // From here on `box` is dangling and may not be used. The three checks below look only at what
    // the editor and the document still hold.
    box->Dispose();
    EXPECT_EQ(editor.EditedObject(), nullptr);
    EXPECT_EQ(editor.Surface(), nullptr);
    EXPECT_EQ(document->DesignWord(), nullptr);
}

}  // namespace
