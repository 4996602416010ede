#include "KRUEgoEditSession.h"

#include "KRUEgoPictData.h"

#include "Bundle.h"
#include "EventDescriptor.h"
#include "Format.h"
#include "LaunchServices.h"
#include "NotificationCenter.h"
#include "ScriptingEventManager.h"
#include "String.h"

#include <chrono>
#include <cstring>

TV_DEFINE_CLASS(KRUEgoEditSession, Object)

const QString kKRUEgoSessionDidEndNotification = QStringLiteral("kKRUEgoSessionDidEndNotification");

namespace {

constexpr DescriptorType egoEventClass = fourCharCode("misc");
constexpr DescriptorType egoEditEventID = fourCharCode("edit");
constexpr DescriptorType egoResolveEventID = fourCharCode("CmHm");
constexpr DescriptorType egoDataKeyword = fourCharCode("data");
constexpr DescriptorType egoUniqueKeyword = fourCharCode("Uniq");
constexpr DescriptorType egoFromKeyword = fourCharCode("From");
constexpr DescriptorType egoKickKeyword = fourCharCode("Kick");
constexpr DescriptorType egoOptionalKeywords = fourCharCode("optk");
constexpr DescriptorType egoSignatureType = fourCharCode("sign");
constexpr DescriptorType egoTypeCodeType = fourCharCode("type");
constexpr DescriptorType egoPictType = fourCharCode("PICT");
constexpr OSType egoOtherCreator = fourCharCode("CWEE");

QByteArray egoCodeBytes(OSType code)
{
    return QByteArray(reinterpret_cast<const char*>(&code), sizeof code);
}

// The application addressed by its signature.
Ref<EventDescriptor> egoEditorTarget(OSType editor)
{
    return EventDescriptor::descriptorWithDescriptorType(egoSignatureType, egoCodeBytes(editor));
}

// Sixtieths of a second since the system started, as the session identifier counts them.
std::int32_t egoTickCount()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::int32_t(std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 60>>>(sinceStart).count());
}

} // namespace

KRUEgoEditSession::KRUEgoEditSession(const QByteArray& pictData) : m_pictData(pictData) {}
KRUEgoEditSession::~KRUEgoEditSession() = default;

Ref<KRUEgoEditSession> KRUEgoEditSession::create(const QByteArray& pictData)
{
    if (pictData.isNull() || !KRUPictDataIsEgoEquation(pictData))
        return {};
    return Ref<KRUEgoEditSession>::adopt(new KRUEgoEditSession(pictData));
}

Ref<KRUEgoEditSession> KRUEgoEditSession::beginNewEditSessionWithPictData(const QByteArray& pictData)
{
    Ref<KRUEgoEditSession> session = create(pictData);
    if (!session || !session->beginEditSession())
        return {};
    return session;
}

bool KRUEgoEditSession::isAppWithCreatorCodeRunning(OSType creator)
{
    for (const LaunchServices::Process& process : LaunchServices::shared().processes()) {
        if (process.type == LaunchServices::ApplicationType && process.signature == creator)
            return true;
    }
    return false;
}

bool KRUEgoEditSession::launchAppWithCreatorCode(OSType creator)
{
    if (isAppWithCreatorCodeRunning(creator))
        return true;
    LaunchServices& services = LaunchServices::shared();
    QString path;
    return services.findApplication(creator, &path) == LaunchServices::NoError
        && services.launchApplication(path, creator) == LaunchServices::NoError;
}

OSType KRUEgoEditSession::launchEditorWithPreferredCreatorCode(OSType creator)
{
    if (launchAppWithCreatorCode(creator))
        return creator;
    if (creator != EquationEditorCreator && launchAppWithCreatorCode(EquationEditorCreator))
        return EquationEditorCreator;
    return 0;
}

