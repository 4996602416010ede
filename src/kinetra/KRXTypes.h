#pragma once

// The small value types that GL drawing code passes around: points of two to four floats, an
// RGBA colour, a particle life span and a point of the perspective space.

struct KRXPoint2D {
    float x = 0;
    float y = 0;
    bool operator==(const KRXPoint2D&) const = default;
};

struct KRXPoint3D {
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const KRXPoint3D&) const = default;
};

struct KRXPoint4D {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
    bool operator==(const KRXPoint4D&) const = default;
};

struct KRXColor4f {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
    bool operator==(const KRXColor4f&) const = default;
};

struct KRXLifeSpan {
    float start = 0;
    float length = 0;
    bool operator==(const KRXLifeSpan&) const = default;
};

/// A point of the session's perspective space (see KRXSessionContext::flattenCoordinates).
using KRX3DPoint = KRXPoint3D;
