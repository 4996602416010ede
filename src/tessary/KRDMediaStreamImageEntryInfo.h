#pragma once

#include "KRDMediaStreamEntryInfo.h"

/// A picture entry of a media stream.
class KRDMediaStreamImageEntryInfo : public KRDMediaStreamEntryInfo {
    TV_OBJECT(KRDMediaStreamImageEntryInfo)
protected:
    KRDMediaStreamImageEntryInfo() = default;
    ~KRDMediaStreamImageEntryInfo() override = default;
};
