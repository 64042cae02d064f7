// Fonts by number: their faces and the cache that creates each request once.
#include <gtest/gtest.h>

#include <vector>

#include "draw/font_table.h"

namespace {

std::vector<std::int32_t> gCreated;
int gDeleted = 0;

NativeObject CountingCreator(std::int32_t number, std::int32_t size, std::int32_t style) {
    gCreated.push_back(number * 10000 + size * 10 + style);
    return number == 99 ? nullptr : reinterpret_cast<NativeObject>(gCreated.size());
}

void CountingDeleter(NativeObject) {
    ++gDeleted;
}

}  // namespace

TEST(Fonts, FacesByNumber) {
    EXPECT_STREQ(FontFaceOf(2).face, "KMonaco");
    EXPECT_EQ(FontFaceOf(2).charset, kOemCharset);
    EXPECT_STREQ(FontFaceOf(6).face, "Chicago");
    EXPECT_STREQ(FontFaceOf(125).face, "BtnFnt");
    EXPECT_STREQ(FontFaceOf(126).face, "VertFnt");
    for (std::int32_t sans : {1, 5, 7, 42}) {
        EXPECT_STREQ(FontFaceOf(sans).face, "MS Sans Serif");
        EXPECT_EQ(FontFaceOf(sans).charset, kAnsiCharset);
    }
}

TEST(Fonts, CacheCreatesEachRequestOnce) {
    gCreated.clear();
    gDeleted = 0;
    ASSERT_EQ(CreateFontCache(), 0);
    NativeObject one = LookUpFont(1, 12, 0, CountingCreator);
    NativeObject five = LookUpFont(5, 12, 0, CountingCreator);  // same face, its own entry
    EXPECT_NE(one, five);
    EXPECT_EQ(LookUpFont(1, 12, 0, CountingCreator), one);  // from the cache
    EXPECT_EQ(LookUpFont(1, 12, 0, CountingCreator), one);  // from the last request
    EXPECT_EQ(LookUpFont(1, 12, 1, CountingCreator), LookUpFont(1, 12, 1, CountingCreator));
    EXPECT_EQ(gCreated.size(), 3u);
    // A font that cannot be made is not cached: the next request tries again.
    EXPECT_EQ(LookUpFont(99, 9, 0, CountingCreator), nullptr);
    EXPECT_EQ(LookUpFont(99, 9, 0, CountingCreator), nullptr);
    EXPECT_EQ(gCreated.size(), 5u);
    EXPECT_EQ(gFontCache->Count(), 3);
    DisposeFontCache(CountingDeleter);
    EXPECT_EQ(gDeleted, 3);
    EXPECT_EQ(gFontCache, nullptr);
}
