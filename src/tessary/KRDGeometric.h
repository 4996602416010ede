#pragma once

#include "Object.h"

class KRDAffineGeometry;
class Set;

/// An object placed by a geometry: drawables, and containers that have a geometry of their own.
class KRDGeometric {
public:
    virtual ~KRDGeometric() = default;
    /// A new copy of the absolute geometry.
    virtual Ref<KRDAffineGeometry> geometry() const = 0;
    /// A new copy of the geometry in the container's coordinates.
    virtual Ref<KRDAffineGeometry> relativeGeometry() const = 0;
    virtual Object* geometricContainer() const = 0;
    /// The container's geometry changed in the given properties.
    virtual void geometricContainerPropertiesChanged(const Set& properties) = 0;
    /// The properties of the container's geometry that move its contents; null: all of them.
    virtual Ref<Set> geometricPropertiesAffectingContents() const { return nullptr; }
};

/// A geometric object whose geometry can be replaced.
class KRDMutableGeometric : public KRDGeometric {
public:
    virtual void setRelativeGeometry(const KRDAffineGeometry& geometry) = 0;
    virtual void setGeometry(const KRDAffineGeometry& geometry) = 0;
};
