#include "KRDGraphicStyle.h"

#include "KRDDrawableInfo.h"
#include "KRDTexturedImageFill.h"

#include "KRRFilterInfo.h"
#include "KRRGradient.h"
#include "KRRIXFilterDescriptor.h"
#include "KRRLineEnd.h"
#include "KRRReflection.h"
#include "KRRShadow.h"
#include "KRRStroke.h"

#include "KRWPExternalTextWrap.h"
#include "KRWPLayoutStyle.h"

#include "KRSStyleChangeInfo.h"

#include "KRAVersion.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "Array.h"
#include "Color.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "Number.h"
#include "String.h"

#include <cmath>
#include <mutex>

const QString KRDLayoutStyleProperty = QStringLiteral("layoutStyle");

TV_DEFINE_CLASS(KRDGraphicStyle, KRSDerivingStyle)

namespace {

/// The last version whose documents may still hold plain shadow and reflection values.
constexpr KRAVersion kGraphicStyleLastPlainShadowVersion = 92008070999ULL;
/// Versions at or below this one are not written any more.
constexpr KRAVersion kGraphicStyleLastUnwrittenVersion = 62005110999ULL;
/// The largest blend-mode number the renderer knows (plus lighter).
constexpr std::uint32_t kGraphicStyleLastBlendMode = 27;

std::function<QString(int)>& graphicStyleIdentifierHook()
{
    static std::function<QString(int)> hook;
    return hook;
}

std::function<void(KRDGraphicStyle&)>& graphicStylePostUnarchiveHook()
{
    static std::function<void(KRDGraphicStyle&)> hook;
    return hook;
}

bool graphicStyleIsNull(const Object* value)
{
    return value == KRSStyle::nullValue();
}

/// None, or the null object when the key takes it.
bool graphicStyleIsNoneOrNull(const Object* value, bool nullAllowed)
{
    return !value || (nullAllowed && graphicStyleIsNull(value));
}

Ref<Object> graphicStyleFloat(float value)
{
    return Ref<Object>(Number::fromFloat(value));
}

/// A mutable copy of the list (empty for none or a value that is no list).
Ref<MutableArray> graphicStyleMutableFilters(const Object* filters)
{
    Ref<MutableArray> list = MutableArray::make();
    if (const auto* array = dynamic_cast<const Array*>(filters))
        list->addObjectsFromArray(*array);
    return list;
}

/// Puts the replacement in the place of `existing` (identity) or appends it; false when the list
/// already holds an equal filter there.
bool graphicStyleReplaceOrAppend(MutableArray& list, KRRFilterInfo* existing, Ref<KRRFilterInfo> replacement)
{
    if (existing) {
        if (existing->isEqual(replacement.get()))
            return false;
        const std::uint32_t index = list.indexOfObjectIdenticalTo(existing);
        if (index < list.count()) {
            list.replaceObjectAtIndex(index, Ref<Object>(std::move(replacement)));
            return true;
        }
    }
    list.addObject(Ref<Object>(std::move(replacement)));
    return true;
}

bool graphicStyleRemove(MutableArray& list, KRRFilterInfo* existing)
{
    if (!existing)
        return false;
    const std::uint32_t index = list.indexOfObjectIdenticalTo(existing);
    if (index >= list.count())
        return false;
    list.removeObjectAtIndex(index);
    return true;
}

[[maybe_unused]] const bool gKRDGraphicStyleRegistered = [] {
    KRDGraphicStyle::registerClass();
    return true;
}();

} // namespace

void KRDGraphicStyle::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] { KRSStyle::registerStyleClass<KRDGraphicStyle>(); });
}

QString KRDGraphicStyle::defaultGraphicStyleIdentifier(int kind)
{
    const auto& hook = graphicStyleIdentifierHook();
    return hook ? hook(kind) : QString();
}

void KRDGraphicStyle::setDefaultGraphicStyleIdentifierHook(std::function<QString(int)> hook)
{
    graphicStyleIdentifierHook() = std::move(hook);
}

