#include "TessaryConnectionTestSupport.h"

#include "KRDAffineGeometry.h"
#include "KRDConnectionInfo.h"
#include "KRDConnectionLineInfo.h"
#include "KRDConnectionLineStyle.h"
#include "KRDDrawableInfo.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRSArchiving.h"
#include "KRSStylesheet.h"
#include "KRUUndoManager.h"
#include "KRWPLayoutStyle.h"

#include "TessaryArchiveTestSupport.h"
#include "TessaryTestDrawable.h"

#include "Array.h"
#include "Color.h"
#include "MutableArray.h"
#include "NotificationCenter.h"
#include "Number.h"

#include <algorithm>
#include <mutex>

TV_DEFINE_CLASS(TessaryConnectionTestHost, Object)

Ref<TessaryConnectionTestHost> TessaryConnectionTestHost::make()
{
    return Ref<TessaryConnectionTestHost>::adopt(new TessaryConnectionTestHost);
}

TessaryConnectionTestHost::TessaryConnectionTestHost()
    : m_undo(KRUUndoManager::make())
    , m_center(NotificationCenter::make())
    , m_sheet(KRSStylesheet::make())
{
    tessarytest::ensureTessaryArchiving();
    if (!kraxmlClassForName("stylesheet"))
        KRSInitArchivingClassToElementNameMappings();
    KRDConnectionLineStyle::registerClass();
    KRWPLayoutStyle::ensureStylesInStylesheet(m_sheet.get(), true, false);
    m_registry = KRDConnectionStorage::initWithDrawableStorage(this);
    // As in a document, new line styles descend from a default that states both offsets.
    Ref<KRSStyle> defaults = m_sheet->createStyleOfClass(KRDConnectionLineStyle::staticClass(), QString(),
                                                         QStringLiteral("connection-line-test-default"), QString(), nullptr, false);
    defaults->setValue(Number::fromFloat(0), KRDHeadOffsetProperty);
    defaults->setValue(Number::fromFloat(0), KRDTailOffsetProperty);
    // A fill the new lines must not take.
    defaults->setValue(Color::white(), KRDFillProperty);
}

TessaryConnectionTestHost::~TessaryConnectionTestHost()
{
    m_undo->removeAllActions();
    for (const Ref<KRDDrawableInfo>& drawable : m_drawables) {
        drawable->wasRemovedFromDocument(nullptr);
        drawable->setStorage(nullptr);
    }
}

void TessaryConnectionTestHost::registerArchiving()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TessaryTestDrawable::registerArchiving();
        staticClass().setFactory([] { return Ref<Object>(TessaryConnectionTestHost::make()); });
        kraxmlRegisterClassNamePair(staticClass(), "connection-test-document");
    });
}

UndoManager* TessaryConnectionTestHost::undoManager() const
{
    return m_undo.get();
}

void TessaryConnectionTestHost::adopt(Ref<KRDDrawableInfo> drawable)
{
    drawable->setStorage(this);
    // Drawables in a document follow the changes of their styles.
    drawable->willBeAddedToDocument(nullptr, nullptr);
    m_drawables.push_back(std::move(drawable));
}

bool TessaryConnectionTestHost::holds(const KRDDrawableInfo* drawable) const
{
    return std::any_of(m_drawables.begin(), m_drawables.end(),
                       [drawable](const Ref<KRDDrawableInfo>& held) { return held.get() == drawable; });
}

void TessaryConnectionTestHost::connectionAdded(KRDConnectionInfo& connection, Object*)
{
    ++added;
    if (KRDConnectionLineInfo* line = connection.lineInfo(); line && !holds(line)) {
        adopt(Ref<KRDDrawableInfo>::retain(line));
        if (onLineAdded)
            onLineAdded(*line);
    }
}

