#include "RZStylesheetAdditions.h"

#include "RZGraphicStyleAdditions.h"
#include "RZMediaGridStyleAdditions.h"

#include "KRWPCharacterStyle.h"
#include "KRWPLayoutStyle.h"
#include "KRWPPadding.h"
#include "KRWPTextStyleProperties.h"

#include "KRDGraphicStyle.h"
#include "KRDMediaGridStyle.h"

#include "KRSStylesheet.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUMutablePointerSet.h"
#include "KRUMutableRetainedPointerSet.h"

#include "Exception.h"
#include "Format.h"
#include "Log.h"
#include "MutableDictionary.h"
#include "Set.h"

#include <array>
#include <cstdint>
#include <mutex>

const QString RZDefaultHyperlinkCharacterStyleIdentifier = QStringLiteral("RZDefaultHyperlinkCharacterStyleIdentifier");

namespace {

struct LayoutStyleRow {
    const char* identifier;
    float padding;
};

constexpr std::array<LayoutStyleRow, 10> kDefaultLayoutStyles{{
    {"graphic-shape-layout-style-default", 4},
    {"graphic-textbox-layout-style-default", 4},
    {"image-cluster-layout-style-default", 0},
    {"graphic-generic-body-textbox-layout-style-default", 4},
    {"graphic-generic-title-textbox-layout-style-default", 4},
    {"graphic-generic-datefield-textbox-layout-style-default", 4},
    {"graphic-generic-description-textbox-layout-style-default", 4},
    {"graphic-generic-header-textbox-layout-style-default", 4},
    {"graphic-generic-footer-textbox-layout-style-default", 4},
    {"graphic-generic-blogname-textbox-layout-style-default", 4},
}};

// The blog name's layout style is made with the others but never counted.
constexpr const char* kUncountedLayoutStyle = "graphic-generic-blogname-textbox-layout-style-default";

constexpr std::array<int, 24> kCreatedGraphicStyleTypes{0,   1,   2,   3,   4,   9,   100, 101,
                                                        102, 103, 104, 105, 113, 106, 107, 115,
                                                        108, 110, 111, 114, 116, 117, 118, 119};
constexpr std::array<int, 22> kCountedGraphicStyleTypes{0,   1,   2,   3,   4,   9,   101, 102, 103, 104, 105,
                                                        113, 106, 107, 108, 110, 111, 115, 114, 116, 118, 119};

RZHyperlinkCSSPropertiesFunction& hyperlinkCSSPropertiesFunction()
{
    static RZHyperlinkCSSPropertiesFunction function;
    return function;
}

KRDMediaGridStyle* pDefaultMediaGridStyle(KRSStylesheet& sheet, bool forceRebuild);

KRDGraphicStyle* pDefaultGraphicStyle(KRSStylesheet& sheet, int type, bool forceRebuild)
{
    // The media grid's default is a grid style; a plain graphic style under its identifier
    // would leave new grids without columns, spacing or captions.
    if (type == 8)
        return pDefaultMediaGridStyle(sheet, forceRebuild);
    const QString identifier = KRDGraphicStyleDefaultGraphicStyleIdentifier(type);
    // A type without identifier (reported above) would add a new anonymous style on every call,
    // none of which could ever be found again.
    if (identifier.isNull())
        return nullptr;
    if (!forceRebuild) {
        if (auto* existing = dynamic_cast<KRDGraphicStyle*>(sheet.styleWithIdentifier(identifier)))
            return existing;
    }
    const Ref<KRDGraphicStyle> style = KRDGraphicStyleDefaultGraphicStyle(type);
    KRU_CASSERT(style, "couldn't create default graphic style");
    if (!style)
        return nullptr;
    sheet.addStyle(style.get());
    return style.get();
}

KRDMediaGridStyle* pDefaultMediaGridStyle(KRSStylesheet& sheet, bool forceRebuild)
{
    if (!forceRebuild) {
        if (auto* existing =
                dynamic_cast<KRDMediaGridStyle*>(sheet.styleWithIdentifier(KRDMediaGridStyle::defaultStyleIdentifier())))
            return existing;
    }
    const Ref<KRDMediaGridStyle> style = defaultMediaGridStyle();
    KRU_CASSERT(style, "couldn't create default media grid style");
    if (!style)
        return nullptr;
    sheet.addStyle(style.get());
    return style.get();
}

void pCreateDefaultGraphicTextStyleWithIdentifier(KRSStylesheet& sheet, const QString& identifier, float padding)
{
    KRWPLayoutStyle::registerClass();
    Ref<MutableDictionary> map;
    if (KRSStyle* base = sheet.styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()))
        map = base->propertyMap();
    // A stylesheet without a default layout style still gets the padding and the empty paragraph.
    if (!map)
        map = MutableDictionary::make();
    map->setObject(KRWPPadding::make(padding, padding, padding, padding), KRWPPaddingProperty());
    map->setObject(Ref<Object>::retain(KRSStyle::nullValue()), KRWPLayoutParagraphStyleProperty());
    const Ref<KRSStyle> style =
        sheet.createStyleOfClass(KRWPLayoutStyle::staticClass(), QString(), identifier, QString(), map.get(), false);
    KRU_CASSERT(style, "Couldn't create default graphic text style [%@]", identifier);
    if (style)
        style->incrementUsageCount();
}

