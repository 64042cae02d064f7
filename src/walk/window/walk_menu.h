// K_WalkMenu: the "Walk" menu of a walk window: the navigation aids, three rendering speeds,
// record, play and stop, the aspect switch and full screen, its checks and enabled states taken
// from the scene's settings and the window's record-and-play state.  Portable.
#pragma once

#include <cstdint>

#include "ui/menu.h"

class K_Controller;

// What the menu needs of its walk window beyond the controller's operations.
class K_WalkMenuTarget {
public:
    virtual ~K_WalkMenuTarget() = default;
    // Bits 1 record, 2 play, 4 stop; 0 while none can be used.
    virtual std::int32_t RecordPlayState() = 0;
    // Asks for record (1), play (2) or stop (4).
    virtual void SetRecordPlayState(std::int32_t state) = 0;
    virtual void SetWalkFullScreen(std::int32_t on) = 0;
};

// Item numbers.
enum WalkMenuItem : std::int32_t {
    kWalkItemButtonDown = 1,
    kWalkItemCrossHair = 2,
    kWalkItemVelocityGrid = 3,
    kWalkItemNormal = 5,
    kWalkItemFaster = 6,
    kWalkItemFastest = 7,
    kWalkItemRecord = 9,
    kWalkItemPlay = 10,
    kWalkItemStop = 11,
    kWalkItemAspect = 13,
    kWalkItemFullScreen = 14,
};

class K_WalkMenu : public K_Menu {
public:
    // The menu "Walk" (mnemonic 'K' at 3, order 3) and its fifteen items; the title given is
    // not used.  0, or the failure of an item.
    std::int32_t Init(const char* title, K_Object* owner) override;
    // The walk window's controller; when it is a K_WalkMenuTarget too, record, play, stop and
    // full screen reach it.
    void SetOwner(K_Controller* controller);
    void UpdateItems() override;
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;

private:
    // The settings' changes applied to the walk window, and (with `notice`) the display notice.
    void Apply(bool notice);

    K_Controller* controller_ = nullptr;
    K_WalkMenuTarget* target_ = nullptr;
};

// A new Walk menu, built; null without memory.
K_WalkMenu* NewWalkMenu();