void TessaryConnectionTestHost::connectionRemoved(KRDConnectionInfo& connection)
{
    ++removed;
    KRDConnectionLineInfo* line = connection.lineInfo();
    if (!line)
        return;
    line->wasRemovedFromDocument(nullptr);
    line->setStorage(nullptr);
    m_drawables.erase(std::remove_if(m_drawables.begin(), m_drawables.end(),
                                     [line](const Ref<KRDDrawableInfo>& held) { return held.get() == line; }),
                      m_drawables.end());
}

Ref<KRDConnectionLineStyle> TessaryConnectionTestHost::newConnectionLineStyle() const
{
    return objectCast<KRDConnectionLineStyle>(
        m_sheet->createStyleOfClass(KRDConnectionLineStyle::staticClass(), QString(), QString(),
                                    QStringLiteral("connection-line-test-default"), nullptr, false));
}

Ref<TessaryTestDrawable> TessaryConnectionTestHost::addDrawable(const Rect& rect)
{
    const Ref<KRDAffineGeometry> geometry
        = KRDAffineGeometry::create(rect.size, rect.size, true, false, rect.origin, 0, false, false);
    Ref<TessaryTestDrawable> drawable = TessaryTestDrawable::make(geometry.get());
    adopt(drawable);
    return drawable;
}

Ref<KRDConnectionInfo> TessaryConnectionTestHost::connect(KRDDrawableInfo& first, KRDDrawableInfo& second)
{
    const Ref<KRDConnectionLineInfo> line = KRDConnectionLineInfo::connectionLineInfoWithStyle(newConnectionLineStyle().get());
    Ref<KRDConnectionInfo> record = KRDConnectionInfo::initWithInfo1(&first, &second, line.get());
    m_registry->addConnectionInfo(record.get());
    return record;
}

void TessaryConnectionTestHost::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    // The stylesheet first, so that the styles of the drawables are found when read.
    archiver.encodeObjectAsChildOf(m_sheet.get(), node, "sheet", KeyrackNamespace);
    std::vector<Ref<Object>> written;
    for (const Ref<KRDDrawableInfo>& drawable : m_drawables)
        written.push_back(drawable);
    archiver.encodeObjectAsChildOf(Array::make(std::move(written)).get(), node, "drawables", KeyrackNamespace);
    m_registry->encodeWithXMLArchiver(archiver, node, version, archivedSubset.get());
}

Ref<Object> TessaryConnectionTestHost::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    if (xmlNodePtr sheetNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "sheet")) {
        if (Ref<KRSStylesheet> sheet = objectCast<KRSStylesheet>(unarchiver.createObjectOfClass(&KRSStylesheet::staticClass(), sheetNode)))
            m_sheet = sheet;
    }
    xmlNodePtr drawablesNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "drawables");
    const Ref<Array> drawables
        = drawablesNode ? objectCast<Array>(unarchiver.createObjectOfClass(&Array::staticClass(), drawablesNode)) : nullptr;
    if (drawables) {
        for (const Ref<Object>& object : drawables->objects()) {
            if (auto* drawable = objectCast<KRDDrawableInfo>(object.get()))
                adopt(Ref<KRDDrawableInfo>::retain(drawable));
        }
    }
    m_registry->readWithXMLUnarchiver(unarchiver, node, version);
    return Ref<Object>::retain(this);
}

namespace tessarytest {

QByteArray writeConnectionDocument(TessaryConnectionTestHost& host, KRAVersion version)
{
    TessaryConnectionTestHost::registerArchiving();
    return writeArchivedObject(host, "connection-test-document", version, [](KRAXMLArchiver& archiver) {
        archiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    });
}

Ref<TessaryConnectionTestHost> readConnectionDocument(const QByteArray& text)
{
    TessaryConnectionTestHost::registerArchiving();
    return objectCast<TessaryConnectionTestHost>(readArchivedObject(text, TessaryConnectionTestHost::staticClass(),
        [](KRAXMLUnarchiver& unarchiver) { unarchiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey); }));
}

} // namespace tessarytest
