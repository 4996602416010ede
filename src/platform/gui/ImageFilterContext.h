#pragma once

#include "Color.h"
#include "Geometry.h"
#include "Object.h"

#include <QImage>

class FilterImage;
class GLContext;
class GLPixelFormat;
class GraphicsContext;

/// The place where the filter engine renders its images (`FilterImage`): a GL context with its
/// pixel format, or a 2-D graphics context, and the colour space results are expressed in. The
/// engine works on the CPU whatever it is made on; a GL context only says where its results go,
/// and the software-renderer option is kept for the callers that ask for it. The contexts are not
/// retained: their owner keeps them alive for as long as it keeps this.
class ImageFilterContext : public Object {
    TV_OBJECT(ImageFilterContext)
public:
    static Ref<ImageFilterContext> make(GLContext* context, GLPixelFormat* pixelFormat, Color::Space outputColorSpace,
                                        bool usesSoftwareRenderer = false);
    /// A context that draws into the 2-D graphics context.
    static Ref<ImageFilterContext> makeWithGraphicsContext(GraphicsContext* context, bool usesSoftwareRenderer,
                                                           Color::Space outputColorSpace = Color::Space::DeviceRGB);

    GLContext* glContext() const noexcept { return m_context; }
    GLPixelFormat* pixelFormat() const noexcept { return m_pixelFormat; }
    GraphicsContext* graphicsContext() const noexcept { return m_graphicsContext; }
    Color::Space outputColorSpace() const noexcept { return m_outputColorSpace; }
    bool usesSoftwareRenderer() const noexcept { return m_usesSoftwareRenderer; }

    /// The image's pixels over the rectangle made integral outward, first row at the top; a null
    /// image for an empty or unbounded rectangle.
    QImage createImage(const FilterImage& image, const Rect& fromRect) const;
    /// Draws the part `fromRect` of the image stretched into `inRect` of the 2-D graphics
    /// context; nothing for a context made on GL.
    void drawImage(const FilterImage& image, const Rect& inRect, const Rect& fromRect) const;

private:
    ImageFilterContext(GLContext* context, GLPixelFormat* pixelFormat, GraphicsContext* graphicsContext,
                       Color::Space outputColorSpace, bool software)
        : m_context(context)
        , m_pixelFormat(pixelFormat)
        , m_graphicsContext(graphicsContext)
        , m_outputColorSpace(outputColorSpace)
        , m_usesSoftwareRenderer(software)
    {
    }

    GLContext* m_context;
    GLPixelFormat* m_pixelFormat;
    GraphicsContext* m_graphicsContext;
    Color::Space m_outputColorSpace;
    bool m_usesSoftwareRenderer;

protected:
    ~ImageFilterContext() override = default;
};
