// The flag word of the selection for the window's check marks.
#include "design/edit_view_selection.h"

#include <gtest/gtest.h>

#include "transfer_support.h"

namespace {

class SelectionFlagsTest : public DocumentTest {};

TEST_F(SelectionFlagsTest, EachObjectAddsItsTurnProfileOutlineAndOpacity) {
    // A missing list counts as an empty selection and sets no bits.
    EXPECT_EQ(SelectionFlags(nullptr), 0);
    K_ObjectNode* extrusion = NewBoxNode(10, 0, 20);
    World()->AddChild(extrusion);
    extrusion->SetColour({0, 0, 0}, 0xFFFF, 1);
    extrusion->SetRotation(0, 0, Units(1));

    K_ObjectNode* ellipsoid = NewNode();
    K_Array* outline = MakeSquare(10);
    ellipsoid->InitPrism(3, 5, outline, Units(20), 0);
    outline->Destroy();
    World()->AddChild(ellipsoid);
    ellipsoid->SetOutlineKind(3);
    ellipsoid->SetColour({0, 0, 0}, 0x8000, 1);
    ellipsoid->SetScale(2 * kFixedOne, kFixedOne, kFixedOne);

    K_Array* selection = NewArray(0, sizeof(void*), 4);
    selection->AppendPointer(extrusion);
    EXPECT_EQ(SelectionFlags(selection), 0x1411);
    // Setting the count to 0 empties the list but leaves the nodes alone, so the extrusion can be
    // appended again below.
    selection->SetCount(0);
    selection->AppendPointer(ellipsoid);
    EXPECT_EQ(SelectionFlags(selection), 0xE224);
    selection->AppendPointer(extrusion);
    // The bits of the objects add up and do not replace each other: 0x1411 | 0xE224 is 0xF635.
    // 0x20000 comes on top and is set for neither object alone.
    EXPECT_EQ(SelectionFlags(selection), 0x1411 | 0xE224 | 0x20000);
    selection->Destroy();
}

}  // namespace
