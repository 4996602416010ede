#pragma once

#include "KRDPathSource.h"

/// The routed outline of a connection line.
class KRDConnectionPathSource : public KRDPathSource {
    TV_OBJECT(KRDConnectionPathSource)
protected:
    KRDConnectionPathSource() = default;
    ~KRDConnectionPathSource() override = default;
};
