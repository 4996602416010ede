#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QString>

class MutableDictionary;
class View;

/// The user-info key under which a drop target reports an array of errors.
extern const QString KRUDropTargetableErrors; // "KRUDropTargetableErrors"
/// Posted by a drop target (object: itself, user info: the errors under `KRUDropTargetableErrors`)
/// when performing a drop produced errors.
extern const QString KRUDropTargetableErrorsPerformingDropNotification; // "KRUDropTargetableErrorsPerformingDropNotification"

/// What the drop targets of one drag share: the toolkit's dragging information, the location of
/// the drop in the receiving view (the canvas) and scratch data of their own. The dragging
/// information and the canvas are not retained.
class KRUDropInfo : public Object {
    TV_OBJECT(KRUDropInfo)
public:
    static Ref<KRUDropInfo> create(Object* draggingInfo, Point location, View* canvas);
    KRUDropInfo(Object* draggingInfo, Point location, View* canvas);

    /// Replaces the dragging information and the location; the scratch data stays.
    void updateDraggingInfo(Object* draggingInfo, Point locationInCanvas);
    Object* draggingInfo() const noexcept { return m_draggingInfo; }
    Point draggingLocationInCanvas() const noexcept { return m_locationInCanvas; }
    View* canvas() const noexcept { return m_canvas; }
    MutableDictionary* draggingData() const noexcept { return m_data.get(); }

protected:
    ~KRUDropInfo() override;

private:
    Object* m_draggingInfo;
    Point m_locationInCanvas;
    View* m_canvas;
    Ref<MutableDictionary> m_data;
};
