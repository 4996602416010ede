#pragma once

#include "Object.h"

/// One entry of a media stream.
class KRDMediaStreamEntryInfo : public Object {
    TV_OBJECT(KRDMediaStreamEntryInfo)
protected:
    KRDMediaStreamEntryInfo() = default;
    ~KRDMediaStreamEntryInfo() override = default;
};