void KRDGraphicStyle::setPostUnarchiveFilterHook(std::function<void(KRDGraphicStyle&)> hook)
{
    graphicStylePostUnarchiveHook() = std::move(hook);
}

// The style contract.

Ref<Set> KRDGraphicStyle::properties() const
{
    static const Ref<Set> keys = [] {
        std::vector<Ref<Object>> members;
        for (const QString& key : {KRDFillProperty, KRDStrokeProperty, KRDShadowProperty, KRDReflectionProperty,
                                   KRDOpacityProperty, KRDHeadLineEndProperty, KRDTailLineEndProperty,
                                   KRWPExternalTextWrapProperty(), KRDLayoutStyleProperty, KRDBlendModeProperty,
                                   KRDFiltersProperty})
            members.push_back(Ref<Object>(String::make(key)));
        return Set::make(members);
    }();
    return keys;
}

Ref<Object> KRDGraphicStyle::defaultValueForProp(const QString& key) const
{
    if (key == KRDBlendModeProperty)
        return Ref<Object>(Number::fromInt(0));
    if (key == KRDFiltersProperty)
        return Ref<Object>::retain(nullValue());
    return KRSDerivingStyle::defaultValueForProp(key);
}

bool KRDGraphicStyle::hasDefaultValueForProp(const QString& key) const
{
    if (key == KRDBlendModeProperty) {
        Ref<Number> mode = objectCast<Number>(valueForProperty(key));
        return mode && mode->isEqual(defaultValueForProp(key).get());
    }
    return KRSDerivingStyle::hasDefaultValueForProp(key);
}

bool KRDGraphicStyle::validateValue(const Object* value, const QString& key) const
{
    if (key == KRDFillProperty)
        return graphicStyleIsNoneOrNull(value, true) || dynamic_cast<const Color*>(value)
            || dynamic_cast<const KRDTexturedImageFill*>(value) || dynamic_cast<const KRRGradient*>(value);
    if (key == KRDStrokeProperty)
        return !value || dynamic_cast<const KRRStroke*>(value);
    if (key == KRDShadowProperty)
        return !value || dynamic_cast<const KRRShadow*>(value);
    if (key == KRDReflectionProperty)
        return graphicStyleIsNoneOrNull(value, true) || dynamic_cast<const KRRReflection*>(value);
    if (key == KRDOpacityProperty) {
        const auto* number = dynamic_cast<const Number*>(value);
        if (!number)
            return false;
        const double opacity = number->doubleValue();
        return opacity >= 0 && opacity <= 1; // NaN fails both
    }
    if (key == KRDHeadLineEndProperty || key == KRDTailLineEndProperty)
        return graphicStyleIsNoneOrNull(value, true) || dynamic_cast<const KRRLineEnd*>(value);
    if (key == KRWPExternalTextWrapProperty())
        return !value || dynamic_cast<const KRWPExternalTextWrap*>(value);
    if (key == KRDLayoutStyleProperty)
        return !value || dynamic_cast<const KRWPLayoutStyle*>(value);
    if (key == KRDBlendModeProperty) {
        const auto* number = dynamic_cast<const Number*>(value);
        return number && number->unsignedIntValue() <= kGraphicStyleLastBlendMode;
    }
    if (key == KRDFiltersProperty) {
        if (graphicStyleIsNoneOrNull(value, true))
            return true;
        const auto* list = dynamic_cast<const Array*>(value);
        if (!list)
            return false;
        for (std::size_t i = 0; i < list->count(); ++i)
            if (!dynamic_cast<const KRRFilterInfo*>(list->objectAtIndex(i).get()))
                return false;
        return true;
    }
    return false;
}

QStringList KRDGraphicStyle::referencedStyleProperties() const
{
    return {KRDLayoutStyleProperty};
}

bool KRDGraphicStyle::isDerivedProperty(const QString& key) const
{
    return key == KRDShadowProperty || key == KRDReflectionProperty;
}

bool KRDGraphicStyle::isSourceProperty(const QString& key) const
{
    return key == KRDFiltersProperty;
}

