#include "KRDDrawableInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDGeometric.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRRBezierPath.h"
#include "KRRWrapPolygon.h"
#include "KRSStyle.h"
#include "KRULog.h"

#include "BezierPath.h"
#include "Bundle.h"
#include "Exception.h"
#include "Format.h"
#include "Number.h"

#include <libxml/tree.h>

const QString kKRDAllowNullStylesKey = QStringLiteral("KRDAllowNullStylesKey");
const QString kKRDDrawablesArchiveContainerGeometryKey = QStringLiteral("KRDDrawablesArchiveContainerGeometryKey");

namespace {

/// The first version whose drawables this library writes, and the first that stores names.
constexpr KRAVersion kKRDDrawableInfoFirstVersion = 62005052000ULL;
/// The first version whose geometry this library writes.
constexpr KRAVersion kKRDDrawableInfoFirstGeometryVersion = 62005051600ULL;

QString drawableInfoArchiveLocalized(const QString& key, const QString& value)
{
    Ref<Bundle> bundle = Bundle::forClass(KRDDrawableInfo::staticClass());
    return bundle ? bundle->localizedString(key, value) : value;
}

} // namespace

void KRDSetDrawablesArchiveContainerGeometry(KRAXMLArchiver& archiver, bool archive)
{
    archiver.setMetadata(Number::fromBool(archive), kKRDDrawablesArchiveContainerGeometryKey);
}

bool KRDDoDrawablesArchiveContainerGeometry(const KRAXMLArchiver& archiver)
{
    Ref<Number> flag = objectCast<Number>(archiver.metadataForKey(kKRDDrawablesArchiveContainerGeometryKey));
    return flag && flag->boolValue();
}

Ref<KRDAffineGeometry> KRDDrawableInfo::archivedGeometryForArchiver(KRAXMLArchiver& archiver, KRAVersion version) const
{
    Q_UNUSED(archiver);
    if (version < kKRDDrawableInfoFirstGeometryVersion)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
    return relativeGeometry();
}

void KRDDrawableInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    if (version < kKRDDrawableInfoFirstVersion)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "locked", m_isLocked, false);
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "visible", m_isVisible, true);
    if (m_relativeGeometry) {
        Ref<KRDAffineGeometry> written = archivedGeometryForArchiver(archiver, version);
        archiver.encodeObjectAsChildOf(written.get(), node, "geometry", KeyrackNamespace);
    }
    if (KRDDoDrawablesArchiveContainerGeometry(archiver)) {
        if (auto* container = dynamic_cast<KRDGeometric*>(geometricContainer())) {
            Ref<KRDAffineGeometry> containerGeometry = container->geometry();
            archiver.encodeObjectAsChildOf(containerGeometry.get(), node, "container-geometry", KeyrackNamespace);
        }
    }
    if (m_style) {
        xmlNodePtr styleNode = xmlNewChild(node, KeyrackNamespace, BAD_CAST "style", nullptr);
        if (!styleNode)
            raiseException(ExceptionName::Generic, formatted("Couldn't create style container node for drawable %@", this));
        archiver.encodeObjectAsChildOf(m_style.get(), styleNode, KeyrackNamespace);
    } else if (!archiver.boolValueOfMetadataForKey(kKRDAllowNullStylesKey)) {
        raiseException(ExceptionName::Generic,
            formatted("Style was nil on drawable %@, but not allowed to encode null styles.", this));
    }
    if (!m_url.isEmpty())
        kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "href", m_url.toString(QUrl::FullyEncoded));
    if (version >= KRA07MinimumDocumentVersion)
        kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "new-window", m_openInNewWindow, false);
    if (!m_name.isNull())
        kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "name", m_name);
    if (!m_exteriorWrapInvalid && (m_exteriorWrapPath || m_lastGeometryUsedForWrap)) {
        xmlNodePtr wrapNode = xmlNewChild(node, KeyrackNamespace, BAD_CAST "wrap", nullptr);
        if (m_exteriorWrapPath)
            archiver.encodeObjectAsChildOf(m_exteriorWrapPath.get(), wrapNode, "path", KeyrackNamespace);
        if (m_lastGeometryUsedForWrap)
            archiver.encodeObjectAsChildOf(m_lastGeometryUsedForWrap.get(), wrapNode, "geometry", KeyrackNamespace);
    }
}

