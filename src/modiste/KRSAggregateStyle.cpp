#include "KRSAggregateStyle.h"

#include "KRSStylesheet.h"

#include "KRULog.h"
#include "KRUAssert.h"
#include "KRUCountedPointerSet.h"
#include "KRUMutablePointerSet.h"
#include "KRUMutableRetainedPointerSet.h"
#include "KRUPointerKeyDictionary.h"

#include "AssertionHandler.h"
#include "Dictionary.h"
#include "Format.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "String.h"

TV_DEFINE_CLASS(KRSAggregateStyle, KRSStyle)

namespace {
const bool aggregateStyleRegistered = [] {
    KRSStyle::registerStyleClass<KRSAggregateStyle>();
    return true;
}();

void failNotAStyle(const KRSAggregateStyle* self)
{
    AssertionHandler::currentHandler().handleFailureInMethod(Selector("p_referencedStyleForProperty:"), self,
                                                             QStringLiteral(__FILE__), __LINE__,
                                                             QStringLiteral("not a style"));
}

/// Carries a change of the aggregate's count on to every style it references.
void countInReferencedStyles(const KRSAggregateStyle& aggregate, void (KRSStyle::*step)())
{
    const Ref<Set> referenced = aggregate.referencedStyles();
    for (Object* member : *referenced)
        (static_cast<KRSStyle*>(member)->*step)();
}
} // namespace

void KRSAggregateStyle::p_stopBeingObservedByOwnValues()
{
    // Every style among the own values is looked at (in the destructor the subclass's list of
    // referenced keys is gone); only referenced ones can have this aggregate among their
    // observers.
    for (const auto& [key, value] : *p_ownMap()) {
        auto* referenced = objectCast<KRSStyle>(value.get());
        if (!referenced || referenced == this)
            continue;
        while (referenced->observers()->countForObject(this) > 0)
            referenced->removeObserver(this);
    }
}

KRSAggregateStyle::~KRSAggregateStyle()
{
    p_stopBeingObservedByOwnValues();
}

void KRSAggregateStyle::p_releaseOwnValues()
{
    // The values go without the observing links they carry.
    p_stopBeingObservedByOwnValues();
    KRSStyle::p_releaseOwnValues();
}

bool KRSAggregateStyle::isReferencedStyleProperty(const QString& key) const
{
    (void)aggregateStyleRegistered;
    return referencedStyleProperties().contains(key);
}

void KRSAggregateStyle::checkReferencedValue(const QString& key, const Object* value) const
{
    if (!value || value == nullValue() || !isReferencedStyleProperty(key))
        return;
    if (!objectCast<const KRSStyle>(value))
        failNotAStyle(this);
}

KRSStyle* KRSAggregateStyle::p_referencedStyleForProperty(const QString& key) const
{
    if (!isReferencedStyleProperty(key))
        return nullptr;
    const Ref<Object> value = p_overrideValueForProperty(key);
    if (!value)
        return nullptr;
    auto* style = objectCast<KRSStyle>(value.get());
    if (!style && value.get() != nullValue())
        failNotAStyle(this);
    return style;
}

void KRSAggregateStyle::p_beginObservingReferencedStyleForProperty(const QString& key)
{
    KRSStyle* referenced = p_referencedStyleForProperty(key);
    if (!referenced || referenced == this || !stylesheet())
        return;
    referenced->addObserver(this);
    if (usageCount() != 0)
        referenced->incrementUsageCount();
    if (orphanCount() != 0)
        referenced->incrementOrphanCount();
}

void KRSAggregateStyle::p_endObservingReferencedStyleForProperty(const QString& key)
{
    KRSStyle* referenced = p_referencedStyleForProperty(key);
    if (!referenced || referenced == this || !stylesheet())
        return;
    if (usageCount() != 0)
        referenced->decrementUsageCount();
    if (orphanCount() != 0)
        referenced->decrementOrphanCount();
    referenced->removeObserver(this);
}

void KRSAggregateStyle::p_beginObservingAllReferencedStyles()
{
    for (const QString& key : referencedStyleProperties())
        p_beginObservingReferencedStyleForProperty(key);
}

void KRSAggregateStyle::p_endObservingAllReferencedStyles()
{
    for (const QString& key : referencedStyleProperties())
        p_endObservingReferencedStyleForProperty(key);
}

void KRSAggregateStyle::setStylesheet(KRSStylesheet* sheet)
{
    Ref<KRSStyle> keep = Ref<KRSStyle>::retain(this);
    p_endObservingAllReferencedStyles();
    KRSStyle::setStylesheet(sheet);
    p_beginObservingAllReferencedStyles();
}

void KRSAggregateStyle::archivingSetStylesheet(KRSStylesheet* sheet)
{
    p_endObservingAllReferencedStyles();
    KRSStyle::archivingSetStylesheet(sheet);
    p_beginObservingAllReferencedStyles();
}

