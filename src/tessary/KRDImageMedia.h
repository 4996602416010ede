#pragma once

#include "Object.h"

/// The picture of an image drawable.
class KRDImageMedia : public Object {
    TV_OBJECT(KRDImageMedia)
protected:
    KRDImageMedia() = default;
    ~KRDImageMedia() override = default;
};
