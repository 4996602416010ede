#pragma once

#include "GLContext.h"
#include "Object.h"

#include <QRect>

#include <functional>
#include <memory>

class GLPixelFormat;
class QWidget;

/// A GL surface shown inside a widget: a child widget with a GL context of its own (a
/// compatibility-profile context of the pixel format, its swap interval included) whose pixels Qt
/// composes into the window. The owner places it in its parent's pixels and draws into it from the
/// paint handler, which runs with the surface's context current and its framebuffer bound; the
/// surface asks for it whenever it needs showing, and `update` asks for it.
///
/// The widget's context goes when the widget moves to another window: the going-away handler runs
/// first, with the context still there, and the next paint brings a new one. `context()` is the
/// surface's GL context while it exists (none before the widget is first shown).
///
/// The parent widget owns the child widget; the surface forgets it if the parent deletes it.
/// Main thread only.
class GLSurface : public Object {
    TV_OBJECT(GLSurface)
public:
    /// The widget property that marks the surface's widget as painting itself: views that paint
    /// their descendants' widgets themselves leave it alone.
    static constexpr const char* drawsItselfProperty = "tolvaneDrawsItself";

    /// Whether GL surfaces can be shown here: a platform that draws windows on a screen and gives
    /// GL contexts (asked once per process). A GL widget in a window of a platform without GL
    /// takes the whole window's drawing down, so none is made there.
    static bool isSupported();
    static Ref<GLSurface> create(QWidget* parent, GLPixelFormat* format);

    void setPaintHandler(std::function<void()> handler);
    void setContextGoingAwayHandler(std::function<void()> handler);

    /// The surface's place in its parent's pixels.
    QRect frame() const;
    void setFrame(const QRect& frame);
    bool isShown() const;
    void setShown(bool shown);
    /// Asks for a paint.
    void update();

    /// Whether the surface's GL is set up (it has been shown in a window).
    bool isInitialized() const;
    /// The surface's GL context, made when first asked for after the GL is set up; none before.
    GLContext* context();
    /// The context made by `context()`, if any, without making one.
    GLContext* existingContext() const noexcept;
    /// The last frame drawn, top row first; null before the GL is set up.
    QImage grabFrame();
    QWidget* widget() const;

protected:
    ~GLSurface() override;

private:
    GLSurface(QWidget* parent, GLPixelFormat* format);

    class Widget;
    struct Private;
    std::unique_ptr<Private> d;
};
