// The wrap and connection outlines of drawables: built once for a geometry and moved along with
// the drawable, since the union with the shadow and the offsetting are too slow to run on every
// step of a drag.

#include "KRDDrawableInfo.h"

#include "KRDAffineGeometry.h"

#include "KRRBezierPath.h"
#include "KRRBezierPathAdditions.h"
#include "KRRCOWAffineTransform.h"
#include "KRRShadow.h"
#include "KRRStroke.h"
#include "KRRStrokePattern.h"
#include "KRRUtility.h"
#include "KRRWrapPolygon.h"
#include "KRWPExternalTextWrap.h"

#include "BezierPath.h"

namespace {

constexpr double kDrawableWrapDegreesToRadians = 0.017453292519943295;

Ref<BezierPath> drawableWrapTranslated(const BezierPath& path, float dx, float dy)
{
    Ref<BezierPath> moved = objectCast<BezierPath>(path.copy());
    moved->transformUsingAffineTransform(AffineTransform::translation(dx, dy));
    return moved;
}

} // namespace

Ref<KRDAffineGeometry> KRDDrawableInfo::boundingGeometry() const
{
    return geometry();
}

Ref<KRDAffineGeometry> KRDDrawableInfo::geometryForGhosts() const
{
    return boundingGeometry();
}

Ref<BezierPath> KRDDrawableInfo::p_outline(bool wrap)
{
    Ref<BezierPath>& path = wrap ? m_exteriorWrapPath : m_exteriorConnectionPath;
    Ref<KRRWrapPolygon>& polygon = wrap ? m_exteriorWrapPolygon : m_exteriorConnectionPolygon;
    Ref<KRDAffineGeometry>& last = wrap ? m_lastGeometryUsedForWrap : m_lastGeometryUsedForConnection;
    bool& invalid = wrap ? m_exteriorWrapInvalid : m_exteriorConnectionInvalid;

    Ref<KRDAffineGeometry> current = boundingGeometry();
    if (!current)
        return nullptr;
    if (!invalid && path && last && current->isEqual(last.get()))
        return path;
    if (!invalid && path && last && current->differOnlyByTranslation(last.get())) {
        const float dx = current->position().x - last->position().x;
        const float dy = current->position().y - last->position().y;
        path = drawableWrapTranslated(*path, dx, dy);
        if (polygon)
            polygon->transformUsingAffineTransform(AffineTransform::translation(dx, dy));
        if (wrap)
            m_boundsInfluencingWrap = offsetRect(m_boundsInfluencingWrap, dx, dy);
    } else {
        Ref<KRWPExternalTextWrap> settings
            = wrap ? objectCast<KRWPExternalTextWrap>(valueForProperty(KRWPExternalTextWrapProperty())) : nullptr;
        int selfIntersects = -1;
        path = buildExteriorWrapPathWithParameters(settings.get(), &selfIntersects);
        if (!path)
            path = KRRBezierPath::bezierPath();
        if (polygon)
            polygon->setBezierPath(*path);
        else
            polygon = KRRWrapPolygon::make(*path);
        if (selfIntersects == 0 || selfIntersects == 1)
            polygon->setIntersectsSelf(selfIntersects == 1);
        if (wrap) {
            m_boundsInfluencingWrapValid = false;
            m_exteriorWrapPathFromArchive = false;
        }
    }
    invalid = false;
    last = objectCast<KRDAffineGeometry>(current->copy());
    return path;
}

BezierPath* KRDDrawableInfo::exteriorWrapPath()
{
    return p_outline(true).get();
}

KRRWrapPolygon* KRDDrawableInfo::exteriorWrapPolygon()
{
    BezierPath* path = exteriorWrapPath();
    if (!m_exteriorWrapPolygon && path)
        m_exteriorWrapPolygon = KRRWrapPolygon::make(*path);
    return m_exteriorWrapPolygon.get();
}

BezierPath* KRDDrawableInfo::exteriorConnectionPath()
{
    return p_outline(false).get();
}

KRRWrapPolygon* KRDDrawableInfo::exteriorConnectionPolygon()
{
    BezierPath* path = exteriorConnectionPath();
    if (!m_exteriorConnectionPolygon && path)
        m_exteriorConnectionPolygon = KRRWrapPolygon::make(*path);
    return m_exteriorConnectionPolygon.get();
}

Ref<BezierPath> KRDDrawableInfo::buildExteriorWrapPathWithParameters(const KRWPExternalTextWrap* settings, int* selfIntersects)
{
    Ref<BezierPath> path = KRRBezierPath::bezierPathWithPath(*BezierPath::bezierPathWithRect(naturalBounds()));
    if (KRRCOWAffineTransform* placed = transform())
        path->transformUsingAffineTransform(placed->transformStruct());
    const float threshold = settings ? settings->alphaThreshold() : 0;
    if (Ref<KRRShadow> shadow = objectCast<KRRShadow>(valueForProperty(KRDShadowProperty));
        shadow && shadow->opacity() > threshold) {
        Point offset;
        KRROriginRotate(shadow->offset(), float(double(shadow->angle()) * kDrawableWrapDegreesToRadians), &offset);
        path = uniteWithBezierPath(*path, *drawableWrapTranslated(*path, offset.x, offset.y));
    }
    if (settings && settings->margin() != 0)
        path = bezierPathByOffsettingPath(*path, settings->margin(), 1);
    if (selfIntersects)
        *selfIntersects = 0;
    return path;
}

void KRDDrawableInfo::invalidateExteriorWrapPath()
{
    m_exteriorWrapInvalid = true;
    m_exteriorConnectionInvalid = true;
    m_boundsInfluencingWrapValid = false;
}

float KRDDrawableInfo::gutterForRegularTextWrap() const
{
    Ref<KRRStroke> stroke = objectCast<KRRStroke>(valueForProperty(KRDStrokeProperty));
    if (!stroke || (stroke->pattern() && stroke->pattern()->patternType() == KRRStrokePattern::emptyPattern()->patternType()))
        return 0;
    return stroke->width() / 2;
}

Rect KRDDrawableInfo::boundsInfluencingExteriorWrapWithMargin(bool includeMargin)
{
    Ref<KRWPExternalTextWrap> settings = objectCast<KRWPExternalTextWrap>(valueForProperty(KRWPExternalTextWrapProperty()));
    if (!settings || (!isAttached() && !settings->floatingWrapEnabled()))
        return Rect();
    const float margin = settings->margin();
    if (settings->wrapStyle() == 0) {
        const float inset = gutterForRegularTextWrap() + (includeMargin ? margin : 0);
        return insetRect(wrapBounds(), -inset, -inset);
    }
    if (settings->wrapStyle() == 1) {
        BezierPath* outline = exteriorWrapPath();
        if (!outline || outline->isEmpty())
            return Rect();
        const Rect bounds = outline->bounds();
        return includeMargin ? bounds : insetRect(bounds, margin, margin);
    }
    return Rect();
}

Rect KRDDrawableInfo::boundsInfluencingExteriorWrap()
{
    exteriorWrapPath();
    if (!m_boundsInfluencingWrapValid) {
        m_boundsInfluencingWrap = boundsInfluencingExteriorWrapWithMargin(true);
        m_boundsInfluencingWrapValid = true;
    }
    return m_boundsInfluencingWrap;
}
