// The archive form of KRRLineEnd, in a file of its own so that its log lines name it.

#include "KRRLineEnd.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRULog.h"

#include <libxml/tree.h>

#include <mutex>

namespace {

/// Documents up to this version stored the older geometry of four built-ins.
constexpr KRAVersion krrLineEndLastLegacyVersion = 92008090499ULL;

} // namespace

void KRRLineEnd::writeItems(KRAXMLArchiver& archiver, xmlNodePtr node) const
{
    archiver.encodeObjectAsChildOf(m_path.get(), node, "path", KeyrackNamespace);
    kraxmlSetLongNsPropDefaultOrRaise(node, KeyrackNamespace, "path-join", std::int32_t(m_path->lineJoinStyle()), 0);
    kraxmlCreatePointChild(node, KeyrackNamespace, "end-point", m_endPoint);
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "filled", m_isFilled, false);
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "scale", double(m_scale));
    if (!m_identifier.isNull())
        kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "identifier", m_identifier);
}

void KRRLineEnd::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    // Older readers take the first path and end point, so the legacy geometry goes first.
    if (version <= krrLineEndLastLegacyVersion) {
        Ref<KRRLineEnd> legacy = legacyLineEnd();
        if (legacy.get() != this)
            legacy->writeItems(archiver, node);
    }
    writeItems(archiver, node);
}

Ref<Object> KRRLineEnd::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    xmlNodePtr pathNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "path");
    Ref<BezierPath> path;
    if (pathNode)
        path = objectCast<BezierPath>(unarchiver.createObjectOfClass(&BezierPath::staticClass(), pathNode));
    if (!path) {
        KRULog(1, "initializing line end, couldn't get path.  Returning nil.");
        return nullptr;
    }
    Point endPoint;
    if (!kraxmlPopulatePointFromChild(node, KeyrackNamespace, "end-point", &endPoint)) {
        KRULog(1, "initializing line end, couldn't get end point.  Returning nil.");
        return nullptr;
    }
    bool filled = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "filled", false);
    const std::int32_t join = kraxmlLongNsPropDefault(node, KeyrackNamespace, "path-join", 0);
    if (join >= 0 && join <= 2)
        path->setLineJoinStyle(BezierPath::LineJoin(join));
    if (version <= krrLineEndLastLegacyVersion) {
        Ref<KRRLineEnd> stored = create(path, endPoint, filled, QString());
        Ref<KRRLineEnd> updated = stored->p_updatedLineEnd();
        if (updated != stored) {
            path = Ref<BezierPath>::retain(updated->path());
            endPoint = updated->endPoint();
            filled = updated->isFilled();
        }
    }
    const double scale = kraxmlDoubleNsPropDefault(node, KeyrackNamespace, "scale", 1.0);
    const QString identifier = KRACreateStringValueOfAttribute(node, KeyrackNamespace, "identifier", QString());
    m_identifier = identifier;
    m_scale = float(scale);
    setPath(path);
    setEndPoint(endPoint);
    setIsFilled(filled);
    return Ref<Object>::retain(this);
}

void KRRLineEnd::registerArchivingFactories()
{
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory([] { return Ref<Object>(make()); });
    });
}
