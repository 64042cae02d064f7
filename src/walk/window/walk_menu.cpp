/*
 * Builds the Walk menu from a table and turns each choice into a change of the scene's settings or
 * a request to the walk window. Settings are edited in place and then handed back to the
 * controller by Apply, which can also send a display notice. Record, play, stop and full screen go
 * to the window through target_, which is null when the controller does not offer that interface.
 * UpdateItems works the other way and derives checks and enabled states from the settings and the
 * window. SetOwner has to come before either does anything useful, since without a controller
 * choices change no settings.
 */
#include "walk/window/walk_menu.h"

#include <new>

#include "app/controller.h"
#include "app/settings.h"
#include "walk/window/walk_navigation.h"

namespace {

constexpr std::int32_t kDisplayNoticeKind = kNoticeChange;
constexpr std::int32_t kDisplayChanged = kCodeAppearance;
// The gallery's preview walk window records and plays nothing.
constexpr std::int32_t kPreviewWalkKind = 81;

// A commandChar of 0 means that the item gets no command key.
struct ItemText {
    const char* text;
    std::int32_t commandChar;
};

// Items 1 to 15; null text: a separator.
constexpr ItemText kItems[] = {
    {"Button Down", 'B'},  {"Cross Hair", 'C'},  {"Velocity Grid", 'G'}, {nullptr, 0},
    {"Normal", 0},         {"Faster", 0},        {"Fastest", 0},         {nullptr, 0},
    {"Record", 'R'},       {"Play", 'P'},        {"Stop", 'S'},          {nullptr, 0},
    {"Aspect Ratio", 'A'}, {"Full Screen", 'F'}, {nullptr, 0},
};

// The rendering pairs (drawing, shading) of "Normal", "Faster" and "Fastest".
struct RenderPair {
    std::uint32_t drawing;
    std::uint32_t shading;
};
// UpdateItems tests for the same numbers written out, so a changed pair must be changed there too.
constexpr RenderPair kSpeeds[] = {{3, 7}, {3, 4}, {2, 0}};

}  // namespace

K_WalkMenu* NewWalkMenu() {
    auto* menu = new (std::nothrow) K_WalkMenu;
    // A menu whose items could not all be added is disposed of, so callers get a complete menu or
    // null.
    if (menu && menu->Init("Walk", nullptr) != 0) {
        menu->Dispose();
        return nullptr;
    }
    return menu;
}

std::int32_t K_WalkMenu::Init(const char*, K_Object* owner) {
    if (const std::int32_t result = K_Menu::Init("Walk", owner)) return result;
    SetTitleMnemonicKey('K');
    SetTitleMnemonicPosition(3);
    SetOrder(3);
    for (const ItemText& item : kItems) {
        // Separators take item numbers as well, which is what makes the table agree with
        // WalkMenuItem: the separator is item 4 and "Normal" is 5.
        const std::int32_t added = item.text ? AppendItem(item.text) : AppendSeparator();
        if (added < 0) return added;
        // Items are numbered from 1, so the count is the number of the item just added.
        if (item.commandChar) SetItemCommandChar(ItemCount(), item.commandChar);
    }
    SetItemMnemonic(kWalkItemRecord, 4);
    SetItemMnemonic(kWalkItemPlay, 3);
    SetItemMnemonic(kWalkItemFullScreen, 1);
    return 0;
}

void K_WalkMenu::SetOwner(K_Controller* controller) {
    controller_ = controller;
    // A null controller, or one that is no K_WalkMenuTarget, gives null here, and UpdateItems then
    // disables record, play and stop.
    target_ = dynamic_cast<K_WalkMenuTarget*>(controller);
}

