#include "KRWPListStyle.h"

#include "KRWPBundle.h"
#include "KRWPCharacterStyle.h"
#include "KRWPController.h"
#include "KRWPFontResolution.h"
#include "KRWPListLabelGeometry.h"
#include "KRWPListLabelTypeInfo.h"
#include "KRWPListLevel.h"
#include "KRWPListLevelProperties.h"
#include "KRWPNumberLabels.h"
#include "KRWPPropertyResolution.h"
#include "KRWPStyles.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPTextStyleProperties.h"

#include "KRRImageBinary.h"

#include "KRSStyleChangeInfo.h"
#include "KRSStylesheet.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Array.h"
#include "Bundle.h"
#include "Color.h"
#include "Exception.h"
#include "Font.h"
#include "FontManager.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include <limits>

TV_DEFINE_CLASS(KRWPListStyle, KRWPTextStyle)

namespace {

/// The version up to which documents were written before list styles had their four arrays.
constexpr KRAVersion kListStyleLastUnsupportedVersion = 62005061099ULL;

QString listStyleLocalized(const QString& key, const QString& value)
{
    const Ref<Bundle> bundle = KRWPBundle();
    const QString text = bundle ? bundle->localizedString(key, value) : QString();
    return text.isEmpty() || (text == key && !value.isEmpty()) ? value : text;
}

QString listStyleDefaultName()
{
    return listStyleLocalized(QStringLiteral("None *defaultstyle*"), QStringLiteral("None"));
}

QString listStyleNullName()
{
    return KRWPLocalizedString(QStringLiteral("None"));
}

Ref<Array> listStyleNineOf(const std::function<Ref<Object>(unsigned)>& entry)
{
    std::vector<Ref<Object>> entries;
    for (unsigned level = 0; level < KRWPListStyle::kLevelCount; ++level)
        entries.push_back(entry(level));
    return Array::make(std::move(entries));
}

bool listStyleIsGeometryKey(const QString& key)
{
    return KRWPListLabelGeometry::properties().contains(key);
}

bool listStyleIsLabelTypeKey(const QString& key)
{
    return KRWPListLabelTypeInfo::properties().contains(key);
}

float listStyleFloat(const Ref<Object>& value, float fallback)
{
    const auto* number = dynamic_cast<const Number*>(value.get());
    return number ? number->floatValue() : fallback;
}

} // namespace

void KRWPListStyle::registerClass()
{
    static const bool registered = [] {
        KRSStyle::registerStyleClass<KRWPListStyle>();
        // The stylesheet asks the class by name, since the styles library cannot see it.
        staticClass().addMethod(Selector("defaultStyleIdentifier"),
                                [](Object&, const Arguments&) -> Ref<Object> { return str(defaultStyleIdentifier()); });
        return true;
    }();
    (void)registered;
}

void KRWPListStyle::ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
                                             const Dictionary* defaultOverrides)
{
    registerClass();
    if (!stylesheet)
        return;
    if (withDefault && !stylesheet->styleWithIdentifier(defaultStyleIdentifier())) {
        const Ref<Dictionary> overrides = defaultOverrides ? Ref<Dictionary>::retain(const_cast<Dictionary*>(defaultOverrides))
                                                           : defaultExplicitOverrides();
        if (Ref<KRSStyle> style = KRSStyle::createOfClass(staticClass(), listStyleDefaultName(),
                                                          defaultStyleIdentifier(), QString(), overrides.get(), false))
            stylesheet->addStyle(style.get());
    }
    if (withNull && !stylesheet->styleWithIdentifier(nullStyleIdentifier())) {
        if (Ref<KRSStyle> style = nullStyle())
            stylesheet->addStyle(style.get());
    }
}

Ref<KRWPListStyle> KRWPListStyle::defaultStyle()
{
    registerClass();
    const Ref<Dictionary> overrides = defaultExplicitOverrides();
    return createAs<KRWPListStyle>(listStyleDefaultName(), defaultStyleIdentifier(), QString(), overrides.get());
}

Ref<KRWPListStyle> KRWPListStyle::nullStyle()
{
    registerClass();
    return createAs<KRWPListStyle>(listStyleNullName(), nullStyleIdentifier(), QString(), nullptr);
}

QString KRWPListStyle::userVisibleClassName()
{
    return KRWPLocalizedString(QStringLiteral("List"));
}

QString KRWPListStyle::stylePropertiesChangedNotificationName() const
{
    return KRWPTextStylePropertiesChangedNotification();
}

Ref<Array> KRWPListStyle::p_normalTextIndents()
{
    static const Ref<Array> entries =
        listStyleNineOf([](unsigned level) { return normalEntryForLevel(KRWPListTextIndentsProperty(), level); });
    return entries;
}

Ref<Array> KRWPListStyle::p_normalLabelLevels()
{
    static const Ref<Array> entries =
        listStyleNineOf([](unsigned level) { return normalEntryForLevel(KRWPListLabelIndentsProperty(), level); });
    return entries;
}

Ref<Array> KRWPListStyle::p_normalLabelTypes()
{
    static const Ref<Array> entries =
        listStyleNineOf([](unsigned level) { return normalEntryForLevel(KRWPListLabelTypesProperty(), level); });
    return entries;
}

Ref<Array> KRWPListStyle::p_normalLabelGeometries()
{
    static const Ref<Array> entries =
        listStyleNineOf([](unsigned level) { return normalEntryForLevel(KRWPListLabelGeometriesProperty(), level); });
    return entries;
}