QString KRDGraphicStyle::sourcePropertyForProperty(const QString& key) const
{
    return isDerivedProperty(key) ? KRDFiltersProperty : key;
}

QStringList KRDGraphicStyle::derivedPropertiesForProperty(const QString& key) const
{
    if (key == KRDFiltersProperty)
        return {KRDShadowProperty, KRDReflectionProperty};
    return {};
}

Ref<Object> KRDGraphicStyle::deriveValueForProperty(const QString& key) const
{
    if (key == KRDReflectionProperty)
        return Ref<Object>(p_reflectionForFilter(p_reflectionFilter()));
    if (key == KRDShadowProperty)
        return Ref<Object>(p_shadowForFilter(p_shadowFilter()));
    return nullptr;
}

void KRDGraphicStyle::removeDerivedValueForProperty(const QString& key)
{
    if (key == KRDReflectionProperty)
        p_setReflectionFilter(nullptr);
    else if (key == KRDShadowProperty)
        p_setShadowFilter(nullptr);
}

void KRDGraphicStyle::convertToDerivedPropertyMap(MutableDictionary& map) const
{
    Ref<Object> filters = map.objectForKey(KRDFiltersProperty);
    if (!filters)
        return;
    const auto* list = dynamic_cast<const Array*>(filters.get());
    Ref<Object> reflection = list ? Ref<Object>(p_reflectionForFilter(KRRReflectionFilterFromFilterInfos(list))) : nullptr;
    Ref<Object> shadow = list ? Ref<Object>(p_shadowForFilter(KRRShadowFilterFromFilterInfos(list))) : nullptr;
    map.setObject(reflection ? reflection : Ref<Object>::retain(nullValue()), KRDReflectionProperty);
    map.setObject(shadow ? shadow : Ref<Object>(KRRShadow::nullShadow()), KRDShadowProperty);
}

void KRDGraphicStyle::convertToTruePropertyMap(MutableDictionary& map) const
{
    const Ref<Object> reflection = map.objectForKey(KRDReflectionProperty);
    const Ref<Object> shadow = map.objectForKey(KRDShadowProperty);
    if (!reflection && !shadow)
        return;

    Ref<Object> filters = map.containsKey(KRDFiltersProperty) ? map.objectForKey(KRDFiltersProperty)
                                                               : Ref<Object>(p_filterInfos());
    const auto* original = dynamic_cast<const Array*>(filters.get());
    Ref<MutableArray> list = graphicStyleMutableFilters(original);
    bool changed = false;

    if (reflection) {
        KRRFilterInfo* existing = KRRReflectionFilterFromFilterInfos(original);
        if (graphicStyleIsNull(reflection.get()))
            changed |= graphicStyleRemove(*list, existing);
        else if (Ref<KRRFilterInfo> made = p_filterForReflection(reflection.get()))
            changed |= graphicStyleReplaceOrAppend(*list, existing, std::move(made));
        map.removeObjectForKey(KRDReflectionProperty);
    }
    if (shadow) {
        KRRFilterInfo* existing = KRRShadowFilterFromFilterInfos(original);
        if (Ref<KRRFilterInfo> made = p_filterForShadow(shadow.get()))
            changed |= graphicStyleReplaceOrAppend(*list, existing, std::move(made));
        else
            changed |= graphicStyleRemove(*list, existing);
        map.removeObjectForKey(KRDShadowProperty);
    }
    if (changed)
        map.setObject(Ref<Object>(list), KRDFiltersProperty);
}

// Filters.

