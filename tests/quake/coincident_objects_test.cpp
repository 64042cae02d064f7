// Piles of coincident objects, in a document and in a .MAP: every object touches every other, so
// the contacts between them would grow by the square of their number.  Each pile is read whole,
// with at most WalkNode::kMostContacts contacts per object, and a pile under that bound keeps
// every contact.  Piles just past the bound show it everywhere; piles of 12,000, where making
// every contact would take gigabytes, are read where the libraries are optimised (the sanitized
// build takes half a minute a pile), under a limit on the process's peak memory that a read making
// every contact would pass.  The sanitized build also runs under the sanitizer's resident-size
// limit, set in the CMake file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/document.h"
#include "core/array.h"
#include "core/sanitizer.h"
#include "core/stream.h"
#include "fixtures/compiler_fixtures.h"
#include "math/fixed.h"
#include "model/model_object.h"
#include "peak_memory.h"
#include "quake/map_import.h"
#include "textures/texture_manager.h"
#include "walk/model_holder.h"
#include "walk/walk_node.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class CoincidentObjectsTest : public testing::Test {
protected:
    void SetUp() override {
        gTextureManager = new TextureManager;
        gTextureManager->Init();
    }
    void TearDown() override {
        gTextureManager->Dispose();
        gTextureManager = nullptr;
    }
};

K_Document* NewDocument() {
    auto* document = new K_Document;
    return document->Init() == 0 ? document : nullptr;
}

// A square box of 20 units centred on the origin.
K_ModelObject* NewBox(K_ModelHolder* holder) {
    K_ModelObject* prism = holder->NewModelObject();
    prism->Init(holder);
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    for (const auto& [u, v] : {std::pair{-10, -10}, {-10, 10}, {10, 10}, {10, -10}}) {
        const FixedPoint2 p{u * kFixedOne, v * kFixedOne};
        outline->Append(&p);
    }
    prism->InitPrism(3, kFormFlat, outline, 10 * kFixedOne, -10 * kFixedOne);
    outline->Destroy();
    return prism;
}

Bytes CoincidentBoxesDocument(std::int32_t count) {
    K_Document* document = NewDocument();
    Bytes bytes;
    if (!document) return bytes;
    for (std::int32_t i = 0; i < count; ++i)
        document->World()->AddChild(NewBox(document->Holder()));
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    if (document->ReadWrite(stream) == 0)
        bytes.assign(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    document->Free();
    return bytes;
}

std::string CoincidentBoxesMap(std::int32_t count) {
    std::string brushes;
    for (std::int32_t i = 0; i < count; ++i)
        brushes += BoxBrush(0, 0, 0, 32, 32, 32, "wall");
    return Worldspawn(brushes) + PointEntity("info_player_start", 16, 16, 16);
}

// What a read left: its result, the prisms and meshes, and the fewest and most contacts of one.
struct Pile {
    std::int32_t result = -1;
    std::int32_t objects = 0;
    std::int32_t fewestContacts = 1 << 30;
    std::int32_t mostContacts = 0;
};

void Survey(const K_ModelObject* object, Pile* pile) {
    for (std::int32_t i = 0; i < object->ChildCount(); ++i) {
        const K_ModelObject* child = object->ChildAt(i);
        if (child->WalkNodeCount() > 0 && !child->IsGroup()) {
            ++pile->objects;
            for (std::int32_t n = 0; n < child->WalkNodeCount(); ++n) {
                const std::int32_t contacts = child->WalkNodeAt(n)->ContactCount();
                pile->fewestContacts = std::min(pile->fewestContacts, contacts);
                pile->mostContacts = std::max(pile->mostContacts, contacts);
            }
        }
        Survey(child, pile);
    }
}

Pile ReadDocument(const Bytes& bytes) {
    Pile pile;
    K_Document* document = NewDocument();
    if (!document || bytes.empty()) return pile;
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    stream->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                           static_cast<std::int32_t>(bytes.size()));
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    pile.result = document->ReadWrite(stream);
    stream->Destroy();
    Survey(document->World(), &pile);
    document->Free();
    return pile;
}

Pile ImportMap(const std::string& text) {
    Pile pile;
    K_Document* document = NewDocument();
    if (!document) return pile;
    gTextureManager->BeginDocument(nullptr, document->TextureList(0));
    QuakeMapReader reader(document);
    pile.result = reader.Read(text.data(), text.size());
    gTextureManager->EndDocument(nullptr);
    Survey(document->World(), &pile);
    document->Destroy();
    return pile;
}

struct PileCase {
    const char* what;
    std::int32_t count;
    bool map;
};

// Reads each pile and checks that it came back whole, each object with every contact below the
// bound and with the bound's number of contacts above it.
void ExpectPilesWholeAndBounded(const std::vector<PileCase>& cases) {
    constexpr std::int32_t kBound = WalkNode::kMostContacts;
    for (const PileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Pile pile = c.map ? ImportMap(CoincidentBoxesMap(c.count))
                                : ReadDocument(CoincidentBoxesDocument(c.count));
        // The player start of a .MAP stands in its pile.
        const std::int32_t objects = c.map ? c.count + 1 : c.count;
        ASSERT_EQ(pile.result, 0);
        EXPECT_EQ(pile.objects, objects);
        if (objects <= kBound) {
            // Below the bound every object touches every other.
            EXPECT_EQ(pile.fewestContacts, objects - 1);
            EXPECT_EQ(pile.mostContacts, objects - 1);
        } else {
            EXPECT_EQ(pile.mostContacts, kBound);
        }
    }
}

TEST_F(CoincidentObjectsTest, PilesAreReadWholeWithBoundedContacts) {
    static_assert(WalkNode::kMostContacts < 400, "the piles past the bound must pass it");
    ExpectPilesWholeAndBounded({
        {"a small pile in a document", 100, false},
        {"a pile past the bound in a document", 400, false},
        {"a small pile in a .MAP", 100, true},
        {"a pile past the bound in a .MAP", 400, true},
    });
}

TEST_F(CoincidentObjectsTest, LargePilesAreReadWithinAMemoryLimit) {
#ifdef MW_ADDRESS_SANITIZER
    GTEST_SKIP() << "piles of 12,000 are read in the optimised flavours";
#endif
    // 12,000 objects with every contact made would hold 144 million contacts: far past the limit.
    constexpr std::int64_t kLimit = 512ll << 20;
    // A measure that never moved would prove nothing: the piles take more than this.
    constexpr std::int64_t kSurelyMore = 32ll << 20;
    ExpectPilesWholeAndBounded({
        {"a large pile in a document", 12000, false},
        {"a large pile in a .MAP", 12000, true},
    });
    const std::int64_t peak = PeakMemoryBytes();
    ASSERT_GT(peak, kSurelyMore) << "the process's peak memory could not be read";
    EXPECT_LT(peak, kLimit) << "peak memory " << (peak >> 20) << " MB";
}

}  // namespace