Ref<Dictionary> KRWPListStyle::defaultExplicitOverrides()
{
    static const Ref<Dictionary> overrides = Dictionary::make({
        {KRWPListTextIndentsProperty(), p_normalTextIndents()},
        {KRWPListLabelIndentsProperty(), p_normalLabelLevels()},
        {KRWPListLabelTypesProperty(), p_normalLabelTypes()},
        {KRWPListLabelGeometriesProperty(), p_normalLabelGeometries()},
    });
    return overrides;
}

const QStringList& KRWPListStyle::pseudoPropertyKeys()
{
    static const QStringList keys = {
        KRWPLLTextPositionProperty(),    KRWPLLLabelPositionProperty(),  KRWPLLScaleProperty(),
        KRWPLLBaselineOffsetProperty(),  KRWPLLScaleWithTextProperty(),  KRWPLLLabelAlignmentProperty(),
        KRWPLLLabelTypeProperty(),       KRWPLLBulletImageProperty(),    KRWPLLTextLabelProperty(),
        KRWPListLevelFontSizeProperty(), KRWPListLevelFontColorProperty(), KRWPListLevelFontNameProperty(),
        KRWPListBodyFontProperty(),      KRWPListBodyFontSizeProperty(),
    };
    return keys;
}

QStringList KRWPListStyle::propertyKeys() const
{
    static const QStringList keys = [] {
        QStringList list{KRWPListTextIndentsProperty(), KRWPListLabelIndentsProperty(), KRWPListLabelTypesProperty(),
                         KRWPListLabelGeometriesProperty(), KRWPHotKeyProperty()};
        for (unsigned level = 0; level < kLevelCount; ++level)
            list.append(nameOfCharacterStylePropertyForLevel(level));
        return list;
    }();
    return keys;
}

QStringList KRWPListStyle::styleReferenceKeys() const
{
    static const QStringList keys = [] {
        QStringList list;
        for (unsigned level = 0; level < kLevelCount; ++level)
            list.append(nameOfCharacterStylePropertyForLevel(level));
        return list;
    }();
    return keys;
}

QString KRWPListStyle::nameOfCharacterStylePropertyForLevel(unsigned level)
{
    static const QStringList names = [] {
        QStringList list;
        for (unsigned each = 0; each < kLevelCount; ++each)
            list.append(KRWPLabelCharacterStyleProperty() + QString::number(each + 1));
        return list;
    }();
    return names.at(qsizetype(std::min(level, kLevelCount - 1)));
}

// ---- per-level values ----------------------------------------------------------------------------

Ref<Object> KRWPListStyle::normalEntryForLevel(const QString& arrayKey, unsigned level)
{
    if (arrayKey == KRWPListTextIndentsProperty())
        return Number::fromFloat(36.0f * float(level));
    if (arrayKey == KRWPListLabelIndentsProperty())
        return Number::fromFloat(0);
    if (arrayKey == KRWPListLabelTypesProperty())
        return KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::None, nullptr, nullptr);
    if (arrayKey == KRWPListLabelGeometriesProperty())
        return KRWPListLabelGeometry::make(1.0f, true, 0, KRWPListLabelGeometry::Left);
    return nullptr;
}

Ref<Object> KRWPListStyle::entryForLevel(const QString& arrayKey, unsigned level) const
{
    const Ref<Array> entries = objectCast<Array>(valueForProperty(arrayKey));
    if (entries && level < entries->count() && !isNullObject(entries->objectAtIndex(level).get()))
        return entries->objectAtIndex(level);
    return normalEntryForLevel(arrayKey, level);
}

void KRWPListStyle::setEntryForLevel(Ref<Object> entry, const QString& arrayKey, unsigned level)
{
    if (level >= kLevelCount) {
        KRU_FAIL("Illegal list level");
        return;
    }
    const Ref<Array> entries = objectCast<Array>(valueForProperty(arrayKey));
    Ref<MutableArray> changed = MutableArray::make();
    for (unsigned each = 0; each < kLevelCount; ++each) {
        if (entries && each < entries->count())
            changed->addObject(entries->objectAtIndex(each));
        else
            changed->addObject(normalEntryForLevel(arrayKey, each));
    }
    // Entries past the nine of a damaged array are kept as they were.
    for (std::size_t each = kLevelCount; entries && each < entries->count(); ++each)
        changed->addObject(entries->objectAtIndex(each));
    changed->replaceObjectAtIndex(level, std::move(entry));
    setValue(changed, arrayKey);
}

namespace {

/// A copy of the style's array of the key with nine entries at least (missing ones normal), as
/// the variations change it.
Ref<MutableArray> listStyleFilledCopy(const KRWPListStyle& style, const QString& arrayKey)
{
    const Ref<Array> entries = objectCast<Array>(style.valueForProperty(arrayKey));
    Ref<MutableArray> copy = MutableArray::make();
    for (unsigned each = 0; each < KRWPListStyle::kLevelCount; ++each) {
        if (entries && each < entries->count() && !isNullObject(entries->objectAtIndex(each).get()))
            copy->addObject(entries->objectAtIndex(each));
        else
            copy->addObject(KRWPListStyle::normalEntryForLevel(arrayKey, each));
    }
    for (std::size_t each = KRWPListStyle::kLevelCount; entries && each < entries->count(); ++each)
        copy->addObject(entries->objectAtIndex(each));
    return copy;
}

template <class T> Ref<T> listStyleTypedEntry(const KRWPListStyle& style, const QString& arrayKey, unsigned level)
{
    if (Ref<T> entry = objectCast<T>(style.entryForLevel(arrayKey, level)))
        return entry;
    // A damaged document may hold something else there.
    return objectCast<T>(KRWPListStyle::normalEntryForLevel(arrayKey, level));
}

} // namespace

