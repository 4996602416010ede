#pragma once

#include "GLPixelFormat.h"
#include "Geometry.h"
#include "Object.h"

#include <QImage>

#include <memory>

class QOpenGLContext;
class QOpenGLFunctions_2_1;
class QOpenGLWidget;
class QWindow;

/// One GL context and the surface it draws on: either a framebuffer object behind an offscreen
/// surface (for canvases that composite into an image, and for tests), a window, or the context
/// and framebuffer of a GL widget shown in a window, which this only borrows.
///
/// The owner creates the context, makes it current before handing it to drawing code, and
/// destroys it; drawing code keeps a plain pointer. The context that is current on a thread is
/// found with `current()`, whether it was made current here or through Qt. For an offscreen
/// context `makeCurrent()` also binds the framebuffer object, so drawing and reading back land in
/// it, never in the invisible surface behind it.
///
/// Not thread-safe: a context is current on one thread at a time, and every call but
/// `current()` belongs on the thread that owns it.
class GLContext : public Object {
    TV_OBJECT(GLContext)
public:
    /// A context drawing into a framebuffer object of the size (at least 1 × 1), made current on
    /// the calling thread. Null, with a log line, when the platform gives no GL context of the format.
    static Ref<GLContext> createOffscreen(GLPixelFormat* format, Size size);
    /// A context drawing into the window, made current on the calling thread; null when the
    /// platform gives none. The window must outlive the context.
    static Ref<GLContext> createForWindow(GLPixelFormat* format, QWindow* window);
    /// The context of a GL widget whose GL is set up, drawing into the widget's framebuffer (made
    /// current through the widget); null before that. The widget keeps its context: the owner
    /// drops this before the widget's context goes (the widget's aboutToBeDestroyed).
    static Ref<GLContext> createForWidget(QOpenGLWidget* widget);

    /// The context current on the calling thread, or null (also when the current Qt context was
    /// not made by this class).
    static GLContext* current();
    /// Leaves the calling thread without a current context.
    static void clearCurrent();

    /// Makes the context current on the calling thread; false when the platform refuses.
    bool makeCurrent();
    /// Ends a frame: swaps the buffers of a double-buffered window, else glFlush().
    void flushBuffer();

    GLPixelFormat* pixelFormat() const noexcept { return m_pixelFormat.get(); }
    /// Whether the drawable has a back buffer that `flushBuffer` swaps (never for a framebuffer object).
    bool isDoubleBuffered() const noexcept;
    bool isOffscreen() const noexcept;
    /// The drawable's size in pixels.
    Size drawableSize() const noexcept;
    /// The framebuffer object drawn into (0 for a window).
    unsigned framebufferObject() const noexcept;

    /// The GL 2.1 compatibility-profile function table of the context: fixed-function drawing,
    /// textures and shading-language programs. Valid while the context lives.
    QOpenGLFunctions_2_1* functions() const noexcept;
    QOpenGLContext* qtContext() const noexcept;

    /// The drawable's pixels as 0xAARRGGBB premultiplied words, top row first; makes the context
    /// current. A null image for a window context.
    QImage readPixels();

protected:
    ~GLContext() override;

private:
    explicit GLContext(Ref<GLPixelFormat> format);
    bool finishCreation(QWindow* window, Size size);

    struct Private;
    std::unique_ptr<Private> d;
    Ref<GLPixelFormat> m_pixelFormat;
};
