#include "Cursor.h"

#include <QCursor>
#include <QGuiApplication>

#include <map>
#include <mutex>

TV_DEFINE_CLASS(Cursor, Object)

namespace {

Cursor* cursorCurrentOne = nullptr;

} // namespace

Cursor* Cursor::shared(Qt::CursorShape shape)
{
    // The shared cursors live for the process, as the toolkit's do; so does their table, which
    // is never destroyed at exit, lest the cursors it holds be left with nothing pointing at them.
    static std::mutex mutex;
    static auto* const cursors = new std::map<int, Cursor*>;
    std::lock_guard lock(mutex);
    Cursor*& cursor = (*cursors)[int(shape)];
    if (!cursor)
        cursor = Ref<Cursor>::adopt(new Cursor(shape)).leak();
    return cursor;
}

Cursor* Cursor::arrowCursor() { return shared(Qt::ArrowCursor); }
Cursor* Cursor::IBeamCursor() { return shared(Qt::IBeamCursor); }
Cursor* Cursor::pointingHandCursor() { return shared(Qt::PointingHandCursor); }
Cursor* Cursor::openHandCursor() { return shared(Qt::OpenHandCursor); }
Cursor* Cursor::closedHandCursor() { return shared(Qt::ClosedHandCursor); }
Cursor* Cursor::crosshairCursor() { return shared(Qt::CrossCursor); }
Cursor* Cursor::resizeLeftRightCursor() { return shared(Qt::SizeHorCursor); }
Cursor* Cursor::resizeUpDownCursor() { return shared(Qt::SizeVerCursor); }

Cursor* Cursor::currentCursor()
{
    return cursorCurrentOne ? cursorCurrentOne : arrowCursor();
}

void Cursor::set()
{
    if (cursorCurrentOne == this)
        return;
    const bool hadOne = cursorCurrentOne != nullptr;
    cursorCurrentOne = this;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (hadOne)
            QGuiApplication::changeOverrideCursor(QCursor(m_shape));
        else
            QGuiApplication::setOverrideCursor(QCursor(m_shape));
    }
}
