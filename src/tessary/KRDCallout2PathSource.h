#pragma once

#include "KRDPathSource.h"

/// The second-generation callout outline, with a rounded body and a tail.
class KRDCallout2PathSource : public KRDPathSource {
    TV_OBJECT(KRDCallout2PathSource)
protected:
    KRDCallout2PathSource() = default;
    ~KRDCallout2PathSource() override = default;
};
