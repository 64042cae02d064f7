/*
 * Tests how the settings are stored and read back: as a chunked form, as a compact record, through
 * the credits link, as a compressed body, in the preferences file and as a registry value. Most
 * tests start from a settings object holding its defaults, change a few fields, turn it into bytes
 * through a memory stream, then compare the bytes or read them into a second object. The small
 * builders at the top put payloads together by hand, so that a case spells out just the chunk it
 * is about. Alert and dialog answers must be queued before the read that asks for them. The
 * preferences tests work on process-wide state, which their fixture sets up and puts back.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "app/settings_platform_headless.h"
#include "core/array.h"
#include "core/compression.h"
#include "core/file.h"
#include "core/file_system_headless.h"
#include "core/four_char_code.h"
#include "core/memory.h"
#include "draw/draw_state.h"
#include "model/light.h"
#include "model/ruler_record.h"
#include "stream_test_support.h"
#include "ui/alert_headless.h"
#include "ui/choose_file_headless.h"
#include "ui/color_palette_pane.h"

namespace {

// NewSettings hands out an object that is given back through its own Free, so the default deleter,
// which would call delete, does not fit.
struct SettingsDeleter {
    void operator()(K_Settings* settings) const { settings->Free(); }
};
using SettingsPtr = std::unique_ptr<K_Settings, SettingsDeleter>;

SettingsPtr MakeSettings() {
    return SettingsPtr(NewSettings());
}

// A memory stream that calls itself a disk file, as the preferences file does.
class DiskKindStream : public K_Stream {
public:
    // This value decides whether the form carries the flag chunk: with 2 the form ends at PWIN,
    // while a plain memory stream gets a CNFG chunk after it.
    std::int32_t StreamKind() override { return 2; }
};

// Writes the whole form and returns its bytes. They are copied into a Bytes before Destroy,
// because the pointer from Bytes() refers to the stream's own storage.
Bytes FormBytes(K_Settings* settings, bool diskKind) {
    K_Stream* stream = diskKind ? new DiskKindStream : NewMemoryStream(kStreamWriting);
    // NewMemoryStream is given the direction when it makes its stream; the one made with a bare
    // new has to be told here, before Transfer writes to it.
    if (diskKind) stream->Init(kStreamWriting);
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns Bytes. After a failure the stream is still destroyed.
    EXPECT_EQ(settings->Transfer(stream), 0);
    Bytes out(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    return out;
}

// Transfer serves both directions and follows the direction of its stream, so the same call that
// wrote the form in FormBytes reads it here. The result is 0 on success.
std::int32_t ReadForm(K_Settings* settings, const Bytes& bytes) {
    return ReadBytes(bytes, [settings](K_Stream* stream) { return settings->Transfer(stream); });
}

// The characters without a closing zero, so "KPRF" gives exactly the four bytes of a form type.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The default form's chunks with one replaced (or, for a new tag, added at the end).
Bytes FormWith(const std::string& tag, const Bytes& payload, const std::string& type = "KPRF") {
    auto settings = MakeSettings();
    const Bytes form = FormBytes(settings.get(), false);
    Bytes body = Text(type);
    bool replaced = false;
    // The first 12 bytes are the FORM tag, its length and the form type, four bytes each; the
    // chunks start after them. They are copied in their old order, with the new payload put in
    // where the tag matches.
    for (const ChunkView& chunk : ChunksOf(Bytes(form.begin() + 12, form.end()))) {
        const bool match = chunk.tag == tag;
        replaced |= match;
        body = Join({body, Chunk(chunk.tag, match ? payload : chunk.payload)});
    }
    // A tag that the default form lacks, such as ZZZZ, goes last. An empty tag adds nothing, which
    // leaves a form with just its type changed.
    if (!replaced && !tag.empty()) body = Join({body, Chunk(tag, payload)});
    return Chunk("FORM", body);
}

// Big-endian bytes of a double, high word first: 1.0 has the bits 0x3FF0000000000000 and becomes
// 3F F0 followed by six zeros.
Bytes Be64(double value) {
    std::uint64_t bits;
    // memcpy takes the bits as they are; a cast would convert the number, and reading it through a
    // pointer of another type is undefined.
    std::memcpy(&bits, &value, 8);
    return Join({Be32(static_cast<std::int64_t>(bits >> 32)), Be32(bits & 0xFFFFFFFF)});
}

// A PUNT payload with chosen numbers. The two names at its end are a length byte and the
// characters, padded to an even size: "in" takes 3 bytes and a pad, "x" takes 2 and needs none.
Bytes Units(std::int32_t code, double meters, double size, double custom) {
    return Join(
        {Be16(code), Be16(1), Be64(meters), Be64(size), Be64(custom), {2, 'i', 'n', 0}, {1, 'x'}});
}

// Pins the stored layout byte by byte. A round trip cannot do this, since a change made to both
// writing and reading would still agree with itself.
TEST(SettingsTest, DefaultFormOnADiskStreamHasTheSectionChunksInOrderAndNoFlag) {
    auto settings = MakeSettings();
    const Bytes form = FormBytes(settings.get(), true);
    ASSERT_EQ(TagsOf(form), std::vector<std::string>{"FORM"});
    const Bytes body = PayloadOf(form, "FORM");
    // The form type stands in front of the chunks without a length of its own, so it is taken off
    // before the rest is split.
    ASSERT_EQ(Bytes(body.begin(), body.begin() + 4), Text("KPRF"));
    const Bytes chunks(body.begin() + 4, body.end());
    EXPECT_EQ(TagsOf(chunks), (std::vector<std::string>{"VERS", "PRND", "PNAV", "PDEF", "PEDT",
                                                        "PUNT", "TRNS", "PMOD", "PWIN"}));
    EXPECT_EQ(PayloadOf(chunks, "VERS"), Be32(0x01000000));
    EXPECT_EQ(PayloadOf(chunks, "PNAV"),
              Join({Be32(3), Be16(0), Be16(6), Be16(0x85), Be16(0x64), Be16(15), Be16(35)}));
    EXPECT_EQ(PayloadOf(chunks, "PEDT"),
              Join({Be32(0x67), Be32(2), Be32(0x00FFFFFF), Be32(0x0054C6FF), Be32(0),
                    Be32(0x00C0C0C0), Be32(0x006E54FF), Be32(0x00B500FF)}));
    // Sixteen bytes. The reading cases below show that a chunk may stop after 14 of them, which
    // leaves dithering as it was, but not after 12.
    EXPECT_EQ(PayloadOf(chunks, "PRND"), Join({Be32(1), Be32(4), Be32(7), {0, 0, 1, 0}}));
}

TEST(SettingsTest, AFormInMemoryEndsWithTheFlag) {
    auto settings = MakeSettings();
    const Bytes form = FormBytes(settings.get(), false);
    // Ten bytes: the tag, a length of 1, the flag itself and a pad byte that the length does not
    // count.
    const Bytes tail(form.end() - 10, form.end());
    EXPECT_EQ(tail, Join({Text("CNFG"), Be32(1), {1, 0}}));
}

// Changes fields in several sections away from their defaults, because a field still at its
// default would match in the copy even if it had not been read.
TEST(SettingsTest, AFormReadBackGivesTheSameBytes) {
    auto settings = MakeSettings();
    settings->Editor()->grid = {0x1200, 0x3400, 0x5600};
    settings->Defaults()->sides = 9;
    settings->Defaults()->customColours->SelectColor(RgbColor{0xAB00, 0xCD00, 0xEF00});
    RulerRecord* ruler = RulerRecord::New();
    ruler->Init();
    ruler->originH = 0x30000;
    settings->Defaults()->rulers->AppendPointer(ruler);
    settings->Units()->unitCode = 6;
    settings->Config()->flashGraphics = 0;
    const Bytes form = FormBytes(settings.get(), false);

    auto copy = MakeSettings();
    // ASSERT, since comparing a copy that was read halfway would just add misleading failures.
    ASSERT_EQ(ReadForm(copy.get(), form), 0);
    EXPECT_EQ(FormBytes(copy.get(), false), form);
    // Equal bytes would also come out if writing left the rulers or the flag out both times, so
    // these two are looked at directly.
    EXPECT_EQ(copy->Defaults()->rulers->Count(), 1);
    EXPECT_EQ(copy->Config()->flashGraphics, 0);
}

// The comparison goes through the memory form, which holds the CNFG chunk, so a flag lost in
// copying shows up in the bytes as well.
TEST(SettingsTest, ACopyHoldsTheFlagAndReplacesWhatItHad) {
    auto settings = MakeSettings();
    settings->Defaults()->sides = 11;
    settings->Defaults()->rulers->AppendPointer(RulerRecord::New());
    settings->Defaults()->customColours->SelectColor(RgbColor{0xAB00, 0xCD00, 0xEF00});
    settings->Config()->flashGraphics = 0;
    auto copy = MakeSettings();
    // Copied twice: the lists are replaced, not grown.
    ASSERT_EQ(copy->CopyFrom(settings.get()), 0);
    ASSERT_EQ(copy->CopyFrom(settings.get()), 0);
    EXPECT_EQ(FormBytes(copy.get(), false), FormBytes(settings.get(), false));
    EXPECT_EQ(copy->Defaults()->rulers->Count(), 1);
    // The chosen colour and the white that the defaults start with. Had the second copy appended
    // to the list, there would be more.
    EXPECT_EQ(copy->Defaults()->customColours->ColorCount(), 2);
    EXPECT_EQ(copy->Config()->flashGraphics, 0);
}

// The guide records already listed are read again in place (the rulers of open windows point at
// them); extra ones are made, surplus ones go.
TEST(SettingsTest, ACopyReadsTheListedGuidesInPlace) {
    // Settings whose guide list holds one record for each position, in the order given. Init comes
    // before originH is set, so that it cannot overwrite the position.
    const auto withGuides = [](std::initializer_list<Fixed> positions) {
        auto settings = MakeSettings();
        for (Fixed position : positions) {
            RulerRecord* guide = RulerRecord::New();
            guide->Init();
            guide->originH = position;
            settings->Defaults()->rulers->AppendPointer(guide);
        }
        return settings;
    };
    auto copy = withGuides({0x10000});
    K_Array* list = copy->Defaults()->rulers;
    // The addresses of the list and of its first record are kept, to tell a record that was read
    // again in place from a new one with equal contents.
    void* kept = list->PointerAt(0);
    auto more = withGuides({0x20000, 0x30000});
    // One guide grows to two: the first record keeps its address and goes from 0x10000 to 0x20000,
    // and a second is made for 0x30000.
    ASSERT_EQ(copy->CopyFrom(more.get()), 0);
    EXPECT_EQ(copy->Defaults()->rulers, list);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->PointerAt(0), kept);
    EXPECT_EQ(static_cast<RulerRecord*>(list->PointerAt(0))->originH, 0x20000);
    EXPECT_EQ(static_cast<RulerRecord*>(list->PointerAt(1))->originH, 0x30000);
    auto fewer = withGuides({0x40000});
    // Two guides shrink to one: the second goes, and the first, still at the same address, now
    // holds 0x40000.
    ASSERT_EQ(copy->CopyFrom(fewer.get()), 0);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->PointerAt(0), kept);
    EXPECT_EQ(static_cast<RulerRecord*>(kept)->originH, 0x40000);
}

// Each case is read into fresh default settings, so a value that the form does not supply, or that
// is turned down, shows as the default. Most bad values are put right or ignored with a result of
// 0; a newer version and a chunk that is too short give 1.
TEST(SettingsTest, ReadingEdgeCases) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One placement of 20 bytes after a 16-bit count. The negative numbers check the sign: -4 is
    // stored as FF FC, which would come back as 65532 if it were read unsigned.
    const Bytes placements = Join({Be16(1), Be16(-4), Be16(-4), Be16(300), Be16(200), Be16(-120),
                                   Be16(-64), Be32(0x8000), Be16(7), Be16(0)});
    struct Case {
        const char* name;
        Bytes form;
        std::int32_t result;
        // Left empty where the result alone matters. The loop tests it first, since calling an
        // empty std::function throws.
        std::function<void(K_Settings*)> check;
    };
    const Case
        cases
            [] =
                {
                    {"only VERS leaves the defaults",
                     Chunk("FORM", Join({Text("KPRF"), Chunk("VERS", Be32(0x01000000))})), 0,
                     [](K_Settings* s) {
                         // 15 and 0x67 are the defaults that the PNAV and PEDT chunks of the
                         // default form hold, so a missing chunk leaves its section as it was.
                         EXPECT_EQ(s->Navigation()->lens, 15);
                         EXPECT_EQ(s->Editor()->aidFlags, 0x67u);
                     }},
                    {"version 2 stops the reading", FormWith("VERS", Be32(0x02000000)), 1,
                     [](K_Settings* s) { EXPECT_EQ(s->Navigation()->filmFormat, 6); }},
                    {"version 0x01FFFFFF is accepted", FormWith("VERS", Be32(0x01FFFFFF)), 0,
                     nullptr},
                    {"another form type reads nothing",
                     FormWith(
                         "PNAV",
                         Join({Be32(0), Be16(1), Be16(2), Be16(1), Be16(1), Be16(50), Be16(70)}),
                         "XXXX"),
                     0, [](K_Settings* s) { EXPECT_EQ(s->Navigation()->lens, 15); }},
                    {"an unknown chunk is skipped", FormWith("ZZZZ", Be32(7)), 0, nullptr},
                    {"film format 11 reads as 0",
                     FormWith("PNAV", Join({Be32(0), Be16(1), Be16(11), Be16(1), Be16(1), Be16(50),
                                            Be16(70)})),
                     0,
                     [](K_Settings* s) {
                         // The format alone is replaced; the lens of 50 from the same chunk is
                         // still taken.
                         EXPECT_EQ(s->Navigation()->filmFormat, 0);
                         EXPECT_EQ(s->Navigation()->lens, 50);
                     }},
                    {"unit code 13 reads as 0", FormWith("PUNT", Units(13, 0.01, 2.0, 1.0)), 0,
                     [](K_Settings* s) {
                         // A code out of range does not spoil the rest of the chunk: the model
                         // size of 2.0 arrives as a world size of 2.0 * 65536 = 131072, and the
                         // name is read too.
                         EXPECT_EQ(s->Units()->unitCode, 0);
                         EXPECT_EQ(s->Units()->worldSize, 2.0 * 65536);
                         EXPECT_STREQ(s->Units()->customName, "in");
                     }},
                    {"a zero unit size is ignored", FormWith("PUNT", Units(6, 0.0, 1.0, 1.0)), 0,
                     [](K_Settings* s) {
                         // A size of zero turns down more than itself: the code 6 beside it is not
                         // taken either, and the default unit stays, code 1 at 0.0254 metres.
                         EXPECT_EQ(s->Units()->unitCode, 1);
                         EXPECT_EQ(s->Units()->metersPerUnit, 0.0254);
                     }},
                    {"a negative model size is ignored",
                     FormWith("PUNT", Units(6, 0.01, -1.0, 1.0)), 0,
                     [](K_Settings* s) { EXPECT_EQ(s->Units()->modelUnitSize, 1.0); }},
                    {"a size that is not a number is ignored",
                     FormWith("PUNT", Units(6, 0.01, 1.0, nan)), 0,
                     [](K_Settings* s) { EXPECT_EQ(s->Units()->customUnitSize, 1.0); }},
                    {"export limits",
                     FormWith("TRNS",
                              Join({Be16(15), Be32(0), Be32(0),   Be32(0x10000),
                                    Be16(1),  Be16(1), Be16(2),   Be16(2),
                                    Be16(2),  Be16(1), Be16(26),  Be16(10),
                                    Be16(0),  Be16(0), Be16(640), Be16(480),
                                    Be16(8),  {1, 1},  Be16(0),   Be16(1),
                                    Be16(3),  Be16(3), Be16(10),  Be16(0),
                                    Be16(1),  Be16(1), Be32(655), {4, '.', 'j', 'p', 'g', 0},
                                    Be16(0)})),
                     0,
                     [](K_Settings* s) {
                         // The payload holds no field of 20, so this kind is not stored as it
                         // came, and yet the reading succeeds with 0.
                         EXPECT_EQ(s->Export()->lastExportKind, 20);
                         EXPECT_EQ(s->Export()->pictureSizePreset, 0);
                         EXPECT_EQ(s->Export()->optionJ, 2);
                         EXPECT_EQ(s->Export()->compression, 1);
                     }},
                    {"a 14-byte PRND keeps dithering",
                     FormWith("PRND", Join({Be32(3), Be32(1), Be32(1), {1, 1}})), 0,
                     [](K_Settings* s) {
                         // The fields that are present are taken, so shadingMode becomes 3, and
                         // the missing one keeps its default of 1.
                         EXPECT_EQ(s->Render()->shadingMode, 3u);
                         EXPECT_EQ(s->Render()->dithering, 1);
                     }},
                    {"a 12-byte PRND fails", FormWith("PRND", Join({Be32(3), Be32(1), Be32(1)})), 1,
                     nullptr},
                    {"short rects and points read back signed", FormWith("PWIN", placements), 0,
                     [](K_Settings* s) {
                         // The four default placements are replaced by the one in the chunk. The
                         // ASSERT leaves this lambda before At(0) could be used on an empty list.
                         ASSERT_EQ(s->Windows()->Count(), 1);
                         const WindowPlacement* p = s->Windows()->At(0);
                         EXPECT_EQ(p->rect, (IntRect{-4, -4, 300, 200}));
                         EXPECT_EQ(p->origin, (IntPoint{-120, -64}));
                         EXPECT_EQ(p->scale, 0x8000);
                         EXPECT_EQ(p->kind, 7);
                     }},
                    {"a colour keeps its high bytes",
                     FormWith("PMOD", Join({Zeros(24), Be32(0x00123456), Be16(0)})), 0,
                     [](K_Settings* s) {
                         // A stored colour has one byte for each channel, which comes back as the
                         // high byte: 0x12 becomes 0x1200. The light count of 0 behind it removes
                         // the four default lights.
                         EXPECT_EQ(s->Lighting()->background, (RgbColor{0x1200, 0x3400, 0x5600}));
                         EXPECT_EQ(s->Lighting()->lights->Count(), 0);
                     }},
                };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that nothing read by one case can pass for a default in the
        // next.
        auto settings = MakeSettings();
        EXPECT_EQ(ReadForm(settings.get(), c.form), c.result);
        if (c.check) c.check(settings.get());
    }
}

namespace {

// A section made on its own is given back through Free as well, like the settings as a whole.
struct ExportSectionDeleter {
    void operator()(K_ExportSettings* section) const { section->Free(); }
};
using ExportSectionPtr = std::unique_ptr<K_ExportSettings, ExportSectionDeleter>;

ExportSectionPtr NewExportSection() {
    auto* section = new K_ExportSettings;
    // This section belongs to no K_Settings, so its defaults are set here before a test changes or
    // reads it.
    section->SetDefaults();
    return ExportSectionPtr(section);
}

// No text and an empty text both give "", so a test that must tell them apart looks at creditsText
// itself.
std::string CreditsText(const K_ExportSettings& section) {
    if (!section.creditsText) return "";
    const auto* bytes = static_cast<const char*>(section.creditsText->Data());
    // The array has no closing zero; its count gives the length.
    return std::string(bytes, bytes + section.creditsText->Count());
}

}  // namespace

// The credits link travels in 'KGRS', 'KGRP' and 'KGRT'.  A linked file that is missing is
// asked for: located it stays, forgotten or not found it goes and the mode falls back to 1.
TEST(SettingsTest, TheCreditsLinkRoundTripsAndAsksForAMissingFile) {
    const std::string located = "crd.pic";  // a short name: the names are cut at 8
    // The unnamed stream is closed at the end of this statement, so the file is complete on disk
    // before its path is used.
    std::ofstream(located) << "picture";
    ExportSectionPtr written = NewExportSection();
    written->creditsLink = 7;
    written->creditsMode = 3;
    written->creditsFile = NewFile(kFileDirect, FourCC("PIC\0"), FourCC("ttxt"), "", "");
    written->creditsFile->InitForPath(std::filesystem::absolute(located).string().c_str());
    // Six elements of one byte, which "Thanks" fills exactly; its closing zero is not copied.
    written->creditsText = NewArray(6, 1, 16);
    std::memcpy(written->creditsText->Data(), "Thanks", 6);
    // Starts at a failing value, so that a result nobody filled in cannot pass for success.
    std::int32_t result = -1;
    const Bytes bytes =
        WriteBytes([&](K_Stream* stream) { return written->TransferCreditsLink(stream); }, &result);
    ASSERT_EQ(result, 0);
    std::vector<std::string> tags;
    for (const ChunkView& chunk : ChunksOf(bytes))
        tags.push_back(chunk.tag);
    EXPECT_EQ(tags, (std::vector<std::string>{"KGRS", "KGRP", "KGRT"}));
    EXPECT_EQ(ChunksOf(bytes)[0].payload, Join({Be16(7), Be16(3)}));

    // A reference read points at the default texture file, which the tests do not have: the
    // file is asked for.
    struct Case {
        const char* what;
        std::int32_t answer;  // 1 "Locate", 0 "Forget"
        const char* chosen;   // the open dialog's file, or none (cancelled)
        // Whether the file stays. It also decides the mode expected after the read: 3 with the
        // file, 1 without.
        bool kept;
    };
    const Case cases[] = {
        {"located", 1, located.c_str(), true},
        {"not found in the dialog", 1, nullptr, false},
        {"forgotten", 0, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left, so that the counts of alerts and dialogs below belong
        // to this case alone.
        ResetHeadlessAlerts();
        ResetHeadlessFileDialogs();
        // The question comes up inside TransferCreditsLink, so its answer has to be waiting before
        // the read starts.
        QueueHeadlessAlertAnswer(c.answer);
        // The "forgotten" case queues a cancel too, but no dialog is opened to use it, as the
        // dialog count below confirms.
        if (c.chosen)
            QueueChosenFile(std::filesystem::absolute(c.chosen).string().c_str());
        else
            QueueDialogCancel();
        ExportSectionPtr read = NewExportSection();
        EXPECT_EQ(
            ReadBytes(bytes, [&](K_Stream* stream) { return read->TransferCreditsLink(stream); }),
            0);
        // ASSERT, because the lines after it index the first alert.
        ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
        // rfind from position 0 can match at the very start and nowhere else, so this is a test
        // for a prefix. The folder between the two checked parts differs from machine to machine
        // and is left out.
        EXPECT_EQ(HeadlessAlertTexts()[0].rfind("Credits file \"", 0), 0u);
        EXPECT_NE(
            HeadlessAlertTexts()[0].find("torvex.wad\" is missing. Do you want to locate it?"),
            std::string::npos)
            << HeadlessAlertTexts()[0];
        // The answer doubles as the expected number of dialogs: "Locate", 1, opens one, and
        // "Forget", 0, opens none.
        EXPECT_EQ(HeadlessFileDialogsShown(), c.answer);
        if (c.answer) {
            EXPECT_EQ(LastFileDialog().title, "Locate torvex.wad");
        }
        // Losing the file changes the mode but not the link number, and further down the text is
        // unharmed too.
        EXPECT_EQ(read->creditsLink, 7);
        EXPECT_EQ(read->creditsMode, c.kept ? 3 : 1);
        EXPECT_EQ(read->creditsFile != nullptr, c.kept);
        if (c.kept) {
            EXPECT_EQ(
                read->creditsFile->HasPath(std::filesystem::absolute(located).string().c_str()), 1);
        }
        EXPECT_EQ(CreditsText(*read), "Thanks");
    }
    ResetHeadlessFileDialogs();
    // Needed for the check further down that no alert came up; the alerts of the loop would
    // otherwise still be listed.
    ResetHeadlessAlerts();
    std::filesystem::remove(located);

    // Any order; the mode falls back without what it shows.
    ExportSectionPtr section = NewExportSection();
    // The text comes before the link record, with an unknown chunk in between. Mode 2 holds
    // because the text was there, so the mode cannot have been settled from the link record before
    // the text counted.
    const Bytes textFirst = Join({Chunk("KGRT", {'H', 'i'}), Chunk("ZZZZ", Be16(1)),
                                  Chunk("KGRS", Join({Be16(1), Be16(2)}))});
    EXPECT_EQ(ReadBytes(textFirst, [&](K_Stream* s) { return section->TransferCreditsLink(s); }),
              0);
    EXPECT_EQ(section->creditsMode, 2);
    EXPECT_EQ(CreditsText(*section), "Hi");
    // Mode 3 without a file falls back to 1. The same section is used again on purpose: the "Hi"
    // it had from the read before must go, although this stream holds no text chunk.
    const Bytes fileModeAlone = Chunk("KGRS", Join({Be16(1), Be16(3)}));
    EXPECT_EQ(
        ReadBytes(fileModeAlone, [&](K_Stream* s) { return section->TransferCreditsLink(s); }), 0);
    EXPECT_EQ(section->creditsMode, 1);
    EXPECT_EQ(section->creditsText, nullptr);
    // No file reference was stored in either stream, so there was nothing to ask about.
    EXPECT_TRUE(HeadlessAlertTexts().empty());

    // A damaged link is refused and changes nothing.
    section->creditsLink = 5;
    section->creditsMode = 2;
    Bytes cut = Chunk("KGRS", Join({Be16(9), Be16(3)}));
    // Bytes 4 to 7 hold the big-endian length, so this turns the true length of 4 into 40 while
    // just 4 bytes follow.
    cut[7] = 40;  // a length past the end
    // Two bytes, where the link and the mode together need four.
    const Bytes shortLink = Chunk("KGRS", Be16(9));
    for (const Bytes& damaged : {cut, shortLink}) {
        EXPECT_NE(ReadBytes(damaged, [&](K_Stream* s) { return section->TransferCreditsLink(s); }),
                  0);
        // Both damaged streams offer a link of 9; finding it here would mean that a value was
        // stored before the record was known to be whole.
        EXPECT_EQ(section->creditsLink, 5);
        EXPECT_EQ(section->creditsMode, 2);
    }
}

// The length of a name is stored in one byte, so 255 characters is the most that fits; of the 300
// given, 45 are lost.
TEST(SettingsTest, NamesAreCutAt255AndPaddedToAnEvenSize) {
    auto settings = MakeSettings();
    K_DefaultSettings* defaults = settings->Defaults();
    FreeBlock(defaults->names[0]);  // CopyName frees nothing
    K_SettingsSection::CopyName(&defaults->names[0], std::string(300, 'a').c_str());
    const Bytes form = FormBytes(settings.get(), false);
    const Bytes pdef = PayloadOf(Bytes(form.begin() + 12, form.end()), "PDEF");
    // sides, levels, four vectors, the colour, then the first name.
    const std::size_t first = 2 + 2 + 48 + 4;
    // The length byte and 255 characters make 256 bytes, already even, so no pad follows and the
    // second name starts at 256. That one is a length of 0 and a pad, which puts the third at 258.
    EXPECT_EQ(pdef[first], 255);
    EXPECT_EQ(pdef[first + 256], 0);  // the second name, "", and its pad byte
    EXPECT_EQ(pdef[first + 257], 0);
    EXPECT_EQ(pdef[first + 258], 7);  // "Unnamed"

    auto copy = MakeSettings();
    ASSERT_EQ(ReadForm(copy.get(), form), 0);
    // A length byte read as signed would give -1 here and not 255.
    EXPECT_EQ(std::string(copy->Defaults()->names[0]), std::string(255, 'a'));
}

TEST(SettingsTest, SectionsAndTables) {
    auto settings = MakeSettings();
    EXPECT_EQ(settings->Section(0), nullptr);
    EXPECT_EQ(settings->Section(12), nullptr);
    EXPECT_EQ(settings->Section(kSettingsLighting), settings->Lighting());
    EXPECT_EQ(settings->Section(kSettingsExport), settings->Export());
    // The sections are numbered from 1 to 11, which is why 0 and 12 gave null above. -1 is what a
    // section reports before anything has been stored in it.
    for (std::int16_t kind = 1; kind <= 11; ++kind) {
        EXPECT_EQ(settings->Section(kind)->Modified(), -1) << kind;
    }
    EXPECT_EQ(UnitToMeters(0), 1.0);
    EXPECT_EQ(UnitToMeters(7), 1.0);
    EXPECT_EQ(UnitToMeters(1), 0.0254);
    // The starting values differ from the expected ones, so the first call must really write them.
    IntPoint aspect{1, 2};
    EXPECT_EQ(FilmFormatAspect(8, &aspect), 0);
    EXPECT_EQ(aspect, (IntPoint{166, 100}));
    // A format without an entry leaves the point as it was, so a caller has to give it a sensible
    // value beforehand.
    FilmFormatAspect(11, &aspect);
    EXPECT_EQ(aspect, (IntPoint{166, 100}));
    IntPoint size{5, 5};
    // Preset 5 has no size of its own and leaves the point alone, while 9 fills it in. The null
    // last argument is accepted in both calls.
    PictureSizeForPreset(5, &size, nullptr);
    EXPECT_EQ(size, (IntPoint{5, 5}));
    PictureSizeForPreset(9, &size, nullptr);
    EXPECT_EQ(size, (IntPoint{1024, 768}));

    EXPECT_EQ(settings->Lighting()->lights->Count(), 4);
    EXPECT_TRUE(settings->Lighting()->lights->GetAt(0)->IsAmbient());
    EXPECT_EQ(settings->Defaults()->home.z, 39 << 16);
    EXPECT_EQ(settings->Defaults()->depthTo.x, 120 << 16);
    // The default distances depend on the unit code: choosing 5 moves home.z from 39 to 1000, both
    // with 16 fraction bits.
    settings->Defaults()->SetUnitDefaults(5);
    EXPECT_EQ(settings->Defaults()->home.z, 1000 << 16);
    EXPECT_EQ(settings->Defaults()->depthTo.y, 250 << 16);
}

TEST(SettingsTest, DefaultPlacementsAreCutFromTheFrame) {
    auto settings = MakeSettings();
    K_WindowPlacements* windows = settings->Windows();
    ASSERT_EQ(windows->Count(), 4);
    // The headless desktop: an 800 x 600 screen, a client of (0, 0, 792, 550), frames of 4 and a
    // caption of 19; the side bar is 258 wide.
    EXPECT_EQ(windows->At(0)->kind, 8);
    // From 2 to 260 is the 258 of the side bar.
    EXPECT_EQ(windows->At(0)->rect, (IntRect{2, 34, 260, 576}));
    EXPECT_EQ(windows->At(1)->kind, 12);  // the frame's window around its client area
    // The client area grown by the frame of 4: 0 - 4 on the left, 792 + 4 on the right and 550 + 4
    // at the bottom. The top lies further out, as the caption is above it.
    EXPECT_EQ(windows->At(1)->rect, (IntRect{-4, -42, 796, 554}));
    EXPECT_EQ(windows->At(2)->kind, 1);
    // Starts at 262, which is the 258 of the side bar and a frame of 4, and ends at 788, a frame
    // short of 792.
    EXPECT_EQ(windows->At(2)->rect, (IntRect{262, 23, 788, 261}));
    EXPECT_EQ(windows->At(2)->scale, 0x8000);
    EXPECT_EQ(windows->At(3)->kind, 7);
    // As wide as the window above and also 238 high. The gap from 261 to 288 is 27: two frames of
    // 4 and a caption of 19.
    EXPECT_EQ(windows->At(3)->rect, (IntRect{262, 288, 788, 526}));
}

TEST(SettingsTest, CompactRecordRoundTripsWhatItCarries) {
    auto settings = MakeSettings();
    settings->Defaults()->depthFrom = {1, 2, 3};
    settings->Defaults()->depthTo = {4, 5, 6};
    settings->Defaults()->sides = 7;
    settings->Defaults()->levels = 9;
    settings->Editor()->background = {0x1100, 0x2200, 0x3300};
    // Two flags that differ in fate: the grid is carried by the record and the origin is not,
    // which the flags of the copy show below.
    settings->Editor()->aidFlags = kAidShowGrid | kAidShowOrigin;
    settings->Editor()->trackingMode = 1;
    settings->Export()->colourBy = 0;
    // The recent colours: red, then the defaults' white.
    settings->Defaults()->customColours->SelectColor(RgbColor{0xFF00, 0, 0});
    const Bytes record =
        WriteBytes([&](K_Stream* stream) { return settings->TransferRecord(stream); });
    // 48 bytes up to and including the colour count, then 4 for each of the two recent colours.
    ASSERT_EQ(record.size(), 48u + 8);
    // Offset 42 is where the two 16-bit flag words begin, after the version, 36 bytes of vectors
    // and other values, and sides and levels. The colour count follows them, and the latest colour
    // comes first.
    EXPECT_EQ(Bytes(record.begin() + 42, record.end()),
              Join({Be16(0x22), Be16(0x02), Be16(2), Be32(0x00FF0000), Be32(0x00FFFFFF)}));

    auto copy = MakeSettings();
    ASSERT_EQ(ReadBytes(record, [&](K_Stream* s) { return copy->TransferRecord(s); }), 0);
    EXPECT_EQ(copy->Defaults()->depthFrom, settings->Defaults()->depthFrom);
    EXPECT_EQ(copy->Defaults()->depthTo, settings->Defaults()->depthTo);
    EXPECT_EQ(copy->Defaults()->sides, 7);
    EXPECT_EQ(copy->Defaults()->levels, 9);
    EXPECT_EQ(copy->Editor()->background, settings->Editor()->background);
    // Grid on; ruler, depth and snap off; origin and object class are not carried.
    EXPECT_EQ(copy->Editor()->aidFlags, kAidShowGrid | kAidObjectClass);
    EXPECT_EQ(copy->Editor()->trackingMode, 1u);
    EXPECT_EQ(copy->Export()->colourBy, 0);
    EXPECT_EQ(copy->Export()->useExtrusions, 1);
    // Two and not three: the white that the copy had of its own is replaced by the list read.
    EXPECT_EQ(copy->Defaults()->customColours->ColorCount(), 2);
}

TEST(SettingsTest, CompactRecordVersions) {
    // Version 1 has no export flags: colour-by keeps its value.
    const Bytes version1 = Join({Be16(1), Zeros(36), Be16(3), Be16(4), Be16(0x01), Be16(0)});
    auto settings = MakeSettings();
    // Set here so that a value wrongly taken from a record without export flags would show.
    settings->Export()->colourBy = 1;
    ASSERT_EQ(ReadBytes(version1, [&](K_Stream* s) { return settings->TransferRecord(s); }), 0);
    EXPECT_EQ(settings->Export()->colourBy, 1);
    EXPECT_EQ(settings->Defaults()->sides, 3);
    // Just the two flags in question are compared: 0x01 turns snapping on and, with its other bits
    // clear, the grid off.
    EXPECT_EQ(settings->Editor()->aidFlags & (kAidSnapToGrid | kAidShowGrid), kAidSnapToGrid);

    // Version 3 (and a version that reads as negative) skip to the colours.
    for (std::int32_t version : {3, 0x8002}) {
        // The colour count follows the version directly, 12 bytes in all. As a signed 16-bit
        // number 0x8002 is -32766, so it falls below 3 and the older, longer layout is expected.
        const Bytes newer = Join({Be16(version), Be16(2), Be32(0x00010203), Be32(0x00040506)});
        auto other = MakeSettings();
        const std::int32_t result =
            ReadBytes(newer, [&](K_Stream* s) { return other->TransferRecord(s); });
        if (version == 3) {
            ASSERT_EQ(result, 0);
            EXPECT_EQ(other->Defaults()->customColours->ColorCount(), 2);
            // The default; nothing but the colours was taken from the newer record.
            EXPECT_EQ(other->Defaults()->sides, 16);
        } else {
            EXPECT_NE(result, 0);  // read as version 2 or less: the record is too short
        }
    }
}

// The body is a writing stream both times; it is the direction of the file that decides between
// compressing into its chunk and expanding out of it.
TEST(SettingsTest, TransferCompressedRoundTripsByKind) {
    for (std::int32_t kind : {kCompressionZlib, kCompressionGzip}) {
        K_Stream* body = NewMemoryStream(kStreamWriting);
        Bytes payload(5000, 'q');
        body->ReadWriteBytes(payload.data(), static_cast<std::int32_t>(payload.size()));
        K_Stream* file = NewMemoryStream(kStreamWriting);
        file->SetCompressionKind(kind);
        ASSERT_EQ(file->BeginChunk(0x434D5044), 0);
        ASSERT_EQ(K_Settings::TransferCompressed(body, file), 0);
        // Closes the chunk before the stream is turned round, so that its length is in place when
        // the header is read back.
        file->EndChunk();

        file->SetDirection(kStreamReading);
        file->SetPosition(0);
        // Reading the header moves the position to the compressed data, where TransferCompressed
        // has to start.
        ASSERT_NE(file->ReadChunkTag(), 0u);
        K_Stream* back = NewMemoryStream(kStreamWriting);
        ASSERT_EQ(K_Settings::TransferCompressed(back, file), 0);
        EXPECT_EQ(back->Length(), 5000);
        body->Destroy();
        file->Destroy();
        back->Destroy();
    }
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    stream->SetCompressionKind(0);
    // With compression kind 0 the call still reports success, here even with one stream as both
    // body and file.
    EXPECT_EQ(K_Settings::TransferCompressed(stream, stream), 0);
    EXPECT_EQ(K_Settings::SelectGzip(stream), 0);
    EXPECT_EQ(stream->CompressionKind(), 2);
    stream->Destroy();
}

// ---- the preferences file and the registry flag ---------------------------------------------

class PreferencesFileTest : public ::testing::Test {
protected:
    // Gives each test an empty Windows folder and a fresh registry. The name of the test is part
    // of the folder name, so the tests of this fixture do not meet in one folder.
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() /
            ("mzw-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left, since the tests count on finding no folder
        // and no file.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        SetHeadlessWindowsFolder(folder_.string().c_str());
        GetHeadlessFlashRegistry() = HeadlessFlashRegistry{};
        // The flag belongs to the whole process and reading the registry value changes it, so it
        // is kept here for TearDown to put back.
        flag_ = GetFlashGraphicsFlag();
    }
    void TearDown() override {
        // Points the headless system at a folder that lasts before the one of this test is
        // deleted.
        SetHeadlessWindowsFolder(std::filesystem::temp_directory_path().string().c_str());
        GetHeadlessFlashRegistry() = HeadlessFlashRegistry{};
        SetFlashGraphicsFlag(flag_);
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path File() const { return folder_ / "TORVEX" / "MZWright.DAT"; }
    // Opened as binary so that no line ending is converted. A missing file gives no bytes.
    Bytes FileBytes() const {
        std::ifstream in(File(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path folder_;
    std::int32_t flag_ = 0;
};

TEST_F(PreferencesFileTest, SavingMakesTheFolderAndAFileWithoutTheFlag) {
    auto settings = MakeSettings();
    settings->Navigation()->lens = 50;
    EXPECT_EQ(settings->LoadOrSave(kSettingsSave), 0);
    ASSERT_TRUE(std::filesystem::exists(File()));
    const Bytes file = FileBytes();
    // PWIN comes last, with no CNFG after it, as on the disk stream in the first test: the flag is
    // kept in the registry and not in this file.
    EXPECT_EQ(TagsOf(Bytes(file.begin() + 12, file.end())).back(), "PWIN");
    // The new contents are first written under this name; after a good save it must be gone.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "TORVEX" / "MZWright.TMP"));
    EXPECT_EQ(GetHeadlessFlashRegistry().writes, 0);  // no key: nothing written, none made
    EXPECT_FALSE(GetHeadlessFlashRegistry().keyExists);

    auto loaded = MakeSettings();
    EXPECT_EQ(loaded->LoadOrSave(kSettingsLoad), 0);
    EXPECT_EQ(loaded->Navigation()->lens, 50);

    // Saving again replaces the file whole.
    settings->Navigation()->lens = 24;
    EXPECT_EQ(settings->LoadOrSave(kSettingsSave), 0);
    // Reads into the object that already holds 50, so 24 can have come from the new file alone.
    EXPECT_EQ(loaded->LoadOrSave(kSettingsLoad), 0);
    EXPECT_EQ(loaded->Navigation()->lens, 24);
}

TEST_F(PreferencesFileTest, AFailedSaveKeepsTheOldFile) {
    auto settings = MakeSettings();
    ASSERT_EQ(settings->LoadOrSave(kSettingsSave), 0);
    const Bytes before = FileBytes();
    // The new file cannot be made: its name is taken by a folder.
    std::filesystem::create_directories(folder_ / "TORVEX" / "MZWright.TMP");
    // Makes the settings differ from the file, so that a save reaching the old file would change
    // its bytes.
    settings->Navigation()->lens = 99;
    EXPECT_NE(settings->LoadOrSave(kSettingsSave), 0);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(PreferencesFileTest, LoadingWithoutFolderOrFileReadsNothing) {
    auto settings = MakeSettings();
    EXPECT_EQ(settings->LoadOrSave(kSettingsLoad), 0);
    // Loading must not create the folder; that is left to saving.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "TORVEX"));
    std::filesystem::create_directories(folder_ / "TORVEX");
    // Now the folder exists but the file does not, which also counts as nothing to read and not as
    // an error.
    EXPECT_EQ(settings->LoadOrSave(kSettingsLoad), 0);
    EXPECT_EQ(settings->Navigation()->lens, 15);
    EXPECT_EQ(settings->LoadOrSave(3), 0);
}

TEST_F(PreferencesFileTest, TheFlashValueCountsOnlyAsAString) {
    struct Case {
        const char* name;
        bool valueExists;
        bool isString;
        const char* value;
        // Differs from the expected flag where the value should count and equals it where the
        // value should be ignored, so each outcome can be told from doing nothing.
        std::uint8_t start;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"\"0\" is off", true, true, "0", 1, 0},
        {"\"1\" is on", true, true, "1", 0, 1},
        {"any other first character is on", true, true, "x0", 0, 1},
        {"a value of another type is ignored", true, false, "0", 1, 1},
        {"a missing value keeps the flag", false, true, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetHeadlessFlashRegistry() = {true, c.valueExists, c.isString, c.value, 0};
        auto settings = MakeSettings();
        settings->Config()->flashGraphics = c.start;
        settings->ReadRegistryFlag();
        EXPECT_EQ(settings->Config()->flashGraphics, c.expected);
        // The flag of the process follows the settings, even in the cases where the registry value
        // itself was ignored.
        EXPECT_EQ(GetFlashGraphicsFlag(), c.expected);
    }
    // The key exists but the value does not. That is enough for writing, unlike in the save test
    // above, where there was no key and nothing was written.
    GetHeadlessFlashRegistry() = {true, false, true, "", 0};
    auto settings = MakeSettings();
    // Another number than 0 is stored as "1", not as its own digit.
    settings->Config()->flashGraphics = 5;
    settings->WriteRegistryFlag();
    EXPECT_EQ(GetHeadlessFlashRegistry().value, "1");
    settings->Config()->flashGraphics = 0;
    settings->WriteRegistryFlag();
    EXPECT_EQ(GetHeadlessFlashRegistry().value, "0");
}

}  // namespace
