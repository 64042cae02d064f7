// Where a frame's menu choice lands: the menus offered by number, submenus depth first, and a
// position along a chain of continued menus.
#include "app/frame_menu_choice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct MenuDisposer {
    void operator()(K_Menu* menu) const { menu->Dispose(); }
};
using MenuPtr = std::unique_ptr<K_Menu, MenuDisposer>;

// The items get positions counted from 1 in the order they are appended, which is how the tests
// below address them.
MenuPtr MenuWithItems(const char* title, std::int32_t items) {
    MenuPtr menu(NewMenu(title, nullptr));
    for (std::int32_t i = 0; i < items; ++i)
        menu->AppendItem("Item");
    return menu;
}

// Each menu passed on the way takes its item count off the position: with 2 items in the first
// menu, position 5 becomes 3 in the second, and 6 runs past both.
TEST(FrameMenuChoice, APositionGoesOnAlongTheChain) {
    using Kind = MenuChoiceTarget::Kind;
    MenuPtr first = MenuWithItems("First", 2);
    MenuPtr second = MenuWithItems("Second", 3);
    first->SetHost(second.get());
    const struct {
        std::int32_t position;
        bool windowMenu, passOn, hasWindowMenu;
        Kind kind;
        const K_Menu* menu;
        std::int32_t taken;
    } cases[] = {
        {1, false, false, true, Kind::kMenu, first.get(), 1},
        {2, false, false, true, Kind::kMenu, first.get(), 2},
        {3, false, false, true, Kind::kMenu, second.get(), 1},
        {5, false, false, true, Kind::kMenu, second.get(), 3},
        {6, false, false, true, Kind::kNone, nullptr, 0},
        // The chain's end continues with the Window menu: its position past the chain's items.
        {7, true, false, true, Kind::kWindowMenu, nullptr, 2},
        {7, true, false, false, Kind::kNone, nullptr, 0},
        // A hand-over at the chain's end gets the position as it came.
        {7, false, true, true, Kind::kPassOn, second.get(), 7},
        {4, false, true, true, Kind::kMenu, second.get(), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " window " << c.windowMenu << " pass "
                                        << c.passOn << " has " << c.hasWindowMenu);
        // The cases share both menus, so the end of the chain is reset before each case sets its
        // own continuation.
        second->SetHost(nullptr);
        if (c.windowMenu) second->SetHostWindowMenu();
        if (c.passOn) second->SetHostPassOn();
        const MenuChoiceTarget target = ResolveMenuChoice(first.get(), c.position, c.hasWindowMenu);
        EXPECT_EQ(target.kind, c.kind);
        EXPECT_EQ(target.menu, c.menu);
        EXPECT_EQ(target.position, c.taken);
    }
    // Locals are destroyed in reverse order, so the second menu goes first; the link is cut before
    // it could dangle.
    first->SetHost(nullptr);
}

TEST(FrameMenuChoice, MenusOfTheNumberAreOfferedDepthFirstUntilOneTakesIt) {
    MenuPtr top = MenuWithItems("Top", 2);
    K_Menu* sub = NewMenu("Sub", nullptr);
    sub->AppendItem("Inner");
    K_Menu* deeper = NewMenu("Deeper", nullptr);
    deeper->AppendItem("Deepest");
    sub->SetItemSubmenu(1, deeper);
    top->SetItemSubmenu(2, sub);
    // The menus are looked up by their numbers after BuildHmenu. The numbers must differ, or a
    // lookup would offer more than one menu and the one-element comparison below would fail.
    gMenuNumberCounter = 1;
    top->BuildHmenu(0);
    ASSERT_NE(sub->Number(), top->Number());
    ASSERT_NE(deeper->Number(), sub->Number());

    for (K_Menu* wanted : {top.get(), sub, deeper}) {
        std::vector<K_Menu*> offered;
        // The callback records each menu it is offered. A result of 7 shows that its answer comes
        // back unchanged, and the single entry shows that menus with other numbers are walked
        // through without being offered.
        const std::int32_t taken = OfferMenusNumbered(top.get(), wanted->Number(), [&](K_Menu* m) {
            offered.push_back(m);
            return m == wanted ? 7 : 0;
        });
        EXPECT_EQ(taken, 7) << wanted->Title();
        EXPECT_EQ(offered, std::vector<K_Menu*>{wanted});
    }
    // Offered but not taken: 0.
    EXPECT_EQ(OfferMenusNumbered(top.get(), sub->Number(), [](K_Menu*) { return 0; }), 0);
    // This callback would take any menu, so 0 means that none was offered.
    EXPECT_EQ(OfferMenusNumbered(top.get(), 999, [](K_Menu*) { return 1; }), 0);
    top->DestroyHmenu();
}

}  // namespace
