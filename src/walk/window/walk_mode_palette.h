// The walk window's record palette (three buttons, exactly one down: the window's record-and-play
// state).  Pressing a button asks the window for its state; the window shows every change on
// the palette.  Portable.
#pragma once

#include <cstdint>

#include "app/button_palettes.h"
#include "app/controller.h"

// What the palette's buttons ask for: 1 record, 4 stop, 2 play.
class WalkRecordPlayTarget {
public:
    virtual ~WalkRecordPlayTarget() = default;
    virtual void SetRecordPlayState(std::int32_t state) = 0;
};

class K_WalkModePalette : public K_ToolPalette {
public:
    // One row of three: 121 (record, 1), 122 (stop, 4), 123 (play, 2).
    void Build(std::int32_t mode) override;
    // Asks the window for the button's state.
    void ButtonPressed(std::int32_t index, std::int32_t modifiers) override;
    // All buttons up, then the state's button down (none for another); the owner redraws.
    void ShowMode(std::int32_t mode);
    void SetReceiver(WalkRecordPlayTarget* window) { receiver_ = window; }
    WalkRecordPlayTarget* Receiver() const { return receiver_; }

private:
    WalkRecordPlayTarget* receiver_ = nullptr;  // the window served; not owned
};