QString hyperlinkStyleIdentifier(int state)
{
    return formatted("%@%d", RZDefaultHyperlinkCharacterStyleIdentifier, state);
}

/// The first broken invariant of the style in the stylesheet, or a null string.
QString problemOfStyle(const KRSStylesheet& sheet, const KRSStyle& style,
                       const std::vector<Ref<KRSStyle>>& identifiedStyles)
{
    if (!style.stylesheet())
        return QStringLiteral("Style has nil stylesheet");
    if (style.stylesheet() != &sheet)
        return QStringLiteral("Style has incorrect stylesheet");
    const bool amongIdentified = [&] {
        for (const Ref<KRSStyle>& member : identifiedStyles) {
            if (member.get() == &style)
                return true;
        }
        return false;
    }();
    const bool amongAnonymous = sheet.anonymousStyles() && sheet.anonymousStyles()->containsObject(&style);
    if (style.isIdentified()) {
        if (!amongIdentified)
            return QStringLiteral("Stylesheet doesn't know about identified style");
        if (amongAnonymous)
            return QStringLiteral("Stylesheet thinks identified style is anonymous");
        return QString();
    }
    if (!amongAnonymous)
        return QStringLiteral("Stylesheet doesn't know about anonymous style");
    if (amongIdentified)
        return QStringLiteral("Stylesheet thinks anonymous style is identified");
    return QString();
}

std::uint32_t addressWord(const void* pointer)
{
    return std::uint32_t(reinterpret_cast<std::uintptr_t>(pointer));
}

void logProblem(const KRSStyle& style, const QString& problem)
{
    const std::uint32_t address = addressWord(&style);
    if (style.isNamed())
        logString(formatted("Invalid %@ %#x named \"%@\": %@", style.className(), address, style.name(), problem));
    else if (style.isIdentified())
        logString(formatted("Invalid %@ %#x identified as = \"%@\": %@", style.className(), address,
                            style.identifier(), problem));
    else
        logString(formatted("Invalid anonymous unnamed %@ %#x: %@", style.className(), address, problem));

    const KRSStyle* parent = style.parent();
    if (!parent)
        logString(QStringLiteral("\t\tAnd has no parent either"));
    else if (parent->isNamed())
        logString(formatted("\t\tchild of parent %#x named \"%@\"", addressWord(parent), parent->name()));
    else if (parent->isIdentified())
        logString(formatted("\t\tchild of parent %#x identified as \"%@\"", addressWord(parent), parent->identifier()));
    else
        logString(QStringLiteral("\t\tchild of unnamed anonymous parent"));
}

int compareDigitRuns(const QString& a, qsizetype& i, const QString& b, qsizetype& j)
{
    const auto runEnd = [](const QString& text, qsizetype from) {
        while (from < text.size() && text.at(from).isDigit())
            ++from;
        return from;
    };
    const auto skipZeros = [](const QString& text, qsizetype from, qsizetype end) {
        while (from < end - 1 && text.at(from) == QLatin1Char('0'))
            ++from;
        return from;
    };
    const qsizetype aEnd = runEnd(a, i);
    const qsizetype bEnd = runEnd(b, j);
    const qsizetype aStart = skipZeros(a, i, aEnd);
    const qsizetype bStart = skipZeros(b, j, bEnd);
    const qsizetype aLength = aEnd - aStart;
    const qsizetype bLength = bEnd - bStart;
    i = aEnd;
    j = bEnd;
    if (aLength != bLength)
        return aLength < bLength ? -1 : 1;
    for (qsizetype k = 0; k < aLength; ++k) {
        const int da = a.at(aStart + k).digitValue();
        const int db = b.at(bStart + k).digitValue();
        if (da != db)
            return da < db ? -1 : 1;
    }
    return 0;
}

[[maybe_unused]] const bool gStylesheetAdditionsInstalled = [] {
    RZInstallStylesheetAdditions();
    return true;
}();

} // namespace

