#include "KRAError.h"

#include "FullAddressWithInnerAddressString.h"
#include "KRAUIDManager.h"

#include "KRULog.h"

#include "Array.h"
#include "Dictionary.h"
#include "Error.h"
#include "String.h"

TV_DEFINE_CLASS(KRAError, Object)
TV_DEFINE_CLASS(KRANeedNewVersionError, KRAError)

const QString KRAFatalErrorForNSErrorKey = QStringLiteral("KRAFatalErrorForNSErrorKey");

Ref<KRAError> KRAError::errorWithName(const QString& name, const QString& description, int severity, Ref<Object> info,
                                      const QString& category)
{
    return Ref<KRAError>::adopt(new KRAError(name, description, severity, std::move(info), category));
}

KRAError::KRAError(QString name, QString description, int severity, Ref<Object> info, QString category)
    : m_name(std::move(name)), m_description(std::move(description)), m_category(std::move(category)),
      m_severity(severity), m_otherInfo(std::move(info))
{
}

Ref<Array> KRAError::affectedObjects() const
{
    if (!m_resolved)
        KRULog(10, "KRAError object was not resolved before calling on its affectedObjects. Call "
                   "-resolveAffectedObjectIDsInErrors");
    return m_affectedObjects;
}

void KRAError::setAffectedObjects(Ref<Array> objects)
{
    m_affectedObjects = std::move(objects);
}

Ref<Error> KRAError::nsErrorWithDomain(const QString& domain)
{
    Ref<Dictionary> info = Dictionary::make({{str(ErrorKey::LocalizedDescription), str(name())},
                                             {str(ErrorKey::LocalizedRecoverySuggestion), str(description())},
                                             {str(KRAFatalErrorForNSErrorKey), Ref<Object>::retain(this)}});
    return Error::create(domain, 0, info);
}

void KRAError::logKRUWarning() const
{
    KRULog_Fn(10, "src/coffer/KRAError", "\t%@ error reported: %@: %@",
              severity() == 0 ? QStringLiteral("Recoverable") : QStringLiteral("AppSpecific"), name(), description());
}

void KRAError::resolveAffectedObjectIDsInErrors(const Array& errors, KRAUIDNamespace& ns)
{
    for (const Ref<Object>& element : errors) {
        auto* error = objectCast<KRAError>(element.get());
        if (!error)
            continue;
        std::vector<Ref<Object>> resolved;
        for (const QString& identifier : error->affectedObjectIDs()) {
            const qsizetype hash = identifier.indexOf(u'#');
            const QString registered = hash < 0 ? identifier : identifier.left(hash);
            Object* object = KRAUIDManager::objectForNamespace(ns, registered);
            if (!object) {
                KRULog(10, "Couldn't find object associated with id \"%@\" while trying to resolve affected objects in "
                           "KRAError",
                       identifier);
                continue;
            }
            if (hash < 0) {
                resolved.push_back(Ref<Object>::retain(object));
                continue;
            }
            auto* addressable = dynamic_cast<FullAddressWithInnerAddressString*>(object);
            if (!addressable) {
                KRULog(10, "Unexpected class of object with inner address");
                continue;
            }
            if (Ref<Object> inner = addressable->fullAddressWithInnerAddressString(identifier.mid(hash + 1), ns))
                resolved.push_back(std::move(inner));
        }
        error->setResolved(true);
        if (!resolved.empty())
            error->setAffectedObjects(Array::make(std::move(resolved)));
    }
}

bool KRAError::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    auto* error = dynamic_cast<const KRAError*>(other);
    if (!error)
        return false;
    return name() == error->name() && description() == error->description() && category() == error->category()
        && severity() == error->severity();
}

std::size_t KRAError::hash() const
{
    return qHash(name()) ^ qHash(description()) ^ qHash(category()) ^ std::size_t(severity());
}

Ref<KRANeedNewVersionError> KRANeedNewVersionError::make()
{
    return Ref<KRANeedNewVersionError>::adopt(new KRANeedNewVersionError);
}

KRANeedNewVersionError::KRANeedNewVersionError()
    : KRAError(QStringLiteral("KRANeedNewVersionError"), QStringLiteral("Need a newer version of Lorvik to open this document"),
               100, nullptr, QString())
{
}
