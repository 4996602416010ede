#include "KRSStyle.h"

#include "KRSArchiving.h"
#include "KRSImplementationSupport.h"
#include "KRSStyleChangeInfo.h"
#include "KRSStyleError.h"
#include "KRSXMLNodeHandle.h"
#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUPair.h"
#include "KRUPointerKeyDictionary.h"
#include "KRUCountedPointerSet.h"
#include "KRUMutablePointerSet.h"
#include "KRUUndoManager.h"

#include "AssertionHandler.h"
#include "Dictionary.h"
#include "Exception.h"
#include "Format.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "NotificationCenter.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <libxml/tree.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

const QString KRSStylePropertiesChangedNotification = QStringLiteral("KRSStylePropertiesChangedNotification");
const QString KRSStyleNameChangedNotification = QStringLiteral("KRSStyleNameChangedNotification");
const QString KRSStyleNotificationChangeInfoKey = QStringLiteral("changeInfo");

TV_DEFINE_CLASS(KRSStyle, Object)

namespace {

using krs_detail::sameString;
using krs_detail::currentMembers;
using krs_detail::objectArgument;
using krs_detail::retainedMembers;
using krs_detail::stringArgument;

unsigned unsignedArgument(const Arguments& arguments, std::size_t index)
{
    const auto* number = objectArgument<Number>(arguments, index);
    return number ? number->unsignedIntValue() : 0;
}

Ref<Object> boxed(const QString& text)
{
    return text.isNull() ? Ref<Object>() : Ref<Object>(str(text));
}

bool sameOrEqual(const Object* a, const Object* b)
{
    return a == b || (a && b && a->isEqual(b));
}

/// What a reader sees of a stored own value: the explicit-nil marker reads as nil.
Ref<Object> unmarked(const Ref<Object>& stored)
{
    return stored.get() == KRSStyle::nullValue() ? nullptr : stored;
}

/// What is stored for a value: nil is kept as the explicit-nil marker.
Ref<Object> marked(Ref<Object> value)
{
    return value ? std::move(value) : Ref<Object>::retain(KRSStyle::nullValue());
}

/// What setting several values changes: every key, the own values that are replaced, and the keys
/// that had no own value.
struct ValuesChange {
    Ref<MutableSet> changed = MutableSet::make();
    Ref<MutableDictionary> old = MutableDictionary::make();
    Ref<MutableSet> fresh = MutableSet::make();
};

ValuesChange valuesChange(const MutableDictionary& own, const Dictionary& values)
{
    ValuesChange change;
    for (const auto& [key, value] : values) {
        change.changed->addObject(Ref<Object>::retain(key));
        if (Ref<Object> ownValue = own.objectForKey(key))
            change.old->setObject(ownValue, Ref<Object>::retain(key));
        else
            change.fresh->addObject(Ref<Object>::retain(key));
    }
    return change;
}

/// The old values a reader saw: the replaced own values, and for keys that had none, what the
/// parent answered.
Ref<MutableDictionary> oldValuesSeen(const ValuesChange& change, const KRSStyle* parent)
{
    Ref<MutableDictionary> seen = objectCast<MutableDictionary>(change.old->mutableCopy());
    if (parent) {
        for (Object* key : *change.fresh) {
            if (Ref<Object> inherited = parent->p_valueForProperty(key->description()))
                seen->setObject(inherited, Ref<Object>::retain(key));
        }
    }
    return seen;
}

/// Takes the own values of the keys out of the map, recording them in `old`; answers the keys that
/// had one.
Ref<MutableSet> takeOwnValues(MutableDictionary& own, const Set& keys, MutableDictionary& old)
{
    Ref<MutableSet> removed = MutableSet::make();
    for (Object* key : keys) {
        if (Ref<Object> ownValue = own.objectForKey(key)) {
            old.setObject(ownValue, Ref<Object>::retain(key));
            removed->addObject(Ref<Object>::retain(key));
        }
    }
    for (Object* key : *removed)
        own.removeObjectForKey(key);
    return removed;
}

KRSStyle& styleOf(Object& self)
{
    return static_cast<KRSStyle&>(self);
}

// The messages that undo replays and that stylesheets send by name.
const bool styleMethodsInstalled = [] {
    const Class& cls = KRSStyle::staticClass();
    cls.addMethod(Selector("setValue:forProperty:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        styleOf(self).setValue(a.empty() ? nullptr : a[0], stringArgument(a, 1));
        return nullptr;
    });
    cls.addMethod(Selector("removeValueForProperty:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        styleOf(self).removeValueForProperty(stringArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("setValuesForProperties:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        if (const Dictionary* values = objectArgument<Dictionary>(a, 0))
            styleOf(self).setValuesForProperties(*values);
        return nullptr;
    });
    cls.addMethod(Selector("removeValuesForProperties:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        if (const Set* keys = objectArgument<Set>(a, 0))
            styleOf(self).removeValuesForProperties(*keys);
        return nullptr;
    });
    cls.addMethod(Selector("lockedStyleSetValuesForProperties:notificationFlags:"),
                  [](Object& self, const Arguments& a) -> Ref<Object> {
                      if (const Dictionary* values = objectArgument<Dictionary>(a, 0))
                          styleOf(self).lockedStyleSetValuesForProperties(*values, unsignedArgument(a, 1));
                      return nullptr;
                  });
    cls.addMethod(Selector("lockedStyleRemoveValuesForProperties:notificationFlags:"),
                  [](Object& self, const Arguments& a) -> Ref<Object> {
                      if (const Set* keys = objectArgument<Set>(a, 0))
                          styleOf(self).lockedStyleRemoveValuesForProperties(*keys, unsignedArgument(a, 1));
                      return nullptr;
                  });
    cls.addMethod(Selector("setName:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        styleOf(self).setName(stringArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("setIdentifier:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        styleOf(self).setIdentifier(stringArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("setParentIdentifier:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        styleOf(self).setParentIdentifier(stringArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("setIsLocked:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        styleOf(self).setIsLocked(unsignedArgument(a, 0) != 0);
        return nullptr;
    });
    cls.addMethod(Selector("updateParent"), [](Object& self, const Arguments&) -> Ref<Object> {
        styleOf(self).updateParent();
        return nullptr;
    });
    KRSStyle::registerStyleClass<KRSStyle>();
    return true;
}();

// Style equality re-enters itself through style-valued properties; the pairs under comparison
// end such cycles.
std::recursive_mutex& equalityLock()
{
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

std::set<std::pair<const void*, const void*>>& pairsInComparison()
{
    static auto* pairs = new std::set<std::pair<const void*, const void*>>;
    return *pairs;
}

} // namespace

Object* KRSStyle::nullValue()
{
    static Object* const marker = Null::null();
    return marker;
}

KRSStyle::KRSStyle()
    : m_children(KRUMutablePointerSet::make()), m_localPropertyMap(MutableDictionary::make()),
      m_observers(KRUCountedPointerSet::make())
{
    (void)styleMethodsInstalled;
}

KRSStyle::~KRSStyle()
{
    // The parent's children set does not own its members: leave it before going.
    if (m_parent && m_parent->m_children->containsObject(this))
        m_parent->m_children->removeObject(this);
}

Ref<KRSStyle> KRSStyle::makeOfClass(const Class& cls)
{
    Ref<Object> instance = cls.createInstance();
    Ref<KRSStyle> style = objectCast<KRSStyle>(instance);
    if (!style)
        KRU_CFAIL("Class %@ makes no style instances.", cls.name());
    return style;
}

Ref<KRSStyle> KRSStyle::createOfClass(const Class& cls, const QString& name, const QString& identifier,
                                      const QString& parentIdentifier, const Dictionary* overridePropertyMap,
                                      bool isLocked)
{
    Ref<KRSStyle> style = makeOfClass(cls);
    if (!style || !style->initWithName(name, identifier, parentIdentifier, overridePropertyMap, isLocked))
        return nullptr;
    return style;
}

bool KRSStyle::initWithName(const QString& name, const QString& identifier, const QString& parentIdentifier,
                            const Dictionary* overridePropertyMap, bool isLocked)
{
    if (overridePropertyMap) {
        Ref<MutableSet> keys = MutableSet::make();
        for (const auto& [key, value] : *overridePropertyMap)
            keys->addObject(Ref<Object>::retain(key));
        if (!areValidProperties(*keys)) {
            KRU_FAIL("%@ Attempt to initialize a style with an override of an unsupported property.",
                     QStringLiteral("initWithName:identifier:parentIdentifier:overridePropertyMap:isLocked:"));
            return false;
        }
    }
    m_name = name;
    m_identifier = identifier;
    m_parentIdentifier = parentIdentifier;
    m_children = KRUMutablePointerSet::make();
    m_parent = nullptr;
    m_stylesheet = nullptr;
    m_localPropertyMap = MutableDictionary::make();
    if (overridePropertyMap)
        m_localPropertyMap->addEntriesFromDictionary(*overridePropertyMap);
    m_usageCount = 0;
    m_isLocked = isLocked;
    m_observers = KRUCountedPointerSet::make();
    return true;
}

// ---- class-level contract ------------------------------------------------------------------------

Ref<Set> KRSStyle::properties() const
{
    static Set* const empty = Set::make().leak();
    return Ref<Set>::retain(empty);
}

bool KRSStyle::areValidProperties(const Set& keys) const
{
    const Ref<Set> supported = properties();
    return supported ? keys.isSubsetOfSet(*supported) : keys.isEmpty();
}

bool KRSStyle::isValidProperty(const QString& key) const
{
    const Ref<Set> supported = properties();
    return supported && supported->containsObject(str(key).get());
}

QString KRSStyle::stylePropertiesChangedNotificationName() const
{
    return KRSStylePropertiesChangedNotification;
}

// ---- identity --------------------------------------------------------------------------------------

Object* KRSStyle::document() const
{
    return m_stylesheet ? m_stylesheet->document() : nullptr;
}

UndoManager* KRSStyle::undoManager() const
{
    return m_stylesheet ? m_stylesheet->undoManager() : nullptr;
}

bool KRSStyle::isUndoRegistrationEnabled() const
{
    UndoManager* manager = undoManager();
    return manager && manager->isUndoRegistrationEnabled();
}

bool KRSStyle::isUndoingOrRedoing() const
{
    UndoManager* manager = undoManager();
    return manager && (manager->isUndoing() || manager->isRedoing());
}

void KRSStyle::registerUndo(Selector selector, Arguments arguments) const
{
    UndoManager* manager = undoManager();
    if (!manager || !manager->isUndoRegistrationEnabled())
        return;
    manager->prepareWithInvocationTarget(const_cast<KRSStyle*>(this)).perform(selector, std::move(arguments));
}

Ref<Object> KRSStyle::copy() const
{
    Ref<KRSStyle> result = makeOfClass(objectClass());
    if (!result)
        return nullptr;
    result->m_name = m_name;
    result->m_identifier = m_identifier;
    result->m_parentIdentifier = m_parentIdentifier;
    result->m_localPropertyMap = objectCast<MutableDictionary>(m_localPropertyMap->mutableCopy());
    result->m_isLocked = m_isLocked;
    return result;
}

bool KRSStyle::isEqual(const Object* otherObject, bool compareNames) const
{
    if (otherObject == this)
        return true;
    const auto* other = objectCast<const KRSStyle>(otherObject);
    if (!other || &other->objectClass() != &objectClass() || other->m_isLocked != m_isLocked)
        return false;
    if (!sameString(m_identifier, other->m_identifier) || !sameString(m_parentIdentifier, other->m_parentIdentifier))
        return false;
    if (compareNames && !sameString(m_name, other->m_name))
        return false;

    std::lock_guard<std::recursive_mutex> guard(equalityLock());
    const std::pair<const void*, const void*> pair(this, other);
    auto& pairs = pairsInComparison();
    if (pairs.count(pair))
        return true; // the comparison already in progress decides
    pairs.insert(pair);
    bool equal = false;
    try {
        const bool parentsEqual
            = m_parent.get() == other->m_parent.get() || (other->m_parent && other->m_parent->isEqual(m_parent.get()));
        equal = parentsEqual && other->m_localPropertyMap->isEqual(m_localPropertyMap.get());
    } catch (...) {
        pairs.erase(pair);
        throw;
    }
    pairs.erase(pair);
    return equal;
}

std::size_t KRSStyle::hash() const
{
    return m_identifier.isNull() ? 0 : qHash(m_identifier);
}

QString KRSStyle::description() const
{
    return formatted("\n<%@ %p name=%@ identifier=%@ parentIdentifier=%@ parent=%p stylesheet=%p usageCount=%d "
                     "debugUsageCount=%d isLocked=%@>",
                     className(), static_cast<const void*>(this), m_name, m_identifier, m_parentIdentifier,
                     static_cast<const void*>(m_parent.get()), static_cast<const void*>(m_stylesheet), m_usageCount, 0,
                     m_isLocked ? QStringLiteral("YES") : QStringLiteral("NO"));
}

QString KRSStyle::shortDescription() const
{
    const QString cls = className();
    const auto address = static_cast<unsigned>(reinterpret_cast<quintptr>(this));
    if (isNamed() && isIdentified())
        return formatted("%@ %#x identified as \"%@\" and named \"%@\"", cls, address, m_identifier, m_name);
    if (isNamed())
        return formatted("%@ %#x with named \"%@\"", cls, address, m_name);
    if (isIdentified())
        return formatted("%@ %#x identified as \"%@\"", cls, address, m_identifier);
    if (!m_parent)
        return formatted("Anonymous unnamed parentless %@ %#x", cls, address);
    const auto parentAddress = static_cast<unsigned>(reinterpret_cast<quintptr>(m_parent.get()));
    const QString& parentIdentifier = m_parent->m_identifier;
    const QString& parentName = m_parent->m_name;
    if (m_parent->isNamed() && m_parent->isIdentified())
        return formatted("Anonymous unnamed %@ %#x with parent %#x identified as \"%@\" and named \"%@\"", cls, address,
                         parentAddress, parentIdentifier, parentName);
    if (m_parent->isNamed())
        return formatted("Anonymous unnamed %@ %#x with parent %#x named \"%@\"", cls, address, parentAddress,
                         parentName);
    if (m_parent->isIdentified())
        return formatted("Anonymous unnamed %@ %#x with parent %#x identified as \"%@\"", cls, address, parentAddress,
                         parentIdentifier);
    return formatted("Anonymous unnamed %@ %#x with anonymouse unnamed parent %#x", cls, address, parentAddress);
}

// ---- reading values ------------------------------------------------------------------------------

Ref<Object> KRSStyle::valueForProperty(const QString& key) const
{
    if (Ref<Object> own = m_localPropertyMap->objectForKey(key))
        return unmarked(own);
    return m_parent ? m_parent->valueForProperty(key) : nullptr;
}

Ref<Object> KRSStyle::overrideValueForProperty(const QString& key) const
{
    return m_localPropertyMap->objectForKey(key);
}

bool KRSStyle::overridesProperty(const QString& key) const
{
    return m_localPropertyMap->containsKey(key);
}

bool KRSStyle::overridesAnyProperty() const
{
    return !m_localPropertyMap->isEmpty();
}

bool KRSStyle::definesProperty(const QString& key) const
{
    for (const KRSStyle* style = this; style; style = style->m_parent.get()) {
        if (style->m_localPropertyMap->containsKey(key))
            return true;
    }
    return false;
}

Ref<MutableDictionary> KRSStyle::propertyMap() const
{
    Ref<MutableDictionary> inherited = m_parent ? m_parent->propertyMap() : nullptr;
    if (m_localPropertyMap->isEmpty())
        return inherited;
    if (!inherited)
        return objectCast<MutableDictionary>(m_localPropertyMap->mutableCopy());
    inherited->addEntriesFromDictionary(*m_localPropertyMap);
    return inherited;
}

Ref<Dictionary> KRSStyle::overridePropertyMap() const
{
    return m_localPropertyMap->isEmpty() ? nullptr : Ref<Dictionary>(m_localPropertyMap);
}

bool KRSStyle::isEqualToStyle(const KRSStyle* other, const QString& key) const
{
    const Ref<Object> mine = valueForProperty(key);
    const Ref<Object> theirs = other ? other->valueForProperty(key) : nullptr;
    return sameOrEqual(mine.get(), theirs.get());
}

Ref<Set> KRSStyle::compareProperties(const KRSStyle* other) const
{
    Ref<MutableSet> result = MutableSet::make();
    Ref<Set> mine = inspectableProperties();
    if (!mine)
        mine = Set::make();
    Ref<Set> theirs = other ? other->inspectableProperties() : nullptr;
    if (!theirs)
        theirs = Set::make();
    std::vector<Object*> compared;
    if (mine->isEqual(theirs.get())) {
        for (Object* key : *mine)
            compared.push_back(key);
    } else {
        for (Object* key : *mine) {
            if (theirs->containsObject(key))
                compared.push_back(key);
            else
                result->addObject(Ref<Object>::retain(key));
        }
        for (Object* key : *theirs) {
            if (!mine->containsObject(key))
                result->addObject(Ref<Object>::retain(key));
        }
    }
    for (Object* key : compared) {
        const QString text = key->description();
        if (!isEqualToStyle(other, text))
            result->addObject(Ref<Object>::retain(key));
    }
    return result->isEmpty() ? nullptr : Ref<Set>(result);
}

int KRSStyle::compareByName(const KRSStyle* style) const
{
    KRU_PARAMETER_ASSERT(style);
    const bool selfNamed = !m_name.isEmpty();
    const bool otherNamed = style && !style->m_name.isEmpty();
    if (!selfNamed && !otherNamed)
        return 0;
    if (!selfNamed)
        return -1;
    if (!otherNamed)
        return 1;
    const int result = QString::compare(m_name, style->m_name, Qt::CaseSensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// ---- inspection ----------------------------------------------------------------------------------

Ref<Object> KRSStyle::valueForProperty(const QString& key, Object*) const
{
    return valueForProperty(key);
}

Ref<Set> KRSStyle::valuesForProperty(const QString& key) const
{
    Ref<Object> value = valueForProperty(key);
    return value ? Set::make({value}) : nullptr;
}

Ref<Set> KRSStyle::valuesForProperty(const QString& key, Object*) const
{
    return valuesForProperty(key);
}

Ref<Dictionary> KRSStyle::valuesForProperties(const Set& keys, Object* scope) const
{
    Ref<MutableDictionary> result = MutableDictionary::make();
    for (Object* key : keys) {
        if (Ref<Set> values = valuesForProperty(key->description(), scope))
            result->setObject(values, Ref<Object>::retain(key));
    }
    return result;
}

bool KRSStyle::validateValue(const Object*, const QString&) const
{
    return false;
}

Ref<Dictionary> KRSStyle::isStateMixedForProperties(const Set& keys, Object*) const
{
    Ref<MutableDictionary> result = MutableDictionary::make();
    for (Object* key : keys)
        result->setObject(Number::fromBool(isStateMixedForProperty(key->description())), Ref<Object>::retain(key));
    return result;
}

Ref<Set> KRSStyle::mutableProperties() const
{
    return m_isLocked ? nullptr : inspectableProperties();
}

bool KRSStyle::canInspectProperty(const QString& key) const
{
    const Ref<Set> keys = inspectableProperties();
    return keys && keys->containsObject(str(key).get());
}

bool KRSStyle::canMutateProperty(const QString& key) const
{
    const Ref<Set> keys = mutableProperties();
    return keys && keys->containsObject(str(key).get());
}

void KRSStyle::mutateViaAction(const QString& action, Object*)
{
    raiseException(ExceptionName::InvalidArgument, formatted("Style cannot perform the action %@", action));
}

// ---- changing values -----------------------------------------------------------------------------

void KRSStyle::setValue(Ref<Object> value, const QString& key)
{
    if (!validateValue(unmarked(value).get(), key)) {
        AssertionHandler::currentHandler().handleFailureInMethod(
            Selector("setValue:forProperty:"), this, QStringLiteral(__FILE__), __LINE__,
            formatted("[KRSStyle %s] Attempted to set an invalid value %@ for property %@.",
                      "setValue:forProperty:", value, key));
    }
    const Ref<Object> old = m_localPropertyMap->objectForKey(key);
    const bool registering = isUndoRegistrationEnabled();
    if (registering) {
        if (old)
            registerUndo(Selector("setValue:forProperty:"), {unmarked(old), str(key)});
        else
            registerUndo(Selector("removeValueForProperty:"), {str(key)});
    }
    Ref<Object> oldValue = old;
    // With an old explicit nil, the undo step restores nil through the parent's value, so the
    // record says what a reader saw through the parent; without registration the marker stays.
    if (!old || (old.get() == nullValue() && registering))
        oldValue = m_parent ? m_parent->valueForProperty(key) : nullptr;
    m_localPropertyMap->setObject(marked(std::move(value)), key);
    Ref<KRSStyleChangeInfo> info = KRSStyleChangeInfo::make(this, key, oldValue);
    stylePropertiesChanged(*info);
}

void KRSStyle::setValuesForProperties(const Dictionary& values)
{
    for (const auto& [key, value] : values) {
        if (!validateValue(unmarked(value).get(), key->description())) {
            AssertionHandler::currentHandler().handleFailureInMethod(
                Selector("setValuesForProperties:"), this, QStringLiteral(__FILE__), __LINE__,
                formatted("[KRSStyle %s] Attempted to set an invalid value %@ for property %@.",
                          "setValuesForProperties:", value, key));
        }
    }
    const ValuesChange change = valuesChange(*m_localPropertyMap, values);
    if (isUndoRegistrationEnabled()) {
        if (!change.old->isEmpty())
            registerUndo(Selector("setValuesForProperties:"), {change.old->copy()});
        if (!change.fresh->isEmpty())
            registerUndo(Selector("removeValuesForProperties:"), {change.fresh->copy()});
    }
    Ref<MutableDictionary> oldMap = oldValuesSeen(change, m_parent.get());
    m_localPropertyMap->addEntriesFromDictionary(values);
    Ref<KRSStyleChangeInfo> info = KRSStyleChangeInfo::make(this, change.changed.get(), oldMap.get());
    stylePropertiesChanged(*info);
}

void KRSStyle::removeValueForProperty(const QString& key)
{
    const Ref<Object> old = m_localPropertyMap->objectForKey(key);
    if (!old)
        return;
    const bool registering = isUndoRegistrationEnabled();
    if (registering)
        registerUndo(Selector("setValue:forProperty:"), {unmarked(old), str(key)});
    m_localPropertyMap->removeObjectForKey(key);
    // See setValue: a registered old explicit nil is recorded as no old value.
    const Ref<Object> recorded = (old.get() == nullValue() && registering) ? nullptr : old;
    Ref<KRSStyleChangeInfo> info = KRSStyleChangeInfo::make(this, key, recorded);
    stylePropertiesChanged(*info);
}

void KRSStyle::removeValuesForProperties(const Set& keys)
{
    Ref<MutableDictionary> old = MutableDictionary::make();
    const Ref<MutableSet> removed = takeOwnValues(*m_localPropertyMap, keys, *old);
    if (removed->isEmpty())
        return;
    if (isUndoRegistrationEnabled())
        registerUndo(Selector("setValuesForProperties:"), {old->copy()});
    Ref<KRSStyleChangeInfo> info = KRSStyleChangeInfo::make(this, removed.get(), old.get());
    stylePropertiesChanged(*info);
}

bool KRSStyle::shouldNotifyForFlags(unsigned flags) const
{
    UndoManager* manager = undoManager();
    const bool undoing = manager && manager->isUndoing();
    const bool redoing = manager && manager->isRedoing();
    if (undoing)
        return flags & NotifyOnUndo;
    if (redoing)
        return flags & NotifyOnRedo;
    return flags & NotifyNormally;
}

void KRSStyle::lockedStyleSetValuesForProperties(const Dictionary& values, unsigned notificationFlags)
{
    for (const auto& [key, value] : values) {
        KRU_ASSERT(validateValue(unmarked(value).get(), key->description()),
                   "Attempted to set an invalid value %@ for property %@.", value, key);
    }
    const ValuesChange change = valuesChange(*m_localPropertyMap, values);
    if (isUndoRegistrationEnabled()) {
        if (!change.old->isEmpty())
            registerUndo(Selector("lockedStyleSetValuesForProperties:notificationFlags:"),
                         {change.old->copy(), Number::fromUnsignedInt(notificationFlags)});
        if (!change.fresh->isEmpty())
            registerUndo(Selector("lockedStyleRemoveValuesForProperties:notificationFlags:"),
                         {change.fresh->copy(), Number::fromUnsignedInt(notificationFlags)});
    }
    m_localPropertyMap->addEntriesFromDictionary(values);
    if (!shouldNotifyForFlags(notificationFlags))
        return;
    Ref<MutableDictionary> oldMap = oldValuesSeen(change, m_parent.get());
    Ref<KRSStyleChangeInfo> info = KRSStyleChangeInfo::make(this, change.changed.get(), oldMap.get());
    stylePropertiesChanged(*info);
}

void KRSStyle::lockedStyleRemoveValuesForProperties(const Set& keys, unsigned notificationFlags)
{
    Ref<MutableDictionary> old = MutableDictionary::make();
    const Ref<MutableSet> removed = takeOwnValues(*m_localPropertyMap, keys, *old);
    if (removed->isEmpty())
        return;
    if (isUndoRegistrationEnabled())
        registerUndo(Selector("lockedStyleSetValuesForProperties:notificationFlags:"),
                     {old->copy(), Number::fromUnsignedInt(notificationFlags)});
    if (!shouldNotifyForFlags(notificationFlags))
        return;
    Ref<KRSStyleChangeInfo> info = KRSStyleChangeInfo::make(this, removed.get(), old.get());
    stylePropertiesChanged(*info);
}

void KRSStyle::collapseOverriddenPropertyValues()
{
    if (m_isLocked || !m_parent)
        return;
    Ref<MutableSet> same = MutableSet::make();
    for (const auto& [key, value] : *m_localPropertyMap) {
        const QString text = key->description();
        const Ref<Object> mine = valueForProperty(text);
        const Ref<Object> inherited = m_parent->valueForProperty(text);
        if (sameOrEqual(mine.get(), inherited.get()))
            same->addObject(Ref<Object>::retain(key));
    }
    if (!same->isEmpty())
        removeValuesForProperties(*same);
}

void KRSStyle::clearOverriddenPropertyValues()
{
    if (m_isLocked)
        return;
    Ref<MutableSet> keys = MutableSet::make();
    for (const auto& [key, value] : *m_localPropertyMap)
        keys->addObject(Ref<Object>::retain(key));
    removeValuesForProperties(*keys);
}

Ref<MutableDictionary> KRSStyle::overridePropertyMapWithPropertyMap(const Dictionary* propertyMap,
                                                                    const Dictionary* overrides, bool canCollapse) const
{
    const KRSStyle* base = isIdentified() ? this : m_parent.get();
    KRU_ASSERT(base, "Cannot create variation of anonymous style <%p> with no parent.", static_cast<const void*>(this));
    Ref<MutableDictionary> collapsible = MutableDictionary::make();
    Ref<MutableDictionary> result = MutableDictionary::make();
    if (isAnonymous())
        (canCollapse ? collapsible : result)->addEntriesFromDictionary(*m_localPropertyMap);
    if (overrides)
        result->addEntriesFromDictionary(*overrides);
    if (propertyMap)
        collapsible->addEntriesFromDictionary(*propertyMap);
    for (const auto& [key, value] : *result)
        collapsible->removeObjectForKey(key);
    for (const auto& [key, value] : *collapsible) {
        Ref<Object> baseValue = base ? base->valueForProperty(key->description()) : nullptr;
        if (!baseValue)
            baseValue = Ref<Object>::retain(nullValue());
        if (!sameOrEqual(value.get(), baseValue.get()))
            result->setObject(value, Ref<Object>::retain(key));
    }
    return result;
}

// ---- naming and identity -------------------------------------------------------------------------

void KRSStyle::setName(const QString& name)
{
    if (sameString(name, m_name))
        return;
    registerUndo(Selector("setName:"), {boxed(m_name)});
    m_name = name;
    NotificationCenter::defaultCenter().postNotificationName(KRSStyleNameChangedNotification, this);
}

void KRSStyle::setIdentifier(const QString& identifier)
{
    if (sameString(identifier, m_identifier))
        return;
    if (m_stylesheet) {
        KRU_FAIL("Attempt to set identifier of style <%p> which has a non-nil stylesheet.",
                 static_cast<const void*>(this));
        return;
    }
    registerUndo(Selector("setIdentifier:"), {boxed(m_identifier)});
    m_identifier = identifier;
}

void KRSStyle::setParentIdentifier(const QString& parentIdentifier)
{
    if (sameString(parentIdentifier, m_parentIdentifier))
        return;
    registerUndo(Selector("setParentIdentifier:"), {boxed(m_parentIdentifier)});
    m_parentIdentifier = parentIdentifier;
    if (m_parent && sameString(m_parent->m_identifier, parentIdentifier))
        return;
    updateParent();
}

void KRSStyle::setIsLocked(bool isLocked)
{
    if (isLocked == m_isLocked)
        return;
    registerUndo(Selector("setIsLocked:"), {Number::fromBool(m_isLocked)});
    m_isLocked = isLocked;
}

void KRSStyle::setStylesheet(KRSStylesheet* stylesheet)
{
    if (stylesheet == m_stylesheet)
        return;
    m_stylesheet = stylesheet;
    updateParent();
}

KRSStyle* KRSStyle::p_resolvedParent() const
{
    if (!m_stylesheet || m_parentIdentifier.isNull())
        return nullptr;
    KRSStylesheet* where = m_stylesheet;
    if (isIdentified() && m_identifier == m_parentIdentifier)
        where = m_stylesheet->parent();
    return where ? where->cascadedStyleWithIdentifier(m_parentIdentifier) : nullptr;
}

bool KRSStyle::p_updateParent()
{
    KRSStyle* found = p_resolvedParent();
    if (found && found != this) {
        // Two styles naming each other (a damaged document, or identifiers edited into a loop)
        // would make every lookup of an unset key recurse without end: such a parent is refused.
        for (const KRSStyle* ancestor = found->m_parent.get(); ancestor; ancestor = ancestor->m_parent.get()) {
            if (ancestor == this) {
                KRULog(1, "Style <%p> would inherit from its own descendant <%p>; its parent is left unset.",
                       static_cast<const void*>(this), static_cast<const void*>(found));
                found = nullptr;
                break;
            }
        }
    }
    if (found == m_parent.get())
        return false;
    if (found == this) {
        AssertionHandler::currentHandler().handleFailureInMethod(
            Selector("p_updateParent"), this, QStringLiteral(__FILE__), __LINE__,
            formatted("-[KRSStyle (%p) setParent:] tried to set ourself as our parent.",
                      static_cast<const void*>(this)));
    }
    Ref<KRSStyle> old = m_parent;
    if (old)
        old->p_removeChild(this);
    m_parent = Ref<KRSStyle>::retain(found);
    if (found)
        found->p_addChild(this);
    return true;
}

void KRSStyle::updateParent()
{
    Ref<KRSStyle> oldParent = m_parent;
    if (!p_updateParent())
        return;
    Ref<Dictionary> oldMap = oldParent ? Ref<Dictionary>(oldParent->propertyMap()) : nullptr;
    Ref<Set> keys = inspectableProperties();
    Ref<KRSStyleChangeInfo> info = KRSStyleChangeInfo::make(m_parent.get(), keys ? keys.get() : Set::make().get(),
                                                            oldMap ? oldMap.get() : Dictionary::make().get());
    stylePropertiesChanged(*info);
}

void KRSStyle::replaceWithStyle(KRSStyle* other)
{
    if (!other || other == this || &other->objectClass() != &objectClass())
        return;
    Ref<KRSStyle> keep = Ref<KRSStyle>::retain(this);
    for (const Ref<KRSStyle>& child : retainedMembers<KRSStyle>(*m_children))
        child->setParentIdentifier(other->m_identifier);
    for (Object* observer : currentMembers(*m_observers)) {
        auto* styleObserver = dynamic_cast<KRSStyleObserver*>(observer);
        if (styleObserver && styleObserver->answersDidReplaceStyle())
            styleObserver->didReplaceStyle(this, other);
    }
}

void KRSStyle::makeChildrenPerformSelector(Selector selector)
{
    for (const Ref<KRSStyle>& child : retainedMembers<KRSStyle>(*m_children))
        child->perform(selector);
}

// ---- counting ------------------------------------------------------------------------------------

void KRSStyle::incrementUsageCount()
{
    if (++m_usageCount == 1 && m_parent)
        m_parent->incrementUsageCount();
}

void KRSStyle::decrementUsageCount()
{
    if (m_usageCount == 0) {
        KRU_FAIL("Attempt to decrement the usage count of style <%p> whose usage count is 0.",
                 static_cast<const void*>(this));
        return;
    }
    if (--m_usageCount == 0 && m_parent)
        m_parent->decrementUsageCount();
}

void KRSStyle::incrementOrphanCount()
{
    if (++m_orphanCount == 1 && m_parent)
        m_parent->incrementOrphanCount();
}

void KRSStyle::decrementOrphanCount()
{
    if (m_orphanCount == 0)
        raiseException(ExceptionName::InternalInconsistency,
                       QStringLiteral("Attempt to decrement the orphan count of a style whose orphan count is 0."));
    if (--m_orphanCount == 0 && m_parent)
        m_parent->decrementOrphanCount();
}

void KRSStyle::p_addChild(KRSStyle* child)
{
    if (child == this) {
        AssertionHandler::currentHandler().handleFailureInMethod(
            Selector("p_addChild:"), this, QStringLiteral(__FILE__), __LINE__,
            formatted("-[%@ %@] -- attempted to add self (%p) as own child.", className(),
                      QStringLiteral("p_addChild:"), static_cast<const void*>(this)));
    }
    if (!child || m_children->containsObject(child))
        return;
    m_children->addObject(Ref<Object>::retain(child));
    if (child->m_usageCount != 0)
        incrementUsageCount();
    if (child->m_orphanCount != 0)
        incrementOrphanCount();
}

void KRSStyle::p_removeChild(KRSStyle* child)
{
    if (!child || !m_children->containsObject(child))
        return;
    m_children->removeObject(child);
    if (child->m_usageCount != 0)
        decrementUsageCount();
    if (child->m_orphanCount != 0)
        decrementOrphanCount();
}

void KRSStyle::p_setParent(KRSStyle* parent)
{
    m_parent = Ref<KRSStyle>::retain(parent);
}

void KRSStyle::p_releaseOwnValues()
{
    // Swapped out first: letting go of the values may end other styles, whose own ends look at
    // this style.
    Ref<MutableDictionary> values = std::exchange(m_localPropertyMap, MutableDictionary::make());
}

void KRSStyle::p_setChildren(Ref<KRUMutablePointerSet> children)
{
    m_children = children ? std::move(children) : KRUMutablePointerSet::make();
}

void KRSStyle::p_setPropertyMap(Ref<MutableDictionary> map)
{
    m_localPropertyMap = map ? std::move(map) : MutableDictionary::make();
}

void KRSStyle::p_setObservers(Ref<KRUCountedPointerSet> observers)
{
    m_observers = observers ? std::move(observers) : KRUCountedPointerSet::make();
}

void KRSStyle::p_setValue(Ref<Object> value, const QString& key)
{
    m_localPropertyMap->setObject(marked(std::move(value)), key);
}

void KRSStyle::p_removeValueForProperty(const QString& key)
{
    m_localPropertyMap->removeObjectForKey(key);
}

Ref<Object> KRSStyle::p_overrideValueForProperty(const QString& key) const
{
    return m_localPropertyMap->objectForKey(key);
}

Ref<Object> KRSStyle::p_valueForProperty(const QString& key) const
{
    if (Ref<Object> own = m_localPropertyMap->objectForKey(key))
        return own;
    return m_parent ? m_parent->p_valueForProperty(key) : nullptr;
}

// ---- observers and passing changes on ---------------------------------------------------------------

void KRSStyle::addObserver(Object* observer)
{
    if (observer == static_cast<Object*>(this)) {
        KRU_FAIL("Attempted to add self (%p) as own observer.", static_cast<const void*>(this));
        return;
    }
    if (observer)
        m_observers->addObject(Ref<Object>::retain(observer));
}

void KRSStyle::removeObserver(Object* observer)
{
    if (observer)
        m_observers->removeObject(observer);
}

void KRSStyle::stylePropertiesChanged(KRSStyleChangeInfo& info)
{
    if (!m_stylesheet || !m_stylesheet->isChangeCommunicationEnabled())
        return;
    const bool fromParent = info.style() != this;
    // A record from the parent; after the parent went away, its style is null like the parent.
    if (fromParent && info.style() != m_parent.get())
        return;
    Ref<MutableSet> changed = info.changedProperties() ? objectCast<MutableSet>(info.changedProperties()->mutableCopy())
                                                       : MutableSet::make();
    if (fromParent) {
        const Ref<Set> inspectable = inspectableProperties();
        changed->intersectSet(inspectable ? *inspectable : *Set::make());
        for (const auto& [key, value] : *m_localPropertyMap)
            changed->removeObject(key);
    }
    if (changed->isEmpty())
        return;
    Ref<KRSStyle> keep = Ref<KRSStyle>::retain(this);
    Ref<KRSStyleChangeInfo> passed = Ref<KRSStyleChangeInfo>::retain(&info);
    if (fromParent) {
        if (m_isLocked && !isUndoingOrRedoing()) {
            Ref<Dictionary> unchanged = info.unchangedPropertyMapForProperties(*changed);
            Ref<MutableDictionary> pinned = krs_detail::withoutStylesOfOtherStylesheets(unchanged.get(), m_stylesheet);
            if (pinned && !pinned->isEmpty())
                lockedStyleSetValuesForProperties(*pinned, NotifyOnRedo);
        }
        passed = KRSStyleChangeInfo::makeCascaded(&info, this, changed);
    }
    for (const Ref<KRSStyle>& child : retainedMembers<KRSStyle>(*m_children))
        child->stylePropertiesChanged(*passed);
    for (Object* observer : currentMembers(*m_observers)) {
        if (auto* styleObserver = dynamic_cast<KRSStyleObserver*>(observer))
            styleObserver->stylePropertiesChanged(*passed);
    }
    NotificationCenter::defaultCenter().postNotificationName(
        stylePropertiesChangedNotificationName(), this,
        Dictionary::make({{KRSStyleNotificationChangeInfoKey, passed}}));
}

// ---- validation ----------------------------------------------------------------------------------

void KRSStyle::validate()
{
    const QString me = shortDescription();
    if (m_parent) {
        KRU_ASSERT(m_parent.get() != this, "%@ -- Style is its own parent!", me);
        KRU_ASSERT(m_parent->isIdentified(), "%@ -- Style has anonymous parent!", me);
        KRU_ASSERT(sameString(m_parent->m_identifier, m_parentIdentifier),
                   "%@ -- Style's parent identifier does not match identifier of parent!", me);
        KRU_ASSERT(m_parent->m_children->containsObject(this), "%@ -- Style is not the child of it's parent!", me);
        KRU_ASSERT(m_stylesheet, "%@ -- Parented style is not contained in a stylesheet!", me);
        if (m_stylesheet)
            KRU_ASSERT(p_resolvedParent() == m_parent.get(),
                       "%@ -- Style's parent is not reachable from style's stylesheet!", me);
    }
    if (!m_children->isEmpty()) {
        KRU_ASSERT(isIdentified(), "%@ -- Anonymous style has children!", me);
        KRU_ASSERT(m_stylesheet, "%@ -- Parent style is not contained in a stylesheet!", me);
        for (Object* member : *m_children) {
            auto* child = static_cast<KRSStyle*>(member);
            KRU_ASSERT(child != this, "%@ -- Style is its own child!", me);
            KRU_ASSERT(sameString(child->m_parentIdentifier, m_identifier),
                       "%@ -- Style's identifier does not match parent identifier of child!", me);
            KRU_ASSERT(child->m_parent.get() == this, "%@ -- Style is not the parent of it's child!", me);
            KRU_ASSERT(child->m_stylesheet, "%@ -- Child style is not contained in a stylesheet!", me);
            if (child->m_stylesheet)
                KRU_ASSERT(child->p_resolvedParent() == this, "%@ -- Style not reachable from child's stylesheet!", me);
        }
    }
    for (Object* observer : *m_observers)
        KRU_ASSERT(observer != static_cast<Object*>(this), "%@ -- Style is observing itself!", me);
    appSpecificValidate();
}

// ---- persistence -----------------------------------------------------------------------------------

namespace {
bool gSortXMLPropertiesByKey = false;
} // namespace

void KRSStyle::setSortXMLPropertiesByKey(bool sort)
{
    gSortXMLPropertiesByKey = sort;
}

bool KRSStyle::sortXMLPropertiesByKey()
{
    return gSortXMLPropertiesByKey;
}

bool KRSStyle::initWithIdentifier(const QString& identifier)
{
    raiseException(ExceptionName::Generic,
                   formatted("Could not initialize style of class '%@' from identifier '%@'", className(), identifier));
}

Ref<Dictionary> KRSStyle::archivedPropertiesForVersion(KRAVersion, KRAXMLArchiver&)
{
    return m_localPropertyMap;
}

bool KRSStyle::canBeReconstructedFromIdentifier() const
{
    return isIdentified() && canConstructStyleFromIdentifier(m_identifier);
}

void KRSStyle::upgradeStyleWithUnarchiver(KRAXMLUnarchiver&, KRAVersion)
{
    std::vector<Object*> dropped;
    for (const auto& [key, value] : *m_localPropertyMap) {
        if (!isValidProperty(key->description()))
            dropped.push_back(key);
    }
    for (Object* key : dropped) {
        // What a dropped value holds may be a ring of styles that only the sheet can free.
        if (m_stylesheet)
            m_stylesheet->p_keepValueDroppedWhileReading(m_localPropertyMap->objectForKey(key));
        m_localPropertyMap->removeObjectForKey(key);
    }
}

Ref<KRSStyle> KRSStyle::downgradeCopy() const
{
    // The style's own copy, whatever a subclass adds to `copy`.
    return objectCast<KRSStyle>(KRSStyle::copy());
}

Ref<KRAError> KRSStyle::handleError(KRAError* error)
{
    if (!error)
        return nullptr;
    return KRSStyleError::make(error, this);
}

void KRSStyle::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    archiver.setErrorHandler(Ref<Object>::retain(this));
    kraxmlSetKRClassOnNodeOrRaise(node, this);
    const bool shortForm = KRSUseStyleIdentifierShortcuts() && canBeReconstructedFromIdentifier();
    if (!shortForm && !m_name.isNull())
        kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "name", m_name);
    if (!m_identifier.isNull())
        kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "ident", m_identifier);
    if (shortForm)
        return;
    if (!m_parentIdentifier.isNull())
        kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "parent-ident", m_parentIdentifier);
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "locked", m_isLocked, false);