KRRFilterInfo* KRDGraphicStyle::replaceFilterInfo(KRRFilterInfo* oldInfo, KRRFilterInfo* newInfo)
{
    if (!oldInfo && newInfo) {
        p_addFilterInfo(newInfo);
        return newInfo;
    }
    if (!oldInfo && !newInfo) {
        // An empty list of its own stops the style from inheriting its parent's filters.
        if (!overrideValueForProperty(KRDFiltersProperty))
            setValue(Ref<Object>(MutableArray::make()), KRDFiltersProperty);
        return nullptr;
    }
    if (oldInfo && newInfo) {
        Ref<Array> filterInfos = p_filterInfos();
        KRU_PARAMETER_ASSERT(filterInfos);
        if (!filterInfos)
            return nullptr;
        const std::uint32_t index = filterInfos->indexOfObjectIdenticalTo(oldInfo);
        if (index >= filterInfos->count()) {
            KRU_FAIL("couldn't find filterInfo");
            return nullptr;
        }
        Ref<MutableArray> list = graphicStyleMutableFilters(filterInfos.get());
        list->replaceObjectAtIndex(index, Ref<Object>::retain(newInfo));
        setValue(Ref<Object>(list), KRDFiltersProperty);
        return newInfo;
    }
    p_removeFilterInfo(oldInfo);
    return nullptr;
}

Ref<Array> KRDGraphicStyle::p_filterInfos() const
{
    return objectCast<Array>(valueForProperty(KRDFiltersProperty));
}

KRRFilterInfo* KRDGraphicStyle::p_shadowFilter() const
{
    return KRRShadowFilterFromFilterInfos(p_filterInfos().get());
}

KRRFilterInfo* KRDGraphicStyle::p_reflectionFilter() const
{
    return KRRReflectionFilterFromFilterInfos(p_filterInfos().get());
}

void KRDGraphicStyle::p_setShadowFilter(KRRFilterInfo* info)
{
    replaceFilterInfo(p_shadowFilter(), info);
}

void KRDGraphicStyle::p_setReflectionFilter(KRRFilterInfo* info)
{
    replaceFilterInfo(p_reflectionFilter(), info);
}

Ref<KRRFilterInfo> KRDGraphicStyle::p_filterForShadow(const Object* value)
{
    const auto* shadow = dynamic_cast<const KRRShadow*>(value);
    if (!shadow || !shadow->enabled())
        return nullptr;
    Ref<KRRFilterInfo> info = KRRFilterInfo::filterInfoWithDescriptor(KRRIXFilterDescriptor::dropShadowDescriptor());
    info->setValueForKey(graphicStyleFloat(shadow->angle()), QStringLiteral("inputAngle"));
    info->setValueForKey(graphicStyleFloat(shadow->offset()), QStringLiteral("inputDistance"));
    info->setValueForKey(Ref<Object>(Number::fromInt(shadow->radius())), QStringLiteral("inputRadius"));
    info->setValueForKey(graphicStyleFloat(shadow->opacity()), QStringLiteral("inputOpacity"));
    info->setValueForKey(Ref<Object>(shadow->color()), QStringLiteral("inputColor"));
    info->setIsVisible(true);
    return info;
}

Ref<KRRFilterInfo> KRDGraphicStyle::p_filterForReflection(const Object* value)
{
    const auto* reflection = dynamic_cast<const KRRReflection*>(value);
    if (!reflection)
        return nullptr;
    Ref<KRRFilterInfo> info = KRRFilterInfo::filterInfoWithDescriptor(KRRIXFilterDescriptor::reflectionDescriptor());
    info->setValueForKey(graphicStyleFloat(reflection->opacity()), QStringLiteral("inputOpacity"));
    info->setValueForKey(graphicStyleFloat(0), QStringLiteral("inputGlossiness"));
    info->setIsVisible(true);
    return info;
}

Ref<KRRShadow> KRDGraphicStyle::p_shadowForFilter(const KRRFilterInfo* info)
{
    if (!info || !info->isVisible())
        return nullptr;
    // A new shadow: the null shadow is one object the whole process shares.
    Ref<KRRShadow> shadow = KRRShadow::create(0, 0, 0, 1, Color::black().get(), true);
    shadow->setEnabled(true);
    if (Ref<Number> angle = objectCast<Number>(info->valueForKey(QStringLiteral("inputAngle"))))
        shadow->setAngle(angle->floatValue());
    if (Ref<Number> offset = objectCast<Number>(info->valueForKey(QStringLiteral("inputDistance"))))
        shadow->setOffset(offset->floatValue());
    if (Ref<Number> radius = objectCast<Number>(info->valueForKey(QStringLiteral("inputRadius"))))
        shadow->setRadius(radius->intValue());
    if (Ref<Number> opacity = objectCast<Number>(info->valueForKey(QStringLiteral("inputOpacity"))))
        shadow->setOpacity(opacity->floatValue());
    if (Ref<Color> color = objectCast<Color>(info->valueForKey(QStringLiteral("inputColor"))))
        shadow->setColor(color);
    return shadow;
}

