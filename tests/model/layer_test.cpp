// Layers, saved viewpoints and slices: their records and the payloads documents store.
#include <gtest/gtest.h>

#include "model/layer.h"
#include "model/slice.h"
#include "transfer_support.h"

namespace {

K_Layer* NewLayer(const char* name, std::uint16_t flags) {
    auto* layer = new K_Layer;
    layer->Init(name);
    // Init leaves default flags set, so all of them are cleared first; otherwise the layer would
    // have the wanted flags on top of the defaults.
    layer->SetFlags(0xFFFF, 0);
    layer->SetFlags(flags, 1);
    return layer;
}

// The array holds bare pointers, so the layers are freed one by one before the array itself goes.
void FreeLayers(K_Array* layers) {
    for (std::int32_t i = 0; i < layers->Count(); ++i)
        static_cast<K_Layer*>(layers->PointerAt(i))->Free();
    layers->Destroy();
}

TEST(LayerTest, TheStoredFlagWordInvertsLockHideAndRender) {
    struct Case {
        std::uint16_t flags;
        std::uint16_t stored;
    };
    // With every flag off the stored word is 0x17, so those four bits stand for a flag that is
    // off. Adding the lock to the default flags turns 0x0E into 0x0C: the bit 0x02 is set while
    // the layer is not locked.
    const Case cases[] = {{kLayerDefaultFlags, 0x0E},
                          {0x1B, 0x00},
                          {0x00, 0x17},
                          {kLayerDefaultFlags | kLayerLock, 0x0C}};
    for (const Case& c : cases) {
        K_Layer* layer = NewLayer("walls", c.flags);
        // Only the high byte of each channel is stored: 0x1234, 0xFF00 and 0x00FF are packed as
        // 0x0012FF00. The low bytes are lost, so the colour comes back as 0x1200, 0xFF00 and 0.
        layer->SetColour({0x1234, 0xFF00, 0x00FF});
        const Bytes bytes = WriteBytes([&](K_Stream* s) { return layer->ReadWrite(s); });
        EXPECT_EQ(bytes, Join({{5, 'w', 'a', 'l', 'l', 's'}, Be32(0x0012FF00), Be16(c.stored)}))
            << c.flags;
        auto* read = new K_Layer;
        read->Init(nullptr);
        ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return read->ReadWrite(s); }), 0);
        EXPECT_EQ(read->GetFlags(), c.flags);
        EXPECT_STREQ(read->Name(), "walls");
        EXPECT_EQ(read->Colour(), (RgbColor{0x1200, 0xFF00, 0}));
        read->Free();
        layer->Free();
    }
    // Not rendered: stored bit 0x10.
    EXPECT_EQ(K_Layer::FlagsFromStored(0x10) & kLayerRender, 0);
    auto* unnamed = new K_Layer;
    unnamed->Init(nullptr);
    EXPECT_STREQ(unnamed->Name(), "Unnamed");
    EXPECT_EQ(unnamed->GetFlags(), 28);
    unnamed->Free();
}

TEST(LayerTest, TheLayerListLeavesTheTraceLayerOutAndNumbersTheRest) {
    K_Array* layers = NewArray(0, kPointerSize, 4);
    layers->AppendPointer(NewLayer("a", kLayerDefaultFlags));
    layers->AppendPointer(NewLayer("trace", kLayerDefaultFlags | kLayerTrace));
    // Third in the array but second among the layers written. Writing the list gives it number 1,
    // since the trace layer takes no number, and reading numbers it the same way.
    layers->AppendPointer(NewLayer("b", kLayerRender));
    const Bytes bytes = WriteBytes([&](K_Stream* s) { return ReadWriteLayerList(s, layers); });
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 2), Be16(2));
    EXPECT_EQ(static_cast<K_Layer*>(layers->PointerAt(2))->Number(), 1);

    K_Array* read = NewArray(0, kPointerSize, 4);
    ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return ReadWriteLayerList(s, read); }), 0);
    ASSERT_EQ(read->Count(), 2);
    const auto* second = static_cast<K_Layer*>(read->PointerAt(1));
    EXPECT_STREQ(second->Name(), "b");
    EXPECT_EQ(second->Number(), 1);
    EXPECT_EQ(second->GetFlags(), kLayerRender);

    // A count the payload cannot hold is refused.
    const Bytes damaged = Join({Be16(40), Bytes(bytes.begin() + 2, bytes.end())});
    K_Array* refused = NewArray(0, kPointerSize, 4);
    EXPECT_NE(ReadBytes(Chunk("LAYR", damaged),
                        [&](K_Stream* s) {
                            s->ReadChunkTag();
                            return ReadWriteLayerList(s, refused);
                        }),
              0);
    // Whatever the refused read put into its list is freed here along with the list.
    FreeLayers(refused);
    FreeLayers(read);
    FreeLayers(layers);
}

