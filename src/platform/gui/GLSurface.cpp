#include "GLSurface.h"

#include "GLPixelFormat.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>

TV_DEFINE_CLASS(GLSurface, Object)

class GLSurface::Widget : public QOpenGLWidget {
public:
    Widget(QWidget* parent, GLSurface::Private& owner) : QOpenGLWidget(parent), m_owner(owner) {}

protected:
    void paintGL() override;

private:
    GLSurface::Private& m_owner;
};

struct GLSurface::Private {
    QPointer<Widget> widget;
    std::function<void()> paint;
    std::function<void()> goingAway;
    Ref<GLContext> context;
    QMetaObject::Connection contextConnection;

    void contextGoesAway()
    {
        // The handler drops whatever it made on the context while it is still there.
        if (goingAway)
            goingAway();
        context = nullptr;
    }
    void watchContext()
    {
        QObject::disconnect(contextConnection);
        if (!widget || !widget->context())
            return;
        contextConnection = QObject::connect(widget->context(), &QOpenGLContext::aboutToBeDestroyed, widget,
                                             [this] { contextGoesAway(); });
    }
};

void GLSurface::Widget::paintGL()
{
    if (!m_owner.context || m_owner.context->qtContext() != context()) {
        m_owner.context = nullptr;
        m_owner.watchContext();
    }
    if (m_owner.paint)
        m_owner.paint();
}

bool GLSurface::isSupported()
{
    static const bool supported = [] {
        // The offscreen platform composes no windows on a screen, whatever GL it may give.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return false;
        QOpenGLContext probe;
        probe.setFormat(GLPixelFormat::make()->surfaceFormat());
        return probe.create();
    }();
    return supported;
}

Ref<GLSurface> GLSurface::create(QWidget* parent, GLPixelFormat* format)
{
    return Ref<GLSurface>::adopt(new GLSurface(parent, format));
}

GLSurface::GLSurface(QWidget* parent, GLPixelFormat* format) : d(std::make_unique<Private>())
{
    // Parented once marked, so that whoever watches the parent's new children sees the mark.
    d->widget = new Widget(nullptr, *d);
    QSurfaceFormat surfaceFormat = format ? format->surfaceFormat() : GLPixelFormat::make()->surfaceFormat();
    // The widget draws into a framebuffer of its own that Qt composes: a back buffer is never swapped.
    surfaceFormat.setSwapBehavior(QSurfaceFormat::DefaultSwapBehavior);
    d->widget->setFormat(surfaceFormat);
    d->widget->setProperty(drawsItselfProperty, true);
    d->widget->setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    // Input belongs to the view underneath.
    d->widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    d->widget->hide();
    d->widget->setParent(parent);
}

GLSurface::~GLSurface()
{
    if (d->widget) {
        QObject::disconnect(d->contextConnection);
        if (d->context)
            d->contextGoesAway();
        delete d->widget.data();
    }
}

void GLSurface::setPaintHandler(std::function<void()> handler)
{
    d->paint = std::move(handler);
}

void GLSurface::setContextGoingAwayHandler(std::function<void()> handler)
{
    d->goingAway = std::move(handler);
}

QRect GLSurface::frame() const
{
    return d->widget ? d->widget->geometry() : QRect();
}

void GLSurface::setFrame(const QRect& frame)
{
    if (d->widget && d->widget->geometry() != frame)
        d->widget->setGeometry(frame);
}

bool GLSurface::isShown() const
{
    return d->widget && !d->widget->isHidden();
}

void GLSurface::setShown(bool shown)
{
    if (d->widget && shown != !d->widget->isHidden())
        d->widget->setVisible(shown);
}

void GLSurface::update()
{
    if (d->widget)
        d->widget->update();
}

bool GLSurface::isInitialized() const
{
    return d->widget && d->widget->isValid();
}

GLContext* GLSurface::context()
{
    if (!isInitialized())
        return nullptr;
    if (d->context && d->context->qtContext() != d->widget->context())
        d->context = nullptr;
    if (!d->context) {
        d->context = GLContext::createForWidget(d->widget);
        d->watchContext();
    }
    return d->context.get();
}

GLContext* GLSurface::existingContext() const noexcept
{
    return d->context.get();
}

QImage GLSurface::grabFrame()
{
    if (!isInitialized())
        return QImage();
    return d->widget->grabFramebuffer();
}

QWidget* GLSurface::widget() const
{
    return d->widget;
}
