/*
 * Fills a holder's world with a grid of rooms whose colours, windows, pillars and crates come from
 * one random state. BuildWalkLevel hands that state by reference to each draw, so the order of
 * draws decides the level: one more or one fewer shifts all later ones. NewBox makes the boxes,
 * which hang in a tree under the world, and FacesOf walks that tree at the end.
 */
#include "walk_level.h"

#include "core/array.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "walk/model_holder.h"
#include "walk/walk_node.h"

namespace {

constexpr double kRoom = 200;
constexpr double kHeight = 100;

std::uint32_t Next(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

Fixed Units(double value) {
    return static_cast<Fixed>(value * 65536.0);
}

RgbColor Colour(std::uint32_t& state) {
    // Each channel lies in 0x4000 to 0xFFFF, which keeps colours away from black. Braces fix the
    // order of evaluation, red first; parentheses would leave it to the compiler.
    return RgbColor{static_cast<std::uint16_t>(0x4000 + (Next(state) & 0xBFFF)),
                    static_cast<std::uint16_t>(0x4000 + (Next(state) & 0xBFFF)),
                    static_cast<std::uint16_t>(0x4000 + (Next(state) & 0xBFFF))};
}

K_ModelObject* NewBox(K_ModelHolder* holder, double halfX, double halfY, double low, double high,
                      double x, double y) {
    K_ModelObject* box = holder->NewModelObject();
    box->Init(holder);
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    for (const FixedPoint2 p :
         {FixedPoint2{Units(-halfX), Units(-halfY)}, FixedPoint2{Units(-halfX), Units(halfY)},
          FixedPoint2{Units(halfX), Units(halfY)}, FixedPoint2{Units(halfX), Units(-halfY)}})
        outline->Append(&p);
    box->InitPrism(3, 1, outline, Units(high), Units(low));
    outline->Destroy();
    box->SetPosition(Units(x), Units(y), 0);
    return box;
}

std::int32_t FacesOf(const K_ModelObject* object) {
    std::int32_t faces = 0;
    for (std::int32_t i = 0; i < object->WalkNodeCount(); ++i)
        faces += object->WalkNodeAt(i)->FaceCount();
    for (std::int32_t i = 0; i < object->ChildCount(); ++i)
        faces += FacesOf(object->ChildAt(i));
    return faces;
}

}  // namespace

WalkLevelSize BuildWalkLevel(K_ModelHolder* holder, std::uint32_t seed, std::int32_t side) {
    // Next turns a zero state into zero again, so seed 0 is replaced and gives the level of seed
    // 1.
    std::uint32_t state = seed ? seed : 1;
    K_ModelObject* world = holder->Model();
    WalkLevelSize size;
    for (std::int32_t gx = 0; gx < side; ++gx) {
        for (std::int32_t gy = 0; gy < side; ++gy) {
            // Rooms are centred 210 units apart: the first spans -100 to 100 along x, the next 110
            // to 310.
            const double cx = gx * (kRoom + 10), cy = gy * (kRoom + 10);
            K_ModelObject* room = NewBox(holder, kRoom / 2, kRoom / 2, 0, kHeight, cx, cy);
            room->SetColour(Colour(state), 0xFFFF, 1);
            world->AddChild(room);
            // One wall in three is a translucent window.
            if (Next(state) % 3 == 0) {
                if (K_Surface* wall = room->GetSurface(static_cast<std::int32_t>(Next(state) % 4)))
                    wall->SetColour(Colour(state), 0x8000, 1);
            }
            const std::int32_t pillars = 1 + static_cast<std::int32_t>(Next(state) % 3);
            for (std::int32_t p = 0; p < pillars; ++p) {
                // Offsets run from -60 to 59, so a pillar, 5 units to each side, stays inside the
                // room's 100.
                const double px = cx - 60 + static_cast<double>(Next(state) % 120);
                const double py = cy - 60 + static_cast<double>(Next(state) % 120);
                K_ModelObject* pillar = NewBox(holder, 5, 5, 0, kHeight, px, py);
                pillar->SetColour(Colour(state), 0xFFFF, 1);
                room->AddChild(pillar);
            }
            K_ModelObject* crates = holder->NewModelObject();
            crates->Init(holder);
            crates->MakeGroup();
            room->AddChild(crates);
            const std::int32_t count = 1 + static_cast<std::int32_t>(Next(state) % 3);
            for (std::int32_t c = 0; c < count; ++c) {
                const double px = cx - 70 + static_cast<double>(Next(state) % 140);
                const double py = cy - 70 + static_cast<double>(Next(state) % 140);
                // Half sizes run from 4 to 11 and offsets from -70 to 69, so a crate reaches at
                // most 81 units from the centre.
                const double half = 4 + static_cast<double>(Next(state) % 8);
                K_ModelObject* crate = NewBox(holder, half, half, 0, 2 * half, px, py);
                crate->SetColour(Colour(state), 0xFFFF, 1);
                crates->AddChild(crate);
            }
            ++size.rooms;
        }
    }
    // Counts the whole world, including anything it held before the call.
    size.faces = FacesOf(world);
    return size;
}