Ref<KRRReflection> KRDGraphicStyle::p_reflectionForFilter(const KRRFilterInfo* info)
{
    if (!info || !info->isVisible())
        return nullptr;
    Ref<KRRReflection> reflection = KRRReflection::reflection();
    if (Ref<Number> opacity = objectCast<Number>(info->valueForKey(QStringLiteral("inputOpacity"))))
        reflection->setOpacity(opacity->floatValue());
    return reflection;
}

void KRDGraphicStyle::p_addFilterInfo(KRRFilterInfo* info)
{
    KRU_PARAMETER_ASSERT(info);
    if (!info)
        return;
    Ref<MutableArray> list = graphicStyleMutableFilters(p_filterInfos().get());
    list->addObject(Ref<Object>::retain(info));
    setValue(Ref<Object>(list), KRDFiltersProperty);
}

void KRDGraphicStyle::p_removeFilterInfo(KRRFilterInfo* filterInfo)
{
    KRU_PARAMETER_ASSERT(filterInfo);
    if (!filterInfo)
        return;
    Ref<Array> newFilterInfos = p_filterInfos();
    KRU_PARAMETER_ASSERT(newFilterInfos);
    if (!newFilterInfos)
        return;
    Ref<MutableArray> list = graphicStyleMutableFilters(newFilterInfos.get());
    graphicStyleRemove(*list, filterInfo);
    setValue(Ref<Object>(list), KRDFiltersProperty);
}

// Usage counting.

void KRDGraphicStyle::countUses(Object* value, bool increment)
{
    if (auto* fill = dynamic_cast<KRDTexturedImageFill*>(value)) {
        increment ? fill->incrementUsageCount() : fill->decrementUsageCount();
        return;
    }
    if (auto* list = dynamic_cast<Array*>(value))
        for (std::size_t i = 0; i < list->count(); ++i)
            if (auto* info = dynamic_cast<KRRFilterInfo*>(list->objectAtIndex(i).get()))
                increment ? info->incrementUsageCount() : info->decrementUsageCount();
}

void KRDGraphicStyle::p_willReplaceFill(Object* oldFill, Object* newFill)
{
    if (oldFill == newFill)
        return;
    // The new fill first: two fills sharing one picture must never let its use fall to zero.
    if (dynamic_cast<KRDTexturedImageFill*>(newFill))
        countUses(newFill, true);
    if (dynamic_cast<KRDTexturedImageFill*>(oldFill))
        countUses(oldFill, false);
}

void KRDGraphicStyle::p_willReplaceFilters(Object* oldFilters, Object* newFilters)
{
    if (oldFilters == newFilters)
        return;
    if (dynamic_cast<Array*>(newFilters))
        countUses(newFilters, true);
    if (dynamic_cast<Array*>(oldFilters))
        countUses(oldFilters, false);
}

void KRDGraphicStyle::countReplacedValues(const QString& key, Object* newValue)
{
    if (!document())
        return;
    Ref<Object> old = p_overrideValueForProperty(key);
    if (key == KRDFillProperty)
        p_willReplaceFill(old.get(), newValue);
    else if (key == KRDFiltersProperty)
        p_willReplaceFilters(old.get(), newValue);
}

void KRDGraphicStyle::setValue(Ref<Object> value, const QString& key)
{
    countReplacedValues(key, value.get());
    KRSDerivingStyle::setValue(std::move(value), key);
}

void KRDGraphicStyle::countReplacedValues(const Dictionary& values)
{
    for (const QString& key : {KRDFillProperty, KRDFiltersProperty})
        if (values.containsKey(key))
            countReplacedValues(key, values.objectForKey(key).get());
}