void KRSAggregateStyle::setValue(Ref<Object> value, const QString& key)
{
    if (!isReferencedStyleProperty(key)) {
        KRSStyle::setValue(std::move(value), key);
        return;
    }
    checkReferencedValue(key, value.get());
    p_endObservingReferencedStyleForProperty(key);
    try {
        KRSStyle::setValue(std::move(value), key);
    } catch (...) {
        // A refused value leaves the old one in place: so is its link.
        p_beginObservingReferencedStyleForProperty(key);
        throw;
    }
    p_beginObservingReferencedStyleForProperty(key);
}

void KRSAggregateStyle::setValuesForProperties(const Dictionary& values)
{
    // Every value is tested before any link is undone, so a refusal changes nothing.
    for (const auto& [key, value] : values)
        checkReferencedValue(key->description(), value.get());
    for (const auto& [key, value] : values)
        p_endObservingReferencedStyleForProperty(key->description());
    try {
        KRSStyle::setValuesForProperties(values);
    } catch (...) {
        for (const auto& [key, value] : values)
            p_beginObservingReferencedStyleForProperty(key->description());
        throw;
    }
    for (const auto& [key, value] : values)
        p_beginObservingReferencedStyleForProperty(key->description());
}

void KRSAggregateStyle::removeValueForProperty(const QString& key)
{
    p_endObservingReferencedStyleForProperty(key);
    KRSStyle::removeValueForProperty(key);
}

void KRSAggregateStyle::removeValuesForProperties(const Set& keys)
{
    for (Object* key : keys)
        p_endObservingReferencedStyleForProperty(key->description());
    KRSStyle::removeValuesForProperties(keys);
}

void KRSAggregateStyle::lockedStyleSetValuesForProperties(const Dictionary& values, unsigned flags)
{
    for (const auto& [key, value] : values)
        p_endObservingReferencedStyleForProperty(key->description());
    KRSStyle::lockedStyleSetValuesForProperties(values, flags);
    for (const auto& [key, value] : values)
        p_beginObservingReferencedStyleForProperty(key->description());
}

void KRSAggregateStyle::lockedStyleRemoveValuesForProperties(const Set& keys, unsigned flags)
{
    for (Object* key : keys)
        p_endObservingReferencedStyleForProperty(key->description());
    KRSStyle::lockedStyleRemoveValuesForProperties(keys, flags);
}

// ---- counting ------------------------------------------------------------------------------------

void KRSAggregateStyle::incrementUsageCount()
{
    if (m_currentlyAdjustingUsageCount)
        return;
    KRSStyle::incrementUsageCount();
    if (usageCount() != 1 || !stylesheet())
        return;
    m_currentlyAdjustingUsageCount = true;
    countInReferencedStyles(*this, &KRSStyle::incrementUsageCount);
    m_currentlyAdjustingUsageCount = false;
}

void KRSAggregateStyle::decrementUsageCount()
{
    if (m_currentlyAdjustingUsageCount)
        return;
    if (usageCount() == 0) {
        KRULog(10, "Attempt to decrement the usage count of style <%p> whose usage count is 0.",
               static_cast<const void*>(this));
        return;
    }
    KRSStyle::decrementUsageCount();
    if (usageCount() != 0 || !stylesheet())
        return;
    m_currentlyAdjustingUsageCount = true;
    countInReferencedStyles(*this, &KRSStyle::decrementUsageCount);
    m_currentlyAdjustingUsageCount = false;
}

void KRSAggregateStyle::incrementOrphanCount()
{
    KRSStyle::incrementOrphanCount();
    if (orphanCount() != 1 || !stylesheet())
        return;
    countInReferencedStyles(*this, &KRSStyle::incrementOrphanCount);
}

void KRSAggregateStyle::decrementOrphanCount()
{
    KRSStyle::decrementOrphanCount();
    if (orphanCount() != 0 || !stylesheet())
        return;
    countInReferencedStyles(*this, &KRSStyle::decrementOrphanCount);
}

// ---- reference sets ------------------------------------------------------------------------------

Ref<Set> KRSAggregateStyle::referencedStyles() const
{
    Ref<KRUMutableRetainedPointerSet> result = KRUMutableRetainedPointerSet::make();
    for (const QString& key : referencedStyleProperties()) {
        KRSStyle* referenced = p_referencedStyleForProperty(key);
        if (referenced && referenced != this)
            result->addObject(Ref<Object>::retain(referenced));
    }
    return result;
}

Ref<Set> KRSAggregateStyle::recursivelyReferencedStyles() const
{
    Ref<KRUMutableRetainedPointerSet> result = KRUMutableRetainedPointerSet::make();
    Ref<KRUMutableRetainedPointerSet> todo = KRUMutableRetainedPointerSet::make();
    const Ref<Set> referenced = referencedStyles();
    for (Object* member : *referenced)
        todo->addObject(Ref<Object>::retain(member));
    while (!todo->isEmpty()) {
        Ref<Object> next = todo->anyObject();
        todo->removeObject(next.get());
        result->addObject(next);
        if (Ref<Set> further = static_cast<KRSStyle*>(next.get())->referencedStyles()) {
            for (Object* member : *further) {
                if (member != static_cast<const Object*>(this) && !result->containsObject(member))
                    todo->addObject(Ref<Object>::retain(member));
            }
        }
    }
    return result;
}