float KRWPListStyle::floatEntryForLevel(const QString& arrayKey, unsigned level, float fallback) const
{
    if (!objectCast<Array>(valueForProperty(arrayKey)))
        return fallback;
    return listStyleFloat(entryForLevel(arrayKey, level),
                          listStyleFloat(normalEntryForLevel(arrayKey, level), fallback));
}

Ref<KRWPListLevel> KRWPListStyle::listLevelForLevel(unsigned level) const
{
    if (level >= kLevelCount) {
        KRU_FAIL("Illegal list level");
        return nullptr;
    }
    if (!objectCast<Array>(valueForProperty(KRWPListLabelTypesProperty())))
        return nullptr;
    const Ref<KRWPListLabelTypeInfo> info =
        listStyleTypedEntry<KRWPListLabelTypeInfo>(*this, KRWPListLabelTypesProperty(), level);
    const float textIndent = floatEntryForLevel(KRWPListTextIndentsProperty(), level, 0);
    const float labelIndent = floatEntryForLevel(KRWPListLabelIndentsProperty(), level, 0);
    const Ref<KRWPListLabelGeometry> geometry =
        listStyleTypedEntry<KRWPListLabelGeometry>(*this, KRWPListLabelGeometriesProperty(), level);

    Ref<KRWPListLevel> made;
    switch (info->labelType()) {
    case KRWPListLabelTypeInfo::None:
        made = KRWPListLevel::makeWithTextPosition(textIndent);
        break;
    case KRWPListLabelTypeInfo::Image:
        made = KRWPListLevel::makeWithImage(info->bulletImage(), labelIndent, geometry->labelAlignment(),
                                            textIndent + labelIndent, geometry->scale(), geometry->baselineOffset(),
                                            geometry->scaleWithText());
        break;
    case KRWPListLabelTypeInfo::Text:
        made = KRWPListLevel::makeWithTextLabel(info->textLabel(), labelIndent, geometry->labelAlignment(),
                                                textIndent + labelIndent, geometry->scale(),
                                                geometry->baselineOffset(), geometry->scaleWithText());
        break;
    default:
        KRULog(1, "Illegal labelType: %d", int(info->labelType()));
        return nullptr;
    }
    made->setListStyle(const_cast<KRWPListStyle*>(this));
    made->setLevel(level);
    return made;
}

Ref<KRWPCharacterStyle> KRWPListStyle::characterStyleForLevel(unsigned level) const
{
    KRU_ASSERT(level < kLevelCount, "Illegal list level");
    level = std::min(level, kLevelCount - 1);
    if (const Ref<Array> indents = objectCast<Array>(valueForProperty(KRWPListTextIndentsProperty()))) {
        // An empty array of a damaged document leaves the level as it is.
        if (!indents->isEmpty() && level >= indents->count())
            level = unsigned(indents->count() - 1);
    }
    return objectCast<KRWPCharacterStyle>(valueForProperty(nameOfCharacterStylePropertyForLevel(level)));
}

float KRWPListStyle::labelIndentForLevel(unsigned level) const
{
    return floatEntryForLevel(KRWPListLabelIndentsProperty(), std::min(level, kLevelCount - 1), 0);
}

float KRWPListStyle::textIndentFromLabelForLevel(unsigned level) const
{
    return floatEntryForLevel(KRWPListTextIndentsProperty(), std::min(level, kLevelCount - 1), 0);
}

float KRWPListStyle::adjustedTextIndentForLevel(unsigned level) const
{
    return textIndentFromLabelForLevel(level) + labelIndentForLevel(level);
}

unsigned KRWPListStyle::levelCount() const
{
    const Ref<Array> indents = objectCast<Array>(valueForProperty(KRWPListTextIndentsProperty()));
    return indents ? unsigned(indents->count()) : 0;
}

std::int32_t KRWPListStyle::firstTopicForLevel(unsigned level) const
{
    const Ref<KRWPListLabelTypeInfo> info =
        listStyleTypedEntry<KRWPListLabelTypeInfo>(*this, KRWPListLabelTypesProperty(), std::min(level, kLevelCount - 1));
    KRWPTextLabelFormat* label = info ? info->textLabel() : nullptr;
    return label ? label->firstTopicNumber() : 0;
}

const std::array<bool, KRWPListStyle::kLevelCount>& KRWPListStyle::levelsNeedsLabel() const
{
    if (!m_levelCacheIsValid) {
        const Ref<Array> types = objectCast<Array>(valueForProperty(KRWPListLabelTypesProperty()));
        const std::size_t count = types ? types->count() : 0;
        for (unsigned level = 0; level < kLevelCount; ++level) {
            const auto* info =
                level < count ? dynamic_cast<const KRWPListLabelTypeInfo*>(types->objectAtIndex(level).get()) : nullptr;
            m_levelNeedsLabel[level] = info && info->labelType() != KRWPListLabelTypeInfo::None;
        }
        m_levelCacheIsValid = true;
    }
    return m_levelNeedsLabel;
}

bool KRWPListStyle::anyLevelNeedsLabel() const
{
    for (bool needs : levelsNeedsLabel())
        if (needs)
            return true;
    return false;
}

