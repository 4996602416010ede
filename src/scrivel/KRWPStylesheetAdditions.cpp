#include "KRWPStylesheetAdditions.h"

#include "KRWPBundle.h"
#include "KRWPCharacterStyle.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSectionStyle.h"
#include "KRWPStyles.h"
#include "KRWPTextStyle.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "KRUAssert.h"
#include "KRUMutableRetainedPointerSet.h"
#include "KRUPointerKeyDictionary.h"

#include "Array.h"
#include "Class.h"
#include "MutableDictionary.h"
#include "NotificationCenter.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <QHash>

#include <cmath>

const QString kKRWPBeginMapStylesNotification = QStringLiteral("kKRWPBeginMapStylesNotification");
const QString kKRWPEndMapStylesNotification = QStringLiteral("kKRWPEndMapStylesNotification");

namespace {

/// A reference that a new style must take once the style it names has its counterpart.
struct DelayedReference {
    Ref<KRSStyle> newStyle;
    KRSStyle* source;
    QString key;
};
using DelayedReferences = std::vector<DelayedReference>;

/// The text style classes name their default and null styles from their kind
/// ("character-style-default", "character-style-null"), so the null identifier gives the default.
/// Mapping asks this for every identified style; a class's answer never changes, so each class
/// makes its probe style once.
QString defaultIdentifierOfClass(const Class& cls)
{
    static QHash<const Class*, QString> known;
    if (const auto found = known.constFind(&cls); found != known.constEnd())
        return *found;
    QString identifier;
    Ref<KRSStyle> probe = KRSStyle::makeOfClass(cls);
    if (const auto* textStyle = objectCast<const KRWPTextStyle>(probe.get())) {
        const QString nullIdentifier = textStyle->instanceNullStyleIdentifier();
        const qsizetype dash = nullIdentifier.lastIndexOf(QLatin1Char('-'));
        if (dash >= 0)
            identifier = nullIdentifier.left(dash) + QStringLiteral("-default");
    }
    known.insert(&cls, identifier);
    return identifier;
}

bool isExactly(const KRSStyle& style, const Class& cls) { return &style.objectClass() == &cls; }

Ref<KRUMutableRetainedPointerSet> kindOfClass(const std::vector<Ref<KRSStyle>>& styles, const Class& cls)
{
    Ref<KRUMutableRetainedPointerSet> result = KRUMutableRetainedPointerSet::make();
    for (const Ref<KRSStyle>& style : styles)
        if (style->objectClass().isSubclassOf(cls))
            result->addObject(style);
    return result;
}

bool isMarker(const Object* value) { return value && isNullObject(value); }

Object* mapEntry(const KRUPointerKeyDictionary& map, const KRSStyle* style)
{
    return map.objectForKey(style).get();
}

int outlineStyleTypeOf(const KRSStyle& style)
{
    const Ref<Number> type = objectCast<Number>(style.valueForProperty(KRWPOutlineStyleTypeProperty()));
    return type ? type->intValue() : 0;
}

int outlineLevelOf(const KRSStyle& style)
{
    const Ref<Number> level = objectCast<Number>(style.valueForProperty(KRWPOutlineLevelProperty()));
    return level ? level->intValue() : -1;
}

/// Replaces every style among the values by its counterpart; a style still being mapped is taken
/// out of the map and answered, for the new style to refer to once its counterpart exists.
std::vector<std::pair<KRSStyle*, QString>> rewireReferences(MutableDictionary& values, const KRUPointerKeyDictionary& map)
{
    std::vector<std::pair<KRSStyle*, QString>> delayed;
    std::vector<std::pair<QString, Ref<Object>>> replacements;
    for (const auto& [key, value] : values) {
        auto* referenced = objectCast<KRSStyle>(value.get());
        if (!referenced)
            continue;
        const QString name = key->description();
        Object* entry = mapEntry(map, referenced);
        if (!entry) {
            KRU_CFAIL("referenced style should already be in stylesheet");
            continue;
        }
        if (isMarker(entry)) {
            delayed.emplace_back(referenced, name);
            replacements.emplace_back(name, nullptr);
            continue;
        }
        replacements.emplace_back(name, Ref<Object>::retain(entry));
    }
    for (auto& [key, value] : replacements) {
        if (value)
            values.setObject(value, key);
        else
            values.removeObjectForKey(key);
    }
    return delayed;
}

Ref<MutableDictionary> ownOverrides(const KRSStyle& style)
{
    const Ref<Dictionary> own = style.overridePropertyMap();
    if (!own)
        return MutableDictionary::make();
    return objectCast<MutableDictionary>(own->mutableCopy());
}

Ref<MutableDictionary> resolvedValues(const KRSStyle& style)
{
    Ref<MutableDictionary> all = style.propertyMap();
    return all ? all : MutableDictionary::make();
}

bool numbersClose(const Number& candidate, const Number& source)
{
    if (candidate.isEqual(&source))
        return true;
    const float a = candidate.floatValue();
    const float b = source.floatValue();
    return std::fabs(a - b) <= std::fabs(b) * 0.000001f;
}

bool valuesMatch(const Object* candidate, const Object* source)
{
    if (candidate == source)
        return true;
    if (!candidate || !source)
        return false;
    const auto* candidateNumber = objectCast<const Number>(candidate);
    const auto* sourceNumber = objectCast<const Number>(source);
    if (candidateNumber && sourceNumber)
        return numbersClose(*candidateNumber, *sourceNumber);
    const auto* candidateArray = objectCast<const Array>(candidate);
    const auto* sourceArray = objectCast<const Array>(source);
    if (candidateArray && sourceArray) {
        if (candidateArray->count() != sourceArray->count())
            return false;
        for (std::size_t i = 0; i < candidateArray->count(); ++i) {
            const Object* a = candidateArray->objectAtIndex(i).get();
            const Object* b = sourceArray->objectAtIndex(i).get();
            const auto* na = objectCast<const Number>(a);
            const auto* nb = objectCast<const Number>(b);
            if (na && nb ? !numbersClose(*na, *nb) : !(a == b || (a && a->isEqual(b))))
                return false;
        }
        return true;
    }
    return candidate->isEqual(source);
}

bool mapsMatch(const MutableDictionary& candidate, const MutableDictionary& source)
{
    if (candidate.count() != source.count())
        return false;
    for (const auto& [key, value] : candidate) {
        const Ref<Object> other = source.objectForKey(key);
        if (!other || !valuesMatch(value.get(), other.get()))
            return false;
    }
    return true;
}

bool parentIsIdentified(const KRSStyle& style) { return style.parent() && style.parent()->isIdentified(); }

bool styleMatches(const KRSStyle& candidate, const KRSStyle& source, bool isDefault, const KRUPointerKeyDictionary& map)
{
    if (candidate.isIdentified() != source.isIdentified() || parentIsIdentified(candidate) != parentIsIdentified(source))
        return false;
    if (candidate.isIdentified()) {
        const bool byIdentifier = isDefault || (!candidate.isNamed() && !source.isNamed());
        if (byIdentifier ? candidate.identifier() != source.identifier() : candidate.name() != source.name())
            return false;
    }
    if (parentIsIdentified(candidate)) {
        const KRSStyle& a = *candidate.parent();
        const KRSStyle& b = *source.parent();
        const bool byIdentifier = !a.isNamed() && !b.isNamed();
        if (byIdentifier ? a.identifier() != b.identifier() : a.name() != b.name())
            return false;
    }
    if (candidate.isLocked() != source.isLocked())
        return false;

    Ref<MutableDictionary> theirs = ownOverrides(candidate);
    Ref<MutableDictionary> ours = ownOverrides(source);
    std::vector<QString> dropped;
    std::vector<std::pair<QString, Ref<Object>>> rewired;
    for (const auto& [key, value] : *ours) {
        auto* referenced = objectCast<KRSStyle>(value.get());
        if (!referenced)
            continue;
        const QString name = key->description();
        Object* entry = mapEntry(map, referenced);
        if (isMarker(entry)) {
            // The counterpart is still being made: styles of one name stand for each other.
            const auto* theirValue = objectCast<const KRSStyle>(theirs->objectForKey(name).get());
            const auto* resolved = objectCast<const KRSStyle>(source.valueForProperty(name).get());
            if (theirValue && resolved && theirValue->name() == resolved->name())
                dropped.push_back(name);
            continue;
        }
        if (entry)
            rewired.emplace_back(name, Ref<Object>::retain(entry));
    }
    for (auto& [key, value] : rewired)
        ours->setObject(value, key);
    dropped.push_back(KRWPTOCParagraphStyleProperty());
    dropped.push_back(KRWPShowInTOCProperty());
    dropped.push_back(KRWPHotKeyProperty());
    for (const QString& key : dropped) {
        theirs->removeObjectForKey(key);
        ours->removeObjectForKey(key);
    }
    return mapsMatch(*theirs, *ours);
}

class StyleMapper {
public:
    StyleMapper(KRSStylesheet& target, KRUPointerKeyDictionary& map, int mapType)
        : m_target(target), m_map(map), m_mapType(mapType)
    {
    }

