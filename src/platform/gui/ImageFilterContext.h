#pragma once

#include "Color.h"
#include "Object.h"

class GLContext;
class GLPixelFormat;

/// The place where image filters render on the GPU: a GL context, its pixel format and the colour
/// space results are expressed in. It holds no filter state of its own yet; the filter engine
/// keeps what it caches per context here. The context and the pixel format are not retained: the
/// owner of the context keeps them alive for as long as it keeps this. A context may be made for
/// the engine's software renderer, which filters on the CPU whatever the GL context could do.
class ImageFilterContext : public Object {
    TV_OBJECT(ImageFilterContext)
public:
    static Ref<ImageFilterContext> make(GLContext* context, GLPixelFormat* pixelFormat, Color::Space outputColorSpace,
                                        bool usesSoftwareRenderer = false);

    GLContext* glContext() const noexcept { return m_context; }
    GLPixelFormat* pixelFormat() const noexcept { return m_pixelFormat; }
    Color::Space outputColorSpace() const noexcept { return m_outputColorSpace; }
    bool usesSoftwareRenderer() const noexcept { return m_usesSoftwareRenderer; }

private:
    ImageFilterContext(GLContext* context, GLPixelFormat* pixelFormat, Color::Space outputColorSpace, bool software)
        : m_context(context), m_pixelFormat(pixelFormat), m_outputColorSpace(outputColorSpace), m_usesSoftwareRenderer(software)
    {
    }

    GLContext* m_context;
    GLPixelFormat* m_pixelFormat;
    Color::Space m_outputColorSpace;
    bool m_usesSoftwareRenderer;

protected:
    ~ImageFilterContext() override = default;
};