QString KRWPListStyle::stringForTopicNumber(std::uint32_t number, unsigned level) const
{
    const Ref<KRWPListLabelTypeInfo> info =
        listStyleTypedEntry<KRWPListLabelTypeInfo>(*this, KRWPListLabelTypesProperty(), std::min(level, kLevelCount - 1));
    return info->stringForTopicNumber(number);
}

QString KRWPListStyle::uiStringForTopicNumber(std::uint32_t number, unsigned level) const
{
    const Ref<KRWPListLabelTypeInfo> info =
        listStyleTypedEntry<KRWPListLabelTypeInfo>(*this, KRWPListLabelTypesProperty(), std::min(level, kLevelCount - 1));
    return info->uiStringForTopicNumber(number);
}

bool KRWPListStyle::topicNumberForString(const QString& string, unsigned level, long long* number) const
{
    const Ref<KRWPListLabelTypeInfo> info =
        listStyleTypedEntry<KRWPListLabelTypeInfo>(*this, KRWPListLabelTypesProperty(), std::min(level, kLevelCount - 1));
    return info->topicNumberForString(string, number);
}

Ref<Array> KRWPListStyle::allCharacterStyles() const
{
    return listStyleNineOf([this](unsigned level) -> Ref<Object> {
        Ref<Object> style = valueForProperty(nameOfCharacterStylePropertyForLevel(level));
        return style ? style : Ref<Object>(Null::ref());
    });
}

Ref<MutableDictionary> KRWPListStyle::pseudoPropertiesForLevel(unsigned level) const
{
    Ref<MutableDictionary> values = MutableDictionary::make();
    if (level >= kLevelCount) {
        KRU_FAIL("Illegal list level");
        return values;
    }
    auto present = [this](const QString& key) { return bool(objectCast<Array>(valueForProperty(key))); };
    if (present(KRWPListTextIndentsProperty()))
        values->setObject(Number::fromFloat(textIndentFromLabelForLevel(level)), KRWPLLTextPositionProperty());
    if (present(KRWPListLabelIndentsProperty()))
        values->setObject(Number::fromFloat(labelIndentForLevel(level)), KRWPLLLabelPositionProperty());
    if (present(KRWPListLabelGeometriesProperty())) {
        const Ref<KRWPListLabelGeometry> geometry =
            listStyleTypedEntry<KRWPListLabelGeometry>(*this, KRWPListLabelGeometriesProperty(), level);
        values->setObject(Number::fromFloat(geometry->scale()), KRWPLLScaleProperty());
        values->setObject(Number::fromFloat(geometry->baselineOffset()), KRWPLLBaselineOffsetProperty());
        values->setObject(Number::fromBool(geometry->scaleWithText()), KRWPLLScaleWithTextProperty());
        values->setObject(Number::fromInt(geometry->labelAlignment()), KRWPLLLabelAlignmentProperty());
    }
    auto orNull = [](Object* value) { return value ? Ref<Object>::retain(value) : Ref<Object>(Null::ref()); };
    if (present(KRWPListLabelTypesProperty())) {
        const Ref<KRWPListLabelTypeInfo> info =
            listStyleTypedEntry<KRWPListLabelTypeInfo>(*this, KRWPListLabelTypesProperty(), level);
        values->setObject(Number::fromInt(info->labelType()), KRWPLLLabelTypeProperty());
        values->setObject(orNull(info->bulletImage()), KRWPLLBulletImageProperty());
        values->setObject(orNull(info->textLabel()), KRWPLLTextLabelProperty());
    }
    if (const Ref<KRWPCharacterStyle> label = characterStyleForLevel(level)) {
        values->setObject(orNull(label->valueForProperty(KRWPFontSizeProperty()).get()), KRWPListLevelFontSizeProperty());
        values->setObject(orNull(label->valueForProperty(KRWPFontColorProperty()).get()), KRWPListLevelFontColorProperty());
        values->setObject(orNull(label->valueForProperty(KRWPFontNameProperty()).get()), KRWPListLevelFontNameProperty());
    }
    return values;
}

Ref<Object> KRWPListStyle::valueForPseudoProperty(const QString& key, unsigned level, const KRSStyle* paragraphStyle,
                                                  const KRSStyle* characterStyle) const
{
    if (key == KRWPListLevelFontSizeProperty()) {
        const Ref<KRWPCharacterStyle> label = characterStyleForLevel(level);
        const Ref<Object> own = label ? label->valueForProperty(KRWPFontSizeProperty()) : nullptr;
        const Ref<KRWPListLevel> resolved = listLevelForLevel(level);
        const bool withText = resolved && resolved->scaleWithText();
        if (own && !withText)
            return own;
        const Ref<Object> body = KRWPResolvePropertyForStyle(characterStyle, paragraphStyle, KRWPFontSizeProperty());
        if (!withText || !body)
            return body;
        return Number::fromFloat(listStyleFloat(body, 0) * resolved->scale());
    }
    if (key == KRWPListBodyFontSizeProperty())
        return KRWPResolvePropertyForStyle(characterStyle, paragraphStyle, KRWPFontSizeProperty());
    if (key == KRWPListBodyFontProperty())
        return KRWPFastFindFontForStyle(characterStyle, paragraphStyle, 100);
    if (key == KRWPListLevelFontColorProperty()) {
        const Ref<KRWPCharacterStyle> label = characterStyleForLevel(level);
        return KRWPResolvePropertyForStyle(label.get(), paragraphStyle, KRWPFontColorProperty());
    }
    if (key == KRWPListLevelFontNameProperty()) {
        const Ref<KRWPCharacterStyle> label = characterStyleForLevel(level);
        return KRWPResolvePropertyForStyle(label.get(), paragraphStyle, KRWPFontNameProperty());
    }
    const Ref<KRWPListLevel> resolved = listLevelForLevel(level);
    return resolved ? resolved->valueForProperty(key) : nullptr;
}

