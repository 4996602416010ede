#pragma once

#include "KRDAbstractGroupInfo.h"

/// A group of drawables placed, turned and scaled as one.
class KRDGroupInfo : public KRDAbstractGroupInfo {
    TV_OBJECT(KRDGroupInfo)
protected:
    KRDGroupInfo() = default;
    ~KRDGroupInfo() override = default;
};
