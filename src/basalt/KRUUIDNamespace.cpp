#include "KRUUIDNamespace.h"

#include "KRUAssert.h"
#include "KRUMutableRetainedPointerSet.h"
#include "KRUPointerKeyDictionary.h"
#include "KRUUID.h"
#include "KRUUIDManager.h"

#include "Array.h"
#include "Format.h"

#include <limits>

TV_DEFINE_CLASS(KRUUIDNamespace, Object)

namespace {
// The number that stands for "no number" when a name is split.
constexpr int NoNumber = std::numeric_limits<int>::max();

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

KRUUIDNamespace::KRUUIDNamespace()
    : mUidsRegistered(KRUMutableRetainedPointerSet::withCapacity(4096)),
      mMapObjectsToIDs(KRUPointerKeyDictionary::make())
{
    mUsedStrings.reserve(4096);
    mBaseToNumberDict.reserve(128);
}

KRUUIDNamespace::~KRUUIDNamespace()
{
    // The bindings go first, while each identifier still hashes as it did when it was stored.
    const Ref<Array> registered = mUidsRegistered->allObjects();
    for (const Ref<Object>& object : *registered) {
        auto* uid = static_cast<KRUUID*>(object.get());
        KRUUIDManager::removeUIDFromManagement(uid);
        uid->setNamespace(nullptr);
    }
    KRUUIDManager::detachInternedUIDs(this);
    KRUUIDManager::unmapNamespace(this);
}

Ref<KRUUIDNamespace> KRUUIDNamespace::make()
{
    return Ref<KRUUIDNamespace>::adopt(new KRUUIDNamespace);
}

QString KRUUIDNamespace::parseNumberOutOfBasename(const QString& name, int* number)
{
    if (name.isNull())
        return QString();
    const qsizetype length = name.size();
    if (length < 2 || !isAsciiDigit(name.at(length - 1)))
        return name;
    qsizetype index = length - 2;
    while (index >= 0 && isAsciiDigit(name.at(index)))
        --index;
    if (index <= 0 || name.at(index) != QLatin1Char('-'))
        return name;
    const QString prefix = name.left(index);
    long long value = 0;
    for (qsizetype digit = index + 1; digit < length; ++digit) {
        value = value * 10 + (name.at(digit).unicode() - '0');
        if (value >= NoNumber) {
            value = NoNumber; // saturates, as an overflowing number does
            break;
        }
    }
    if (prefix.isEmpty() || value == NoNumber || value <= 0 || !number)
        return name;
    *number = int(value);
    return prefix;
}

QString KRUUIDNamespace::generateUIDStringFromBase(const QString& base, unsigned number)
{
    return formatted("%@-%u", base, number);
}

QString KRUUIDNamespace::normalizeNameString(const QString& name) const
{
    return name;
}

QString KRUUIDNamespace::parseBasename(const QString& name, int* number) const
{
    return parseNumberOutOfBasename(name, number);
}

Ref<KRUUID> KRUUIDNamespace::generateUniqueIDFromBase(const QString& base)
{
    int number = NoNumber;
    const QString stripped = parseBasename(base, &number);
    unsigned counter = mBaseToNumberDict.value(stripped, 0);
    if (number != NoNumber && counter < unsigned(number))
        counter = unsigned(number);
    QString string;
    do {
        string = generateUIDStringFromBase(stripped, counter);
        ++counter;
    } while (mUsedStrings.contains(normalizeNameString(string)));
    mBaseToNumberDict.insert(stripped, counter);
    return KRUUIDManager::uidInNamespace(this, string);
}

void KRUUIDNamespace::registerUID(const KRUUID* uid)
{
    if (uid)
        mUsedStrings.insert(normalizeNameString(uid->string()));
}

void KRUUIDNamespace::noteObject(Object* object, KRUUID* uid)
{
    if (!object || !uid)
        return;
    KRU_ASSERT(uid->uidNamespace() == this, "Noted a UID registered in another namespace.");
    mUidsRegistered->addObject(Ref<Object>::retain(uid));
    mMapObjectsToIDs->setObject(Ref<Object>::retain(uid), Ref<Object>::retain(object));
}

void KRUUIDNamespace::p_unnoteObject(Object* object, KRUUID* uid)
{
    if (uid) {
        KRU_ASSERT(uid->uidNamespace() == this, "Unnoted a UID registered in another namespace.");
        mUidsRegistered->removeObject(uid);
    }
    if (object)
        mMapObjectsToIDs->removeObjectForKey(object);
}

Object* KRUUIDNamespace::objectForUID(const KRUUID* uid) const
{
    KRU_ASSERT(!uid || uid->uidNamespace() == this,
        "KRUUIDNamespace %p asked for an object for uid %p, which was in namespace %p",
        static_cast<const void*>(this), static_cast<const void*>(uid),
        static_cast<const void*>(uid ? uid->uidNamespace() : nullptr));
    return KRUUIDManager::objectForUID(uid);
}

KRUUID* KRUUIDNamespace::uidForObject(const Object* object) const
{
    return objectCast<KRUUID>(mMapObjectsToIDs->objectForKey(object).get());
}

void KRUUIDNamespace::p_voidUID(const KRUUID* uid)
{
    if (!uid)
        return;
    KRU_ASSERT(uid->uidNamespace() == this, "asked to void UID not in own namespace.");
    if (Object* object = KRUUIDManager::objectForUID(uid))
        mMapObjectsToIDs->removeObjectForKey(object);
}