    void map(KRSStyle* style);
    void resolveDelayedReferences();

private:
    Ref<KRSStyle> createFrom(KRSStyle& source, const QString& name, const QString& identifier, bool overriddenOnly);
    KRSStyle* counterpartForIdentified(KRSStyle& style);
    KRSStyle* counterpartForAnonymous(KRSStyle& style);
    /// Writes values into the counterpart in one change, keeping unused referenced styles alive.
    void writeValues(KRSStyle& counterpart, MutableDictionary& values);

    KRSStylesheet& m_target;
    KRUPointerKeyDictionary& m_map;
    int m_mapType;
    DelayedReferences m_delayed;
};

void StyleMapper::map(KRSStyle* style)
{
    if (!style || m_map.containsKey(style))
        return;
    m_map.setObject(Ref<Object>::retain(KRSStyle::nullValue()), Ref<Object>::retain(style));

    if (KRSStyle* parent = style->parent(); parent && !m_map.containsKey(parent))
        map(parent);
    if (const Ref<Set> referenced = style->referencedStyles()) {
        for (Object* each : *referenced) {
            auto* other = objectCast<KRSStyle>(each);
            if (other && other != style && !m_map.containsKey(other))
                map(other);
        }
    }

    KRSStyle* counterpart = nullptr;
    if (objectCast<KRWPSectionStyle>(style))
        counterpart = style;
    else if (style->isIdentified())
        counterpart = counterpartForIdentified(*style);
    else
        counterpart = counterpartForAnonymous(*style);
    if (counterpart)
        m_map.setObject(Ref<Object>::retain(counterpart), Ref<Object>::retain(style));
}

KRSStyle* StyleMapper::counterpartForIdentified(KRSStyle& style)
{
    const Class& cls = style.objectClass();
    const bool isDefault = style.identifier() == defaultIdentifierOfClass(cls);
    KRSStyle* candidate = nullptr;
    if (isDefault) {
        candidate = m_target.styleWithIdentifier(style.identifier());
    } else if (style.isNamed()) {
        candidate = KRWPIdentifiedStyleOfClassWithName(m_target, &cls, style.name());
    } else {
        candidate = m_target.styleWithIdentifier(style.identifier());
        if (candidate && candidate->isNamed())
            candidate = nullptr;
    }

    if (!candidate) {
        const QString identifier = m_target.styleWithIdentifier(style.identifier())
                                     ? KRWPUniqueIdentifierForClass(m_target, cls)
                                     : style.identifier();
        return createFrom(style, style.name(), identifier, false).get();
    }
    if (m_mapType == KRWPStyleMapUseExisting || styleMatches(*candidate, style, isDefault, m_map))
        return candidate;

    switch (m_mapType) {
    case KRWPStyleMapVariation: {
        Ref<MutableDictionary> values = ownOverrides(style);
        const auto delayed = rewireReferences(*values, m_map);
        values->removeObjectForKey(KRWPHotKeyProperty());
        Ref<KRSStyle> variation = m_target.variationOfStyle(candidate, values.get(), style.isLocked());
        if (!variation)
            return candidate;
        for (const auto& [source, key] : delayed)
            m_delayed.push_back({variation, source, key});
        return variation.get();
    }
    case KRWPStyleMapNewStyle: {
        const QString name = KRWPUniqueNameWithParentName(style.name(), cls, &m_target);
        return createFrom(style, name, KRWPUniqueIdentifierForClass(m_target, cls), false).get();
    }
    case KRWPStyleMapOverwrite: {
        if (&cls == &KRWPCharacterStyle::staticClass())
            candidate->clearOverriddenPropertyValues();
        Ref<MutableDictionary> values = ownOverrides(style);
        writeValues(*candidate, *values);
        return candidate;
    }
    case KRWPStyleMapReplaceValues: {
        Ref<MutableDictionary> values = resolvedValues(style);
        writeValues(*candidate, *values);
        if (KRSStyle* parent = candidate->parent()) {
            QStringList same;
            if (const Ref<Dictionary> own = candidate->overridePropertyMap()) {
                for (const auto& [key, value] : *own) {
                    const QString name = key->description();
                    const Ref<Object> inherited = parent->p_valueForProperty(name);
                    if (inherited && valuesMatch(value.get(), inherited.get()))
                        same << name;
                }
            }
            if (!same.isEmpty()) {
                std::vector<Ref<Object>> keys;
                for (const QString& key : same)
                    keys.push_back(str(key));
                candidate->removeValuesForProperties(*Set::make(keys));
            }
        }
        return candidate;
    }
    default:
        KRU_CFAIL("invalid map type");
        return candidate;
    }
}

void StyleMapper::writeValues(KRSStyle& counterpart, MutableDictionary& values)
{
    const auto delayed = rewireReferences(values, m_map);
    values.removeObjectForKey(KRWPHotKeyProperty());
    // A referenced style that nothing uses yet would be cleaned away as soon as the change lands.
    std::vector<Ref<KRSStyle>> held;
    for (const auto& [key, value] : values) {
        auto* referenced = objectCast<KRSStyle>(value.get());
        if (referenced && referenced->usageCount() == 0) {
            referenced->incrementUsageCount();
            held.push_back(Ref<KRSStyle>::retain(referenced));
        }
    }
    counterpart.setValuesForProperties(values);
    for (const Ref<KRSStyle>& style : held)
        style->decrementUsageCount();
    for (const auto& [source, key] : delayed)
        m_delayed.push_back({Ref<KRSStyle>::retain(&counterpart), source, key});
}

KRSStyle* StyleMapper::counterpartForAnonymous(KRSStyle& style)
{
    for (const Ref<KRSStyle>& candidate : m_target.anonymousStyleList()) {
        if (isExactly(*candidate, style.objectClass()) && styleMatches(*candidate, style, false, m_map))
            return candidate.get();
    }
    return createFrom(style, QString(), QString(), m_mapType == KRWPStyleMapUseExisting).get();
}

Ref<KRSStyle> StyleMapper::createFrom(KRSStyle& source, const QString& name, const QString& identifier,
                                      bool overriddenOnly)
{
    Ref<MutableDictionary> values;
    QString parentIdentifier;
    if (KRSStyle* parent = source.parent()) {
        auto* parentCounterpart = objectCast<KRSStyle>(mapEntry(m_map, parent));
        if (!parentCounterpart) {
            KRU_CFAIL("New parent style should already be in stylesheet");
        } else {
            const bool namedIdentified = !name.isNull() && !identifier.isNull();
            if (parentCounterpart->isAnonymous() || namedIdentified) {
                // The new style carries its values whole, so it no longer needs this parent.
                values = resolvedValues(*parentCounterpart);
                Ref<MutableDictionary> own = ownOverrides(source);
                for (const auto& [key, value] : *own)
                    values->setObject(value, Ref<Object>::retain(key));
                if (!namedIdentified && parentCounterpart->parent())
                    parentIdentifier = parentCounterpart->parent()->identifier();
            } else {
                if (!parentCounterpart->isIdentified())
                    KRU_CFAIL("New parent style is not identified!");
                parentIdentifier = parentCounterpart->identifier();
            }
        }
    }
    if (!values)
        values = overriddenOnly ? ownOverrides(source) : resolvedValues(source);
    const auto delayed = rewireReferences(*values, m_map);
    values->removeObjectForKey(KRWPHotKeyProperty());
    Ref<KRSStyle> created = m_target.createStyleOfClass(source.objectClass(), name, identifier, parentIdentifier,
                                                        values->isEmpty() ? nullptr : values.get(), source.isLocked());
    if (!created)
        return nullptr;
    for (const auto& [referenced, key] : delayed)
        m_delayed.push_back({created, referenced, key});
    return created;
}

void StyleMapper::resolveDelayedReferences()
{
    for (const DelayedReference& reference : m_delayed) {
        Object* entry = mapEntry(m_map, reference.source);
        if (!entry) {
            KRU_CFAIL("referenced style is missing from map");
            continue;
        }
        if (isMarker(entry))
            KRU_CFAIL("referenced style is missing from map");
        reference.newStyle->setValue(Ref<Object>::retain(entry), reference.key);
    }
    m_delayed.clear();
}

/// Process-wide counters of the identifiers handed out per class.
QHash<QString, int>& identifierCounters()
{
    static QHash<QString, int> counters;
    return counters;
}

KRSStyle* createOutlineStyle(KRSStylesheet& sheet, const QString& name, int level, int type)
{
    const Class& cls = KRWPParagraphStyle::staticClass();
    Ref<MutableDictionary> values;
    if (KRSStyle* defaultStyle = sheet.styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier()))
        values = defaultStyle->propertyMap();
    if (!values)
        values = KRWPParagraphStyle::defaultExplicitOverrides();
    values->setObject(Number::fromInt(level), KRWPOutlineLevelProperty());
    values->setObject(Number::fromInt(type), KRWPOutlineStyleTypeProperty());
    Ref<KRSStyle> style = sheet.createStyleOfClass(cls, name, KRWPUniqueIdentifierForClass(sheet, cls), QString(),
                                                   values.get(), false);
    if (!style)
        KRU_CFAIL("Could not create new style");
    return style.get();
}