bool KRUEgoEditSession::beginEditSession()
{
    if (m_pictData.isEmpty())
        return false;
    const OSType editor = launchEditorWithPreferredCreatorCode(KRUEgoPictGetCreator(m_pictData));
    if (editor == 0)
        return false;

    const Ref<EventDescriptor> event = EventDescriptor::appleEvent(egoEventClass, egoEditEventID,
        egoEditorTarget(editor).get(), -1, 0);
    event->setParamDescriptor(EventDescriptor::descriptorWithDescriptorType(egoPictType, m_pictData).get(), egoDataKeyword);
    event->setParamDescriptor(EventDescriptor::nullDescriptor().get(), EventKeyword::DirectObject);
    const std::int32_t sessionID = egoTickCount();
    event->setParamDescriptor(EventDescriptor::descriptorWithInt32(sessionID).get(), egoUniqueKeyword);
    const Ref<Bundle> main = Bundle::main();
    const Ref<Object> bundleName = main ? main->objectForInfoDictionaryKey(QStringLiteral("CFBundleName")) : Ref<Object>();
    if (bundleName) {
        event->setParamDescriptor(
            EventDescriptor::descriptorWithDescriptorType(DescriptorTypeCode::Text, formatted("%@", bundleName).toUtf8()).get(),
            egoFromKeyword);
    }
    const QByteArray serialNumber = ScriptingEventManager::currentProcessSerialNumber();
    if (serialNumber.size() == 8) {
        event->setParamDescriptor(
            EventDescriptor::descriptorWithDescriptorType(DescriptorTypeCode::ProcessSerialNumber, serialNumber).get(),
            egoKickKeyword);
    }
    const Ref<EventDescriptor> optional = EventDescriptor::listDescriptor();
    optional->insertDescriptor(
        EventDescriptor::descriptorWithDescriptorType(egoTypeCodeType, egoCodeBytes(DescriptorTypeCode::Text)).get(), 0);
    optional->insertDescriptor(EventDescriptor::descriptorWithDescriptorType(egoTypeCodeType,
                                   egoCodeBytes(DescriptorTypeCode::ProcessSerialNumber)).get(), 0);
    event->setAttributeDescriptor(optional.get(), egoOptionalKeywords);

    if (ScriptingEventManager::shared().sendEvent(*event, ScriptingEventTransport::SendMode::NoReply, 0, nullptr)
        != ScriptingEventManager::NoError)
        return false;
    m_sessionID = sessionID;
    m_equationEditor = editor;
    KRUSetDataEventListener::sharedInstance().addListener(this);
    return true;
}

void KRUEgoEditSession::resolveEditSession()
{
    if (m_sessionID == 0)
        return;
    const Ref<EventDescriptor> event = EventDescriptor::appleEvent(egoEventClass, egoResolveEventID,
        egoEditorTarget(m_equationEditor).get(), -1, 0);
    event->setParamDescriptor(EventDescriptor::descriptorWithInt32(m_sessionID).get(), egoUniqueKeyword);
    Ref<EventDescriptor> reply;
    if (ScriptingEventManager::shared().sendEvent(*event, ScriptingEventTransport::SendMode::WaitReply, 0, &reply)
            == ScriptingEventManager::NoError
        && reply)
        handleSetDataEvent(*reply);
}

void KRUEgoEditSession::endEditSession()
{
    if (m_sessionID == 0)
        return;
    // The listener may hold the last reference; the session lives until the end is announced.
    const Ref<KRUEgoEditSession> keep = Ref<KRUEgoEditSession>::retain(this);
    KRUSetDataEventListener::sharedInstance().removeListener(this);
    NotificationCenter::defaultCenter().postNotificationName(kKRUEgoSessionDidEndNotification, this);
    m_sessionID = 0;
}

bool KRUEgoEditSession::activateEditor()
{
    LaunchServices& services = LaunchServices::shared();
    QString path;
    return services.findApplication(m_equationEditor, &path) == LaunchServices::NoError
        && services.openApplication(path, m_equationEditor) == LaunchServices::NoError;
}

bool KRUEgoEditSession::handleSetDataEvent(const EventDescriptor& event)
{
    const EventDescriptor* unique = event.paramDescriptorForKeyword(egoUniqueKeyword);
    if (!unique || m_sessionID == 0 || unique->int32Value() != m_sessionID)
        return false;
    if (const EventDescriptor* data = event.paramDescriptorForKeyword(egoDataKeyword))
        m_pictData = data->data();
    endEditSession();
    return true;
}
