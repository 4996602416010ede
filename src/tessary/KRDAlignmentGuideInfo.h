#pragma once

#include "Object.h"

/// A guide the designer places on a page to align drawables to.
class KRDAlignmentGuideInfo : public Object {
    TV_OBJECT(KRDAlignmentGuideInfo)
protected:
    KRDAlignmentGuideInfo() = default;
    ~KRDAlignmentGuideInfo() override = default;
};