/// The first ordinary paragraph style of the name (or of any name, for a null one) at body level
/// with type 0.
KRSStyle* plainBodyLevelStyle(const KRSStylesheet& sheet, const QString& name)
{
    for (const Ref<KRSStyle>& style : sheet.identifiedStyleList()) {
        if (!isExactly(*style, KRWPParagraphStyle::staticClass()))
            continue;
        if (!name.isNull() && style->name() != name)
            continue;
        if (outlineLevelOf(*style) == -1 && outlineStyleTypeOf(*style) == 0)
            return style.get();
    }
    return nullptr;
}

KRSStyle* makeTopHeading(KRSStylesheet& sheet, KRSStyle* style, int level)
{
    style->setValue(Number::fromInt(0), KRWPOutlineLevelProperty());
    style->setValue(Number::fromInt(2), KRWPOutlineStyleTypeProperty());
    if (level == 0)
        return style;
    KRSStyle* found = KRWPParagraphStyleWithOutlineLevel(sheet, level);
    if (!found)
        KRU_CFAIL("Should have found/created style based on %@ [%d]", style->name(), level);
    return found;
}

bool isForeignClassName(const Class& cls, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const Class* foreign = Class::named(QString::fromLatin1(name));
        if (foreign && cls.isSubclassOf(*foreign))
            return true;
    }
    return false;
}

