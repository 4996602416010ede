#include "KRUDateParser.h"

#include "KRUAssert.h"
#include "KRUDateFormatCategory.h"
#include "KRUDateFormatter.h"
#include "KRULocaleServices.h"
#include "PlatformDateFormatter.h"
#include "PlatformLocale.h"
#include "PlatformNumberFormatter.h"

#include "Date.h"
#include "Notification.h"

#include <QHash>

TV_DEFINE_CLASS(KRUDateParser, Object)

namespace {

const Selector kParserPreferencesChanged("datePreferencesChanged:");
const QString kPatternLetters = QStringLiteral("GyMdhHmsSEDFwWakKZ");

KRULocaleFollowingSlot<KRUDateParser>& defaultDateParserSlot()
{
    // Never destroyed: a date may be read while the process exits.
    static auto* slot = new KRULocaleFollowingSlot<KRUDateParser>(kParserPreferencesChanged);
    return *slot;
}

[[maybe_unused]] const bool sDateParserMethodsRegistered = [] {
    KRUDateParser::staticClass().addMethod(kParserPreferencesChanged, [](Object& self, const Arguments& arguments) {
        Notification* notification = arguments.empty() ? nullptr : objectCast<Notification>(arguments[0].get());
        static_cast<KRUDateParser&>(self).datePreferencesChanged(notification);
        return Ref<Object>();
    });
    return true;
}();

Ref<Locale> localeOrCurrent(const Locale* locale)
{
    return locale ? Ref<Locale>::retain(const_cast<Locale*>(locale)) : KRUCopyCurrentLocaleWithGregorianCalendar();
}

} // namespace

Ref<Date> KRUCreateDateFromStringTryingFormats(const QString& text, const Locale* locale,
                                               const QStringList& formats, QString* successfulFormatString)
{
    PlatformDateFormatter formatter(localeOrCurrent(locale)->identifier(), PlatformDateFormatter::NoStyle,
                                    PlatformDateFormatter::NoStyle);
    formatter.setLenient(false);
    formatter.setTimeZoneGMT();
    for (const QString& format : formats) {
        formatter.setPattern(format);
        const auto moment = formatter.parseWhole(text);
        if (!moment)
            continue;
        if (successfulFormatString)
            *successfulFormatString = format;
        return KRUCreateDateWithGregorianUnitsSetToDefaultValue(Date::make(*moment).get(), format);
    }
    return nullptr;
}

Ref<Date> KRUCreateDateFromString(const QString& text, const Locale* locale, QString* successfulFormatString)
{
    return KRUCreateDateFromStringWithPreferredFormat(text, locale, QString(), successfulFormatString, false);
}

Ref<Date> KRUCreateDateFromStringWithPreferredFormat(const QString& text, const Locale* locale,
                                                     const QString& preferredFormatString,
                                                     QString* successfulFormatString, bool tryAggressiveFormats)
{
    if (!locale) {
        return KRUDateParser::parserForDefaultLocale()->createDateFromString(text, preferredFormatString,
                                                                            successfulFormatString, tryAggressiveFormats);
    }
    const Ref<KRUDateParser> parser = KRUDateParser::create(locale);
    return parser->createDateFromString(text, preferredFormatString, successfulFormatString, tryAggressiveFormats);
}

Ref<KRUDateParser> KRUDateParser::parserForDefaultLocale()
{
    return defaultDateParserSlot().get([] { return Ref<KRUDateParser>::adopt(new KRUDateParser(nullptr)); });
}

Ref<KRUDateParser> KRUDateParser::create(const Locale* locale)
{
    return Ref<KRUDateParser>::adopt(new KRUDateParser(locale));
}

