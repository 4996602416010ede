#pragma once

#include "Object.h"

/// Names the element of media drawables for the archive: "media", or "image" for readers before
/// media drawables. It has no behaviour of its own.
class KRDImageInfoDowngrader : public Object {
    TV_OBJECT(KRDImageInfoDowngrader)
protected:
    KRDImageInfoDowngrader() = default;
    ~KRDImageInfoDowngrader() override = default;
};