void collectChartStyles(KRSStyle* style, QSet<const KRSStyle*>& out)
{
    if (!style || out.contains(style))
        return;
    out.insert(style);
    if (const Ref<Set> referenced = style->referencedStyles())
        for (Object* each : *referenced)
            collectChartStyles(objectCast<KRSStyle>(each), out);
}

} // namespace

Ref<KRUMutableRetainedPointerSet> KRWPStylesOfKindOfClass(const KRSStylesheet& sheet, const Class& cls)
{
    return kindOfClass(sheet.orderedStyles(), cls);
}

Ref<KRUMutableRetainedPointerSet> KRWPIdentifiedStylesOfKindOfClass(const KRSStylesheet& sheet, const Class& cls)
{
    return kindOfClass(sheet.identifiedStyleList(), cls);
}

Ref<KRUMutableRetainedPointerSet> KRWPAnonymousStylesOfKindOfClass(const KRSStylesheet& sheet, const Class& cls)
{
    return kindOfClass(sheet.anonymousStyleList(), cls);
}

KRSStyle* KRWPStyleOfClassWithName(const KRSStylesheet& sheet, const Class& cls, const QString& name)
{
    const Ref<Set> found = sheet.stylesOfClass(&cls, name);
    if (!found || found->isEmpty())
        return nullptr;
    if (found->count() > 1)
        KRU_CFAIL("More than one style with the specified class and name were found.");
    return objectCast<KRSStyle>(found->anyObject().get());
}

