#include "KRWPStyles.h"

#include "KRWPBundle.h"
#include "KRWPCharacterStyle.h"
#include "KRWPPropertyResolution.h"
#include "KRWPTextStyle.h"

#include "KRACommon.h"
#include "KRAUIDNamespace.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"

#include "KRULog.h"
#include "KRURulerUnits.h"
#include "KRUMutablePointerSet.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "KRUAssert.h"

#include "Array.h"
#include "Bundle.h"
#include "Color.h"
#include "ColorList.h"
#include "Dictionary.h"
#include "Exception.h"
#include "Format.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "PropertyList.h"
#include "Set.h"
#include "String.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <set>

#include <cmath>

namespace {

QString stylesLocalized(const QString& english)
{
    return KRWPLocalizedString(english);
}

// The library's named colour lists, registered from its resource on first use unless a list of
// that name is registered already.
void stylesRegisterColorLists()
{
    static const bool registered = [] {
        const Ref<Bundle> bundle = KRWPBundle();
        const QString path = bundle ? bundle->pathForResource(QStringLiteral("ColorLists"), QStringLiteral("plist"))
                                    : QString();
        const Ref<Dictionary> lists = path.isEmpty() ? nullptr : objectCast<Dictionary>(PropertyList::readFile(path));
        for (const char* name : {"Vantor", "Crayons"}) {
            const QString listName = QString::fromLatin1(name);
            if (ColorList::named(listName) || !lists)
                continue;
            const Ref<Array> entries = objectCast<Array>(lists->objectForKey(listName));
            if (!entries)
                continue;
            Ref<ColorList> list = ColorList::create(listName);
            for (std::size_t i = 0; i < entries->count(); ++i) {
                const auto* entry = dynamic_cast<const Dictionary*>(entries->objectAtIndex(i).get());
                if (!entry)
                    continue;
                auto component = [&](const char* key) {
                    const auto* number = dynamic_cast<const Number*>(entry->objectForKey(QString::fromLatin1(key)).get());
                    return number ? number->floatValue() : 0.0f;
                };
                const auto* key = dynamic_cast<const String*>(entry->objectForKey(QStringLiteral("name")).get());
                if (key)
                    list->setColor(key->string(),
                                   Color::calibratedRGB(component("red"), component("green"), component("blue")));
            }
            ColorList::registerList(list);
        }
        return true;
    }();
    (void)registered;
}

bool stylesSameColor(const Color& a, const Color& b)
{
    const Ref<Color> x = a.usingColorSpace(Color::Space::CalibratedRGB);
    const Ref<Color> y = b.usingColorSpace(Color::Space::CalibratedRGB);
    if (!x || !y)
        return a.isEqual(&b);
    constexpr float tolerance = 0.0005f;
    return std::fabs(x->redComponent() - y->redComponent()) < tolerance
        && std::fabs(x->greenComponent() - y->greenComponent()) < tolerance
        && std::fabs(x->blueComponent() - y->blueComponent()) < tolerance
        && std::fabs(x->alphaComponent() - y->alphaComponent()) < tolerance;
}

QString stylesListColorName(const Color& color)
{
    stylesRegisterColorLists();
    for (const char* name : {"Vantor", "Crayons"}) {
        const Ref<ColorList> list = ColorList::named(QString::fromLatin1(name));
        if (!list)
            continue;
        for (const QString& key : list->allKeys()) {
            const Ref<Color> listed = list->color(key);
            if (listed && stylesSameColor(*listed, color)) {
                const Ref<Bundle> bundle = KRWPBundle();
                return bundle ? bundle->localizedString(key, key, QStringLiteral("ColorLists")) : key;
            }
        }
    }
    return QString();
}

const char* rgbColorWord(const Color& color)
{
    const Ref<Color> rgb = color.usingColorSpace(Color::Space::CalibratedRGB);
    if (!rgb)
        return nullptr;
    const float r = rgb->redComponent();
    const float g = rgb->greenComponent();
    const float b = rgb->blueComponent();
    const float h = rgb->hueComponent();
    const float v = rgb->brightnessComponent();
    if (r < 0.02f && g < 0.02f && b < 0.02f)
        return "Black";
    if (r > 0.98f && g > 0.98f && b > 0.98f)
        return "White";
    if (std::fabs(r - g) < 0.05f && std::fabs(r - b) < 0.05f)
        return "Gray";
    if (h >= 0.916f || h <= 0.041f)
        return "Red";
    if (h <= 0.125f)
        return v > 0.75f ? "Orange" : "Brown";
    if (h <= 0.25f)
        return "Yellow";
    if (h <= 0.416f)
        return "Green";
    if (h <= 0.583f)
        return "Cyan";
    if (h <= 0.75f)
        return "Blue";
    if (h <= 0.916f)
        return v > 0.6f ? "Magenta" : "Purple";
    return nullptr;
}

} // namespace

