#include "model/free_notice.h"

#include <algorithm>
#include <vector>

#include "walk/model_holder.h"

namespace {

// The listeners, in the order they began.  A listener that ends while a notice is being told
// leaves a null in its place, removed once the telling is over.
std::vector<K_FreeListener*>& Listeners() {
    static std::vector<K_FreeListener*> listeners;
    return listeners;
}
int gTelling = 0;
bool gTellingOfWholeTree = false;

void DropEndedListeners() {
    auto& listeners = Listeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), nullptr), listeners.end());
}

}  // namespace

K_FreeListener::K_FreeListener() {
    Listeners().push_back(this);
}

K_FreeListener::~K_FreeListener() {
    auto& listeners = Listeners();
    auto place = std::find(listeners.begin(), listeners.end(), this);
    if (place == listeners.end()) return;
    if (gTelling > 0) {
        *place = nullptr;
    } else {
        listeners.erase(place);
    }
}

void TellFreeing(const void* thing) {
    if (!thing) return;
    auto& listeners = Listeners();
    ++gTelling;
    // Listeners that begin while this is told are not told: what they keep came after.
    const std::size_t count = listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (K_FreeListener* listener = listeners[i]) listener->Freeing(thing);
    }
    if (--gTelling == 0) DropEndedListeners();
}

void TellFreeingWholeTree(const K_ModelHolder* holder) {
    const bool outer = gTellingOfWholeTree;
    gTellingOfWholeTree = true;
    TellFreeing(holder);
    gTellingOfWholeTree = outer;
}

bool TellingOfWholeTree() {
    return gTellingOfWholeTree;
}

void TellFreeingPartOfTree(const K_ModelHolder* holder, const void* part) {
    if (holder && holder->FreesModel()) return;
    TellFreeing(part);
}