KRSStyle* KRWPIdentifiedStyleOfClassWithName(const KRSStylesheet& sheet, const Class* cls, const QString& name)
{
    if (!cls) {
        KRU_CFAIL("Class should not be nil.");
        return nullptr;
    }
    if (name.isNull()) {
        KRU_CFAIL("Name should not be nil.");
        return nullptr;
    }
    if (name.isEmpty()) {
        KRU_CFAIL("Name should not be zero length.");
        return nullptr;
    }
    for (const Ref<KRSStyle>& style : sheet.identifiedStyleList())
        if (isExactly(*style, *cls) && style->name() == name)
            return style.get();
    return nullptr;
}

QString KRWPUniqueIdentifierForClass(const KRSStylesheet& sheet, const Class& cls)
{
    QString base = defaultIdentifierOfClass(cls);
    if (base.isNull())
        base = cls.name();
    else
        base = base.left(base.lastIndexOf(QLatin1Char('-')));
    int& counter = identifierCounters()[cls.name()];
    if (counter == 0)
        counter = 1;
    QString candidate;
    do {
        ++counter;
        candidate = QStringLiteral("%1-%2").arg(base).arg(counter);
    } while (sheet.styleWithIdentifier(candidate));
    return candidate;
}

QHash<QString, int> KRWPUniqueIdentifierCountsForTesting()
{
    return identifierCounters();
}

