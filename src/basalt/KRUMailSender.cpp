#include "KRUMailSender.h"

#include "KRUBundle.h"
#include "KRULog.h"
#include "KRUMailScripts.h"
#include "KRUScriptingSupport.h"

#include "Bundle.h"
#include "CompiledScript.h"
#include "Dictionary.h"
#include "Error.h"
#include "EventDescriptor.h"
#include "Format.h"
#include "LaunchServices.h"
#include "MutableArray.h"

#include <QSet>

TV_DEFINE_CLASS(KRUMailSender, Object)

const QString KRUMailErrorDomain = QStringLiteral("com.vantor.Lorvik.Basalt.Mail");

KRUMailSender::KRUMailSender(const QString& name, const QString& address) : m_name(name), m_address(address) {}
KRUMailSender::~KRUMailSender() = default;

Ref<KRUMailSender> KRUMailSender::create(const QString& name, const QString& address)
{
    return Ref<KRUMailSender>::adopt(new KRUMailSender(name, address));
}

QString KRUMailSender::displayString() const
{
    const Bundle* bundle = GetKRUBundle();
    const QString format = bundle ? bundle->localizedString(QStringLiteral("%@ <%@>")) : QStringLiteral("%@ <%@>");
    return formatted(format, m_name, m_address);
}

Ref<Array> KRUMailSender::sendersWithError(Ref<Error>* error)
{
    if (LaunchServices::shared().findApplication(LaunchServices::MailApplicationIdentifier, nullptr)
        == LaunchServices::ApplicationNotFound) {
        if (error)
            *error = Error::create(KRUMailErrorDomain, MailProgramNotInstalledError);
        return {};
    }
    KRURegisterMailScripts();
    const Bundle* bundle = GetKRUBundle();
    if (!bundle || !CompiledScript::bundleHasScript(*bundle, QStringLiteral("KRUMailAddresses"))) {
        KRULog(1, "No KRUMailAddresses.scpt");
        return {};
    }
    Ref<Dictionary> errorInfo;
    const Ref<CompiledScript> script = CompiledScript::createWithScriptNamed(*bundle, QStringLiteral("KRUMailAddresses"), &errorInfo);
    if (!script) {
        KRULog(1, "Couldn't load KRUMailAddresses.scpt from %@: %@",
            bundle->bundlePath() + QStringLiteral("/KRUMailAddresses.scpt"), errorInfo);
        return {};
    }
    const Ref<EventDescriptor> accounts = KRUExecuteVantorScript(*script, QStringLiteral("sender_addresses"), nullptr, &errorInfo);
    if (!accounts) {
        KRULog(1, "KRUMailAddresses.scpt failed: %@", errorInfo);
        return {};
    }
    const Ref<MutableArray> senders = MutableArray::make();
    QSet<QString> seen;
    for (int account = 1; account <= accounts->numberOfItems(); ++account) {
        const EventDescriptor* entry = accounts->descriptorAtIndex(account);
        const EventDescriptor* name = entry->descriptorAtIndex(1);
        const EventDescriptor* addresses = entry->descriptorAtIndex(2);
        if (!name || !addresses)
            continue;
        for (int index = 1; index <= addresses->numberOfItems(); ++index) {
            const QString address = addresses->descriptorAtIndex(index)->stringValue();
            if (address.isNull() || seen.contains(address))
                continue;
            seen.insert(address);
            senders->addObject(create(name->stringValue(), address));
        }
    }
    return senders;
}
