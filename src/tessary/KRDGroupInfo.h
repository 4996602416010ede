#pragma once

#include "KRDAbstractGroupInfo.h"

/// A group of drawables placed, turned and scaled as one.
class KRDGroupInfo : public KRDAbstractGroupInfo {
    TV_OBJECT(KRDGroupInfo)
public:
    /// Members are locked with their group, never one by one.
    bool canSetIsLockedOnIndividualDrawables() const { return false; }

protected:
    KRDGroupInfo() = default;
    ~KRDGroupInfo() override = default;
};