bool KRWPListStyle::shouldWarnForRemovedListStyleWithLevel(unsigned level) const
{
    level = std::min(level, kLevelCount - 1);
    const Ref<KRWPListLabelTypeInfo> info =
        listStyleTypedEntry<KRWPListLabelTypeInfo>(*this, KRWPListLabelTypesProperty(), level);
    return info->labelType() != KRWPListLabelTypeInfo::None || textIndentFromLabelForLevel(level) > 0
        || labelIndentForLevel(level) > 0;
}

// ---- changes ------------------------------------------------------------------------------------

void KRWPListStyle::setCharacterStyleForLevel(Object* style, unsigned level)
{
    KRU_ASSERT(level < kLevelCount, "Illegal list level");
    setValue(style ? Ref<Object>::retain(style) : Ref<Object>(Null::ref()), nameOfCharacterStylePropertyForLevel(level));
}

void KRWPListStyle::setAllCharacterStyles(Object* style)
{
    for (unsigned level = 0; level < kLevelCount; ++level)
        setCharacterStyleForLevel(style, level);
}

Ref<MutableDictionary> KRWPListStyle::listStylePropertiesFromProperties(const Dictionary& properties, unsigned level,
                                                                        KRSStyle* paragraphStyle,
                                                                        KRSStylesheet* stylesheet) const
{
    Ref<MutableDictionary> result = MutableDictionary::make();
    KRU_ASSERT(paragraphStyle, "Cannot create list style variation for nil paragraph style.");
    if (level >= kLevelCount) {
        // Nothing is read or written at a level the arrays do not have.
        KRU_FAIL("Illegal level value");
        return result;
    }
    KRU_ASSERT(stylesheet, "Cannot create list style variation without a stylesheet.");
    KRU_ASSERT(!paragraphStyle || !stylesheet || stylesheet->containsStyle(paragraphStyle),
               "Paragraph style must be in storage's stylesheet.");

    const QStringList ownKeys = propertyKeys();
    const QStringList characterKeys = KRWPCharacterStyle::characterPropertyKeys();
    Ref<MutableDictionary> characterValues = MutableDictionary::make();
    Ref<KRWPListLabelGeometry> geometry;
    Ref<KRWPListLabelTypeInfo> typeInfo;
    for (const auto& [keyObject, value] : properties) {
        const QString key = keyObject->description();
        if (ownKeys.contains(key)) {
            result->setObject(value, key);
        } else if (key == KRWPLLTextPositionProperty() || key == KRWPLLLabelPositionProperty()) {
            const QString arrayKey =
                key == KRWPLLTextPositionProperty() ? KRWPListTextIndentsProperty() : KRWPListLabelIndentsProperty();
            Ref<MutableArray> entries = listStyleFilledCopy(*this, arrayKey);
            entries->replaceObjectAtIndex(level, value);
            result->setObject(entries, arrayKey);
        } else if (listStyleIsGeometryKey(key)) {
            if (!geometry) {
                Ref<MutableArray> entries = listStyleFilledCopy(*this, KRWPListLabelGeometriesProperty());
                geometry = objectCast<KRWPListLabelGeometry>(
                    listStyleTypedEntry<KRWPListLabelGeometry>(*this, KRWPListLabelGeometriesProperty(), level)->copy());
                entries->replaceObjectAtIndex(level, geometry);
                result->setObject(entries, KRWPListLabelGeometriesProperty());
            }
            geometry->setValueForProperty(value.get(), key);
        } else if (listStyleIsLabelTypeKey(key)) {
            if (!typeInfo) {
                Ref<MutableArray> entries = listStyleFilledCopy(*this, KRWPListLabelTypesProperty());
                typeInfo = objectCast<KRWPListLabelTypeInfo>(
                    listStyleTypedEntry<KRWPListLabelTypeInfo>(*this, KRWPListLabelTypesProperty(), level)->copy());
                entries->replaceObjectAtIndex(level, typeInfo);
                result->setObject(entries, KRWPListLabelTypesProperty());
            }
            typeInfo->setValueForProperty(value.get(), key);
        } else {
            QString mapped = key;
            if (key == KRWPListLevelFontSizeProperty())
                mapped = KRWPFontSizeProperty();
            else if (key == KRWPListLevelFontColorProperty())
                mapped = KRWPFontColorProperty();
            else if (key == KRWPListLevelFontNameProperty())
                mapped = KRWPFontNameProperty();
            if (characterKeys.contains(mapped) || mapped == KRWPChangeFont() || mapped == KRWPChangeAttributes())
                characterValues->setObject(value, mapped);
            else
                KRU_FAIL("Requested list style variation with value for unsupported property %@.", key);
        }
    }

    if (!characterValues->isEmpty() && stylesheet && paragraphStyle) {
        Ref<KRSStyle> label = characterStyleForLevel(level);
        if (!label)
            label = Ref<KRSStyle>::retain(stylesheet->styleWithIdentifier(KRWPCharacterStyle::nullStyleIdentifier()));
        const KRSStyle* styles[] = {label.get(), paragraphStyle};
        const Ref<Dictionary> converted =
            KRWPController::convertSpecialCharacterProperties(*characterValues, styles, 2, false);
        Ref<KRSStyle> variation =
            KRWPVariationOfCharacterStyle(*stylesheet, label.get(), paragraphStyle, converted.get(), false);
        Ref<Object> stored = variation;
        if (!variation || variation->identifier() == KRWPCharacterStyle::nullStyleIdentifier())
            stored = Ref<Object>(Null::ref());
        result->setObject(stored, nameOfCharacterStylePropertyForLevel(level));
    }
    return result;
}

