/*
 * Checks the row model behind the texture pop-up: which record a row stands for, how many rows
 * show, where the list, arrows and rows lie, and how hovering and scrolling pick rows. RowsOf
 * fills a model with made-up pointers. The tests that read a measure call Layout after SetRows,
 * since the visible count depends on both the rows and the screen.
 */
#include "textures/bars/texture_pop_up_rows.h"

#include <gtest/gtest.h>

namespace {

// Stand-in records: the rows only keep and compare the pointers.
TextureRecord* Fake(std::uintptr_t n) {
    // The factor of 16 keeps the addresses distinct and, for n above 0, not null. They must not be
    // dereferenced.
    return reinterpret_cast<TextureRecord*>(n * 16);
}

// Held records count from 1 and gallery records from 100, so the two groups stay apart while fewer
// than 100 are held.
TexturePopUpRows RowsOf(std::int32_t held, std::int32_t gallery) {
    std::vector<TextureRecord*> heldRecords, galleryRecords;
    for (std::int32_t i = 0; i < held; ++i)
        heldRecords.push_back(Fake(1 + i));
    for (std::int32_t i = 0; i < gallery; ++i)
        galleryRecords.push_back(Fake(100 + i));
    TexturePopUpRows rows;
    rows.SetRows(heldRecords, galleryRecords);
    return rows;
}

TEST(TexturePopUpRows, RowsAreNoTextureHeldSeparatorThenGallery) {
    const TexturePopUpRows rows = RowsOf(2, 3);
    // The no-texture row, two held, the separator and three of the gallery: 1 + 2 + 1 + 3.
    EXPECT_EQ(rows.RowCount(), 7);
    const struct {
        std::int32_t row;
        TextureRecord* texture;
    } cases[] = {{0, nullptr},   {1, Fake(1)},   {2, Fake(2)}, {3, nullptr},
                 {4, Fake(100)}, {6, Fake(102)}, {7, nullptr}, {-1, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(rows.RowTexture(c.row), c.texture) << c.row;
    EXPECT_EQ(rows.RowOf(nullptr), 0);
    // The gallery starts at row 4, after the separator, so its second record is row 5.
    EXPECT_EQ(rows.RowOf(Fake(101)), 5);
    EXPECT_EQ(rows.RowOf(Fake(55)), -1);
}

TEST(TexturePopUpRows, VisibleRowsFollowTheScreenTheListAndThePlatform) {
    const struct {
        std::int32_t held, gallery, screen, platform, visible;
    } cases[] = {
        {20, 20, 480, 0, 12},  // (480 - 12) / 36 - 1
        {20, 20, 768, 0, 20},  // Win32s: no limit of ten
        {20, 20, 768, 2, 10},  // Windows NT: ten at most
        {1, 2, 768, 0, 5},     // no more than the rows
        {20, 20, 40, 0, 1},    // a tiny screen still shows a row
    };
    for (const auto& c : cases) {
        TexturePopUpRows rows = RowsOf(c.held, c.gallery);
        rows.Layout(c.screen, c.platform);
        EXPECT_EQ(rows.VisibleRows(), c.visible) << c.screen << " " << c.platform;
    }
}

TEST(TexturePopUpRows, ListFrameArrowsAndRowRects) {
    TexturePopUpRows rows = RowsOf(5, 0);
    // The separator counts even with an empty gallery: 1 + 5 + 1 + 0.
    rows.Layout(768, 1);  // all 7 rows
    EXPECT_EQ(rows.VisibleRows(), 7);
    const IntRect list = rows.ListRect();
    // Seven rows take 252, so the list ends at 262 and the frame at 269.
    EXPECT_EQ(list.bottom, 7 * 36 + 4 + 6);
    EXPECT_EQ(list.top, 6);
    EXPECT_EQ(list.right, 192);
    EXPECT_EQ(rows.FrameRect().top, 0);
    EXPECT_EQ(rows.FrameRect().bottom, list.bottom + 7);
    EXPECT_EQ(rows.UpArrow().left, 180);
    EXPECT_EQ(rows.UpArrow().top, 2);
    EXPECT_EQ(rows.DownArrow().bottom, rows.FrameRect().bottom - 2);
    const IntRect second = rows.RowRect(2);
    EXPECT_EQ(second.left, 0);
    EXPECT_EQ(second.top, 6 + 72 + 2);
    EXPECT_EQ(second.right - second.left, 192);
    EXPECT_EQ(second.bottom - second.top, 36);
}

TEST(TexturePopUpRows, HoverScrollAndTheFirstRowsReturn) {
    TexturePopUpRows rows = RowsOf(3, 10);  // 15 rows, the separator is row 4
    // The screen has room for 12 rows but platform 2 stops at ten, which leaves 15 - 10 = 5 steps
    // to scroll.
    rows.Layout(480, 2);                    // 10 visible
    EXPECT_FALSE(rows.CanScrollUp());
    EXPECT_EQ(rows.HoverRowAt(10, 6 + 36 + 5), 1);
    EXPECT_EQ(rows.HoverRowAt(10, 6 + 4 * 36 + 5), -1);  // the separator
    EXPECT_EQ(rows.HoverRowAt(200, 20), -1);             // beside the list
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(rows.ScrollDown());
    EXPECT_FALSE(rows.ScrollDown());
    EXPECT_EQ(rows.FirstRow(), 5);
    // The point that lay on row 0 before scrolling now lies on row 5.
    EXPECT_EQ(rows.HoverRowAt(10, 6 + 5), 5);
    // RowRect takes the row's number in the whole list and allows for the scrolling, so the first
    // visible row starts at 6 + 2.
    EXPECT_EQ(rows.RowRect(5).top, 8);
    // Fewer rows than the list scrolled past: the first row returns to 0.
    rows.SetRows({Fake(1)}, {});
    rows.Layout(480, 2);
    EXPECT_EQ(rows.FirstRow(), 0);
    EXPECT_EQ(rows.VisibleRows(), 3);
}

}  // namespace
