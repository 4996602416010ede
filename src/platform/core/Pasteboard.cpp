#include "Pasteboard.h"

#include "PropertyList.h"

#include <QScopeGuard>
#include <QUuid>

#include <map>
#include <mutex>

TV_DEFINE_CLASS(Pasteboard, Object)

namespace PasteboardName {
const QString General = QStringLiteral("General");
const QString Drag = QStringLiteral("Drag");
} // namespace PasteboardName

namespace PasteboardType {
const QString String = QStringLiteral("NSStringPboardType");
const QString PropertyList = QStringLiteral("NSPropertyListPboardType");
const QString PDF = QStringLiteral("Apple PDF pasteboard type");
const QString TIFF = QStringLiteral("NSTIFFPboardType");
} // namespace PasteboardType

namespace {

std::mutex& pasteboardRegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

/// Named pasteboards live for the process, as the system's do.
std::map<QString, Ref<Pasteboard>>& pasteboardRegistry()
{
    static auto* registry = new std::map<QString, Ref<Pasteboard>>;
    return *registry;
}

PasteboardOwner* pasteboardOwnerOf(Object* object)
{
    return dynamic_cast<PasteboardOwner*>(object);
}

} // namespace

Pasteboard::Pasteboard(const QString& name) : m_name(name) {}

Ref<Pasteboard> Pasteboard::generalPasteboard()
{
    return pasteboardWithName(PasteboardName::General);
}

Ref<Pasteboard> Pasteboard::dragPasteboard()
{
    return pasteboardWithName(PasteboardName::Drag);
}

Ref<Pasteboard> Pasteboard::pasteboardWithName(const QString& name)
{
    std::lock_guard lock(pasteboardRegistryMutex());
    auto& registry = pasteboardRegistry();
    auto found = registry.find(name);
    if (found != registry.end())
        return found->second;
    Ref<Pasteboard> pasteboard = Ref<Pasteboard>::adopt(new Pasteboard(name));
    registry.emplace(name, pasteboard);
    return pasteboard;
}

void Pasteboard::releaseGlobally()
{
    Ref<Pasteboard> keep = Ref<Pasteboard>::retain(this);
    std::lock_guard lock(pasteboardRegistryMutex());
    auto& registry = pasteboardRegistry();
    auto found = registry.find(m_name);
    if (found != registry.end() && found->second.get() == this)
        registry.erase(found);
}

Ref<Pasteboard> Pasteboard::pasteboardWithUniqueName()
{
    return pasteboardWithName(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

Pasteboard::Entry* Pasteboard::entryForType(const QString& type)
{
    for (Entry& entry : m_entries) {
        if (entry.type == type)
            return &entry;
    }
    return nullptr;
}

const Pasteboard::Entry* Pasteboard::entryForType(const QString& type) const
{
    return const_cast<Pasteboard*>(this)->entryForType(type);
}

int Pasteboard::declareTypes(const QStringList& types, Object* owner)
{
    std::vector<Ref<Object>> previousOwners;
    for (const Entry& entry : m_entries) {
        Ref<Object> previous = entry.owner.lock();
        if (!previous)
            continue;
        bool known = false;
        for (const Ref<Object>& seen : previousOwners)
            known = known || seen.get() == previous.get();
        if (!known)
            previousOwners.push_back(std::move(previous));
    }
    m_entries.clear();
    const WeakRef<Object> newOwner(owner);
    for (const QString& type : types) {
        if (!entryForType(type))
            m_entries.push_back(Entry{type, newOwner, QByteArray(), false});
    }
    ++m_changeCount;
    // Told after the new contents stand, so an owner that looks finds them; each owner once,
    // also when it is the new owner replacing its own contents.
    for (const Ref<Object>& previous : previousOwners) {
        if (PasteboardOwner* told = pasteboardOwnerOf(previous.get()))
            told->pasteboardChangedOwner(*this);
    }
    return m_changeCount;
}

int Pasteboard::addTypes(const QStringList& types, Object* owner)
{
    const WeakRef<Object> newOwner(owner);
    for (const QString& type : types) {
        if (Entry* entry = entryForType(type)) {
            entry->owner = newOwner;
            entry->data.clear();
            entry->hasData = false;
            continue;
        }
        m_entries.push_back(Entry{type, newOwner, QByteArray(), false});
    }
    ++m_changeCount;
    return m_changeCount;
}

QStringList Pasteboard::types() const
{
    QStringList result;
    result.reserve(qsizetype(m_entries.size()));
    for (const Entry& entry : m_entries)
        result.append(entry.type);
    return result;
}

QString Pasteboard::availableTypeFromArray(const QStringList& types) const
{
    for (const QString& type : types) {
        if (entryForType(type))
            return type;
    }
    return QString();
}

bool Pasteboard::setData(const QByteArray& data, const QString& type)
{
    Entry* entry = entryForType(type);
    if (!entry)
        return false;
    entry->data = data;
    entry->hasData = true;
    return true;
}

bool Pasteboard::setPropertyList(const Object* propertyList, const QString& type)
{
    const QByteArray bytes = PropertyList::toXmlData(propertyList);
    if (bytes.isNull())
        return false;
    return setData(bytes, type);
}

bool Pasteboard::setString(const QString& string, const QString& type)
{
    if (string.isNull())
        return false;
    return setData(string.toUtf8(), type);
}

QByteArray Pasteboard::dataForType(const QString& type)
{
    Entry* entry = entryForType(type);
    if (!entry)
        return QByteArray();
    if (!entry->hasData && !m_providing.contains(type)) {
        Ref<Object> owner = entry->owner.lock();
        if (PasteboardOwner* provider = pasteboardOwnerOf(owner.get())) {
            // Keeps this pasteboard alive too: the owner may drop the last other reference.
            const Ref<Pasteboard> self = Ref<Pasteboard>::retain(this);
            m_providing.append(type);
            const auto providedOrThrown = qScopeGuard([&] { m_providing.removeOne(type); });
            provider->pasteboardProvideDataForType(*this, type);
        }
        // The owner may have changed the contents while it provided.
        entry = entryForType(type);
        if (!entry)
            return QByteArray();
    }
    return entry->hasData ? entry->data : QByteArray();
}

Ref<Object> Pasteboard::propertyListForType(const QString& type)
{
    const QByteArray bytes = dataForType(type);
    if (bytes.isNull())
        return nullptr;
    return PropertyList::fromData(bytes);
}

QString Pasteboard::stringForType(const QString& type)
{
    const QByteArray bytes = dataForType(type);
    if (bytes.isNull())
        return QString();
    return QString::fromUtf8(bytes);
}
