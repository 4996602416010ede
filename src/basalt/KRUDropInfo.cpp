#include "KRUDropInfo.h"

#include "MutableDictionary.h"

TV_DEFINE_CLASS(KRUDropInfo, Object)

const QString KRUDropTargetableErrors = QStringLiteral("KRUDropTargetableErrors");
const QString KRUDropTargetableErrorsPerformingDropNotification =
    QStringLiteral("KRUDropTargetableErrorsPerformingDropNotification");

Ref<KRUDropInfo> KRUDropInfo::create(Object* draggingInfo, Point location, View* canvas)
{
    return makeRef<KRUDropInfo>(draggingInfo, location, canvas);
}

KRUDropInfo::KRUDropInfo(Object* draggingInfo, Point location, View* canvas)
    : m_draggingInfo(draggingInfo)
    , m_locationInCanvas(location)
    , m_canvas(canvas)
    , m_data(MutableDictionary::make())
{
}

KRUDropInfo::~KRUDropInfo() = default;

void KRUDropInfo::updateDraggingInfo(Object* draggingInfo, Point locationInCanvas)
{
    m_draggingInfo = draggingInfo;
    m_locationInCanvas = locationInCanvas;
}