void KRWPSetUniqueIdentifierCountsForTesting(QHash<QString, int> counts)
{
    identifierCounters() = std::move(counts);
}

KRSStyle* KRWPParagraphStyleWithOutlineLevelSpecified(const KRSStylesheet& sheet, int level, bool specified)
{
    const int wantedType = specified ? (level == -1 ? 1 : 2) : 0;
    for (const Ref<KRSStyle>& style : sheet.identifiedStyleList()) {
        if (!isExactly(*style, KRWPParagraphStyle::staticClass()))
            continue;
        if (outlineLevelOf(*style) == level && outlineStyleTypeOf(*style) == wantedType)
            return style.get();
    }
    return nullptr;
}

KRSStyle* KRWPParagraphStyleWithOutlineLevel(KRSStylesheet& sheet, int level)
{
    if (level < -1 || level > 8)
        KRU_CFAIL("Invalid outline level");
    if (KRSStyle* found = KRWPParagraphStyleWithOutlineLevelSpecified(sheet, level, true))
        return found;
    if (KRSStyle* found = KRWPParagraphStyleWithOutlineLevelSpecified(sheet, level, false))
        return found;
    if (level == -1) {
        const QString body = KRWPLocalizedString(QStringLiteral("Body"));
        if (KRSStyle* named = plainBodyLevelStyle(sheet, body)) {
            named->setValue(Number::fromInt(1), KRWPOutlineStyleTypeProperty());
            return named;
        }
        return createOutlineStyle(sheet, body, -1, 1);
    }
    if (level > 8 || level < -1)
        return nullptr;

    KRSStyle* base = nullptr;
    for (int below = level - 1; below >= 0 && !base; --below)
        base = KRWPParagraphStyleWithOutlineLevelSpecified(sheet, below, true);
    for (int below = level - 1; below >= 0 && !base; --below)
        base = KRWPParagraphStyleWithOutlineLevelSpecified(sheet, below, false);
    if (base) {
        QString name = base->name();
        const QString suffix = QStringLiteral(" %1").arg(outlineLevelOf(*base) + 1);
        if (name.endsWith(suffix))
            name.chop(suffix.size());
        name += QStringLiteral(" %1").arg(level + 1);
        Ref<MutableDictionary> values = MutableDictionary::make();
        values->setObject(Number::fromInt(level), KRWPOutlineLevelProperty());
        values->setObject(Number::fromInt(2), KRWPOutlineStyleTypeProperty());
        const Class& cls = KRWPParagraphStyle::staticClass();
        Ref<KRSStyle> created = sheet.createStyleOfClass(cls, name, KRWPUniqueIdentifierForClass(sheet, cls),
                                                         base->identifier(), values.get(), false);
        if (created)
            return created.get();
        KRU_CFAIL("Could not create new style");
    }

    const QString heading = KRWPLocalizedString(QStringLiteral("Heading"));
    if (KRSStyle* named = plainBodyLevelStyle(sheet, heading))
        return makeTopHeading(sheet, named, level);
    if (KRSStyle* plain = plainBodyLevelStyle(sheet, QString()))
        return makeTopHeading(sheet, plain, level);
    KRSStyle* created = createOutlineStyle(sheet, heading, 0, 2);
    if (!created)
        return nullptr;
    return level == 0 ? created : makeTopHeading(sheet, created, level);
}

