// The Textures bar's list over a recording host: which cell shows a texture, where new cells go,
// when the info pane hears of the selection, what a press selects and where a dropped cell goes.
#include "app/texture_list_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/texture_grid.h"

namespace {

struct Host : K_ItemRowsHost {
    K_ItemRows rows;
    std::vector<std::pair<K_ListCell*, std::int32_t>> drawn;  // the cell and its flag then

    IntRect RowsContent() override { return {0, 0, 200, 200}; }
    void DrawCell(K_ListCell* cell) override { drawn.emplace_back(cell, cell->IsSelected()); }
    void ScrollRows(std::int32_t) override {}
    void RedrawRows() override {}
    void ToggleDragFrame(const IntRect&) override {}
    void LongPress(std::int32_t, std::int32_t, std::int32_t) override {}

    Host() { rows.Init(this); }
    ~Host() override { rows.Dispose(); }
    // A cell for the texture inserted and selected, as the pane adds one.
    std::int32_t Add(TextureRecord* texture, std::int32_t index) {
        auto* cell = new K_TextureCell;
        cell->Fill(texture ? texture->Name() : "", nullptr, texture);
        index = InsertTextureCell(rows, index, cell);
        if (index >= 0) rows.SelectIndex(index);
        return index;
    }
    std::string Names() {
        std::string names;
        for (std::int32_t i = 0; i < rows.RowCount(); ++i)
            names += std::string(i ? " " : "") +
                     (TextureCellAt(rows, i)->GetTexture() ? TextureCellAt(rows, i)->Name() : "-");
        return names;
    }
};

struct Textures {
    TextureRecord a, b, c, bmp;
    Textures() {
        a.SetName("a");
        b.SetName("b");
        c.SetName("c");
        bmp.SetName("wall.bmp");
    }
};

constexpr std::int32_t kColumn = 46;

TEST(TextureListRules, NewCellsGoAfterTheSelectionClampedToTheList) {
    Host host;
    Textures t;
    EXPECT_EQ(TextureCellAddIndex(host.rows, &t.a), 0);  // no selection: the front
    EXPECT_EQ(host.Add(nullptr, 0), 0);                  // the "No Texture" cell
    EXPECT_EQ(host.Add(&t.a, TextureCellAddIndex(host.rows, &t.a)), 1);
    host.rows.SelectIndex(0);
    EXPECT_EQ(host.Add(&t.b, TextureCellAddIndex(host.rows, &t.b)), 1);
    EXPECT_EQ(host.Add(&t.c, 99), 3);  // past the end: the last place
    EXPECT_EQ(host.Names(), "- b a c");
    // Only the new cell keeps the selected flag.
    for (std::int32_t i = 0; i < host.rows.RowCount(); ++i)
        EXPECT_EQ(TextureCellAt(host.rows, i)->IsSelected(), i == 3 ? 1 : 0) << i;
    EXPECT_EQ(SelectedCellTexture(host.rows), &t.c);
    // Left out: no texture, and a texture named after a BMP file.
    EXPECT_EQ(TextureCellAddIndex(host.rows, nullptr), -1);
    EXPECT_EQ(TextureCellAddIndex(host.rows, &t.bmp), -1);
}

TEST(TextureListRules, InsertingLeavesNoSelectionAndAMissingCellOnlyClearsTheOld) {
    Host host;
    Textures t;
    host.Add(&t.a, 0);
    auto* cell = new K_TextureCell;
    cell->Fill("b", nullptr, &t.b);
    EXPECT_EQ(InsertTextureCell(host.rows, -5, cell), 0);  // before the front: the front
    EXPECT_EQ(host.rows.GetSelectedCell(), nullptr);
    EXPECT_EQ(TextureCellAt(host.rows, 1)->IsSelected(), 0);
    host.rows.SelectIndex(1);
    // Out of memory the old selection loses its flag all the same, and nothing is added.
    EXPECT_EQ(InsertTextureCell(host.rows, 0, nullptr), -1);
    EXPECT_EQ(TextureCellAt(host.rows, 1)->IsSelected(), 0);
    EXPECT_EQ(host.rows.RowCount(), 2);
}

TEST(TextureListRules, CellsAreFoundByTextureIdentity) {
    Host host;
    Textures t;
    TextureRecord twin;
    twin.SetName("a");
    host.Add(nullptr, 0);
    host.Add(&t.a, 1);
    EXPECT_EQ(TextureCellIndex(host.rows, &t.a), 1);
    EXPECT_EQ(TextureCellIndex(host.rows, nullptr), 0);  // the "No Texture" cell
    EXPECT_EQ(TextureCellIndex(host.rows, &twin), -1);   // same name, another texture
    host.rows.SelectIndex(0);
    EXPECT_EQ(SelectedCellTexture(host.rows), nullptr);
    Host empty;
    EXPECT_EQ(TextureCellIndex(empty.rows, nullptr), -1);
    EXPECT_EQ(SelectedTextureCell(empty.rows), nullptr);
}

TEST(TextureListRules, TheInfoPaneHearsOfAChangedSelectionOrWhenItShowsNoCell) {
    const struct {
        std::int32_t from, to;
        bool infoShowsCell;
        std::int32_t index;
        bool tell;
    } cases[] = {
        {0, 1, true, 1, true},      // another cell
        {1, 1, true, 1, false},     // the same cell
        {1, 1, false, 1, true},     // the same cell, the pane empty
        {0, 9, true, 2, true},      // clamped to the last
        {-1, -1, true, -1, false},  // none before, none after
    };
    Textures t;
    for (const auto& c : cases) {
        Host host;
        host.Add(&t.a, 0);
        host.Add(&t.b, 1);
        host.Add(&t.c, 2);
        host.rows.SelectIndex(c.from);
        const TextureCellSelection selection = SelectTextureCell(host.rows, c.to, c.infoShowsCell);
        EXPECT_EQ(selection.index, c.index) << c.from << " to " << c.to;
        EXPECT_EQ(selection.tell, c.tell) << c.from << " to " << c.to;
    }
}

TEST(TextureListRules, APressMovesTheHighlightToTheCellUnderIt) {
    Host host;
    Textures t;
    host.Add(nullptr, 0);
    host.Add(&t.a, 1);
    host.Add(&t.b, 2);
    host.rows.SelectIndex(0);
    K_ListCell* old = host.rows.CellAt(0);
    K_ListCell* pressed = host.rows.CellAt(2);
    host.drawn.clear();
    // Third column of the first row.
    EXPECT_EQ(PressTextureCell(host.rows, 2 * kColumn + 5, 10, 0, kColumn), 0);
    EXPECT_EQ(host.rows.SelectedIndex(), 2);
    using Drawn = std::vector<std::pair<K_ListCell*, std::int32_t>>;
    EXPECT_EQ(host.drawn, (Drawn{{old, 0}, {pressed, 1}}));
    // A press on the selected cell redraws it highlighted only.
    host.drawn.clear();
    EXPECT_EQ(PressTextureCell(host.rows, 2 * kColumn + 5, 10, 0, kColumn), 2);
    EXPECT_EQ(host.drawn, (Drawn{{pressed, 1}}));
    Host empty;
    EXPECT_EQ(SelectTextureCellAt(empty.rows, 5, 5, 0, kColumn), -1);
    PressTextureCell(empty.rows, 5, 5, 0, kColumn);
    EXPECT_TRUE(empty.drawn.empty());
}

TEST(TextureListRules, ADroppedCellMovesToTheCellUnderTheRelease) {
    Host host;
    Textures t;
    host.Add(nullptr, 0);
    host.Add(&t.a, 1);
    host.Add(&t.b, 2);
    host.Add(&t.c, 3);
    host.rows.SelectIndex(1);
    EXPECT_TRUE(MoveDroppedTextureCell(host.rows, 3 * kColumn + 5, 10, 0, kColumn));
    EXPECT_EQ(host.Names(), "- b c a");
    EXPECT_EQ(host.rows.SelectedIndex(), 3);
    // Released on itself: nothing moves.
    EXPECT_FALSE(MoveDroppedTextureCell(host.rows, 3 * kColumn + 5, 10, 0, kColumn));
    EXPECT_EQ(host.Names(), "- b c a");
}

TEST(TextureListRules, ACellCutsItsNameAndForgetsItsTextureOnANewName) {
    TextureRecord texture;
    K_TextureCell cell;
    const std::string longName(100, 'x');
    cell.Fill(longName.c_str(), nullptr, &texture);
    EXPECT_EQ(std::strlen(cell.Name()), static_cast<std::size_t>(kTextureNameSize - 1));
    EXPECT_EQ(cell.IsSelected(), 1);
    EXPECT_EQ(cell.Height(), kTextureGridRowHeight);
    cell.SetName(nullptr);
    EXPECT_STREQ(cell.Name(), "");
    EXPECT_EQ(cell.GetTexture(), nullptr);
}

}  // namespace

namespace {

// A texture freed while the bar lists it (whichever window or document frees it) leaves no cell
// that shows it; the selection stays on its cell, or takes the place of the one that went.
TEST(TextureListRules, AFreedTexturesCellsGoAndTheSelectionKeepsItsPlace) {
    Host host;
    Textures t;
    host.Add(nullptr, 0);
    host.Add(&t.a, 1);
    host.Add(&t.b, 2);
    host.Add(&t.a, 3);
    host.Add(&t.c, 4);
    host.rows.SelectIndex(2);
    EXPECT_TRUE(RemoveTextureCells(host.rows, &t.a));
    EXPECT_EQ(host.Names(), "- b c");
    EXPECT_EQ(SelectedCellTexture(host.rows), &t.b);
    EXPECT_TRUE(RemoveTextureCells(host.rows, &t.b));
    EXPECT_EQ(host.Names(), "- c");
    EXPECT_EQ(SelectedCellTexture(host.rows), &t.c);
    EXPECT_FALSE(RemoveTextureCells(host.rows, &t.bmp));
    EXPECT_FALSE(RemoveTextureCells(host.rows, nullptr));
    EXPECT_EQ(host.Names(), "- c");
}

}  // namespace
