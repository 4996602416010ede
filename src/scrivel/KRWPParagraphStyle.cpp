#include "KRWPParagraphStyle.h"

#include "KRWPBundle.h"
#include "KRWPCharacterStyle.h"
#include "KRWPFontResolution.h"
#include "KRWPLineSpacing.h"
#include "KRWPListLevelProperties.h"
#include "KRWPListStyle.h"
#include "KRWPPropertyConverter.h"
#include "KRWPPropertyResolution.h"
#include "KRWPStyles.h"
#include "KRWPTab.h"
#include "KRWPTabs.h"
#include "KRWPTypesetter.h"

#include "KRRShadow.h"

#include "KRSDowngradeStylesheet.h"
#include "KRSStyleChangeInfo.h"
#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "KRAXMLUnarchiver.h"

#include "KRURulerUnits.h"
#include "KRUAssert.h"
#include "KRUMutablePointerSet.h"
#include "KRUTextServices.h"

#include "AttributedString.h"
#include "FourCharCode.h"
#include "Color.h"
#include "Data.h"
#include "Font.h"
#include "FontManager.h"
#include "MutableDictionary.h"
#include "Notification.h"
#include "NotificationQueue.h"
#include "Null.h"
#include "Number.h"
#include "Set.h"
#include "String.h"
#include "TextLayoutParagraphAttributes.h"
#include "TextLayoutStyle.h"
#include "UserDefaults.h"
#include "Value.h"

#include <QtEndian>

#include <cmath>

TV_DEFINE_CLASS(KRWPParagraphStyle, KRWPCharacterStyle)

namespace {

Ref<Object> paragraphStyleMarker()
{
    return Ref<Object>::retain(KRSStyle::nullValue());
}

const Number* paragraphStyleNumber(const Ref<Object>& value)
{
    return dynamic_cast<const Number*>(value.get());
}

bool paragraphStyleBool(const Ref<Object>& value)
{
    const Number* number = paragraphStyleNumber(value);
    return number && number->boolValue();
}

// Absent counts as 0; NaN does not, since it is not a value that can be left out.
bool paragraphStyleIsZero(const Ref<Object>& value)
{
    const Number* number = paragraphStyleNumber(value);
    return !number || number->doubleValue() == 0;
}

QString paragraphStyleText(const char* english)
{
    return KRWPLocalizedString(QString::fromUtf8(english));
}

QString paragraphStylePhrase(const char* format, const QString& argument)
{
    QString text = paragraphStyleText(format);
    const qsizetype at = text.indexOf(QLatin1String("%@"));
    if (at >= 0)
        text.replace(at, 2, argument);
    return text;
}

const Dictionary& paragraphStyleDefaults()
{
    static const Ref<Dictionary> defaults = KRWPParagraphStyle::defaultExplicitOverrides();
    return *defaults;
}

QString paragraphStyleDecimalSeparator()
{
    return KRUUserDecimalSeparator(UserDefaults::standard());
}

// A paragraph without a list style needs no label.
bool paragraphStyleListNeedsLabel(const Ref<KRWPListStyle>& list)
{
    return list && list->anyLevelNeedsLabel();
}

// The feature settings of packed feature data: N types, then N selectors, 16 bits each in host
// order.
std::vector<Font::FeatureSetting> paragraphStyleFeatureSettings(const Ref<Object>& value)
{
    std::vector<Font::FeatureSetting> settings;
    const auto* data = dynamic_cast<const Data*>(value.get());
    if (!data)
        return settings;
    const QByteArray bytes = data->bytes();
    const std::size_t n = std::size_t(bytes.size()) / 4;
    const auto* units = reinterpret_cast<const uchar*>(bytes.constData());
    settings.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        settings.push_back({qFromLittleEndian<std::uint16_t>(units + 2 * i),
                            qFromLittleEndian<std::uint16_t>(units + 2 * (n + i))});
    return settings;
}

bool paragraphStyleIsFixedPitch(const Font& font)
{
    return (FontManager::shared().traitsOfFont(font) & FontManager::FixedPitch) != 0;
}

constexpr std::uint16_t paragraphStyleLigatureFeature = 1;

// The unnamed styles whose descriptions are being written: one that names another unnamed style
// describes it, and two that name each other would otherwise describe each other for ever.
std::unordered_set<const KRWPParagraphStyle*>& paragraphStylesBeingDescribed()
{
    static auto* styles = new std::unordered_set<const KRWPParagraphStyle*>;
    return *styles;
}

} // namespace

void KRWPParagraphStyle::registerClass()
{
    static const bool registered = [] {
        KRSStyle::registerStyleClass<KRWPParagraphStyle>();
        return true;
    }();
    (void)registered;
}

void KRWPParagraphStyle::ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
                                                  const Dictionary* defaultOverrides)
{
    registerClass();
    if (!stylesheet)
        return;
    if (withDefault && !stylesheet->styleWithIdentifier(defaultStyleIdentifier())) {
        Ref<KRWPParagraphStyle> style =
            defaultOverrides ? createAs<KRWPParagraphStyle>(KRWPLocalizedString(QStringLiteral("Free Form")),
                                                            defaultStyleIdentifier(), QString(), defaultOverrides)
                             : defaultStyle();
        if (style)
            stylesheet->addStyle(style.get());
    }
    if (withNull && !stylesheet->styleWithIdentifier(nullStyleIdentifier())) {
        if (Ref<KRWPParagraphStyle> style = nullStyle())
            stylesheet->addStyle(style.get());
    }
}

Ref<KRWPParagraphStyle> KRWPParagraphStyle::defaultStyle()
{
    registerClass();
    const Ref<MutableDictionary> defaults = defaultExplicitOverrides();
    return createAs<KRWPParagraphStyle>(KRWPLocalizedString(QStringLiteral("Free Form")), defaultStyleIdentifier(),
                                        QString(), defaults.get());
}

Ref<KRWPParagraphStyle> KRWPParagraphStyle::nullStyle()
{
    registerClass();
    return createAs<KRWPParagraphStyle>(KRWPLocalizedString(QStringLiteral("None")), nullStyleIdentifier(), QString(),
                                        nullptr);
}