void KRWPAppendPropertyNameSeparator(QString& text)
{
    static const QString separator = stylesLocalized(QStringLiteral(", "));
    if (!text.isEmpty())
        text += separator;
}

QString KRWPColorName(const Color& color)
{
    if (const QString listed = stylesListColorName(color); !listed.isEmpty())
        return listed;
    const char* word = rgbColorWord(color);
    const QString name = word ? stylesLocalized(QString::fromLatin1(word)) : QString();
    if (name.isEmpty()) {
        KRU_CFAIL("Unable to generate a color name.");
        return QString();
    }
    return name;
}

QString KRWPUniqueNameWithParentName(const QString& parentName, const Class& styleClass,
                                     const KRSStylesheet* stylesheet)
{
    QString base = QStringLiteral("Style");
    qint64 counter = 1;
    bool joined = true;
    if (!parentName.isNull()) {
        qsizetype start = parentName.size();
        while (start > 0 && parentName.at(start - 1).isDigit() && parentName.at(start - 1).unicode() < 0x80)
            --start;
        const QString digits = parentName.mid(start);
        const qint64 number = digits.isEmpty() ? 1 : digits.toLongLong();
        if (parentName.isEmpty()) {
            base.clear();
            counter = 1;
            joined = false;
        } else if (start == 0) {
            base.clear();
            counter = number;
            joined = false;
        } else if (parentName.at(start - 1).isSpace()) {
            if (start - 1 == 0) {
                base.clear();
                joined = false;
            } else {
                base = parentName.left(start - 1);
            }
            counter = number;
        } else {
            base = parentName;
            counter = 1;
        }
    }
    QSet<QString> taken;
    if (stylesheet) {
        const Ref<Set> styles = stylesheet->stylesOfClass(styleClass);
        const Ref<Array> all = styles ? styles->allObjects() : nullptr;
        for (std::size_t i = 0; all && i < all->count(); ++i) {
            if (const auto* style = dynamic_cast<const KRSStyle*>(all->objectAtIndex(i).get()))
                taken.insert(style->name());
        }
    }
    QString candidate;
    do {
        ++counter;
        candidate = joined ? base + QLatin1Char(' ') + QString::number(counter) : base + QString::number(counter);
    } while (taken.contains(candidate));
    return candidate;
}

QString KRWPUniqueNameWithParent(const KRSStyle* parent, const Class* styleClass, const KRSStylesheet* stylesheet)
{
    if (!styleClass && parent)
        styleClass = &parent->objectClass();
    if (!stylesheet && parent)
        stylesheet = parent->stylesheet();
    if (!styleClass)
        return KRWPUniqueNameWithParentName(parent ? parent->name() : QString(), KRSStyle::staticClass(), stylesheet);
    return KRWPUniqueNameWithParentName(parent ? parent->name() : QString(), *styleClass, stylesheet);
}

bool KRWPStyleIsRoot(const KRSStyle& style)
{
    return style.parent() == nullptr;
}

bool KRWPStyleIsChildOfStyle(const KRSStyle& style, const KRSStyle& ancestor)
{
    for (const KRSStyle* parent = style.parent(); parent; parent = parent->parent()) {
        if (parent == &ancestor)
            return true;
    }
    return false;
}

QString KRWPValueAndPoint(const QString& valueText)
{
    static const QString format = stylesLocalized(QStringLiteral("%@ point"));
    QString text = format;
    const qsizetype at = text.indexOf(QLatin1String("%@"));
    if (at >= 0)
        text.replace(at, 2, valueText);
    return text;
}