    Ref<Dictionary> archived = archivedPropertiesForVersion(version, archiver);
    if (!archived)
        archived = Dictionary::make();
    xmlNodePtr mapNode = kraxmlNewNsChildNodeOrRaise(node, KeyrackNamespace, QStringLiteral("property-map"));
    std::vector<std::pair<QString, Ref<Object>>> entries;
    for (const auto& [key, value] : *archived)
        entries.emplace_back(key->description(), value);
    if (gSortXMLPropertiesByKey)
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
        });
    for (const auto& [key, value] : entries) {
        xmlNodePtr propertyNode = kraxmlNewNsChildNodeOrRaise(mapNode, KeyrackNamespace, key);
        if (!hasDefaultValueForProp(key))
            archiver.encodeObjectAsChildOf(value.get(), propertyNode, KeyrackNamespace);
    }
}

Ref<Object> KRSStyle::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion)
{
    return Ref<Object>::retain(this);
}

bool KRSStyle::initMoreWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node)
{
    unarchiver.setErrorHandler(Ref<Object>::retain(this));
    QString identifier;
    if (kraxmlGetNSStringNsProp(node, KeyrackNamespace, "ident", &identifier)) {
        if (KRSUseStyleIdentifierShortcuts() && canConstructStyleFromIdentifier(identifier))
            return initWithIdentifier(identifier);
        m_identifier = identifier;
    }
    QString storedName;
    if (kraxmlGetNSStringNsProp(node, KeyrackNamespace, "name", &storedName))
        m_name = unarchiver.localizedStringForKey(storedName, localizationKeyPrefix());
    QString parentIdentifier;
    if (kraxmlGetNSStringNsProp(node, KeyrackNamespace, "parent-ident", &parentIdentifier))
        m_parentIdentifier = parentIdentifier;
    m_isLocked = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "locked", false);

    xmlNodePtr mapNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "property-map");
    if (!mapNode) {
        KRULog(1, "No property list for %@ (%p) ident: %@ named %@ on node %p", className(),
               static_cast<const void*>(this), m_identifier, m_name, static_cast<const void*>(node));
        return false;
    }
    Ref<MutableDictionary> map = MutableDictionary::make();
    for (xmlNodePtr child = mapNode->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !child->name)
            continue;
        const QString key = QString::fromUtf8(reinterpret_cast<const char*>(child->name));
        Ref<Object> value;
        xmlNodePtr valueNode = child->children;
        while (valueNode && valueNode->type != XML_ELEMENT_NODE)
            valueNode = valueNode->next;
        if (valueNode) {
            value = unarchiver.createObjectFromNode(valueNode);
            if (!value && !kraxmlOkToSkipNode(valueNode))
                KRULog(1, "Couldn't create property from node %s, using default",
                       reinterpret_cast<const char*>(child->name));
        }
        if (!value)
            value = defaultValueForProp(key);
        if (!value) {
            if (isValidProperty(key))
                KRULog(10, "Couldn't get value for %@ from node or defaults, skipping", key);
            continue;
        }
        map->setObject(value, key);
    }
    m_localPropertyMap = map;
    m_children = KRUMutablePointerSet::make();
    m_observers = KRUCountedPointerSet::make();
    return true;
}