QString KRWPParagraphStyle::userVisibleClassName()
{
    return KRWPLocalizedString(QStringLiteral("Paragraph"));
}

QStringList KRWPParagraphStyle::paragraphPropertyKeys()
{
    static const QStringList keys = {
        KRWPFirstLineIndentProperty(),    KRWPLeftIndentProperty(),
        KRWPRightIndentProperty(),        KRWPDefaultTabStopsProperty(),
        KRWPTabsProperty(),               KRWPLineSpacingProperty(),
        KRWPAlignmentProperty(),          KRWPSpaceBeforeProperty(),
        KRWPSpaceAfterProperty(),         KRWPKeepLinesTogetherProperty(),
        KRWPKeepWithNextProperty(),       KRWPPageBreakBeforeProperty(),
        KRWPWidowControlProperty(),       KRWPHyphenateProperty(),
        KRWPFillProperty(),               KRWPParagraphBordersProperty(),
        KRWPStrokeProperty(),             KRWPParagraphRuleWidthProperty(),
        KRWPParagraphRuleOffsetProperty(), KRWPFollowingParagraphStyleProperty(),
        KRWPOutlineLevelProperty(),       KRWPOutlineStyleTypeProperty(),
        KRWPListStyleProperty(),          KRWPListFirstTopicNumberProperty(),
        KRWPDecimalTabProperty(),         KRWPTOCParagraphStyleProperty(),
        KRWPShowInTOCProperty(),          KRWPSeparatorLineProperty(),
    };
    return keys;
}

QStringList KRWPParagraphStyle::propertyKeys() const
{
    static const QStringList keys = KRWPCharacterStyle::characterPropertyKeys() + paragraphPropertyKeys();
    return keys;
}

QStringList KRWPParagraphStyle::referencedStyleProperties() const
{
    static const QStringList keys = {KRWPListStyleProperty(), KRWPFollowingParagraphStyleProperty(),
                                     KRWPTOCParagraphStyleProperty()};
    return keys;
}

QStringList KRWPParagraphStyle::strongReferencedStyleProperties() const
{
    static const QStringList keys = {KRWPListStyleProperty(), KRWPTOCParagraphStyleProperty()};
    return keys;
}

QStringList KRWPParagraphStyle::weakReferencedStyleProperties() const
{
    static const QStringList keys = {KRWPFollowingParagraphStyleProperty()};
    return keys;
}

Ref<Object> KRWPParagraphStyle::p_normalFirstLineIndent() { return Number::fromFloat(0); }
Ref<Object> KRWPParagraphStyle::p_normalLeftIndent() { return Number::fromFloat(0); }
Ref<Object> KRWPParagraphStyle::p_normalRightIndent() { return Number::fromFloat(0); }
Ref<Object> KRWPParagraphStyle::p_normalDefaultTabStops() { return Number::fromFloat(36); }
Ref<Object> KRWPParagraphStyle::p_normalTabs() { return KRWPTabs::tabs(); }
Ref<Object> KRWPParagraphStyle::p_normalLineSpacing() { return KRWPLineSpacing::make(KRWPLineSpacing::Relative, 1.0f); }
Ref<Object> KRWPParagraphStyle::p_normalAlignment() { return Number::fromInt(0); }
Ref<Object> KRWPParagraphStyle::p_normalSpaceBefore() { return Number::fromFloat(0); }
Ref<Object> KRWPParagraphStyle::p_normalSpaceAfter() { return Number::fromFloat(0); }
Ref<Object> KRWPParagraphStyle::p_normalKeepLinesTogether() { return Number::fromBool(false); }
Ref<Object> KRWPParagraphStyle::p_normalKeepWithNext() { return Number::fromBool(false); }
Ref<Object> KRWPParagraphStyle::p_normalPageBreakBefore() { return Number::fromBool(false); }
Ref<Object> KRWPParagraphStyle::p_normalWidowControl() { return Number::fromInt(1); }
Ref<Object> KRWPParagraphStyle::p_normalHyphenate() { return Number::fromBool(true); }
Ref<Object> KRWPParagraphStyle::p_normalFill() { return paragraphStyleMarker(); }
Ref<Object> KRWPParagraphStyle::p_normalParagraphBorders() { return Number::fromInt(0); }
Ref<Object> KRWPParagraphStyle::p_normalStroke() { return paragraphStyleMarker(); }
Ref<Object> KRWPParagraphStyle::p_normalParagraphRuleWidth() { return Number::fromFloat(1.0f); }
Ref<Object> KRWPParagraphStyle::p_normalParagraphRuleOffset() { return Value::fromPoint(Point::make(0, 0)); }
Ref<Object> KRWPParagraphStyle::p_normalFollowingParagraphStyle() { return paragraphStyleMarker(); }
Ref<Object> KRWPParagraphStyle::p_normalOutlineLevel() { return Number::fromInt(-1); }
Ref<Object> KRWPParagraphStyle::p_normalOutlineStyleType() { return Number::fromInt(0); }
Ref<Object> KRWPParagraphStyle::p_normalListStyle() { return paragraphStyleMarker(); }
Ref<Object> KRWPParagraphStyle::p_normalListFirstTopicNumber() { return Number::fromUnsignedInt(1); }
Ref<Object> KRWPParagraphStyle::p_normalDecimalTab() { return str(paragraphStyleDecimalSeparator()); }
Ref<Object> KRWPParagraphStyle::p_normalTOCParagraphStyle() { return paragraphStyleMarker(); }
Ref<Object> KRWPParagraphStyle::p_normalShowInTOC() { return Number::fromBool(false); }

