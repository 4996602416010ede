#pragma once

#include "KRDContainer.h"

/// A container standing in for template content: its members' style overrides are cleared
/// through it, since what counts as an override depends on what it stands for.
class KRDPlaceholder : public KRDContainer {
public:
    virtual bool canClearStyleOverridesForDrawable(const KRDDrawableInfo& drawable) const = 0;
    virtual void clearStyleOverridesForDrawable(KRDDrawableInfo& drawable) = 0;
};