// A list is a count followed by its cells, each a name and two vectors of 16.16 numbers, so 1 is
// stored as 0x10000 and 0.5 as 0x8000. The target is checked only in the written bytes, the
// position also after reading.
TEST(LayerTest, ViewpointsTravelWithNamePositionAndTarget) {
    K_Array* viewpoints = NewArray(0, kPointerSize, 4);
    auto* cell = new K_ViewpointCell;
    cell->SetName("gate");
    cell->SetPosition({Units(1), Units(-2), Units(3)});
    cell->SetTarget({0, Units(0.5), 0});
    viewpoints->AppendPointer(cell);
    const Bytes bytes =
        WriteBytes([&](K_Stream* s) { return ReadWriteViewpointList(s, viewpoints); });
    EXPECT_EQ(bytes, Join({Be16(1),
                           {4, 'g', 'a', 't', 'e', 0},
                           Be32(0x10000),
                           Be32(-0x20000),
                           Be32(0x30000),
                           Be32(0),
                           Be32(0x8000),
                           Be32(0)}));
    K_Array* read = NewArray(0, kPointerSize, 4);
    ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return ReadWriteViewpointList(s, read); }), 0);
    ASSERT_EQ(read->Count(), 1);
    auto* back = static_cast<K_ViewpointCell*>(read->PointerAt(0));
    FixedVector3 position;
    back->GetPosition(&position);
    EXPECT_EQ(position, (FixedVector3{Units(1), Units(-2), Units(3)}));
    EXPECT_STREQ(back->Name(), "gate");
    for (K_Array* list : {viewpoints, read}) {
        for (std::int32_t i = 0; i < list->Count(); ++i)
            static_cast<K_ViewpointCell*>(list->PointerAt(i))->Free();
        list->Destroy();
    }
}

TEST(SliceTest, TheEditStateEntryAndItsEdits) {
    K_Slice* slice = NewSlice();
    slice->Init(0, 0, kFixedOne, -Units(5));
    slice->SetPosition({Units(1), Units(2), Units(3)});
    slice->SetPointPairs({Units(0.5), 0}, {Units(-1), Units(2)});
    const Bytes entry = WriteBytes([&](K_Stream* s) { return slice->TransferEditState(s); });
    // Ten words, 40 bytes: three reserved zeros, the position, then the two point pairs. The -5
    // given to Init is not among them, so the entry does not carry the whole slice.
    EXPECT_EQ(entry, Join({Be32(0), Be32(0), Be32(0), Be32(0x10000), Be32(0x20000), Be32(0x30000),
                           Be32(0x8000), Be32(0), Be32(0xFFFF0000), Be32(0x20000)}));
    ASSERT_EQ(entry.size(), static_cast<std::size_t>(kSliceEditStateSize));

    // Reserved values that are not zero are dropped.
    K_Slice* read = NewSlice();
    Bytes odd = entry;
    // Makes the first reserved word 0x7F000000. Reading must accept it and writing must give zero
    // again, so the second writing equals the entry before the change.
    odd[0] = 0x7F;
    ASSERT_EQ(ReadBytes(odd, [&](K_Stream* s) { return read->TransferEditState(s); }), 0);
    EXPECT_EQ(WriteBytes([&](K_Stream* s) { return read->TransferEditState(s); }), entry);
    EXPECT_EQ(read->a, 0);

    FixedPoint2 first;
    FixedPoint2 second;
    // Flip turns the slice to face the other way: the two point pairs change places, and c and d
    // change sign, from 1 and -5 to -1 and 5.
    slice->Flip();
    slice->GetPointPairs(&first, &second);
    EXPECT_EQ(first, (FixedPoint2{Units(-1), Units(2)}));
    EXPECT_EQ(second, (FixedPoint2{Units(0.5), 0}));
    EXPECT_EQ(slice->c, -kFixedOne);
    EXPECT_EQ(slice->d, Units(5));
    slice->SetPointPairs({Units(1.5), Units(-2)}, {0, Units(4)});
    // Doubles both point pairs, (1.5, -2) to (3, -4) and (0, 4) to (0, 8). The position is not
    // scaled and stays at (1, 2, 3).
    slice->Scale(Units(2));
    slice->GetPointPairs(&first, &second);
    EXPECT_EQ(first, (FixedPoint2{Units(3), Units(-4)}));
    EXPECT_EQ(second, (FixedPoint2{0, Units(8)}));
    FixedVector3 position;
    EXPECT_EQ(*slice->GetPosition(&position), (FixedVector3{Units(1), Units(2), Units(3)}));
    read->Free();
    slice->Free();
}

}  // namespace