Ref<MutableDictionary> KRWPParagraphStyle::defaultExplicitOverrides()
{
    Ref<MutableDictionary> map = KRWPCharacterStyle::defaultExplicitOverrides();
    const std::pair<QString, Ref<Object> (*)()> normals[] = {
        {KRWPFirstLineIndentProperty(), p_normalFirstLineIndent},
        {KRWPLeftIndentProperty(), p_normalLeftIndent},
        {KRWPRightIndentProperty(), p_normalRightIndent},
        {KRWPDefaultTabStopsProperty(), p_normalDefaultTabStops},
        {KRWPTabsProperty(), p_normalTabs},
        {KRWPLineSpacingProperty(), p_normalLineSpacing},
        {KRWPAlignmentProperty(), p_normalAlignment},
        {KRWPSpaceBeforeProperty(), p_normalSpaceBefore},
        {KRWPSpaceAfterProperty(), p_normalSpaceAfter},
        {KRWPKeepLinesTogetherProperty(), p_normalKeepLinesTogether},
        {KRWPKeepWithNextProperty(), p_normalKeepWithNext},
        {KRWPPageBreakBeforeProperty(), p_normalPageBreakBefore},
        {KRWPWidowControlProperty(), p_normalWidowControl},
        {KRWPHyphenateProperty(), p_normalHyphenate},
        {KRWPFillProperty(), p_normalFill},
        {KRWPParagraphBordersProperty(), p_normalParagraphBorders},
        {KRWPStrokeProperty(), p_normalStroke},
        {KRWPParagraphRuleWidthProperty(), p_normalParagraphRuleWidth},
        {KRWPParagraphRuleOffsetProperty(), p_normalParagraphRuleOffset},
        {KRWPFollowingParagraphStyleProperty(), p_normalFollowingParagraphStyle},
        {KRWPOutlineLevelProperty(), p_normalOutlineLevel},
        {KRWPOutlineStyleTypeProperty(), p_normalOutlineStyleType},
        {KRWPListStyleProperty(), p_normalListStyle},
        {KRWPListFirstTopicNumberProperty(), p_normalListFirstTopicNumber},
        {KRWPDecimalTabProperty(), p_normalDecimalTab},
        {KRWPTOCParagraphStyleProperty(), p_normalTOCParagraphStyle},
        {KRWPShowInTOCProperty(), p_normalShowInTOC},
    };
    for (const auto& [key, normal] : normals)
        map->setObject(normal(), key);
    return map;
}

// Queries.

int KRWPParagraphStyle::outlineLevel() const
{
    if (const Number* number = paragraphStyleNumber(valueForProperty(KRWPOutlineLevelProperty())))
        return number->intValue();
    return -1;
}

int KRWPParagraphStyle::outlineStyleType() const
{
    if (!parentIdentifier().isNull() || parent())
        return 0;
    if (const Number* number = paragraphStyleNumber(valueForProperty(KRWPOutlineStyleTypeProperty())))
        return number->intValue();
    return 0;
}

Ref<Object> KRWPParagraphStyle::defaultValueForNilStyleProperty(const QString& key) const
{
    KRSStylesheet* sheet = stylesheet();
    if (sheet) {
        if (const KRSStylesheetHost* host = sheet->hostInterface())
            if (Ref<Object> value = host->defaultValueForNilStyleProperty(key))
                return value;
    }
    if (key == KRWPListStyleProperty()) {
        if (!sheet)
            return nullptr;
        KRSStyle* list = sheet->styleWithIdentifier(KRWPListStyle::defaultStyleIdentifier());
        return list ? Ref<Object>::retain(list) : nullptr;
    }
    if (key == KRWPDecimalTabProperty())
        return str(paragraphStyleDecimalSeparator());
    return KRWPCharacterStyle::defaultValueForNilStyleProperty(key);
}

Ref<Dictionary> KRWPParagraphStyle::characterStyleProperties() const
{
    const Ref<MutableDictionary> all = propertyMap();
    if (!all)
        return nullptr;
    Ref<MutableDictionary> characterOnly = MutableDictionary::make();
    for (const QString& key : KRWPCharacterStyle::characterPropertyKeys())
        if (Ref<Object> value = all->objectForKey(key))
            characterOnly->setObject(std::move(value), key);
    return characterOnly;
}

Ref<Dictionary> KRWPParagraphStyle::characterStyleOverrides(const KRSStyle* other) const
{
    if (!other)
        return nullptr;
    const Ref<MutableDictionary> theirs = other->propertyMap();
    if (!theirs || theirs->count() == 0)
        return nullptr;
    Ref<MutableDictionary> differences = MutableDictionary::make();
    for (const auto& [keyObject, value] : *theirs) {
        const QString key = keyObject->description();
        const Ref<Object> mine = valueForProperty(key);
        if (mine.get() == value.get() || (mine && mine->isEqual(value.get())))
            continue;
        differences->setObject(value, key);
    }
    return differences;
}

Ref<KRWPListStyle> KRWPParagraphStyle::p_resolvedListStyle() const
{
    return objectCast<KRWPListStyle>(valueForProperty(KRWPListStyleProperty()));
}

bool KRWPParagraphStyle::shouldWarnForRemovedListStyleWithLevel(int level) const
{
    const Ref<KRWPListStyle> list = p_resolvedListStyle();
    return list && level >= 0 && list->shouldWarnForRemovedListStyleWithLevel(unsigned(level));
}

KRUTextServices* KRWPParagraphStyle::p_textServices() const
{
    KRSStylesheet* sheet = stylesheet();
    return sheet ? KRUTextServices::ofDocument(sheet->document()) : nullptr;
}

bool KRWPParagraphStyle::p_HasBody() const
{
    if (mHasBodyCached)
        return mHasBody;
    if (KRUTextServices* services = p_textServices()) {
        const Ref<Object> answer = Ref<Object>::retain(services->valueForProperty(kKRWPHasBodyProperty()));
        if (answer) {
            mHasBody = paragraphStyleBool(answer);
            mHasBodyCached = true;
        }
    }
    return mHasBody;
}