Ref<KRSStyle> KRWPCopyAndAddStyle(KRSStylesheet& sheet, const KRSStyle* style)
{
    Ref<KRSStyle> copy = style ? objectCast<KRSStyle>(style->copy()) : nullptr;
    if (!copy) {
        KRU_CFAIL("invalid style");
        return nullptr;
    }
    if (objectCast<KRWPSectionStyle>(copy.get()) || objectCast<KRWPLayoutStyle>(copy.get())) {
        copy->p_setIdentifier(QString());
        copy->p_setName(QString());
        return copy;
    }
    const KRSStyle* parent = copy->parentIdentifier().isNull()
                               ? nullptr
                               : sheet.cascadedStyleWithIdentifier(copy->parentIdentifier());
    copy->p_setIdentifier(KRWPUniqueIdentifierForClass(sheet, copy->objectClass()));
    copy->p_setName(KRWPUniqueNameWithParent(parent, &copy->objectClass(), &sheet));
    sheet.addStyle(copy.get());
    return copy;
}

Ref<KRSStyle> KRWPVariationWithStyle(KRSStylesheet& sheet, const KRSStyle* style)
{
    if (!style)
        return nullptr;
    const QString identifier = style->isIdentified() ? style->identifier() : style->parentIdentifier();
    KRSStyle* own = sheet.styleWithIdentifier(identifier);
    if (!own)
        return nullptr;
    const Ref<Dictionary> overrides = style->overridePropertyMap();
    return sheet.variationOfStyle(own, overrides.get(), style->isLocked());
}

bool KRWPPropertiesMatchStyleAndAncestors(const KRSStyle* style, const Dictionary* explicitMap,
                                          const Dictionary* implicitMap, bool)
{
    if (!style)
        return false;
    for (const Dictionary* map : {explicitMap, implicitMap}) {
        if (!map)
            continue;
        for (const auto& [key, value] : *map) {
            const Ref<Object> resolved = style->valueForProperty(key->description());
            const Object* wanted = isNullObject(value.get()) ? nullptr : value.get();
            if (!objectsEqual(resolved.get(), wanted))
                return false;
        }
    }
    return true;
}

