// The Preferences pages laid out by table: every field of the defaults page made once and
// tabbed to once, and no two of its controls, nor of the editor page's boxes and swatches, on
// top of each other.
#include "app/preferences_page_layouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool Overlap(const IntRect& a, const IntRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Names the first pair of rectangles that overlap, or "" when none does.
std::string FirstOverlap(const std::vector<IntRect>& rects) {
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            if (Overlap(rects[i], rects[j])) return std::to_string(i) + " and " + std::to_string(j);
    return "";
}

TEST(PreferencesPageLayouts, TheDefaultsPageMakesAndTabsToEachFieldOnce) {
    std::vector<std::int32_t> made(DefaultsPageValues::kFieldCount, 0);
    std::vector<std::int32_t> tabbed(DefaultsPageValues::kFieldCount, 0);
    std::vector<IntRect> rects;
    for (const PrefsControlPlace& place : kDefaultsPagePlaces) {
        rects.push_back(place.rect);
        if (place.field < 0) {
            EXPECT_NE(place.text, nullptr);
            continue;
        }
        ASSERT_LT(place.field, DefaultsPageValues::kFieldCount);
        ++made[place.field];
    }
    for (std::int32_t field : kDefaultsPageTabOrder)
        ++tabbed[field];
    EXPECT_EQ(made, std::vector<std::int32_t>(DefaultsPageValues::kFieldCount, 1));
    EXPECT_EQ(tabbed, std::vector<std::int32_t>(DefaultsPageValues::kFieldCount, 1));
    EXPECT_EQ(FirstOverlap(rects), "");
    // The tab order goes down the From and To columns row by row before the home point.
    EXPECT_EQ(std::vector<std::int32_t>(kDefaultsPageTabOrder, kDefaultsPageTabOrder + 6),
              (std::vector<std::int32_t>{0, 3, 1, 4, 2, 5}));
}

TEST(PreferencesPageLayouts, TheEditorPagesBoxesAndSwatchesStandApart) {
    std::vector<IntRect> rects;
    for (const PrefsAidBox& box : kEditorAidBoxes)
        rects.push_back(IntRect{18, box.top, 150, box.top + 16});
    for (const PrefsControlPlace& swatch : kEditorSwatches)
        rects.push_back(swatch.rect);
    EXPECT_EQ(FirstOverlap(rects), "");
}

}  // namespace