Ref<KRSStyle> KRWPListStyle::preferredStyleForParagraphStyle(const KRSStyle* paragraphStyle) const
{
    if (!paragraphStyle)
        return nullptr;
    const KRSStyle* naming = paragraphStyle->isIdentified() ? paragraphStyle : paragraphStyle->parent();
    return naming ? objectCast<KRSStyle>(naming->valueForProperty(KRWPListStyleProperty())) : nullptr;
}

Ref<KRSStyle> KRWPListStyle::variationWithProperties(const Dictionary& properties, unsigned level,
                                                     KRSStyle* paragraphStyle, KRSStylesheet* stylesheet)
{
    const Ref<MutableDictionary> map = listStylePropertiesFromProperties(properties, level, paragraphStyle, stylesheet);
    if (!stylesheet)
        return nullptr;
    const Ref<KRSStyle> preferred = preferredStyleForParagraphStyle(paragraphStyle);
    return stylesheet->variationOfStyle(this, preferred.get(), QString(), map.get(), nullptr, false, true, true);
}

Ref<KRSStyle> KRWPListStyle::variationWithProperties(const Dictionary& properties, KRSStyle* paragraphStyle,
                                                     KRSStylesheet* stylesheet)
{
    const Ref<KRSStyle> preferred = preferredStyleForParagraphStyle(paragraphStyle);
    const QString arrayKeys[] = {KRWPListTextIndentsProperty(), KRWPListLabelIndentsProperty(),
                                 KRWPListLabelTypesProperty(), KRWPListLabelGeometriesProperty()};
    std::vector<Ref<MutableArray>> collected(4);
    for (unsigned level = 0; level < kLevelCount; ++level) {
        const Ref<MutableDictionary> levelMap =
            listStylePropertiesFromProperties(properties, level, paragraphStyle, stylesheet);
        for (std::size_t which = 0; which < 4; ++which) {
            const Ref<Array> entries = objectCast<Array>(levelMap->objectForKey(arrayKeys[which]));
            if (!entries || entries->count() <= level)
                continue;
            if (!collected[which])
                collected[which] = MutableArray::make();
            collected[which]->addObject(entries->objectAtIndex(level));
        }
    }
    Ref<MutableDictionary> map = MutableDictionary::make();
    for (std::size_t which = 0; which < 4; ++which)
        if (collected[which])
            map->setObject(collected[which], arrayKeys[which]);
    if (!stylesheet)
        return nullptr;
    return stylesheet->variationOfStyle(this, preferred.get(), QString(), map.get(), nullptr, false, true, true);
}

Ref<KRSStyle> KRWPListStyle::createVariationForNewLevel(unsigned newLevel, unsigned oldLevel)
{
    if (newLevel == oldLevel || !parent())
        return nullptr;
    if (newLevel >= kLevelCount || oldLevel >= kLevelCount) {
        KRU_FAIL("Illegal list level");
        return nullptr;
    }
    const auto* parentStyle = dynamic_cast<const KRWPListStyle*>(parent());
    Ref<MutableDictionary> carried = MutableDictionary::make();
    float step = parentStyle ? parentStyle->floatEntryForLevel(KRWPListTextIndentsProperty(), 1, 0) : 0;
    const unsigned n = newLevel;
    const unsigned o = oldLevel;

    if (overridesProperty(KRWPListTextIndentsProperty())) {
        Ref<MutableArray> indents = listStyleFilledCopy(*this, KRWPListTextIndentsProperty());
        const Ref<Object> parentEntry =
            parentStyle ? parentStyle->entryForLevel(KRWPListTextIndentsProperty(), n) : nullptr;
        if (KRWPSameStyleValue(indents->objectAtIndex(n).get(), parentEntry.get()))
            indents->replaceObjectAtIndex(n, indents->objectAtIndex(o));
        carried->setObject(indents, KRWPListTextIndentsProperty());
        const float oldIndent = listStyleFloat(indents->objectAtIndex(o), 0);
        if (oldIndent != 0)
            step = oldIndent;
    }
    if (overridesProperty(KRWPListLabelTypesProperty())) {
        Ref<MutableArray> types = listStyleFilledCopy(*this, KRWPListLabelTypesProperty());
        const Ref<KRWPListLabelTypeInfo> replaced = objectCast<KRWPListLabelTypeInfo>(types->objectAtIndex(n));
        types->replaceObjectAtIndex(n, types->objectAtIndex(o));
        carried->setObject(types, KRWPListLabelTypesProperty());
        const Ref<Array> labelIndents = objectCast<Array>(valueForProperty(KRWPListLabelIndentsProperty()));
        const bool labelIndentIsZero = labelIndents && n < labelIndents->count()
            && dynamic_cast<const Number*>(labelIndents->objectAtIndex(n).get())
            && listStyleFloat(labelIndents->objectAtIndex(n), 1) == 0;
        if (replaced && replaced->labelType() == KRWPListLabelTypeInfo::None && labelIndentIsZero) {
            Ref<MutableArray> indents = listStyleFilledCopy(*this, KRWPListLabelIndentsProperty());
            const float moved = listStyleFloat(indents->objectAtIndex(o), 0) + float(int(n) - int(o)) * step;
            indents->replaceObjectAtIndex(n, Number::fromFloat(moved));
            carried->setObject(indents, KRWPListLabelIndentsProperty());
            Ref<MutableArray> textIndents = listStyleFilledCopy(*this, KRWPListTextIndentsProperty());
            textIndents->replaceObjectAtIndex(n, textIndents->objectAtIndex(o));
            carried->setObject(textIndents, KRWPListTextIndentsProperty());
        } else if (labelIndents) {
            carried->setObject(labelIndents, KRWPListLabelIndentsProperty());
        }
    }
    if (overridesProperty(KRWPListLabelGeometriesProperty())) {
        Ref<MutableArray> geometries = listStyleFilledCopy(*this, KRWPListLabelGeometriesProperty());
        geometries->replaceObjectAtIndex(n, geometries->objectAtIndex(o));
        carried->setObject(geometries, KRWPListLabelGeometriesProperty());
    }
    const QString oldKey = nameOfCharacterStylePropertyForLevel(o);
    const QString newKey = nameOfCharacterStylePropertyForLevel(n);
    if (overridesProperty(oldKey) && !overridesProperty(newKey))
        carried->setObject(overrideValueForProperty(oldKey), newKey);

    if (carried->isEmpty() || !stylesheet())
        return nullptr;
    return stylesheet()->variationOfStyle(parent(), carried.get(), false);
}