KRUDateParser::KRUDateParser(const Locale* locale) : mLocale(localeOrCurrent(locale))
{
    const QString identifier = mLocale->identifier();
    mIsJapaneseLocale =
        platformlocale::countryCode(identifier).compare(QLatin1String("JP"), Qt::CaseInsensitive) == 0 &&
        platformlocale::languageCode(identifier).compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0;

    const QStringList dates = KRUCreateArrayOfDateFormatStringsForLocale(mLocale.get());
    const QStringList times = KRUCreateArrayOfTimeFormatStringsForLocale(mLocale.get());
    QStringList formats;
    for (const QString& date : dates) {
        formats.append(date);
        for (const QString& time : times)
            formats.append(date + QLatin1Char(' ') + time);
    }
    for (const QString& time : times) {
        formats.append(time);
        for (const QString& date : dates)
            formats.append(time + QLatin1Char(' ') + date);
    }
    for (int dateStyle = PlatformDateFormatter::NoStyle; dateStyle <= PlatformDateFormatter::FullStyle; ++dateStyle) {
        for (int timeStyle = PlatformDateFormatter::NoStyle; timeStyle <= PlatformDateFormatter::FullStyle; ++timeStyle) {
            if (dateStyle == PlatformDateFormatter::NoStyle && timeStyle == PlatformDateFormatter::NoStyle)
                continue;
            PlatformDateFormatter styled(identifier, PlatformDateFormatter::Style(dateStyle),
                                         PlatformDateFormatter::Style(timeStyle));
            const QString pattern = styled.pattern();
            formats.append(pattern);
            // The platform writes no-break spaces (before AM/PM, between date and time) that
            // nobody types: the same pattern with plain spaces is accepted too.
            QString typed = pattern;
            typed.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
            if (typed != pattern)
                formats.append(typed);
        }
    }

    // The map from initial pattern to category is needed only while the parser is built.
    QHash<QString, KRUDateFormatCategory*> categoryMap;
    for (const QString& format : formats) {
        QString initialPattern;
        char16_t separator = 0;
        parseFormat(format, &initialPattern, &separator);
        if (format.isEmpty())
            continue;
        KRUDateFormatCategory* category = categoryMap.value(initialPattern);
        if (!category) {
            mFormatCategories.push_back(KRUDateFormatCategory::create(initialPattern, identifier));
            category = mFormatCategories.back().get();
            categoryMap.insert(initialPattern, category);
        }
        category->addSeparator(separator, format, identifier);
    }
}

KRUDateParser::~KRUDateParser() = default;

void KRUDateParser::parseFormat(const QString& format, QString* initialPattern, char16_t* separator)
{
    *separator = 0;
    *initialPattern = format;
    if (format.isEmpty()) {
        KRU_CFAIL("Zero length date format");
        return;
    }
    qsizetype first = 0;
    while (first < format.size() && !kPatternLetters.contains(format.at(first)))
        ++first;
    if (first == format.size())
        return;
    qsizetype end = first;
    while (end < format.size() && kPatternLetters.contains(format.at(end)))
        ++end;
    if (end == format.size())
        return;

    char16_t character = format.at(end).unicode();
    if (character == u'"')
        character = u'\'';
    if (character == u'\'') {
        if (end + 1 >= format.size()) {
            KRU_CFAIL("No character following single quote");
        } else if (format.at(end + 1) == QLatin1Char('\'')) {
            KRU_CFAIL("Two single quotes in a row");
        } else {
            character = format.at(end + 1).unicode();
        }
    }
    *separator = character;
    *initialPattern = format.left(end);
}

Ref<Date> KRUDateParser::createDateFromString(const QString& text, QString* successfulFormatString) const
{
    return createDateFromString(text, QString(), successfulFormatString, false);
}

Ref<Date> KRUDateParser::createDateFromString(const QString& text, const QString& preferredFormatString,
                                              QString* successfulFormatString, bool tryAggressiveFormats) const
{
    if (text.isEmpty())
        return nullptr;
    const QString halfWidth = PlatformCurrency::fullwidthToHalfwidth(text);

    Ref<Date> date;
    if (!preferredFormatString.isEmpty()) {
        QStringList formats = {preferredFormatString};
        for (const QString& portion : {KRUDateFormatter::datePortionOfDateTimeFormatString(preferredFormatString),
                                       KRUDateFormatter::timePortionOfDateTimeFormatString(preferredFormatString)}) {
            if (!portion.isEmpty())
                formats.append(portion);
        }
        date = KRUCreateDateFromStringTryingFormats(halfWidth, mLocale.get(), formats, successfulFormatString);
    }
    if (!date) {
        std::lock_guard lock(mMutex);
        for (std::size_t i = 0; !date && i < mFormatCategories.size(); ++i)
            date = mFormatCategories[i]->createDateFromString(halfWidth, mIsJapaneseLocale, successfulFormatString);
    }
    if (!date && tryAggressiveFormats)
        date = KRUCreateDateFromStringTryingFormats(halfWidth, mLocale.get(), {QStringLiteral("yy")},
                                                    successfulFormatString);
    return date;
}

void KRUDateParser::datePreferencesChanged(Notification*)
{
    const Ref<KRUDateParser> shared = defaultDateParserSlot().take();
    KRU_ASSERT(shared.get() == this, "Registered wrong date parser for date preference change notification");
    KRURemoveLocaleChangeObserver(this);
    if (shared && shared != this)
        KRURemoveLocaleChangeObserver(shared.get());
    // The slot's count goes last: it may be the one keeping this object alive.
}
