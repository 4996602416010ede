#pragma once

#include "Object.h"

#include <Qt>

/// A mouse pointer shape. The shared cursors are the toolkit's standard ones; `set()` makes one
/// the pointer of the application until another is set.
class Cursor : public Object {
    TV_OBJECT(Cursor)
public:
    static Cursor* arrowCursor();
    static Cursor* IBeamCursor();
    static Cursor* pointingHandCursor();
    static Cursor* openHandCursor();
    static Cursor* closedHandCursor();
    static Cursor* crosshairCursor();
    static Cursor* resizeLeftRightCursor();
    static Cursor* resizeUpDownCursor();
    /// The cursor last set (the arrow at first).
    static Cursor* currentCursor();

    Qt::CursorShape shape() const noexcept { return m_shape; }
    /// Makes this the application's pointer (on the screen too when a GUI application runs).
    void set();

protected:
    ~Cursor() override = default;

private:
    explicit Cursor(Qt::CursorShape shape) : m_shape(shape) {}
    static Cursor* shared(Qt::CursorShape shape);

    Qt::CursorShape m_shape;
};