QString KRWPPointsValueAndRulerUnits(double points)
{
    const KRURulerUnits& units = KRURulerUnits::instance();
    const std::int32_t code = units.rulerUnits();
    const char* unitFormat = nullptr;
    switch (code) {
    case 0:
        unitFormat = "%@ inch";
        break;
    case 1:
        unitFormat = "%@ centimeter";
        break;
    case 2:
        break;
    case 3:
        unitFormat = "%@ pica";
        break;
    default:
        KRU_CFAIL("Unsupported ruler units.");
        return QString();
    }
    const double value = units.convertPixelsToRulerUnits(float(points));
    const QString number = formatted(stylesLocalized(QStringLiteral("%0.2g")).toUtf8().constData(), value);
    if (!unitFormat)
        return KRWPValueAndPoint(number);
    QString text = stylesLocalized(QString::fromLatin1(unitFormat));
    const qsizetype at = text.indexOf(QLatin1String("%@"));
    if (at >= 0)
        text.replace(at, 2, number);
    return text;
}

bool KRWPStyleIsNullStyle(const KRSStyle& style)
{
    const auto* text = dynamic_cast<const KRWPTextStyle*>(&style);
    return style.isIdentified() && text && !text->instanceNullStyleIdentifier().isNull()
        && style.identifier() == text->instanceNullStyleIdentifier();
}

namespace {

std::vector<KRSStyle*> stylesChildren(const KRSStyle& style)
{
    std::vector<KRSStyle*> children;
    const KRUMutablePointerSet* set = style.children();
    const Ref<Array> all = set ? set->allObjects() : nullptr;
    for (std::size_t i = 0; all && i < all->count(); ++i)
        if (auto* child = dynamic_cast<KRSStyle*>(all->objectAtIndex(i).get()))
            children.push_back(child);
    return children;
}

} // namespace

bool KRWPStyleIsDisplayable(const KRSStyle& style, bool hideHiddenStyles)
{
    if (const auto* character = dynamic_cast<const KRWPCharacterStyle*>(&style))
        return character->isDisplayable(hideHiddenStyles);
    return style.isIdentified() && !style.name().isEmpty();
}

bool KRWPStyleCanRemove(const KRSStyle& style)
{
    if (style.usageCount() != 0 || style.isLocked() || KRWPStyleIsRoot(style))
        return false;
    for (const KRSStyle* child : stylesChildren(style))
        if (!KRWPStyleCanRemove(*child))
            return false;
    return true;
}

bool KRWPStyleHasAnonymousChildren(const KRSStyle& style)
{
    for (const KRSStyle* child : stylesChildren(style))
        if (child->isAnonymous())
            return true;
    return false;
}

