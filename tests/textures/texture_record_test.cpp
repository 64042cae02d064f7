#include "textures/texture_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Registers users 0 .. count-1 (user `twice` a second time, at the end), removes them in `order`
// and says after each removal how many registrations of that user remain.
std::vector<std::int32_t> RemainingAfterRemovals(std::int32_t count, std::int32_t twice,
                                                 const std::vector<std::int32_t>& order) {
    auto* record = new TextureRecord;
    record->Init(nullptr);
    std::vector<int> users(static_cast<std::size_t>(count));
    for (int& user : users)
        record->AddSurfaceUser(&user);
    if (twice >= 0) record->AddSurfaceUser(&users[static_cast<std::size_t>(twice)]);
    std::vector<std::int32_t> remaining;
    for (const std::int32_t k : order) {
        int* user = &users[static_cast<std::size_t>(k)];
        remaining.push_back(record->RemoveSurfaceUser(user) == 0 ? record->SurfaceUserCount(user)
                                                                 : -1);
    }
    remaining.push_back(record->SurfaceUserCount(nullptr));
    record->Dispose();
    return remaining;
}

}  // namespace

// A user leaves its list wherever it stands, once for each registration, whatever the order of
// the removals (those of an undo step run forward, those of its redo backward); one that is not
// registered is refused.  The last number is what the list holds at the end.
TEST(TextureRecord, RemovesEachRegistrationOnceInAnyOrder) {
    const struct {
        const char* what;
        std::int32_t twice;
        std::vector<std::int32_t> order;
        std::vector<std::int32_t> remaining;
    } cases[] = {
        {"in the order they came", -1, {0, 1, 2, 3, 4}, {0, 0, 0, 0, 0, 0}},
        {"in the reverse order", -1, {4, 3, 2, 1, 0}, {0, 0, 0, 0, 0, 0}},
        {"from the middle outward and across", -1, {2, 3, 1, 0, 4}, {0, 0, 0, 0, 0, 0}},
        {"a user registered twice", 1, {1, 4, 1, 0}, {1, 0, 0, 0, 2}},
        {"a user removed once too often", -1, {3, 3, 0}, {0, -1, 0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RemainingAfterRemovals(5, c.twice, c.order), c.remaining);
    }
}

// Removals leave the other users in the order they came, through any number of removals and
// later registrations (a change of texture on a whole level removes most users of a record): the
// hooks meet them in that order, and the counts hold.
TEST(TextureRecord, UsersLeftAfterManyRemovalsKeepTheirOrder) {
    static std::vector<void*> met;
    const TextureUserHooks saved = gTextureUserHooks;
    gTextureUserHooks.replaceOnSurface = [](void* user, TextureRecord*, TextureRecord*) {
        met.push_back(user);
    };
    auto* record = new TextureRecord;
    ASSERT_EQ(record->Init(nullptr), 0);
    std::vector<int> users(3000);
    std::vector<void*> expected;
    const auto add = [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            record->AddSurfaceUser(&users[k]);
            expected.push_back(&users[k]);
        }
    };
    const auto remove = [&](std::size_t k) {
        EXPECT_EQ(record->RemoveSurfaceUser(&users[k]), 0) << k;
        expected.erase(std::find(expected.begin(), expected.end(), &users[k]));
    };
    add(0, 2000);
    for (std::size_t k = 0; k < 2000; k += 3)
        remove(k);
    for (std::size_t k = 1999; k >= 1000; --k)
        if (k % 3 != 0) remove(k);
    add(2000, 3000);
    for (std::size_t k = 2000; k < 2900; ++k)
        remove(k);
    EXPECT_EQ(record->RemoveSurfaceUser(&users[0]), kArrayNotFound);
    EXPECT_EQ(record->RemoveSurfaceUser(nullptr), kArrayNotFound);
    EXPECT_EQ(record->SurfaceUserCount(nullptr), static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(record->SurfaceUserCount(&users[1]), 1);
    met.clear();
    record->DetachUsers();
    EXPECT_EQ(met, expected);
    record->Dispose();
    gTextureUserHooks = saved;
}