bool KRWPListStyle::autoStyleMatchesLabelString(const QString& string, unsigned* outLevel,
                                                long long* outStartValue) const
{
    const Ref<Array> types = objectCast<Array>(valueForProperty(KRWPListLabelTypesProperty()));
    if (!types || types->isEmpty())
        return false;
    const Ref<KRWPListLabelTypeInfo> info = types->objectAtIndexAs<KRWPListLabelTypeInfo>(0);
    if (!info || info->labelType() != KRWPListLabelTypeInfo::Text || !info->textLabel())
        return false;
    const QString format = info->textLabel()->formatString();
    const std::int32_t listType = info->textLabel()->listType();
    auto answer = [&](long long start) {
        if (outLevel)
            *outLevel = 0;
        if (outStartValue)
            *outStartValue = start;
        return true;
    };
    if (listType == KRWPTextLabelFormat::Bullet)
        return string == format ? answer(1) : false;
    if (listType < 1 || listType > 14)
        return false;

    // The text before the number must be the format's own.
    qsizetype at = 0;
    while (at < format.size() && at < string.size() && format.at(at) != u'%') {
        if (format.at(at) != string.at(at))
            return false;
        ++at;
    }
    if (at >= format.size() || format.at(at) != u'%')
        return false;
    const qsizetype placeholder = at;
    // Hierarchical formats ("%P") and anything but the plain number are not typed.
    if (placeholder + 1 >= format.size() || format.at(placeholder + 1) != u'L')
        return false;

    const QString suffix = format.mid(placeholder + 2);
    QString numberText;
    if (!suffix.isEmpty()) {
        const qsizetype end = string.indexOf(suffix.at(0), at);
        if (end < 0 || string.mid(end) != suffix)
            return false;
        numberText = string.mid(at, end - at);
    } else {
        // A format that ends in its number takes the rest of the typed text as the number.
        numberText = string.mid(at);
    }
    long long number = 0;
    if (!convertToNumberForFormat(numberText, &number, listType))
        return false;
    if (number < 0 || number > std::numeric_limits<std::uint32_t>::max())
        return false;
    QString rebuilt = format;
    rebuilt.replace(placeholder, 2, info->stringForTopicNumber(std::uint32_t(number)));
    return rebuilt == string ? answer(number) : false;
}

QString KRWPListStyle::overrideDescription() const
{
    if (!name().isEmpty())
        return name();
    const Ref<Dictionary> overrides = overridePropertyMap();
    if (!overrides || overrides->isEmpty())
        return QString();
    QString text;
    text.reserve(20);
    auto append = [&text](const QString& phrase) {
        KRWPAppendPropertyNameSeparator(text);
        text += phrase;
    };
    auto phrase = [](const char* english) { return KRWPLocalizedString(QString::fromUtf8(english)); };
    auto pointText = [](const Ref<Object>& value) {
        const auto* number = dynamic_cast<const Number*>(value.get());
        return KRWPValueAndPoint(number ? number->stringValue() : QString());
    };
    for (const auto& [keyObject, value] : *overrides) {
        const QString key = keyObject->description();
        const bool removed = isNullObject(value.get());
        if (key == KRWPListTextIndentsProperty()) {
            append(phrase("Text Indents"));
        } else if (key == KRWPListLabelIndentsProperty()) {
            append(phrase("Label Indents"));
        } else if (key == KRWPListLabelTypesProperty()) {
            append(phrase("Label Types"));
        } else if (key == KRWPListLabelGeometriesProperty()) {
            append(phrase("Label Geometry"));
        } else if (key == KRWPListLevelFontSizeProperty()) {
            append(removed ? phrase("Removed Level Font Size") : pointText(value));
        } else if (key == KRWPListLevelFontColorProperty()) {
            const auto* color = dynamic_cast<const Color*>(value.get());
            append(removed || !color ? phrase("Removed Level Color") : KRWPColorName(*color));
        } else if (key == KRWPListBodyFontSizeProperty()) {
            append(removed ? phrase("Removed Body Font Size") : pointText(value));
        } else if (key == KRWPListBodyFontProperty()) {
            const auto* font = dynamic_cast<const Font*>(value.get());
            append(removed || !font ? phrase("Removed Body Font") : FontManager::shared().familyName(*font));
        } else if (key == KRWPListLevelFontNameProperty()) {
            append(removed ? phrase("Removed Level Font") : value->description());
        } else if (key.startsWith(KRWPLabelCharacterStyleProperty())) {
            const auto* style = dynamic_cast<const KRWPTextStyle*>(value.get());
            if (removed || !style) {
                append(phrase("Removed Label Character Style"));
            } else {
                const QString described = style->overrideDescription();
                append(described.isEmpty() ? phrase("Label Character Style") : described);
            }
        }
    }
    return text;
}

