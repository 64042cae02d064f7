// RulerRecord: a ruler's origin record and each of its guides, as the rulers of the design
// windows keep them.  This is the part the undo records use: the two origins and the release.
#pragma once

#include "math/fixed.h"

struct RulerRecord {
    Fixed originH = 0;
    Fixed originV = 0;

    // A zero-filled record on the heap; null without memory.
    static RulerRecord* New();
    void Free();

    Fixed OriginH() const { return originH; }
    Fixed OriginV() const { return originV; }
    void SetOriginH(Fixed value) { originH = value; }
    void SetOriginV(Fixed value) { originV = value; }
};
