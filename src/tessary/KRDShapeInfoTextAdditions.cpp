// The text inside a shape: the frame's configuration, growing with the text and the interior wrap.

#include "KRDShapeInfo.h"

#include "KRDPathSource.h"

#include "KRRBezierPath.h"
#include "KRRBezierPathAdditions.h"
#include "KRRStroke.h"
#include "KRRWrapPolygon.h"
#include "KRWPFrame.h"

#include "BezierPath.h"
#include "Number.h"
#include "UndoManager.h"

KRWPStorage* KRDShapeInfo::textStorage() const
{
    return m_textFrame ? m_textFrame->storage() : nullptr;
}

void KRDShapeInfo::setCanAutoSizeHorizontally(bool canAutoSize)
{
    if (m_canAutoSizeHorizontally == canAutoSize)
        return;
    registerShapeUndo("setCanAutoSizeHorizontally:", {Number::fromBool(m_canAutoSizeHorizontally)});
    m_canAutoSizeHorizontally = canAutoSize;
    sendChangeNotificationForProperty(KRDAutoSizeFlagsProperty);
}

void KRDShapeInfo::setCanAutoSizeVertically(bool canAutoSize)
{
    if (m_canAutoSizeVertically == canAutoSize)
        return;
    registerShapeUndo("setCanAutoSizeVertically:", {Number::fromBool(m_canAutoSizeVertically)});
    m_canAutoSizeVertically = canAutoSize;
    sendChangeNotificationForProperty(KRDAutoSizeFlagsProperty);
}

void KRDShapeInfo::setCanAutoSize(bool canAutoSize)
{
    setCanAutoSizeHorizontally(canAutoSize);
    setCanAutoSizeVertically(canAutoSize);
}

void KRDShapeInfo::setCanAutoSizeVerticallyWhileEditing(bool canAutoSize)
{
    m_canAutoSizeVerticallyWhileEditing = canAutoSize;
}

void KRDShapeInfo::setDynamicallyTransforming(bool transforming)
{
    m_dynamicallyTransforming = transforming;
}

std::uint32_t KRDShapeInfo::minimumTextBoxHeight()
{
    return m_minimumTextBoxHeight;
}

void KRDShapeInfo::setMinimumTextBoxHeight(std::uint32_t height)
{
    if (UndoManager* manager = undoManager())
        manager->prepareWithInvocationTarget(this).perform(Selector("setMinimumTextBoxHeight:"),
            {Number::fromUnsignedInt(m_minimumTextBoxHeight)});
    m_minimumTextBoxHeight = height;
}

void KRDShapeInfo::updateMinimumEditingSize() {}

BezierPath* KRDShapeInfo::interiorWrapPath() const
{
    if (m_interiorWrapInvalid) {
        m_interiorWrapInvalid = false;
        m_interiorWrapPath = nullptr;
        m_interiorWrapPolygon = nullptr;
        if (m_pathSource && !m_pathSource->isRectangular()) {
            Ref<BezierPath> outline = p_basePathForInteriorWrap();
            const float width = effectiveStrokeWidth();
            Ref<KRRStroke> stroke = style() ? objectCast<KRRStroke>(style()->valueForProperty(KRDStrokeProperty)) : nullptr;
            if (outline && stroke && width > 0)
                outline = bezierPathByOffsettingPath(*outline, -width / 2, int(stroke->join()));
            m_interiorWrapPath = outline;
            if (outline)
                m_interiorWrapPolygon = KRRWrapPolygon::make(*outline);
        }
    }
    return m_interiorWrapPath.get();
}

KRRWrapPolygon* KRDShapeInfo::interiorWrapPolygon() const
{
    return interiorWrapPath() ? m_interiorWrapPolygon.get() : nullptr;
}

void KRDShapeInfo::invalidateInteriorWrapPath()
{
    if ((m_pathSource && !m_pathSource->isRectangular()) || m_interiorWrapPath)
        m_interiorWrapInvalid = true;
}

void KRDShapeInfo::updateElementKindsAllowedFlags() {}

void KRDShapeInfo::updateTextFrameSizeAndTransform() {}

void KRDShapeInfo::p_setTextFrame(Ref<KRWPFrame> textFrame)
{
    m_textFrame = std::move(textFrame);
    if (m_textFrame)
        p_configureTextFrame();
}

void KRDShapeInfo::p_configureTextFrame() {}

Ref<BezierPath> KRDShapeInfo::p_basePathForInteriorWrap() const
{
    return path();
}
