#pragma once

#include "KRDShapeInfo.h"

/// A note the designer leaves on a page; a shape with nothing of its own.
class KRDStickyNoteInfo : public KRDShapeInfo {
    TV_OBJECT(KRDStickyNoteInfo)
protected:
    KRDStickyNoteInfo() = default;
    ~KRDStickyNoteInfo() override = default;
};