bool KRWPParagraphStyle::p_isUsedStyle(const KRSStyle* style) const
{
    if (!style)
        return false;
    if (mVisitedUsedStyles.count(style))
        return true;
    if (mVisitedNonUsedStyles.count(style))
        return false;
    // A style met again while its own answer is being worked out (styles that name each other)
    // cannot make itself used.
    if (!mVisitingStyles.insert(style).second)
        return false;
    auto answer = [&](bool used) {
        mVisitingStyles.erase(style);
        (used ? mVisitedUsedStyles : mVisitedNonUsedStyles).insert(style);
        return used;
    };

    unsigned n = style->usageCount();
    if (n == 0)
        return answer(false);
    if (KRUMutablePointerSet* children = style->children()) {
        for (Object* member : *children)
            if (p_isUsedStyle(dynamic_cast<const KRSStyle*>(member)))
                return answer(true);
    }
    if (KRSStylesheet* sheet = stylesheet()) {
        for (const Ref<KRSStyle>& each : sheet->orderedStyles()) {
            const auto* referrer = dynamic_cast<const KRSAggregateStyle*>(each.get());
            if (!referrer)
                continue;
            for (const QString& key : referrer->strongReferencedStyleProperties())
                if (referrer->overrideValueForProperty(key).get() == style && p_isUsedStyle(referrer))
                    return answer(true);
            for (const QString& key : referrer->weakReferencedStyleProperties()) {
                if (referrer->overrideValueForProperty(key).get() != style || !p_isUsedStyle(referrer))
                    continue;
                if (n == 0) {
                    KRU_FAIL("usageCount is already zero");
                    continue;
                }
                if (n == 1)
                    return answer(false);
                --n;
            }
        }
    }
    return answer(n > 0);
}

bool KRWPParagraphStyle::isDisplayable(bool hideUnusedHeadings) const
{
    const bool base = KRWPCharacterStyle::isDisplayable(hideUnusedHeadings);
    if (!base || !hideUnusedHeadings)
        return base;
    mVisitedUsedStyles.clear();
    mVisitedNonUsedStyles.clear();
    mVisitingStyles.clear();
    const int level = outlineLevel();
    if (level == -1 || outlineStyleType() != 2 || !p_HasBody() || level <= 1 || p_isUsedStyle(this))
        return base;
    KRSStylesheet* sheet = stylesheet();
    if (!sheet)
        return false;
    // The heading of a level: one marked as a heading first, else an ordinary style of that
    // level. A level without one is not used either, so nothing is made for the question.
    auto headingForLevel = [&](int wanted) -> const KRSStyle* {
        const KRSStyle* ordinary = nullptr;
        for (const Ref<KRSStyle>& each : sheet->identifiedStyleList()) {
            const auto* paragraph = dynamic_cast<const KRWPParagraphStyle*>(each.get());
            if (!paragraph || !paragraph->isMemberOfClass(KRWPParagraphStyle::staticClass())
                || paragraph->outlineLevel() != wanted)
                continue;
            const int type = paragraph->outlineStyleType();
            if (type == 2)
                return paragraph;
            if (type == 0 && !ordinary)
                ordinary = paragraph;
        }
        return ordinary;
    };
    if (p_isUsedStyle(headingForLevel(level - 1)))
        return true;
    for (int below = level + 1; below <= 8; ++below)
        if (p_isUsedStyle(headingForLevel(below)))
            return true;
    return false;
}

// Changes.

Ref<KRSStyle> KRWPParagraphStyle::addTab(KRWPTab* tab, bool mutating)
{
    const Ref<KRWPTabs> current = objectCast<KRWPTabs>(valueForProperty(KRWPTabsProperty()));
    Ref<KRWPTabs> tabs = current ? objectCast<KRWPTabs>(current->copy()) : KRWPTabs::tabs();
    tabs->insertTab(tab);
    Ref<MutableDictionary> change = MutableDictionary::make();
    change->setObject(tabs, KRWPTabsProperty());
    if (mutating) {
        setValuesForProperties(*change);
        return nullptr;
    }
    KRSStylesheet* sheet = stylesheet();
    return sheet ? sheet->variationOfStyle(this, change.get(), false) : nullptr;
}

Ref<KRSStyle> KRWPParagraphStyle::removeTabAtLocation(float location, bool mutating)
{
    const Ref<KRWPTabs> current = objectCast<KRWPTabs>(valueForProperty(KRWPTabsProperty()));
    if (!current)
        return nullptr;
    Ref<KRWPTabs> tabs = objectCast<KRWPTabs>(current->copy());
    std::size_t found = tabs->count();
    for (std::size_t i = 0; i < tabs->count(); ++i) {
        if (tabs->tabAtIndex(i)->isEqualToPosition(location)) {
            found = i;
            break;
        }
    }
    if (found == tabs->count())
        return nullptr;
    tabs->removeTabAtIndex(found);
    Ref<MutableDictionary> change = MutableDictionary::make();
    change->setObject(tabs, KRWPTabsProperty());
    if (mutating) {
        setValuesForProperties(*change);
        return Ref<KRSStyle>::retain(this);
    }
    KRSStylesheet* sheet = stylesheet();
    return sheet ? sheet->variationOfStyle(this, change.get(), false) : nullptr;
}

void KRWPParagraphStyle::removeListStylePropertyWithDowngradeStylesheet(KRSDowngradeStylesheet* downgradeStylesheet)
{
    if (!downgradeStylesheet || !overridesProperty(KRWPListStyleProperty()) || !p_resolvedListStyle())
        return;
    if (KRSStyle* replacement = downgradeStylesheet->replacementForStyle(this))
        replacement->removeValueForProperty(KRWPListStyleProperty());
}

void KRWPParagraphStyle::setStylesheet(KRSStylesheet* sheet)
{
    if (sheet != stylesheet()) {
        mHasBodyCached = false;
        mHasBody = false;
    }
    KRWPCharacterStyle::setStylesheet(sheet);
}

void KRWPParagraphStyle::archivingSetStylesheet(KRSStylesheet* sheet)
{
    if (sheet != stylesheet()) {
        mHasBodyCached = false;
        mHasBody = false;
    }
    KRWPCharacterStyle::archivingSetStylesheet(sheet);
}

void KRWPParagraphStyle::incrementUsageCount()
{
    KRWPCharacterStyle::incrementUsageCount();
    styleUsageCountChanged();
}

void KRWPParagraphStyle::decrementUsageCount()
{
    KRWPCharacterStyle::decrementUsageCount();
    styleUsageCountChanged();
}

void KRWPParagraphStyle::styleUsageCountChanged()
{
    KRSStylesheet* sheet = stylesheet();
    if (!sheet || !sheet->isChangeCommunicationEnabled() || outlineStyleType() != 2 || !p_HasBody()
        || outlineLevel() == 0)
        return;
    NotificationQueue::defaultQueue().enqueueNotification(
        Notification::make(KRWPParagraphStyleUsageCountChangedNotification(), this), NotificationQueue::PostASAP,
        NotificationQueue::CoalescingOnName | NotificationQueue::CoalescingOnSender, {});
}