Ref<Set> KRSAggregateStyle::implicitlyReferencedStyles() const
{
    Ref<KRUMutableRetainedPointerSet> result;
    for (const QString& key : referencedStyleProperties()) {
        if (KRSStyle::valueForProperty(key))
            continue;
        Ref<Object> fallback = defaultValueForNilStyleProperty(key);
        if (!fallback || fallback.get() == static_cast<const Object*>(this))
            continue;
        if (!result)
            result = KRUMutableRetainedPointerSet::make();
        result->addObject(fallback);
    }
    return result;
}

Ref<Object> KRSAggregateStyle::valueForProperty(const QString& key) const
{
    if (Ref<Object> value = KRSStyle::valueForProperty(key))
        return value;
    return defaultValueForNilStyleProperty(key);
}

// ---- replacing references --------------------------------------------------------------------------

void KRSAggregateStyle::didReplaceStyle(KRSStyle* oldStyle, KRSStyle* newStyle)
{
    if (!oldStyle || !newStyle)
        return;
    Ref<KRSStyle> keep = Ref<KRSStyle>::retain(this);
    for (const QString& key : referencedStyleProperties()) {
        if (p_referencedStyleForProperty(key) == oldStyle)
            setValue(Ref<Object>::retain(newStyle), key);
    }
}

void KRSAggregateStyle::replaceReferencedStylesUsingStyleMap(const KRUPointerKeyDictionary& map)
{
    for (const QString& key : referencedStyleProperties()) {
        KRSStyle* referenced = p_referencedStyleForProperty(key);
        if (!referenced)
            continue;
        Ref<Object> replacement = map.objectForKey(referenced);
        KRU_ASSERT(replacement, "Failed to find mapped style for original style <%p>.",
                   static_cast<const void*>(referenced));
        setValue(replacement, key);
    }
}

Ref<Set> KRSAggregateStyle::deepCopyStyles(const std::vector<KRSStyle*>& styles, std::vector<Ref<KRSStyle>>& owner)
{
    Ref<KRUPointerKeyDictionary> map = KRUPointerKeyDictionary::make();
    Ref<KRUMutablePointerSet> result = KRUMutablePointerSet::make();
    auto copyOf = [&](KRSStyle* original) -> KRSStyle* {
        if (Ref<Object> existing = map->objectForKey(original))
            return static_cast<KRSStyle*>(existing.get());
        Ref<KRSStyle> styleCopy = objectCast<KRSStyle>(original->copy());
        if (!styleCopy)
            return nullptr;
        map->setObject(styleCopy, Ref<Object>::retain(original));
        owner.push_back(styleCopy);
        return styleCopy.get();
    };
    for (KRSStyle* style : styles) {
        if (!style)
            continue;
        if (KRSStyle* styleCopy = copyOf(style))
            result->addObject(Ref<Object>::retain(styleCopy));
        if (Ref<Set> referenced = style->recursivelyReferencedStyles()) {
            for (Object* member : *referenced)
                copyOf(static_cast<KRSStyle*>(member));
        }
    }
    for (const Ref<KRSStyle>& styleCopy : owner) {
        if (auto* aggregate = objectCast<KRSAggregateStyle>(styleCopy.get()))
            aggregate->replaceReferencedStylesUsingStyleMap(*map);
    }
    return result;
}

// ---- non-style overrides -------------------------------------------------------------------------

bool KRSAggregateStyle::overridesAnyNonReferencedStylePropertyIgnoringStyles(const Set& ignored) const
{
    Ref<KRUMutableRetainedPointerSet> seen = KRUMutableRetainedPointerSet::withSet(ignored);
    for (const auto& [key, own] : *p_ownMap()) {
        const Ref<Object> value = valueForProperty(key->description());
        auto* style = objectCast<KRSStyle>(value.get());
        if (!style)
            return true;
        if (seen->containsObject(style))
            continue;
        seen->addObject(value);
        if (auto* aggregate = objectCast<KRSAggregateStyle>(style)) {
            if (aggregate->overridesAnyNonReferencedStylePropertyIgnoringStyles(*seen))
                return true;
        } else if (style->overridesAnyProperty()) {
            return true;
        }
    }
    return false;
}

bool KRSAggregateStyle::overridesAnyNonReferencedStyleProperty() const
{
    return overridesAnyNonReferencedStylePropertyIgnoringStyles(*referencedStyles());
}

QString KRSAggregateStyle::description() const
{
    if (m_describing)
        return formatted("<%s %p>", className().toUtf8().constData(), static_cast<const void*>(this));
    m_describing = true;
    QString text = KRSStyle::description();
    m_describing = false;
    const QString references
        = formatted("; referencedStyles=%@", referencedStyleProperties().join(QStringLiteral(", ")));
    if (!text.isEmpty())
        text.insert(text.size() - 1, references);
    return text;
}