Ref<Object> KRDDrawableInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    m_isLocked = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "locked", false);
    m_isVisible = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "visible", true);
    m_isRedlined = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "redlined", false);
    m_openInNewWindow = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "new-window", false);

    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "geometry"))
        m_relativeGeometry
            = objectCast<KRDAffineGeometry>(unarchiver.createObjectOfClass(&KRDAffineGeometry::staticClass(), child));
    m_geometry = nullptr;
    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "container-geometry"))
        m_archivedContainerGeometry
            = objectCast<KRDAffineGeometry>(unarchiver.createObjectOfClass(&KRDAffineGeometry::staticClass(), child));

    const bool allowNull = unarchiver.boolValueOfMetadataForKey(kKRDAllowNullStylesKey);
    Ref<KRSStyle> style;
    if (xmlNodePtr styleNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "style")) {
        xmlNodePtr element = kraxmlFirstNonTextChild(styleNode);
        while (element && element->type != XML_ELEMENT_NODE)
            element = element->next;
        if (element) {
            const Class* cls = kraxmlClassForName(reinterpret_cast<const char*>(element->name));
            if (!cls && !allowNull) {
                KRULog(1, "Could not make class for style with name %s", reinterpret_cast<const char*>(element->name));
                return nullptr;
            }
            style = objectCast<KRSStyle>(unarchiver.createObjectFromNode(element));
        } else if (!allowNull) {
            KRULog(1, "Could not find style name for drawable with node %p", static_cast<const void*>(node));
            return nullptr;
        }
    }
    if (!style && !allowNull) {
        KRULog(1, "Initializing drawable (%@), could not get style.  Returning nil.", className());
        return nullptr;
    }
    if (style && !style->stylesheet()) {
        KRULog(1, "Initializing drawable (%@), found orphaned style.  Returning nil.", className());
        return nullptr;
    }
    m_style = style;

    if (xmlAttrPtr href = AttributeNamed(node, KeyrackNamespace, "href")) {
        const QString text = QString::fromUtf8(AttributeFirstText(href));
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty()) {
            m_url = url;
        } else {
            unarchiver.reportError(drawableInfoArchiveLocalized(QStringLiteral("Invalid URL"), QStringLiteral("Bad URL")),
                text, 0, Ref<Object>::retain(this));
        }
    }
    if (xmlAttrPtr name = AttributeNamed(node, KeyrackNamespace, "name")) {
        m_name = QString::fromUtf8(AttributeFirstText(name));
        if (version < kKRDDrawableInfoFirstVersion)
            KRULog(1, "Unexpected name XML node found.");
    }

    m_exteriorWrapInvalid = true;
    m_exteriorWrapPathFromArchive = false;
    if (xmlNodePtr wrapNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "wrap")) {
        Ref<BezierPath> path;
        Ref<KRDAffineGeometry> geometry;
        if (xmlNodePtr child = kraxmlFirstChildNsNamed(wrapNode, KeyrackNamespace, "path"))
            path = objectCast<BezierPath>(unarchiver.createObjectOfClass(&BezierPath::staticClass(), child));
        if (xmlNodePtr child = kraxmlFirstChildNsNamed(wrapNode, KeyrackNamespace, "geometry"))
            geometry = objectCast<KRDAffineGeometry>(unarchiver.createObjectOfClass(&KRDAffineGeometry::staticClass(), child));
        if (path && !path->isEmpty() && geometry) {
            m_exteriorWrapPath = path;
            m_exteriorWrapPolygon = KRRWrapPolygon::make(*path);
            m_lastGeometryUsedForWrap = geometry;
            m_exteriorWrapInvalid = false;
            m_exteriorWrapPathFromArchive = true;
        }
    }
    m_editingCount = 0;
    m_container = nullptr;
    // Built on first use: no geometry to move it from yet.
    m_exteriorConnectionInvalid = false;
    m_lastGeometryUsedForConnection = nullptr;
    return Ref<Object>::retain(this);
}

void KRDDrawableInfo::applyArchivedContainerGeometry()
{
    if (m_archivedContainerGeometry && m_relativeGeometry && !geometricContainer()) {
        Ref<KRDAffineGeometry> placed = objectCast<KRDAffineGeometry>(m_relativeGeometry->copy());
        placed->appendGeometry(m_archivedContainerGeometry.get());
        m_relativeGeometry = placed;
        m_geometry = nullptr;
    }
    m_archivedContainerGeometry = nullptr;
}

void KRDDrawableInfo::clearArchivedContainerGeometry()
{
    m_archivedContainerGeometry = nullptr;
}