void KRWPParagraphStyle::stylePropertiesChanged(KRSStyleChangeInfo& changeInfo)
{
    clearStyleCaches();
    mFlags = 0;
    KRWPCharacterStyle::stylePropertiesChanged(changeInfo);
}

// The user-visible description of the overrides.

QString KRWPParagraphStyle::overrideDescription() const
{
    if (!name().isEmpty())
        return name();
    const Ref<Dictionary> overrides = overridePropertyMap();
    if (!overrides || overrides->count() == 0)
        return QString();
    if (!paragraphStylesBeingDescribed().insert(this).second)
        return QString();
    struct DescribingGuard {
        const KRWPParagraphStyle* style;
        ~DescribingGuard() { paragraphStylesBeingDescribed().erase(style); }
    } describing{this};
    Object* nothing = KRSStyle::nullValue();
    QString text;
    auto append = [&](const QString& phrase) {
        KRWPAppendPropertyNameSeparator(text);
        text += phrase;
    };
    auto numberText = [](const Ref<Object>& value) {
        const Number* number = paragraphStyleNumber(value);
        return number ? number->stringValue() : QString();
    };
    auto rulerText = [](const Ref<Object>& value) {
        const Number* number = paragraphStyleNumber(value);
        return KRWPPointsValueAndRulerUnits(number ? number->doubleValue() : 0.0);
    };
    auto yesNo = [&](const Ref<Object>& value, const char* yes, const char* no) {
        append(paragraphStyleText(paragraphStyleBool(value) ? yes : no));
    };
    auto styleText = [](const Ref<Object>& value) {
        const auto* style = dynamic_cast<const KRWPTextStyle*>(value.get());
        return style ? style->overrideDescription() : QString();
    };

    for (const auto& [keyObject, value] : *overrides) {
        const QString key = keyObject->description();
        const bool removed = value.get() == nothing;
        if (key == KRWPFirstLineIndentProperty() || key == KRWPLeftIndentProperty() || key == KRWPRightIndentProperty()
            || key == KRWPDefaultTabStopsProperty()) {
            const char* present = key == KRWPFirstLineIndentProperty() ? "%@ First Line Indent"
                : key == KRWPLeftIndentProperty()                      ? "%@ Left Indent"
                : key == KRWPRightIndentProperty()                     ? "%@ Right Indent"
                                                                       : "%@ Default Tabs";
            const char* gone = key == KRWPFirstLineIndentProperty() ? "Removed First Line Indent"
                : key == KRWPLeftIndentProperty()                   ? "Removed Left Indent"
                : key == KRWPRightIndentProperty()                  ? "Removed Right Indent"
                                                                    : "Removed Default Tabs";
            append(removed ? paragraphStyleText(gone) : paragraphStylePhrase(present, rulerText(value)));
        } else if (key == KRWPTabsProperty()) {
            append(paragraphStyleText(removed ? "Removed Tabs" : "Tabs"));
        } else if (key == KRWPLineSpacingProperty()) {
            if (removed) {
                append(paragraphStyleText("Removed Line Spacing"));
                continue;
            }
            KRWPAppendPropertyNameSeparator(text);
            const auto* spacing = dynamic_cast<const KRWPLineSpacing*>(value.get());
            const std::int32_t mode = spacing ? spacing->mode() : -1;
            const Ref<Number> amount = Number::fromFloat(spacing ? spacing->amount() : 0.0f);
            if (mode == KRWPLineSpacing::Relative)
                text += amount->stringValue() + paragraphStyleText("x Line Spacing");
            else if (mode >= KRWPLineSpacing::Minimum && mode <= KRWPLineSpacing::Between)
                text += paragraphStylePhrase("%@ Line Spacing", KRWPValueAndPoint(amount->stringValue()));
            else
                KRU_FAIL("overrideDescription: unknown KRWPTextComposerProperty.");
        } else if (key == KRWPAlignmentProperty()) {
            if (removed) {
                append(paragraphStyleText("Removed Alignment"));
                continue;
            }
            KRWPAppendPropertyNameSeparator(text);
            static const char* const words[] = {"Align Left", "Align Right", "Align Center", "Align Justified",
                                                "Align Natural"};
            const Number* number = paragraphStyleNumber(value);
            const int alignment = number ? number->intValue() : -1;
            if (alignment >= 0 && alignment < 5)
                text += paragraphStyleText(words[alignment]);
            else
                KRU_FAIL("overrideDescription: unknown KRWPAlignmentProperty.");
        } else if (key == KRWPSpaceBeforeProperty()) {
            append(removed ? paragraphStyleText("Removed Space Before")
                           : paragraphStylePhrase("%@ Space Before", KRWPValueAndPoint(numberText(value))));
        } else if (key == KRWPSpaceAfterProperty()) {
            append(removed ? paragraphStyleText("Removed Space After")
                           : paragraphStylePhrase("%@ Space After", KRWPValueAndPoint(numberText(value))));
        } else if (key == KRWPParagraphBordersProperty()) {
            append(paragraphStyleText(removed ? "Removed Borders" : "Borders"));
        } else if (key == KRWPParagraphRuleWidthProperty()) {
            append(paragraphStyleText(removed ? "Removed Paragraph Rule Width" : "Paragraph Rule Width"));
        } else if (key == KRWPParagraphRuleOffsetProperty()) {
            append(paragraphStyleText(removed ? "Removed Paragraph Rule Offset" : "Paragraph Rule Offset"));
        } else if (key == KRWPKeepLinesTogetherProperty()) {
            removed ? append(paragraphStyleText("Removed Lines Together"))
                    : yesNo(value, "Keep Lines Together", "Lines Not Together");
        } else if (key == KRWPKeepWithNextProperty()) {
            removed ? append(paragraphStyleText("Removed Keep With Next"))
                    : yesNo(value, "Keep With Next", "Not With Next");
        } else if (key == KRWPPageBreakBeforeProperty()) {
            removed ? append(paragraphStyleText("Removed Page Break Before"))
                    : yesNo(value, "Page Break Before", "No Page Break Before");
        } else if (key == KRWPWidowControlProperty()) {
            removed ? append(paragraphStyleText("Removed Widow Control"))
                    : yesNo(value, "Widow Control", "No Widow Control");
        } else if (key == KRWPHyphenateProperty()) {
            removed ? append(paragraphStyleText("Removed Hyphenate")) : yesNo(value, "Hyphenate On", "Hyphenate Off");
        } else if (key == KRWPFillProperty()) {
            if (removed)
                append(paragraphStyleText("Removed Fill"));
            else if (const auto* color = dynamic_cast<const Color*>(value.get()))
                append(paragraphStylePhrase("%@ Fill", KRWPColorName(*color)));
            else
                append(paragraphStyleText("Fill"));
        } else if (key == KRWPFollowingParagraphStyleProperty()) {
            if (removed) {
                append(paragraphStyleText("Removed Following Paragraph"));
                continue;
            }
            const QString following = styleText(value);
            append(paragraphStyleText("Following Paragraph - ") + following);
        } else if (key == KRWPListStyleProperty()) {
            if (removed) {
                append(paragraphStyleText("Removed List Style"));
                continue;
            }
            const QString list = styleText(value);
            append(list.isEmpty() ? paragraphStyleText("List Style") : list);
        } else if (key == KRWPListFirstTopicNumberProperty()) {
            append(removed ? paragraphStyleText("Removed First Topic")
                           : paragraphStylePhrase("First Topic %@", numberText(value)));
        } else if (key == KRWPDecimalTabProperty()) {
            const auto* separator = dynamic_cast<const String*>(value.get());
            append(removed ? paragraphStyleText("Removed Decimal Tab")
                           : paragraphStylePhrase("Decimal Tab %@", separator ? separator->string() : QString()));
        } else if (key == KRWPTOCParagraphStyleProperty()) {
            if (removed) {
                append(paragraphStyleText("Removed TOC Paragraph Style"));
                continue;
            }
            const QString toc = styleText(value);
            append(toc.isEmpty() ? paragraphStyleText("TOC Paragraph Style") : toc);
        } else if (key == KRWPShowInTOCProperty()) {
            removed ? append(paragraphStyleText("Removed Show In TOC")) : yesNo(value, "Show In TOC", "No Show In TOC");
        } else if (key == KRWPSeparatorLineProperty()) {
            append(paragraphStyleText(removed ? "Removed Separator Line" : "Separator Line"));
        } else if (key == KRWPOutlineLevelProperty()) {
            append(removed ? paragraphStyleText("Removed Outline Level")
                           : paragraphStylePhrase("Outline Level %@", numberText(value)));
        } else if (key == KRWPOutlineStyleTypeProperty()) {
            append(removed ? paragraphStyleText("Removed Outline Style Type")
                           : paragraphStylePhrase("Outline Style Type %@", numberText(value)));
        }
        // Character keys are described below; the border's stroke has no words of its own.
    }
    const QString characters = KRWPCharacterStyle::overrideDescription();
    if (!characters.isEmpty()) {
        KRWPAppendPropertyNameSeparator(text);
        text += characters;
    }
    return text;
}

