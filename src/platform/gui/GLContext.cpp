#include "GLContext.h"

#include "Log.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLWidget>
#include <QPointer>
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
    std::unique_ptr<QOpenGLContext> owned;
    QOpenGLContext* context = nullptr;
    QPointer<QOpenGLWidget> widget;
    QPointer<QOpenGLContext> borrowed;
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
        if (previous && previous != d->context)
            previous->makeCurrent(previousSurface);
        else
            d->context->doneCurrent();
    }
    if (!d->owned) {
        // A borrowed context stays with its widget; it no longer leads back here.
        if (d->borrowed && d->borrowed->property(kGLContextOwnerProperty).value<quintptr>() == quintptr(this))
            d->borrowed->setProperty(kGLContextOwnerProperty, QVariant());
        return;
    }
    if (QOpenGLContext::currentContext() == d->context)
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

Ref<GLContext> GLContext::createForWidget(QOpenGLWidget* widget)
{
    if (!widget || !widget->isValid() || !widget->context())
        return nullptr;
    QOpenGLContext* qt = widget->context();
    if (qt->format().profile() == QSurfaceFormat::CoreProfile) {
        logString(QStringLiteral("GLContext: the widget's context is a core-profile context"));
        return nullptr;
    }
    GLPixelFormat::Attributes attributes;
    attributes.doubleBuffered = false;
    attributes.depthBits = qt->format().depthBufferSize();
    attributes.stencilBits = qt->format().stencilBufferSize();
    attributes.swapInterval = qt->format().swapInterval();
    Ref<GLContext> context = Ref<GLContext>::adopt(new GLContext(GLPixelFormat::make(attributes)));
    context->d->context = qt;
    context->d->borrowed = qt;
    context->d->widget = widget;
    widget->makeCurrent();
    context->d->functions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(qt);
    if (!context->d->functions || !context->d->functions->initializeOpenGLFunctions()) {
        logString(QStringLiteral("GLContext: the widget's context has no GL 2.1 compatibility functions"));
        return nullptr;
    }
    qt->setProperty(kGLContextOwnerProperty, QVariant::fromValue(quintptr(context.get())));
    return context;
}

bool GLContext::finishCreation(QWindow* window, Size size)
{
    const QSurfaceFormat format = m_pixelFormat->surfaceFormat();
    d->owned = std::make_unique<QOpenGLContext>();
    d->context = d->owned.get();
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
    d->functions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(d->context);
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
    if (!d->owned) {
        // The widget binds its own framebuffer as it makes its context current.
        if (!d->widget || !d->widget->isValid() || !d->borrowed)
            return false;
        d->widget->makeCurrent();
        return QOpenGLContext::currentContext() == d->context;
    }
    if (QOpenGLContext::currentContext() == d->context && d->context->surface() == d->surface())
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
    return !d->window && d->owned;
}

Size GLContext::drawableSize() const noexcept
{
    if (!d->owned) {
        if (!d->widget)
            return Size::zero();
        const qreal ratio = d->widget->devicePixelRatioF();
        return Size::make(float(std::lround(d->widget->width() * ratio)), float(std::lround(d->widget->height() * ratio)));
    }
    return d->size;
}

unsigned GLContext::framebufferObject() const noexcept
{
    if (!d->owned)
        return d->widget ? d->widget->defaultFramebufferObject() : 0;
    return d->framebuffer ? d->framebuffer->handle() : 0;
}

QOpenGLFunctions_2_1* GLContext::functions() const noexcept
{
    return d->functions;
}

QOpenGLContext* GLContext::qtContext() const noexcept
{
    return d->context;
}

QImage GLContext::readPixels()
{
    if (!d->owned) {
        if (!d->widget || !d->widget->isValid())
            return QImage();
        return d->widget->grabFramebuffer().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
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
