#include "GLContext.h"

#include "Log.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QWindow>

#include <cmath>

TV_DEFINE_CLASS(GLContext, Object)

namespace {
// The Qt context carries its owner under this property, so that the current Qt context leads
// back to the GLContext whoever made it current.
constexpr const char* kGLContextOwnerProperty = "tolvaneGLContext";
} // namespace

struct GLContext::Private {
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOffscreenSurface> offscreenSurface;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
    QWindow* window = nullptr;
    QOpenGLFunctions_2_1* functions = nullptr;
    Size size;

    QSurface* surface() const
    {
        if (window)
            return window;
        return offscreenSurface.get();
    }
};

GLContext::GLContext(Ref<GLPixelFormat> format) : d(std::make_unique<Private>()), m_pixelFormat(std::move(format)) {}

GLContext::~GLContext()
{
    if (d->framebuffer) {
        // The framebuffer object's GL names belong to the context: free them with it current.
        QOpenGLContext* previous = QOpenGLContext::currentContext();
        QSurface* previousSurface = previous ? previous->surface() : nullptr;
        d->context->makeCurrent(d->surface());
        d->framebuffer.reset();
        if (previous && previous != d->context.get())
            previous->makeCurrent(previousSurface);
        else
            d->context->doneCurrent();
    }
    if (QOpenGLContext::currentContext() == d->context.get())
        d->context->doneCurrent();
}

Ref<GLContext> GLContext::createOffscreen(GLPixelFormat* format, Size size)
{
    Ref<GLPixelFormat> pixelFormat = format ? Ref<GLPixelFormat>::retain(format) : GLPixelFormat::make();
    Ref<GLContext> context = Ref<GLContext>::adopt(new GLContext(pixelFormat));
    if (!context->finishCreation(nullptr, size))
        return nullptr;
    return context;
}

Ref<GLContext> GLContext::createForWindow(GLPixelFormat* format, QWindow* window)
{
    if (!window) {
        logString(QStringLiteral("GLContext: no window to draw into"));
        return nullptr;
    }
    Ref<GLPixelFormat> pixelFormat = format ? Ref<GLPixelFormat>::retain(format) : GLPixelFormat::make();
    Ref<GLContext> context = Ref<GLContext>::adopt(new GLContext(pixelFormat));
    if (!context->finishCreation(window, Size::make(float(window->width()), float(window->height()))))
        return nullptr;
    return context;
}

bool GLContext::finishCreation(QWindow* window, Size size)
{
    const QSurfaceFormat format = m_pixelFormat->surfaceFormat();
    d->context = std::make_unique<QOpenGLContext>();
    d->context->setFormat(format);
    if (!d->context->create()) {
        logString(QStringLiteral("GLContext: the platform gives no GL context"));
        return false;
    }
    if (d->context->format().profile() == QSurfaceFormat::CoreProfile) {
        logString(QStringLiteral("GLContext: the platform gives only a core-profile context"));
        return false;
    }
    d->context->setProperty(kGLContextOwnerProperty, QVariant::fromValue(quintptr(this)));
    if (window) {
        d->window = window;
    } else {
        d->offscreenSurface = std::make_unique<QOffscreenSurface>();
        d->offscreenSurface->setFormat(d->context->format());
        d->offscreenSurface->create();
        if (!d->offscreenSurface->isValid()) {
            logString(QStringLiteral("GLContext: no offscreen surface"));
            return false;
        }
    }
    if (!d->context->makeCurrent(d->surface())) {
        logString(QStringLiteral("GLContext: the context cannot be made current"));
        return false;
    }
    d->functions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(d->context.get());
    if (!d->functions || !d->functions->initializeOpenGLFunctions()) {
        logString(QStringLiteral("GLContext: the context has no GL 2.1 compatibility functions"));
        return false;
    }
    if (!window) {
        const int width = std::max(1, int(std::lround(size.width)));
        const int height = std::max(1, int(std::lround(size.height)));
        QOpenGLFramebufferObjectFormat fboFormat;
        fboFormat.setInternalTextureFormat(GL_RGBA8);
        fboFormat.setAttachment(m_pixelFormat->stencilBits() > 0 || m_pixelFormat->depthBits() > 0
                                    ? QOpenGLFramebufferObject::CombinedDepthStencil
                                    : QOpenGLFramebufferObject::NoAttachment);
        d->framebuffer = std::make_unique<QOpenGLFramebufferObject>(width, height, fboFormat);
        if (!d->framebuffer->isValid()) {
            logString(QStringLiteral("GLContext: the framebuffer object cannot be made"));
            return false;
        }
        d->framebuffer->bind();
        d->functions->glViewport(0, 0, width, height);
        d->size = Size::make(float(width), float(height));
    } else {
        d->size = size;
    }
    return true;
}

GLContext* GLContext::current()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    const QVariant owner = context->property(kGLContextOwnerProperty);
    if (!owner.isValid())
        return nullptr;
    return reinterpret_cast<GLContext*>(owner.value<quintptr>());
}

void GLContext::clearCurrent()
{
    if (QOpenGLContext* context = QOpenGLContext::currentContext())
        context->doneCurrent();
}

bool GLContext::makeCurrent()
{
    if (QOpenGLContext::currentContext() == d->context.get() && d->context->surface() == d->surface())
        return true;
    if (!d->context->makeCurrent(d->surface()))
        return false;
    if (d->framebuffer)
        d->framebuffer->bind();
    return true;
}

void GLContext::flushBuffer()
{
    if (isDoubleBuffered()) {
        d->context->swapBuffers(d->window);
        return;
    }
    d->functions->glFlush();
}

bool GLContext::isDoubleBuffered() const noexcept
{
    return d->window && d->context->format().swapBehavior() == QSurfaceFormat::DoubleBuffer;
}

bool GLContext::isOffscreen() const noexcept
{
    return !d->window;
}

Size GLContext::drawableSize() const noexcept
{
    return d->size;
}

unsigned GLContext::framebufferObject() const noexcept
{
    return d->framebuffer ? d->framebuffer->handle() : 0;
}

QOpenGLFunctions_2_1* GLContext::functions() const noexcept
{
    return d->functions;
}

QOpenGLContext* GLContext::qtContext() const noexcept
{
    return d->context.get();
}

QImage GLContext::readPixels()
{
    if (!d->framebuffer || !makeCurrent())
        return QImage();
    const int width = d->framebuffer->width();
    const int height = d->framebuffer->height();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    d->functions->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    d->functions->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // GL_BGRA with GL_UNSIGNED_INT_8_8_8_8_REV lays out one native 0xAARRGGBB word per pixel.
    d->functions->glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, image.bits());
    return image.mirrored(false, true); // GL's first row is the bottom one
}