void KRWPListStyle::stylePropertiesChanged(KRSStyleChangeInfo& changeInfo)
{
    m_levelCacheIsValid = false;
    if (auto* label = dynamic_cast<KRWPCharacterStyle*>(changeInfo.style())) {
        for (unsigned level = 0; level < kLevelCount; ++level) {
            const QString key = nameOfCharacterStylePropertyForLevel(level);
            if (valueForProperty(key).get() != label)
                continue;
            // A change of a label's style is a change of this style's key for that level.
            const Ref<KRSStyleChangeInfo> own =
                KRSStyleChangeInfo::make(this, Set::make({str(key)}).get(), changeInfo.oldPropertyMap().get());
            KRWPTextStyle::stylePropertiesChanged(*own);
            return;
        }
        KRU_FAIL("changedProperties called with unknown style");
    }
    KRWPTextStyle::stylePropertiesChanged(changeInfo);
}

Ref<Object> KRWPListStyle::defaultValueForNilStyleProperty(const QString& key) const
{
    if (key == KRWPListLabelGeometriesProperty()) {
        KRULog(1, "List Style \"%@\" is missing its label geometries property", name().isEmpty() ? identifier() : name());
        return p_normalLabelGeometries();
    }
    return KRWPTextStyle::defaultValueForNilStyleProperty(key);
}

// ---- persistence --------------------------------------------------------------------------------

bool KRWPListStyle::canConstructStyleFromIdentifier(const QString& identifier) const
{
    if (identifier == defaultStyleIdentifier() || identifier == nullStyleIdentifier())
        return true;
    return KRWPTextStyle::canConstructStyleFromIdentifier(identifier);
}

bool KRWPListStyle::initWithIdentifier(const QString& identifier)
{
    if (identifier == defaultStyleIdentifier()) {
        const Ref<Dictionary> overrides = defaultExplicitOverrides();
        return initWithName(listStyleDefaultName(), identifier, QString(), overrides.get(), false);
    }
    if (identifier == nullStyleIdentifier())
        return initWithName(listStyleNullName(), identifier, QString(), nullptr, false);
    raiseException(ExceptionName::InternalInconsistency,
                   QStringLiteral("-[%1 %2] called for identifier %3 which is unsupported")
                       .arg(className(), QStringLiteral("initWithIdentifier:"), identifier));
}

Ref<Dictionary> KRWPListStyle::archivedPropertiesForVersion(KRAVersion version, KRAXMLArchiver& archiver)
{
    if (version <= kListStyleLastUnsupportedVersion)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
    return KRWPTextStyle::archivedPropertiesForVersion(version, archiver);
}

bool KRWPListStyle::initMoreWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node)
{
    if (!KRWPTextStyle::initMoreWithXMLUnarchiver(unarchiver, node))
        return false;
    const Ref<Object> old = p_overrideValueForProperty(OldKRWPListLevelsProperty());
    if (!old)
        return true;
    // The key is no property of today's styles: its levels become the four arrays.
    p_removeValueForProperty(OldKRWPListLevelsProperty());
    const Ref<Array> levels = objectCast<Array>(old);
    if (!levels) {
        KRULog(10, "List style %@ has old list levels that are no array", identifier());
        return true;
    }
    Ref<MutableArray> textIndents = MutableArray::make();
    Ref<MutableArray> labelIndents = MutableArray::make();
    Ref<MutableArray> types = MutableArray::make();
    Ref<MutableArray> geometries = MutableArray::make();
    unsigned level = 0;
    for (const Ref<Object>& entry : *levels) {
        const auto* listLevel = dynamic_cast<const KRWPListLevel*>(entry.get());
        if (!listLevel) {
            // A damaged entry keeps its place, so that later levels stay at theirs.
            KRULog(10, "List style %@ has an old list level that is no list level", identifier());
            textIndents->addObject(normalEntryForLevel(KRWPListTextIndentsProperty(), level));
            labelIndents->addObject(normalEntryForLevel(KRWPListLabelIndentsProperty(), level));
            types->addObject(normalEntryForLevel(KRWPListLabelTypesProperty(), level));
            geometries->addObject(normalEntryForLevel(KRWPListLabelGeometriesProperty(), level));
        } else {
            textIndents->addObject(Number::fromFloat(listLevel->textPosition() - listLevel->labelPosition()));
            labelIndents->addObject(Number::fromFloat(listLevel->labelPosition()));
            types->addObject(listLevel->labelTypeInfo());
            geometries->addObject(listLevel->labelGeometry());
        }
        ++level;
    }
    p_setValue(textIndents, KRWPListTextIndentsProperty());
    p_setValue(labelIndents, KRWPListLabelIndentsProperty());
    p_setValue(types, KRWPListLabelTypesProperty());
    p_setValue(geometries, KRWPListLabelGeometriesProperty());
    return true;
}