void KRSStyle::ensureSavedWithXMLArchiver(KRAXMLArchiver& archiver)
{
    if (!archiver.isForPasteboard())
        return;
    p_archiveStyleAndRelatedWithArchiver(archiver);
}

void KRSStyle::p_archiveStyleAndRelatedWithArchiver(KRAXMLArchiver& archiver)
{
    const Ref<Dictionary> nodes = objectCast<Dictionary>(archiver.metadataForKey(kKRSStyleDelayedStyleSaveNodeDict));
    if (!nodes)
        return;
    const Ref<MutableSet> saved = objectCast<MutableSet>(archiver.metadataForKey(kKRSStyleDelayedStyleSavedSet));
    if (!saved) {
        KRULog(1, "Couldn't get archived styles set");
        raiseException(ExceptionName::Generic, QStringLiteral("Couldn't get archived styles set"));
    }
    if (saved->containsObject(this))
        return;
    const Ref<KRUPair> pair = objectCast<KRUPair>(nodes->objectForKey(static_cast<const Object*>(m_stylesheet)));
    if (!pair) {
        KRULog(1, "Couldn't get ident/anon styles node pair for style %p, stylesheet %p",
               static_cast<const void*>(this), static_cast<const void*>(m_stylesheet));
        raiseException(ExceptionName::Generic,
                       formatted("Couldn't get ident/anon styles node pair for %@ %p, stylesheet %p", className(),
                                 static_cast<const void*>(this), static_cast<const void*>(m_stylesheet)));
    }
    const auto* handle = objectCast<KRSXMLNodeHandle>((isIdentified() ? pair->first() : pair->second()).get());
    xmlNodePtr target = handle ? handle->node() : nullptr;
    if (!target) {
        KRULog(1, "Couldn't get dest element node for style %p, stylesheet %p", static_cast<const void*>(this),
               static_cast<const void*>(m_stylesheet));
        raiseException(ExceptionName::Generic,
                       formatted("Couldn't get dest element node for %@ %p, stylesheet %p", className(),
                                 static_cast<const void*>(this), static_cast<const void*>(m_stylesheet)));
    }
    saved->addObject(Ref<Object>::retain(this));
    if (m_parent)
        m_parent->p_archiveStyleAndRelatedWithArchiver(archiver);
    if (Ref<Set> referenced = referencedStyles()) {
        for (Object* member : *referenced)
            static_cast<KRSStyle*>(member)->p_archiveStyleAndRelatedWithArchiver(archiver);
    }
    if (Ref<Set> implicit = implicitlyReferencedStyles()) {
        for (Object* member : *implicit)
            static_cast<KRSStyle*>(member)->p_archiveStyleAndRelatedWithArchiver(archiver);
    }
    archiver.encodeObjectAsChildOf(this, target, KeyrackNamespace);
}
