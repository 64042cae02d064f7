/*
 * Plays back scripted answers where a user would pick textures. Queue calls append to a first-in,
 * first-out list, and a dialog run records the offered names before it consumes one answer. The
 * state is global, so leftover answers reach the next run unless the reset is called.
 */
#include "textures/select_textures_headless.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "core/array.h"
#include "textures/texture_import.h"
#include "textures/wad2_texture_file.h"

namespace {

// An empty optional is a cancel; an empty vector is OK with nothing picked.
std::deque<std::optional<std::vector<std::int32_t>>> gAnswers;
std::vector<std::string> gLastNames;
std::int32_t gShown = 0;

}  // namespace

void QueueSelectTexturesPick(const std::vector<std::int32_t>& positions) {
    gAnswers.emplace_back(positions);
}

void QueueSelectTexturesCancel() {
    gAnswers.emplace_back(std::nullopt);
}

void ResetHeadlessSelectTextures() {
    gAnswers.clear();
    gLastNames.clear();
    gShown = 0;
}

std::int32_t HeadlessSelectTexturesShown() {
    return gShown;
}

const std::vector<std::string>& LastSelectTexturesNames() {
    return gLastNames;
}

K_Array* RunSelectTexturesDialog(const K_Array& entries) {
    ++gShown;
    gLastNames.clear();
    for (std::int32_t i = 0; i < entries.Count(); ++i)
        gLastNames.emplace_back(static_cast<const Wad2NameEntry*>(entries.ElementAt(i))->name);
    if (gAnswers.empty()) return nullptr;
    const std::optional<std::vector<std::int32_t>> answer = gAnswers.front();
    gAnswers.pop_front();
    if (!answer) return nullptr;
    K_Array* picked = NewArray(0, entries.ElementSize(), 1);
    // Walking the entries gives list order and drops duplicates: {2, 0, 2, 9} on three entries
    // picks 0, then 2.
    for (std::int32_t i = 0; picked && i < entries.Count(); ++i)
        if (std::find(answer->begin(), answer->end(), i) != answer->end())
            picked->Append(entries.ElementAt(i));
    return picked;
}
