#pragma once

#include "KRRFilterInfo.h"

/// A filter info of the image-filter engine: what every built-in filter is.
class KRRIXFilterInfo : public KRRFilterInfo {
    TV_OBJECT(KRRIXFilterInfo)
    friend class KRRFilterInfo;

public:
    KRRIXFilterDescriptor* ixFilterDescriptor() const noexcept { return descriptor(); }

protected:
    explicit KRRIXFilterInfo(KRRIXFilterDescriptor* descriptor) : KRRFilterInfo(descriptor) {}
    ~KRRIXFilterInfo() override = default;
};