int KRWPStyleNameCompare(const KRSStyle& style, const KRSStyle& other)
{
    // Runs of digits compare by value ("Heading 2" before "Heading 10"); the text between them
    // compares in the user's locale without regard to case.
    static const QCollator collator = [] {
        QCollator made(QLocale::system());
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    const QString a = style.name();
    const QString b = other.name();
    qsizetype i = 0;
    qsizetype j = 0;
    auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    while (i < a.size() && j < b.size()) {
        const bool digitsA = isDigit(a.at(i));
        const bool digitsB = isDigit(b.at(j));
        qsizetype endA = i;
        qsizetype endB = j;
        while (endA < a.size() && isDigit(a.at(endA)) == digitsA)
            ++endA;
        while (endB < b.size() && isDigit(b.at(endB)) == digitsB)
            ++endB;
        int order = 0;
        if (digitsA && digitsB) {
            // By value: without leading zeros, the longer number is the larger.
            QStringView x = QStringView(a).mid(i, endA - i);
            QStringView y = QStringView(b).mid(j, endB - j);
            while (x.size() > 1 && x.front() == QLatin1Char('0'))
                x = x.mid(1);
            while (y.size() > 1 && y.front() == QLatin1Char('0'))
                y = y.mid(1);
            order = x.size() != y.size() ? (x.size() < y.size() ? -1 : 1) : x.compare(y);
        } else {
            order = collator.compare(QStringView(a).mid(i, endA - i), QStringView(b).mid(j, endB - j));
        }
        if (order != 0)
            return order < 0 ? -1 : 1;
        i = endA;
        j = endB;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

QString KRWPStyleOverrideDescription(const KRSStyle& style)
{
    const auto* text = dynamic_cast<const KRWPTextStyle*>(&style);
    return text ? text->overrideDescription() : QString();
}

bool KRWPSameStyleValue(const Object* a, const Object* b)
{
    return objectsEqual(isNullObject(a) ? nullptr : a, isNullObject(b) ? nullptr : b);
}

bool KRWPStyleIsEqual(const KRSStyle* style, const KRSStyle* other, bool collapseProperties)
{
    if (!style || !other)
        return false;
    if (&style->objectClass() != &other->objectClass())
        return false;
    if (style == other)
        return true;
    if (collapseProperties && style->isLocked() == other->isLocked() && (style->isAnonymous() || other->isAnonymous())
        && (style->parent() == other->parent() || style->parent() == other || other->parent() == style)) {
        const Ref<Set> differing = style->compareProperties(other);
        return !differing || differing->count() == 0;
    }
    return style->isEqual(other);
}

namespace {

using StylesVisited = std::set<const KRSStyle*>;

bool stylesEquivalent(const KRSStyle& style, const KRSStyle* other, const Set* differing, StylesVisited* visited);

// Every differing property holds a referenced style in both, and each pair is equivalent.
bool stylesDifferencesAreEquivalent(const KRSStyle& style, const KRSStyle& other, const Set* differing,
                                    StylesVisited* visited)
{
    if (!visited) {
        KRU_CFAIL("ioVisitedStyles must be passed in");
        return false;
    }
    const Ref<Array> keys = differing ? differing->allObjects() : nullptr;
    for (std::size_t i = 0; keys && i < keys->count(); ++i) {
        const QString key = keys->objectAtIndex(i)->description();
        const Ref<Object> mine = style.valueForProperty(key);
        const Ref<Object> theirs = other.valueForProperty(key);
        const auto* a = dynamic_cast<const KRSStyle*>(mine.get());
        const auto* b = dynamic_cast<const KRSStyle*>(theirs.get());
        if (!a || !b)
            return false;
        if (a == b)
            continue;
        if (visited->count(a) || visited->count(b))
            return false;
        visited->insert(a);
        visited->insert(b);
        if (!stylesEquivalent(*a, b, nullptr, visited))
            return false;
    }
    return true;
}

bool stylesEquivalent(const KRSStyle& style, const KRSStyle* other, const Set* differing, StylesVisited* visited)
{
    if (&style == other)
        return true;
    if (!other || !other->isKindOfClass(style.objectClass()))
        return false;
    Ref<Set> computed;
    if (!differing) {
        computed = style.compareProperties(other);
        differing = computed.get();
    }
    return stylesDifferencesAreEquivalent(style, *other, differing, visited);
}

} // namespace

bool KRWPStyleIsEquivalentToStyle(const KRSStyle& style, const KRSStyle* other)
{
    StylesVisited visited;
    return stylesEquivalent(style, other, nullptr, &visited);
}

bool KRWPStyleIsEquivalentToStyleWithDifferingProperties(const KRSStyle& style, const KRSStyle* other,
                                                         const Set* differingProperties)
{
    if (&style == other)
        return true;
    if (!other || !other->isKindOfClass(style.objectClass()))
        return false;
    StylesVisited visited;
    if (!differingProperties) {
        const Ref<Set> none = Set::make({});
        return stylesDifferencesAreEquivalent(style, *other, none.get(), &visited);
    }
    return stylesDifferencesAreEquivalent(style, *other, differingProperties, &visited);
}

namespace {

QString stylesDifference(const KRSStyle* base, const KRSStyle* current, const KRSStyle* extra, bool simpler,
                         StylesVisited* visited);

QStringList stylesKeys(const Set* keys)
{
    QStringList list;
    const Ref<Array> all = keys ? keys->allObjects() : nullptr;
    for (std::size_t i = 0; all && i < all->count(); ++i)
        list.append(all->objectAtIndex(i)->description());
    return list;
}

QStringList stylesOwnKeys(const KRSStyle& style)
{
    QStringList keys;
    if (const Ref<Dictionary> own = style.overridePropertyMap())
        for (const auto& [key, value] : *own)
            keys.append(key->description());
    return keys;
}

// When exactly one property differs and both of its values are styles not met yet, the
// difference of those two styles.
QString stylesSubStyleDescription(const QStringList& keys, const KRSStyle& oldStyle, const KRSStyle& newStyle,
                                  StylesVisited* visited)
{
    if (!visited) {
        KRU_CFAIL("ioVisitedStyles must be passed in");
        return QString();
    }
    if (keys.size() != 1)
        return QString();
    const Ref<Object> oldValue = oldStyle.valueForProperty(keys.first());
    const Ref<Object> newValue = newStyle.valueForProperty(keys.first());
    const auto* a = dynamic_cast<const KRSStyle*>(oldValue.get());
    const auto* b = dynamic_cast<const KRSStyle*>(newValue.get());
    if ((!a && !b) || (a && visited->count(a)) || (b && visited->count(b)))
        return QString();
    if (a)
        visited->insert(a);
    if (b)
        visited->insert(b);
    return stylesDifference(a, b, nullptr, false, visited);
}

// The description of a temporary anonymous style holding the current style's values of the keys
// (else the identified extra style's, else an explicit nil), under the parent.
QString stylesDescribeProperties(const QStringList& keys, const KRSStyle* current, const Class& styleClass,
                                 const KRSStyle* extra, const KRSStyle* parent)
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    for (const QString& key : keys) {
        Ref<Object> value = current ? current->overrideValueForProperty(key) : nullptr;
        if (!value && current)
            value = current->valueForProperty(key);
        if (!value && extra && extra->isIdentified())
            value = extra->valueForProperty(key);
        map->setObject(value ? value : Ref<Object>::retain(KRSStyle::nullValue()), key);
    }
    const Ref<KRSStyle> temporary =
        KRSStyle::createOfClass(styleClass, QString(), QString(), parent ? parent->identifier() : QString(), map.get(), false);
    if (!temporary)
        return QString();
    KRSStylesheet* sheet = parent ? parent->stylesheet() : nullptr;
    if (!sheet)
        return KRWPStyleOverrideDescription(*temporary);
    const bool communicating = sheet->isChangeCommunicationEnabled();
    sheet->setIsChangeCommunicationEnabled(false);
    sheet->addStyle(temporary.get());
    const QString description = KRWPStyleOverrideDescription(*temporary);
    sheet->removeStyle(temporary.get());
    sheet->setIsChangeCommunicationEnabled(communicating);
    return description;
}

QString stylesDifference(const KRSStyle* base, const KRSStyle* current, const KRSStyle* extra, bool simpler,
                         StylesVisited* visited)
{
    if (!base && !current && !extra)
        return QString();
    if (!current && !base && extra) {
        current = extra;
        extra = nullptr;
    }
    QString answer;
    if (current && current->isIdentified()) {
        if (base && base->parent() == current) {
            const QStringList keys = stylesOwnKeys(*base);
            answer = stylesSubStyleDescription(keys, *base, *current, visited);
            if (answer.isEmpty())
                answer = stylesDescribeProperties(keys, current, current->objectClass(), extra, current);
        }
        if (answer.isEmpty())
            answer = current->name();
    } else if (current) {
        if (base && base->isIdentified() && current->parent() == base) {
            const QStringList keys = stylesKeys(base->compareProperties(current).get());
            answer = stylesSubStyleDescription(keys, *base, *current, visited);
            if (answer.isEmpty())
                answer = KRWPStyleOverrideDescription(*current);
        } else if (base && base->isAnonymous() && base->parent() == current->parent()) {
            QStringList keys = stylesKeys(base->compareProperties(current).get());
            if (simpler)
                keys.removeAll(QStringLiteral("followingLayoutStyle"));
            answer = stylesSubStyleDescription(keys, *base, *current, visited);
            if (answer.isEmpty())
                answer = stylesDescribeProperties(keys, current, current->objectClass(), extra, current->parent());
        } else if (base) {
            answer = current->parent() ? current->parent()->name() : QString();
            if (answer.isNull())
                answer = QString(QLatin1String(""));
            KRWPAppendPropertyNameSeparator(answer);
            answer += KRWPStyleOverrideDescription(*current);
        } else {
            answer = KRWPStyleOverrideDescription(*current);
        }
    } else if (base && base->isIdentified()) {
        answer = stylesLocalized(QStringLiteral("Removed ")) + base->name();
    } else if (base) {
        answer = stylesDescribeProperties(stylesOwnKeys(*base), nullptr, base->objectClass(), extra, base->parent());
    }
    return answer;
}

} // namespace

QString KRWPStyleDifferenceDescription(const KRSStyle* baseStyle, const KRSStyle* currentStyle,
                                       const KRSStyle* extraStyle, bool simplerLayoutDiffs)
{
    if (!baseStyle && !currentStyle && !extraStyle)
        return QString();
    StylesVisited visited;
    QString answer = stylesDifference(baseStyle, currentStyle, extraStyle, simplerLayoutDiffs, &visited);
    if (answer.isEmpty())
        answer = QStringLiteral(" ");
    return answer;
}

void KRWPStyleArchiveForWP(KRSStyle& style, KRAXMLArchiver& archiver, xmlNodePtr node, const char* attributeName)
{
    Object* replacement = archiver.encoderForObject(&style);
    auto* encoder = dynamic_cast<KRSStyle*>(replacement);
    if (!encoder)
        encoder = &style;
    try {
        encoder->ensureSavedWithXMLArchiver(archiver);
    } catch (const Exception&) {
        // The reference is left out; the style could not be written.
        return;
    }
    if (encoder->isIdentified()) {
        SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, attributeName, encoder->identifier());
        return;
    }
    const Ref<KRAUIDNamespace> names = archiver.uidNamespace();
    const KRAUID* uid = names ? names->uidForObject(replacement ? replacement : &style) : nullptr;
    if (!uid || !uid->name) {
        KRULog(1, "Unidentified style was not assigned a UID");
        return;
    }
    SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, attributeName, QString::fromUtf8(uid->name));
}

