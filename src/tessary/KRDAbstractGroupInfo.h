#pragma once

#include "KRDDrawableInfo.h"

/// The base of drawables that hold other drawables.
class KRDAbstractGroupInfo : public KRDDrawableInfo {
    TV_OBJECT(KRDAbstractGroupInfo)
protected:
    KRDAbstractGroupInfo() = default;
    ~KRDAbstractGroupInfo() override = default;
};