void KRDGraphicStyle::countRemovedValues(const Set& keys)
{
    for (const QString& key : {KRDFillProperty, KRDFiltersProperty})
        if (keys.containsObject(String::make(key).get()))
            countReplacedValues(key, nullptr);
}

void KRDGraphicStyle::setValuesForProperties(const Dictionary& values)
{
    countReplacedValues(values);
    KRSDerivingStyle::setValuesForProperties(values);
}

void KRDGraphicStyle::lockedStyleSetValuesForProperties(const Dictionary& values, unsigned notificationFlags)
{
    countReplacedValues(values);
    KRSDerivingStyle::lockedStyleSetValuesForProperties(values, notificationFlags);
}

void KRDGraphicStyle::removeValueForProperty(const QString& key)
{
    countReplacedValues(key, nullptr);
    KRSDerivingStyle::removeValueForProperty(key);
}

void KRDGraphicStyle::removeValuesForProperties(const Set& keys)
{
    countRemovedValues(keys);
    KRSDerivingStyle::removeValuesForProperties(keys);
}

void KRDGraphicStyle::lockedStyleRemoveValuesForProperties(const Set& keys, unsigned notificationFlags)
{
    countRemovedValues(keys);
    KRSDerivingStyle::lockedStyleRemoveValuesForProperties(keys, notificationFlags);
}

void KRDGraphicStyle::countOwnUses(bool increment)
{
    if (Ref<Object> fill = p_overrideValueForProperty(KRDFillProperty); dynamic_cast<KRDTexturedImageFill*>(fill.get()))
        countUses(fill.get(), increment);
    if (Ref<Object> filters = p_overrideValueForProperty(KRDFiltersProperty); dynamic_cast<Array*>(filters.get()))
        countUses(filters.get(), increment);
}

void KRDGraphicStyle::wasAddedToDocument(Object* document, Object* context)
{
    countOwnUses(true);
    KRSDerivingStyle::wasAddedToDocument(document, context);
}

void KRDGraphicStyle::willBeRemovedFromDocument(Object* document)
{
    countOwnUses(false);
    KRSDerivingStyle::willBeRemovedFromDocument(document);
}

// Change notices.

void KRDGraphicStyle::stylePropertiesChanged(KRSStyleChangeInfo& changeInfo)
{
    const Ref<Set>& changed = changeInfo.changedProperties();
    if (changeInfo.style() != this || !changed || !changed->containsObject(String::make(KRDFiltersProperty).get())) {
        KRSDerivingStyle::stylePropertiesChanged(changeInfo);
        return;
    }
    Ref<MutableSet> keys = MutableSet::make();
    for (Object* key : *changed)
        keys->addObject(Ref<Object>::retain(key));
    keys->addObject(Ref<Object>(String::make(KRDReflectionProperty)));
    keys->addObject(Ref<Object>(String::make(KRDShadowProperty)));
    Ref<Dictionary> oldMap = changeInfo.oldPropertyMap()
        ? derivedPropertyMapFromPropertyMap(*changeInfo.oldPropertyMap())
        : Ref<Dictionary>();
    Ref<KRSStyleChangeInfo> widened = KRSStyleChangeInfo::make(this, keys.get(), oldMap.get());
    KRSDerivingStyle::stylePropertiesChanged(*widened);
}

// Persistence.