namespace {

/// The raw override of the key on the style or its nearest ancestor that overrides it; whether
/// one does. An explicit nil answers as no value.
bool stylesOverrideOnChain(const KRSStyle* style, const QString& key, Ref<Object>* value)
{
    for (const KRSStyle* each = style; each; each = each->parent()) {
        if (!each->overridesProperty(key))
            continue;
        Ref<Object> found = each->overrideValueForProperty(key);
        *value = isNullObject(found.get()) ? nullptr : found;
        return true;
    }
    return false;
}


} // namespace

Ref<KRSStyle> KRWPVariationOfCharacterStyle(KRSStylesheet& stylesheet, KRSStyle* characterStyle,
                                            const KRSStyle* paragraphStyle, const Dictionary* properties,
                                            bool isLocked)
{
    if (!paragraphStyle || !properties) {
        KRU_CFAIL("Required parameter is missing in variationOfCharacterStyle.");
        return nullptr;
    }
    const bool anonymous = characterStyle && characterStyle->isAnonymous();
    KRSStyle* base = anonymous ? characterStyle->parent() : characterStyle;

    Ref<MutableDictionary> needed = MutableDictionary::make();
    if (anonymous)
        if (const Ref<Dictionary> own = characterStyle->overridePropertyMap())
            for (const auto& [key, value] : *own)
                needed->setObject(value, key->description());
    for (const auto& [key, value] : *properties)
        needed->setObject(value, key->description());
    std::vector<QString> redundant;
    for (const auto& [key, value] : *needed) {
        const QString name = key->description();
        Ref<Object> existing;
        if (!stylesOverrideOnChain(base, name, &existing))
            stylesOverrideOnChain(paragraphStyle, name, &existing);
        if (KRWPSameStyleValue(value.get(), existing.get()))
            redundant.push_back(name);
    }
    for (const QString& name : redundant)
        needed->removeObjectForKey(name);

    Ref<KRSStyle> result = base ? Ref<KRSStyle>::retain(base) : nullptr;
    if (!needed->isEmpty()) {
        KRSStyle* from = base ? base : stylesheet.styleWithIdentifier(KRWPCharacterStyle::nullStyleIdentifier());
        if (!from) {
            KRU_CFAIL("No base style");
            return nullptr;
        }
        result = stylesheet.variationOfStyle(from, needed.get(), isLocked);
    }
    if (!characterStyle)
        return result;
    for (const QString& key : KRWPCharacterStyle::characterPropertyKeys()) {
        const Ref<Object> shown = KRWPResolvePropertyForStyle(result.get(), paragraphStyle, key);
        const Ref<Object> underneath = paragraphStyle->valueForProperty(key);
        if (!KRWPSameStyleValue(shown.get(), underneath.get()))
            return result;
    }
    return nullptr;
}