KRSStyle* KRWPMappedStyle(const KRUPointerKeyDictionary* map, const KRSStyle* style)
{
    if (!map || !style)
        return nullptr;
    return objectCast<KRSStyle>(map->objectForKey(style).get());
}

Ref<KRUPointerKeyDictionary> KRWPMapStylesFromArray(KRSStylesheet& target, const std::vector<Ref<KRSStyle>>& styles,
                                                    KRUPointerKeyDictionary* map, int mapType)
{
    NotificationCenter::defaultCenter().postNotificationName(kKRWPBeginMapStylesNotification, &target);
    Ref<KRUPointerKeyDictionary> result = map ? Ref<KRUPointerKeyDictionary>::retain(map) : KRUPointerKeyDictionary::make();
    StyleMapper mapper(target, *result, mapType);
    for (const Ref<KRSStyle>& style : styles)
        mapper.map(style.get());
    mapper.resolveDelayedReferences();
    NotificationCenter::defaultCenter().postNotificationName(kKRWPEndMapStylesNotification, &target);
    return result;
}

Ref<KRUPointerKeyDictionary> KRWPMapStylesFromSet(KRSStylesheet& target, const Set& styles,
                                                  KRUPointerKeyDictionary* map, int mapType)
{
    std::vector<Ref<KRSStyle>> list;
    for (Object* each : styles)
        if (auto* style = objectCast<KRSStyle>(each))
            list.push_back(Ref<KRSStyle>::retain(style));
    return KRWPMapStylesFromArray(target, list, map, mapType);
}

Ref<KRUPointerKeyDictionary> KRWPMapStorageStyles(KRSStylesheet& source, const Set* styles, KRSStylesheet& target,
                                                  KRUPointerKeyDictionary* map)
{
    std::vector<Ref<KRSStyle>> candidates;
    if (styles) {
        for (Object* each : *styles)
            if (auto* style = objectCast<KRSStyle>(each))
                candidates.push_back(Ref<KRSStyle>::retain(style));
    } else {
        for (KRSStylesheet* sheet = &source; sheet; sheet = sheet->parent())
            for (const Ref<KRSStyle>& style : sheet->orderedStyles())
                candidates.push_back(style);
    }
    QSet<const KRSStyle*> chartStyles;
    if (const Class* chart = Class::named(QStringLiteral("KRCChartStyle"))) {
        for (const Ref<KRSStyle>& style : candidates)
            if (style->objectClass().isSubclassOf(*chart))
                collectChartStyles(style.get(), chartStyles);
    }
    std::vector<Ref<KRSStyle>> kept;
    for (const Ref<KRSStyle>& style : candidates) {
        if (chartStyles.contains(style.get())
            || isForeignClassName(style->objectClass(), {"KRTTableStyle", "KRTCellStyle", "KRTVectorStyle"}))
            continue;
        kept.push_back(style);
    }
    return KRWPMapStylesFromArray(target, kept, map, KRWPStyleMapVariation);
}

void KRWPRemoveUnusedStyles(KRSStylesheet& sheet)
{
    Object* host = sheet.host();
    sheet.setHost(nullptr);
    for (const Ref<KRSStyle>& style : sheet.anonymousStyleList())
        if (style->usageCount() == 0)
            sheet.removeStyle(style.get());
    sheet.setHost(host);
}

void KRWPConvertLanguagesTo(KRSStylesheet& sheet, const QString& language)
{
    for (const Ref<KRSStyle>& style : sheet.orderedStyles()) {
        if (!objectCast<KRWPCharacterStyle>(style.get()))
            continue;
        if (!style->valueForProperty(KRWPLanguageProperty()))
            continue;
        style->setValue(str(language), KRWPLanguageProperty());
    }
}