void K_WalkMenu::UpdateItems() {
    auto* settings = controller_ ? dynamic_cast<K_Settings*>(controller_->Settings()) : nullptr;
    // Without settings these checks stay as they were.
    if (settings) {
        const K_NavigationSettings* navigation = settings->Navigation();
        // Bit 0 belongs to "Button Down", bit 1 to "Cross Hair" and bit 2 to "Velocity Grid":
        // aidFlags of 5 checks the first and the third.
        for (std::int32_t bit = 0; bit < 3; ++bit)
            CheckItem(kWalkItemButtonDown + bit, (navigation->aidFlags >> bit) & 1);
        CheckItem(kWalkItemAspect, navigation->useAspect != 0);
        const K_RenderSettings* render = settings->Render();
        CheckItem(kWalkItemNormal, render->drawingMode == 3 && render->shadingMode == 7);
        CheckItem(kWalkItemFaster, render->drawingMode == 3 && render->shadingMode == 4);
        // The drawing mode alone decides here. A pair outside the three speeds, such as 3 and 5,
        // leaves all of them unchecked.
        CheckItem(kWalkItemFastest, render->drawingMode == 2);
    }
    const std::int32_t state = target_ ? target_->RecordPlayState() : 0;
    const bool usable = state != 0 && !(controller_ && controller_->Kind() == kPreviewWalkKind);
    // Bit k belongs to item kWalkItemRecord + k, so a state of 2 checks "Play" alone while all
    // three items are enabled.
    const std::int32_t bits[] = {1, 2, 4};
    for (std::int32_t k = 0; k < 3; ++k) {
        CheckItem(kWalkItemRecord + k, (state & bits[k]) != 0);
        EnableItem(kWalkItemRecord + k, usable);
    }
}

// The settings object has already been edited by the caller; passing the controller its own object
// makes it act on the new values.
void K_WalkMenu::Apply(bool notice) {
    if (!controller_) return;
    controller_->ApplySettings(controller_->Settings(), 0);
    if (notice) controller_->ReceiveCommand(nullptr, kDisplayNoticeKind, kDisplayChanged, 0);
}

void K_WalkMenu::HandleChoice(std::int32_t item, std::int32_t) {
    auto* settings = controller_ ? dynamic_cast<K_Settings*>(controller_->Settings()) : nullptr;
    switch (item) {
        case kWalkItemButtonDown:
        case kWalkItemCrossHair:
        case kWalkItemVelocityGrid: {
            if (!settings) return;
            const std::uint32_t bit = 1u << (item - kWalkItemButtonDown);
            // A reference into the live settings, so the toggle below is stored at once.
            std::uint32_t& flags = settings->Navigation()->aidFlags;
            flags ^= bit;
            CheckItem(item, (flags & bit) != 0);
            // Without "Button Down" the pointer alone walks: it is tracked with no button held.
            if (item == kWalkItemButtonDown) {
                if (flags & bit)
                    gWalkTrackingWord &= ~1;
                else
                    gWalkTrackingWord |= 1;
            }
            Apply(item != kWalkItemButtonDown);
            return;
        }
        case kWalkItemNormal:
        case kWalkItemFaster:
        case kWalkItemFastest: {
            if (!settings) return;
            for (std::int32_t k = kWalkItemNormal; k <= kWalkItemFastest; ++k)
                CheckItem(k, k == item);
            const RenderPair pair = kSpeeds[item - kWalkItemNormal];
            settings->Render()->drawingMode = pair.drawing;
            settings->Render()->shadingMode = pair.shading;
            Apply(true);
            return;
        }
        case kWalkItemRecord:
        case kWalkItemPlay:
        case kWalkItemStop:
            // Record, play and stop become 1, 2 and 4. Their checks are not touched here; they
            // follow the window's state at the next UpdateItems.
            if (target_) target_->SetRecordPlayState(1 << (item - kWalkItemRecord));
            return;
        case kWalkItemAspect:
            if (!settings) return;
            settings->Navigation()->useAspect = settings->Navigation()->useAspect ? 0 : 1;
            Apply(false);
            return;
        case kWalkItemFullScreen: {
            // The item's own check mark is the only record of full screen in this menu, and
            // UpdateItems leaves it alone.
            const bool on = IsItemChecked(item) == 0;
            CheckItem(item, on);
            if (target_) target_->SetWalkFullScreen(on ? 1 : 0);
            return;
        }
        default:
            return;
    }
}