Ref<Dictionary> KRDGraphicStyle::archivedPropertiesForVersion(KRAVersion version, KRAXMLArchiver& archiver)
{
    if (version <= kGraphicStyleLastUnwrittenVersion || version < KRA07MinimumDocumentVersion)
        KRU_FAIL("Unexpected version");
    Ref<Dictionary> map = KRSDerivingStyle::archivedPropertiesForVersion(version, archiver);
    if (version >= KRA09MinimumDocumentVersion)
        return map;

    Ref<MutableDictionary> copy = MutableDictionary::make();
    if (map)
        copy->addEntriesFromDictionary(*map);
    if (p_overrideValueForProperty(KRDFiltersProperty)) {
        for (const QString& key : {KRDReflectionProperty, KRDShadowProperty})
            if (Ref<Object> value = overrideValueForProperty(key))
                copy->setObject(value, key);
    }
    if (parentIdentifier().isNull() && !copy->containsKey(KRDShadowProperty))
        copy->setObject(Ref<Object>(KRRShadow::nullShadow()), KRDShadowProperty);
    if (auto* stroke = dynamic_cast<KRRStroke*>(p_overrideValueForProperty(KRDStrokeProperty).get()))
        if (Ref<KRRStroke> older = stroke->downgradedStrokeForVersion(version))
            copy->setObject(Ref<Object>(older), KRDStrokeProperty);
    copy->removeObjectForKey(KRDFiltersProperty);
    copy->removeObjectForKey(KRDBlendModeProperty);
    return copy;
}

void KRDGraphicStyle::upgradeStyleWithUnarchiver(KRAXMLUnarchiver& unarchiver, KRAVersion version)
{
    KRSDerivingStyle::upgradeStyleWithUnarchiver(unarchiver, version);

    // A style that said "no shadow" outright without filters of its own keeps saying so.
    if (Ref<Object> shadow = overrideValueForProperty(KRDShadowProperty); graphicStyleIsNull(shadow.get()))
        p_setValue(Ref<Object>(KRRShadow::nullShadow()), KRDShadowProperty);
    if (parentIdentifier().isNull()) {
        if (!p_overrideValueForProperty(KRDBlendModeProperty))
            p_setValue(defaultValueForProp(KRDBlendModeProperty), KRDBlendModeProperty);
        if (!p_overrideValueForProperty(KRDFiltersProperty))
            p_setValue(defaultValueForProp(KRDFiltersProperty), KRDFiltersProperty);
    }
    // Older documents stored shadow and reflection as plain values; they become filters.
    if (Ref<Object> reflection = p_overrideValueForProperty(KRDReflectionProperty)) {
        p_removeValueForProperty(KRDReflectionProperty);
        Ref<KRRFilterInfo> filter = p_filterForReflection(reflection.get());
        p_setReflectionFilter(filter.get());
        if (version > kGraphicStyleLastPlainShadowVersion)
            KRULog(1, "Unexpected value for property %@ found on KRDGraphicStyle <%p>.", KRDReflectionProperty,
                   static_cast<const void*>(this));
    }
    if (Ref<Object> shadow = p_overrideValueForProperty(KRDShadowProperty)) {
        p_removeValueForProperty(KRDShadowProperty);
        Ref<KRRFilterInfo> filter = p_filterForShadow(shadow.get());
        p_setShadowFilter(filter.get());
        if (version > kGraphicStyleLastPlainShadowVersion)
            KRULog(1, "Unexpected value for property %@ found on KRDGraphicStyle <%p>.", KRDShadowProperty,
                   static_cast<const void*>(this));
    }
    if (const auto& hook = graphicStylePostUnarchiveHook())
        hook(*this);
}

// Filter lookup.

KRRFilterInfo* KRRLastFilterWithDescriptorFromFilterInfos(const Object* descriptor, const Array* filterInfos)
{
    if (!filterInfos || !descriptor)
        return nullptr;
    for (std::size_t i = filterInfos->count(); i-- > 0;) {
        auto* info = dynamic_cast<KRRFilterInfo*>(filterInfos->objectAtIndex(i).get());
        if (info && info->descriptor() == descriptor)
            return info;
    }
    return nullptr;
}

KRRFilterInfo* KRRShadowFilterFromFilterInfos(const Array* filterInfos)
{
    return KRRLastFilterWithDescriptorFromFilterInfos(KRRIXFilterDescriptor::dropShadowDescriptor(), filterInfos);
}

KRRFilterInfo* KRRReflectionFilterFromFilterInfos(const Array* filterInfos)
{
    return KRRLastFilterWithDescriptorFromFilterInfos(KRRIXFilterDescriptor::reflectionDescriptor(), filterInfos);
}
