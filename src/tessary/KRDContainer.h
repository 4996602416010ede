#pragma once

class KRDDrawableInfo;
class Set;

/// A container that hears of its members' changes (groups, drawables placed in text).
class KRDContainer {
public:
    virtual ~KRDContainer() = default;
    virtual void drawablePropertiesChanged(KRDDrawableInfo& drawable, const Set& properties) = 0;
};
