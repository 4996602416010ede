#pragma once

#include "Object.h"

#include <QSurfaceFormat>

/// What a GL context is asked to draw with: 32-bit colour with alpha, optional double buffering,
/// depth and stencil bits and the swap interval (1 waits for the vertical blank). Every context
/// is a compatibility-profile context, because the drawing code uses the fixed-function pipeline
/// (matrix stacks, immediate-mode quads, texture environments) next to shading-language programs.
///
/// "Accelerated" is a request only: a software renderer is accepted when it is all there is, and
/// the renderer queries (GLRenderer.h) say what was given.
class GLPixelFormat : public Object {
    TV_OBJECT(GLPixelFormat)
public:
    struct Attributes {
        bool doubleBuffered = false;
        int colorBits = 32;
        int depthBits = 24;
        int stencilBits = 8;
        int swapInterval = 0;
        bool accelerated = true;
    };

    static Ref<GLPixelFormat> make(const Attributes& attributes);
    static Ref<GLPixelFormat> make() { return make(Attributes{}); }

    const Attributes& attributes() const noexcept { return m_attributes; }
    bool isDoubleBuffered() const noexcept { return m_attributes.doubleBuffered; }
    int colorBits() const noexcept { return m_attributes.colorBits; }
    int depthBits() const noexcept { return m_attributes.depthBits; }
    int stencilBits() const noexcept { return m_attributes.stencilBits; }

    /// The Qt surface format asked for: compatibility profile of at least GL 2.1, 8 bits a channel.
    QSurfaceFormat surfaceFormat() const;

private:
    explicit GLPixelFormat(const Attributes& attributes) : m_attributes(attributes) {}

    Attributes m_attributes;

protected:
    ~GLPixelFormat() override = default;
};
