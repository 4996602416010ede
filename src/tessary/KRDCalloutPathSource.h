#pragma once

#include "KRDPathSource.h"

/// A speech-balloon outline with a tail.
class KRDCalloutPathSource : public KRDPathSource {
    TV_OBJECT(KRDCalloutPathSource)
protected:
    KRDCalloutPathSource() = default;
    ~KRDCalloutPathSource() override = default;
};