// Persistence.

Ref<Object> KRWPParagraphStyle::defaultValueForProp(const QString& key) const
{
    return paragraphStyleDefaults().objectForKey(key);
}

bool KRWPParagraphStyle::hasDefaultValueForProp(const QString& key) const
{
    const Ref<Object> value = valueForProperty(key);
    if (!value)
        return false;
    const Ref<Object> standard = defaultValueForProp(key);
    return standard && value->isEqual(standard.get());
}

bool KRWPParagraphStyle::canConstructStyleFromIdentifier(const QString& identifier) const
{
    if (identifier == defaultStyleIdentifier() || identifier == nullStyleIdentifier())
        return true;
    return KRWPCharacterStyle::canConstructStyleFromIdentifier(identifier);
}

bool KRWPParagraphStyle::initWithIdentifier(const QString& identifier)
{
    if (!canConstructStyleFromIdentifier(identifier)) {
        KRU_FAIL("-[%@ %s] called for identifier %@ which is unsupported", className(), "initWithIdentifier:", identifier);
        return true;
    }
    if (identifier == defaultStyleIdentifier()) {
        const Ref<MutableDictionary> defaults = defaultExplicitOverrides();
        return initWithName(KRWPLocalizedString(QStringLiteral("Free Form")), identifier, QString(), defaults.get(),
                            false);
    }
    if (identifier == nullStyleIdentifier())
        return initWithName(KRWPLocalizedString(QStringLiteral("None")), identifier, QString(), nullptr, false);
    return KRWPCharacterStyle::initWithIdentifier(identifier);
}

Ref<Dictionary> KRWPParagraphStyle::archivedPropertiesForVersion(KRAVersion version, KRAXMLArchiver& archiver)
{
    // The character style reports a version before 07 ("Unexpected version") and goes on.
    return KRWPCharacterStyle::archivedPropertiesForVersion(version, archiver);
}

bool KRWPParagraphStyle::initMoreWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node)
{
    if (!KRWPCharacterStyle::initMoreWithXMLUnarchiver(unarchiver, node))
        return false;
    // Decimal tabs of a theme's or template's styles line up on the separator of the user who
    // makes a document from it.
    if (unarchiver.fromThemeOrTemplate())
        p_setValue(str(paragraphStyleDecimalSeparator()), KRWPDecimalTabProperty());
    return true;
}

void KRWPParagraphStyle::upgradeStyleWithUnarchiver(KRAXMLUnarchiver& unarchiver, KRAVersion version)
{
    KRWPCharacterStyle::upgradeStyleWithUnarchiver(unarchiver, version);
    if (!parentIdentifier().isNull())
        return;
    const std::pair<QString, Ref<Object> (*)()> borders[] = {
        {KRWPParagraphBordersProperty(), p_normalParagraphBorders},
        {KRWPStrokeProperty(), p_normalStroke},
        {KRWPParagraphRuleWidthProperty(), p_normalParagraphRuleWidth},
        {KRWPParagraphRuleOffsetProperty(), p_normalParagraphRuleOffset},
    };
    for (const auto& [key, normal] : borders)
        if (!overridesProperty(key))
            p_setValue(normal(), key);
    if (!overridesProperty(KRWPTextBackgroundProperty()))
        p_setValue(paragraphStyleMarker(), KRWPTextBackgroundProperty());
}

