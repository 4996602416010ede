#pragma once

#include "KRDPathSource.h"

/// A pie or arc outline.
class KRDArcPathSource : public KRDPathSource {
    TV_OBJECT(KRDArcPathSource)
protected:
    KRDArcPathSource() = default;
    ~KRDArcPathSource() override = default;
};
