#pragma once

#include "KRDMediaStreamEntryInfo.h"

/// A movie entry of a media stream.
class KRDMediaStreamMovieEntryInfo : public KRDMediaStreamEntryInfo {
    TV_OBJECT(KRDMediaStreamMovieEntryInfo)
protected:
    KRDMediaStreamMovieEntryInfo() = default;
    ~KRDMediaStreamMovieEntryInfo() override = default;
};