// Typesetter attributes.

std::uint32_t KRWPParagraphStyle::fastPathApplicationKind()
{
    return fourCharCode("QKPN");
}

Ref<Object> KRWPParagraphStyle::getTypesetterAttributes(const KRSStyle* characterStyle, int scalePercent)
{
    const bool typeweft = KRWPTypesetter::useTypeweftTypesetter();
    if (typeweft != bool(mFlags & kFlagTypeweftAttributes)) {
        clearStyleCaches();
        mFlags = typeweft ? (mFlags | kFlagTypeweftAttributes) : (mFlags & ~kFlagTypeweftAttributes);
    }
    if (scalePercent != 100 && (scalePercent < 40 || scalePercent > 100))
        KRU_FAIL("Bad scalePercent");
    StyleCache& cache = scalePercent == 100 ? mStyleCache : mScalePercentStyleCaches[scalePercent];
    const KRSStyle* key = characterStyle ? characterStyle : this;
    auto found = cache.find(key);
    if (found != cache.end()) {
        // The key is not kept alive; a style that went and a new one at its address are not the
        // same style.
        if (key == this || !found->second.key.expired())
            return found->second.attributes;
        cache.erase(found);
    }
    bool allowLigatures = false;
    if (KRUTextServices* services = p_textServices())
        allowLigatures = paragraphStyleBool(Ref<Object>::retain(services->valueForProperty(kKRWPUseLigaturesProperty())));
    Ref<Object> attributes = typeweft ? Ref<Object>(pCreateTypeweftAttributes(characterStyle, allowLigatures, scalePercent))
                                      : Ref<Object>(pCreateKEMBStyle(characterStyle, allowLigatures, scalePercent));
    CacheEntry entry;
    if (key != this)
        entry.key = WeakRef<KRSStyle>(const_cast<KRSStyle*>(key));
    entry.attributes = attributes;
    cache[key] = std::move(entry);
    return attributes;
}

bool KRWPParagraphStyle::hasCachedAttributes(const KRSStyle* characterStyle, int scalePercent) const
{
    const KRSStyle* key = characterStyle ? characterStyle : this;
    if (scalePercent == 100)
        return mStyleCache.count(key) != 0;
    auto cache = mScalePercentStyleCaches.find(scalePercent);
    return cache != mScalePercentStyleCaches.end() && cache->second.count(key) != 0;
}

Ref<TextLayoutStyle> KRWPParagraphStyle::pCreateKEMBStyle(const KRSStyle* characterStyle, bool allowLigatures,
                                                          int scalePercent) const
{
    const KRSStyle* pair[] = {characterStyle, this};
    const Ref<Font> font = KRWPResolveFontForStylesWithScale(pair, 2, scalePercent);
    if (!font)
        KRU_FAIL("Bad font");
    Ref<TextLayoutStyle> style = TextLayoutStyle::make();
    if (font) {
        const std::uint32_t identifier = TextLayoutStyle::fontIdentifierForFont(*font);
        const double size = font->pointSize();
        if (identifier != 0) {
            style->setFontIdentifier(identifier);
            style->setSize(TextLayoutStyle::fixedFromFloat(size));

            const Ref<Object> tracking = KRWPResolvePropertyForStyle(characterStyle, this, KRWPTrackingProperty());
            if (const Number* amount = paragraphStyleNumber(tracking); amount && amount->doubleValue() != 0) {
                // Letters spread apart do not join into ligatures.
                style->setAfterGlyphAdvance(TextLayoutStyle::fixedFromFloat(double(amount->floatValue()) * size));
                allowLigatures = false;
            }

            std::vector<Font::FeatureSetting> settings = paragraphStyleFeatureSettings(
                KRWPResolvePropertyForStyle(characterStyle, this, KRWPKEMBFontFeaturesProperty()));
            if (!settings.empty()) {
                if (!allowLigatures)
                    for (Font::FeatureSetting& setting : settings)
                        if (setting.type == paragraphStyleLigatureFeature && setting.selector % 2 == 0)
                            setting.selector = std::uint16_t(setting.selector + 1);
                style->setFeatureSettings(std::move(settings));
            } else {
                int level = 0;
                if (allowLigatures && !paragraphStyleIsFixedPitch(*font)) {
                    const Number* ligatures = paragraphStyleNumber(
                        KRWPResolvePropertyForStyle(characterStyle, this, KRWPLigaturesProperty()));
                    level = ligatures ? ligatures->intValue() : 0;
                }
                std::vector<std::uint16_t> selectors;
                if (level != 1 && FontManager::shared().ligatureSelectors(*font, &selectors)) {
                    std::vector<Font::FeatureSetting> ligatureSettings;
                    for (std::uint16_t selector : selectors) {
                        if (level == 0 && selector % 2 == 0)
                            selector = std::uint16_t(selector + 1);
                        else if (level == 2 && selector % 2 == 1)
                            selector = std::uint16_t(selector - 1);
                        ligatureSettings.push_back({paragraphStyleLigatureFeature, selector});
                    }
                    style->setFeatureSettings(std::move(ligatureSettings));
                }
            }
        }
        style->setReferenceValue(font);
    }
    return style;
}