void createAllDefaultGraphicStyles(KRSStylesheet& sheet, bool forceRebuild)
{
    KRULog(100, "-createAllDefaultGraphicStylesForcingRebuild: %s", forceRebuild ? "YES" : "NO");
    for (const LayoutStyleRow& row : kDefaultLayoutStyles) {
        const QString identifier = QString::fromLatin1(row.identifier);
        if (forceRebuild || !sheet.styleWithIdentifier(identifier))
            pCreateDefaultGraphicTextStyleWithIdentifier(sheet, identifier, row.padding);
    }
    for (int type : kCreatedGraphicStyleTypes)
        pDefaultGraphicStyle(sheet, type, forceRebuild);
    pDefaultMediaGridStyle(sheet, forceRebuild);
}

void createDefaultChartStyles(KRSStylesheet&, bool) {}

void createDefaultTableStyles(KRSStylesheet&, bool) {}

KRDGraphicStyle* defaultGraphicStyle(KRSStylesheet& sheet, int type)
{
    return pDefaultGraphicStyle(sheet, type, false);
}

void incrementUsageCountsOfGraphicDefaultStyles(KRSStylesheet& sheet)
{
    for (const LayoutStyleRow& row : kDefaultLayoutStyles) {
        if (qstrcmp(row.identifier, kUncountedLayoutStyle) == 0)
            continue;
        if (KRSStyle* style = sheet.styleWithIdentifier(QString::fromLatin1(row.identifier)))
            style->incrementUsageCount();
    }
    for (int type : kCountedGraphicStyleTypes) {
        if (KRDGraphicStyle* style = defaultGraphicStyle(sheet, type))
            style->incrementUsageCount();
    }
    if (KRDMediaGridStyle* style = pDefaultMediaGridStyle(sheet, false))
        style->incrementUsageCount();
}

void setHyperlinkCSSPropertiesFunction(RZHyperlinkCSSPropertiesFunction function)
{
    hyperlinkCSSPropertiesFunction() = std::move(function);
}

Ref<MutableDictionary> hyperlinkCSSStyleRules(const KRSStylesheet& sheet)
{
    static const std::array<const char*, 3> suffixes{"", ":hover", ":visited"};
    Ref<MutableDictionary> rules = MutableDictionary::make();
    for (int state = 0; state < int(suffixes.size()); ++state) {
        auto* style = dynamic_cast<KRWPCharacterStyle*>(sheet.styleWithIdentifier(hyperlinkStyleIdentifier(state)));
        if (!style)
            continue;
        const auto& function = hyperlinkCSSPropertiesFunction();
        Ref<Object> properties = function ? Ref<Object>(function(*style)) : nullptr;
        if (!properties)
            properties = MutableDictionary::make();
        rules->setObject(properties, formatted("a%@", QString::fromLatin1(suffixes[state])));
    }
    return rules;
}

void appSpecificValidate(KRSStylesheet& sheet)
{
    const Ref<KRUMutablePointerSet> checked = KRUMutablePointerSet::make();
    const std::vector<Ref<KRSStyle>> identified = sheet.identifiedStyleList();
    for (const Ref<KRSStyle>& style : sheet.orderedStyles()) {
        if (!checked->containsObject(style.get()))
            validateStyle(sheet, style.get(), *checked, identified);
    }
}

void validateStyle(KRSStylesheet& sheet, KRSStyle* style, KRUMutablePointerSet& checked,
                   const std::vector<Ref<KRSStyle>>& identifiedStyles)
{
    if (!style)
        return;
    checked.addObject(Ref<Object>::retain(style));
    const QString problem = problemOfStyle(sheet, *style, identifiedStyles);
    if (!problem.isNull()) {
        logProblem(*style, problem);
        // Reported so that a debugger can stop here; the check goes on whatever the handler does.
        try {
            KRU_CFAIL("stop in debugger");
        } catch (const Exception&) {
        }
    }
    const Ref<Set> referenced = style->referencedStyles();
    if (!referenced)
        return;
    for (Object* member : *referenced) {
        auto* other = dynamic_cast<KRSStyle*>(member);
        if (other && !checked.containsObject(other))
            validateStyle(sheet, other, checked, identifiedStyles);
    }
}

void RZInstallStylesheetAdditions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KRSStylesheet::setAppSpecificValidateHook(appSpecificValidate);
        RZInstallMediaGridStyleAdditions();
    });
}

int RZCompareStylesByName(const KRSStyle* first, const KRSStyle* second)
{
    const QString a = first ? first->name() : QString();
    const QString b = second ? second->name() : QString();
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            if (const int order = compareDigitRuns(a, i, b, j))
                return order;
            continue;
        }
        const QChar ca = a.at(i).toCaseFolded();
        const QChar cb = b.at(j).toCaseFolded();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}