Ref<Dictionary> KRWPParagraphStyle::pCreateTypeweftAttributes(const KRSStyle* characterStyle, bool allowLigatures,
                                                               int scalePercent) const
{
    const KRSStyle* pair[] = {characterStyle, this};
    Ref<Font> font = KRWPResolveFontForStylesWithScale(pair, 2, scalePercent);
    if (!font)
        KRU_FAIL("Bad font");
    auto resolved = [&](const QString& key) { return KRWPResolvePropertyForStyle(characterStyle, this, key); };

    std::vector<TextLayoutParagraphAttributes::TabStop> stops;
    if (const Ref<KRWPTabs> tabs = objectCast<KRWPTabs>(resolved(KRWPTabsProperty()))) {
        for (std::size_t i = 0; i < tabs->count(); ++i) {
            const KRWPTab* tab = tabs->tabAtIndex(i);
            using Kind = TextLayoutParagraphAttributes::TabKind;
            Kind kind = Kind::Left;
            switch (tab->alignment()) {
            case KRWPTab::Center: kind = Kind::Center; break;
            case KRWPTab::Right: kind = Kind::Right; break;
            case KRWPTab::Decimal: kind = Kind::Decimal; break;
            default: kind = Kind::Left; break;
            }
            stops.push_back({tab->position(), kind});
        }
    }
    const Number* interval = paragraphStyleNumber(resolved(KRWPDefaultTabStopsProperty()));
    const float defaultInterval = interval && interval->floatValue() != 0 ? interval->floatValue()
                                                                          : TextLayoutParagraphAttributes::kStandardTabInterval;
    const Number* alignmentValue = paragraphStyleNumber(resolved(KRWPAlignmentProperty()));
    const int alignment = alignmentValue ? alignmentValue->intValue() : 0;
    const Ref<TextLayoutParagraphAttributes> paragraph = TextLayoutParagraphAttributes::make(
        std::move(stops), defaultInterval,
        alignment >= 0 && alignment <= 4 ? TextAlignment(alignment) : TextAlignment::Left);

    Ref<MutableDictionary> attributes = MutableDictionary::make();
    attributes->setObject(paragraph, AttributeName::ParagraphStyle);
    const Number* tracking = paragraphStyleNumber(resolved(KRWPTrackingProperty()));
    int ligatures = 0;
    if (tracking && tracking->doubleValue() != 0) {
        attributes->setObject(Number::fromFloat(tracking->floatValue() * (font ? font->pointSize() : 0.0f)),
                              AttributeName::Kern);
    } else if (allowLigatures && !(font && paragraphStyleIsFixedPitch(*font))) {
        const Number* level = paragraphStyleNumber(resolved(KRWPLigaturesProperty()));
        ligatures = level ? level->intValue() : 0;
    }
    if (font) {
        if (Ref<Font> featured = KRWPPropertyConverter::newFontWithFeaturesFromFont(*font, characterStyle, this, ligatures))
            font = featured;
        attributes->setObject(font, KRWPNSFontProperty());
        attributes->setObject(font, AttributeName::Font);
    }
    if (ligatures != 1)
        attributes->setObject(Number::fromInt(ligatures), AttributeName::Ligature);
    return attributes;
}

Ref<Font> KRWPParagraphStyle::fastFindFontForCharacterStyle(const KRSStyle* characterStyle, int scalePercent)
{
    const Ref<Object> attributes = getTypesetterAttributes(characterStyle, scalePercent);
    Ref<Font> found;
    if (const auto* dictionary = dynamic_cast<const Dictionary*>(attributes.get()))
        found = objectCast<Font>(dictionary->objectForKey(AttributeName::Font));
    else if (const auto* style = dynamic_cast<const TextLayoutStyle*>(attributes.get()))
        found = Ref<Font>::retain(dynamic_cast<Font*>(style->referenceValue()));
    if (found)
        return found;
    const KRSStyle* pair[] = {characterStyle, this};
    return KRWPResolveFontForStylesWithScale(pair, 2, scalePercent);
}

Ref<Font> KRWPParagraphStyle::font()
{
    return fastFindFontForCharacterStyle(nullptr, 100);
}

void KRWPParagraphStyle::clearStyleCaches()
{
    mStyleCache.clear();
    mScalePercentStyleCaches.clear();
}

void KRWPParagraphStyle::clearStyleCacheIfContains(const KRSStyle* characterStyle)
{
    if (characterStyle && mStyleCache.count(characterStyle))
        clearStyleCaches();
}

bool KRWPParagraphStyle::canUseFastDraw()
{
    if (mFlags & kFlagFastDrawComputed)
        return mFlags & kFlagFastDrawAllowed;
    bool allowed = false;
    KRUTextServices* services = p_textServices();
    if (services && services->applicationKind() == fastPathApplicationKind()) {
        auto value = [&](const QString& key) { return valueForProperty(key); };
        const auto* shadow = dynamic_cast<const KRRShadow*>(value(KRWPShadowProperty()).get());
        allowed = !(shadow && shadow->enabled()) && paragraphStyleIsZero(value(KRWPTrackingProperty()))
            && paragraphStyleIsZero(value(KRWPFirstLineIndentProperty()))
            && paragraphStyleIsZero(value(KRWPLeftIndentProperty()))
            && paragraphStyleIsZero(value(KRWPRightIndentProperty()))
            && paragraphStyleIsZero(value(KRWPOutlineProperty())) && paragraphStyleIsZero(value(KRWPUnderlineProperty()))
            && paragraphStyleIsZero(value(KRWPStrikethruProperty()))
            && !paragraphStyleListNeedsLabel(p_resolvedListStyle()) && !value(KRWPFillProperty())
            && !value(KRWPTextBackgroundProperty()) && paragraphStyleIsZero(value(KRWPParagraphBordersProperty()))
            && paragraphStyleIsZero(value(KRWPCapitalizationProperty()))
            && paragraphStyleIsZero(value(KRWPSuperscriptProperty()));
    }
    mFlags |= kFlagFastDrawComputed | (allowed ? std::uint32_t(kFlagFastDrawAllowed) : 0u);
    return allowed;
}

bool KRWPParagraphStyle::canUseFastMeasure()
{
    if (mFlags & kFlagFastMeasureComputed)
        return mFlags & kFlagFastMeasureAllowed;
    bool allowed = false;
    KRUTextServices* services = p_textServices();
    if (services && services->applicationKind() == fastPathApplicationKind())
        allowed = paragraphStyleIsZero(valueForProperty(KRWPCapitalizationProperty()))
            && paragraphStyleIsZero(valueForProperty(KRWPSuperscriptProperty()))
            && !paragraphStyleListNeedsLabel(p_resolvedListStyle());
    mFlags |= kFlagFastMeasureComputed | (allowed ? std::uint32_t(kFlagFastMeasureAllowed) : 0u);
    return allowed;
}
