#include "KRUDateFormatter.h"

#include "FormattersBundle.h"
#include "KRUAssert.h"
#include "PlatformDateFormatter.h"
#include "PlatformLocale.h"

#include "Array.h"
#include "Date.h"
#include "Dictionary.h"
#include "Notification.h"
#include "PropertyList.h"
#include "String.h"

#include <algorithm>
#include <array>
#include <cstring>

const QString KRUDateFormatterDateTimeFormatInfoDisplayedDateFormats = QStringLiteral("DisplayedDateFormats");
const QString KRUDateFormatterDateTimeFormatInfoDisplayedTimeFormats = QStringLiteral("DisplayedTimeFormats");
const QString KRUDateFormatterDateTimeFormatInfoAcceptedDateFormats = QStringLiteral("AcceptedDateFormats");
const QString KRUDateFormatterDateTimeFormatInfoAcceptedTimeFormats = QStringLiteral("AcceptedTimeFormats");

TV_DEFINE_CLASS(KRUDateFormatter, Object)

namespace {

const Selector kFormatterPreferencesChanged("datePreferencesChanged:");

KRULocaleFollowingSlot<KRUDateFormatter>& sharedDateFormatterSlot()
{
    // Never destroyed: a format may be asked for while the process exits.
    static auto* slot = new KRULocaleFollowingSlot<KRUDateFormatter>(kFormatterPreferencesChanged);
    return *slot;
}

[[maybe_unused]] const bool sDateFormatterMethodsRegistered = [] {
    KRUDateFormatter::staticClass().addMethod(kFormatterPreferencesChanged, [](Object& self, const Arguments& arguments) {
        Notification* notification = arguments.empty() ? nullptr : objectCast<Notification>(arguments[0].get());
        static_cast<KRUDateFormatter&>(self).datePreferencesChanged(notification);
        return Ref<Object>();
    });
    return true;
}();

QString patternForStyles(const QString& localeIdentifier, int dateStyle, int timeStyle)
{
    PlatformDateFormatter formatter(localeIdentifier, PlatformDateFormatter::Style(dateStyle),
                                    PlatformDateFormatter::Style(timeStyle));
    return formatter.pattern();
}

QStringList stringsOfArray(const Array* array)
{
    QStringList strings;
    if (!array)
        return strings;
    for (const Ref<Object>& object : *array) {
        if (auto* string = objectCast<String>(object.get()))
            strings.append(string->string());
    }
    return strings;
}

QStringList infoList(const Locale* locale, const QString& key)
{
    const Ref<Dictionary> info = KRUDateFormatterCopyDateTimeFormatInfoDictionaryForLocale(locale);
    return info ? stringsOfArray(info->arrayForKey(key).get()) : QStringList();
}

// The orderings' codes, by their value: the order of day, month and year letters.
constexpr std::array<const char*, 6> kOrderingCodes = {"DMY", "DYM", "MDY", "MYD", "YDM", "YMD"};

const char* resourceCodeOfOrdering(KRUDateComponentOrdering ordering)
{
    const auto index = std::size_t(ordering);
    return index < kOrderingCodes.size() ? kOrderingCodes[index] : "MDY";
}

qsizetype firstTimeCharacter(const QString& pattern)
{
    static const QString timeLetters = QStringLiteral("hHmsSakKZ");
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (timeLetters.contains(pattern.at(i)))
            return i;
    }
    return -1;
}

constexpr unsigned kDateUnits = KRUGregorianUnitsYears | KRUGregorianUnitsMonths | KRUGregorianUnitsDays;
constexpr unsigned kTimeUnits = KRUGregorianUnitsHours | KRUGregorianUnitsMinutes | KRUGregorianUnitsSeconds;

} // namespace

// Locale and time-zone services.

Ref<Locale> KRUCopyCurrentLocaleWithGregorianCalendar()
{
    Ref<Locale> current = Locale::current();
    if (platformlocale::calendarIdentifier(current->identifier()) == QLatin1String("gregorian"))
        return current;
    return Locale::make(platformlocale::identifierWithGregorianCalendar(current->identifier()));
}

const QTimeZone& KRUGetGMTTimeZone()
{
    static const QTimeZone zone = [] {
        QTimeZone gmt(QByteArrayLiteral("GMT"));
        if (!gmt.isValid()) {
            KRU_CFAIL("GMTTimeZone() couldn't create time zone");
            gmt = QTimeZone(0);
        }
        return gmt;
    }();
    return zone;
}

// Patterns.

QString KRUDateFormatterCopyFormatStringForDateAndTimeStyles(int dateStyle, int timeStyle)
{
    return patternForStyles(KRUCopyCurrentLocaleWithGregorianCalendar()->identifier(), dateStyle, timeStyle);
}

Ref<Dictionary> KRUDateFormatterCopyDateTimeFormatInfoDictionaryForLocale(const Locale* locale)
{
    const Ref<Locale> chosen = locale ? Ref<Locale>::retain(const_cast<Locale*>(locale)) : Locale::current();
    QString identifier = platformlocale::canonicalIdentifier(chosen->identifier());
    const qsizetype keywords = identifier.indexOf(QLatin1Char('@'));
    if (keywords >= 0)
        identifier.truncate(keywords);

    const Ref<Bundle> bundle = formattersbundle::bundle();
    const QString folder = QStringLiteral("DateTimeFormats");
    QString path;
    if (bundle && !identifier.isEmpty())
        path = bundle->pathForResource(identifier, QStringLiteral("plist"), folder);
    if (path.isNull() && bundle) {
        const char* code = resourceCodeOfOrdering(KRUDateComponentOrderingForLocale(chosen->identifier()));
        path = bundle->pathForResource(QStringLiteral("fallback-%1").arg(QLatin1String(code)),
                                       QStringLiteral("plist"), folder);
    }
    if (path.isNull()) {
        KRU_CFAIL("Unable to find path for plist containing date time formats!");
        return nullptr;
    }
    return objectCast<Dictionary>(PropertyList::readFile(path));
}

QStringList KRUCreateArrayOfDateFormatStringsForLocale(const Locale* locale)
{
    return infoList(locale, KRUDateFormatterDateTimeFormatInfoAcceptedDateFormats);
}

QStringList KRUCreateArrayOfTimeFormatStringsForLocale(const Locale* locale)
{
    return infoList(locale, KRUDateFormatterDateTimeFormatInfoAcceptedTimeFormats);
}

// Formatting.

QString KRUDateFormatterStringFromDateWithFormat(const Date* date, const QString& pattern)
{
    return KRUDateFormatter::formatter()->stringFromDate(date, pattern);
}

namespace {
const QString kISO8601Pattern = QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZ");

std::unique_ptr<PlatformDateFormatter> makeISO8601Formatter()
{
    auto formatter = std::make_unique<PlatformDateFormatter>(QStringLiteral("en_US"), PlatformDateFormatter::NoStyle,
                                                             PlatformDateFormatter::NoStyle);
    formatter->setPattern(kISO8601Pattern);
    formatter->setTimeZoneGMT();
    return formatter;
}
} // namespace

QString KRUDateFormatterCreateStringFromDateWithISO8601Format(const Date* date)
{
    if (!date)
        return QString();
    // One per thread: a platform formatter keeps working state while it formats.
    thread_local const std::unique_ptr<PlatformDateFormatter> formatter = makeISO8601Formatter();
    return formatter->stringFromMoment(date->timeIntervalSinceReferenceDate());
}

Ref<Date> KRUDateFormatterCreateDateFromStringWithISO8601Format(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    thread_local const std::unique_ptr<PlatformDateFormatter> formatter = makeISO8601Formatter();
    const auto moment = formatter->parseWhole(text);
    return moment ? Date::make(*moment) : nullptr;
}

// Calendar fields.

unsigned KRUGregorianUnitsPresentInFormatString(const QString& pattern)
{
    unsigned units = 0;
    if (pattern.contains(QLatin1Char('y')))
        units |= KRUGregorianUnitsYears;
    if (pattern.contains(QLatin1Char('M')))
        units |= KRUGregorianUnitsMonths;
    if (pattern.contains(QLatin1Char('d')))
        units |= KRUGregorianUnitsDays;
    if (pattern.contains(QLatin1Char('h'), Qt::CaseInsensitive) || pattern.contains(QLatin1Char('k'), Qt::CaseInsensitive))
        units |= KRUGregorianUnitsHours;
    if (pattern.contains(QLatin1Char('m')))
        units |= KRUGregorianUnitsMinutes;
    if (pattern.contains(QLatin1Char('s')))
        units |= KRUGregorianUnitsSeconds;
    return units;
}

Ref<Date> KRUCreateDateWithGregorianUnitsSetToDefaultValue(const Date* date, const QString& pattern)
{
    if (!date)
        return nullptr;
    platformlocale::GregorianFields fields = platformlocale::fieldsOfMoment(date->timeIntervalSinceReferenceDate());
    const platformlocale::GregorianFields now = platformlocale::fieldsOfMoment(
        Date::now()->timeIntervalSinceReferenceDate(), platformlocale::defaultTimeZoneIdentifier());
    const unsigned units = KRUGregorianUnitsPresentInFormatString(pattern);

    if (units & kDateUnits) {
        if (!(units & KRUGregorianUnitsYears))
            fields.year = now.year;
        if (!(units & KRUGregorianUnitsMonths))
            fields.month = 1;
        if (!(units & KRUGregorianUnitsDays))
            fields.day = 1;
    } else if (units & kTimeUnits) {
        fields.year = now.year;
        fields.month = now.month;
        fields.day = now.day;
    } else {
        KRU_CFAIL("this line must not be reached");
    }
    if (!(units & KRUGregorianUnitsHours))
        fields.hour = 0;
    if (!(units & KRUGregorianUnitsMinutes))
        fields.minute = 0;
    if (!(units & KRUGregorianUnitsSeconds))
        fields.second = 0.0;
    return Date::make(platformlocale::momentOfFields(fields));
}

KRUDateComponentOrdering KRUDateComponentOrderingForLocale(const QString& localeIdentifier)
{
    const QString shortPattern = patternForStyles(localeIdentifier, KRUDateFormatterShortStyle, KRUDateFormatterNoStyle);
    PlatformDateFormatter formatter(QStringLiteral("en_US"), PlatformDateFormatter::NoStyle,
                                    PlatformDateFormatter::NoStyle);
    formatter.setPattern(shortPattern);
    formatter.setTimeZoneGMT();
    // 4 February 1999 00:00:00 GMT: year, month and day are told apart by their digits.
    const QString text = formatter.stringFromMoment(-60220800.0);
    struct Position {
        qsizetype index;
        char code;
    };
    std::array<Position, 3> positions = {Position{text.indexOf(QLatin1String("99")), 'Y'},
                                         Position{text.indexOf(QLatin1Char('2')), 'M'},
                                         Position{text.indexOf(QLatin1Char('4')), 'D'}};
    if (std::any_of(positions.begin(), positions.end(), [](const Position& p) { return p.index < 0; }))
        return KRUDateComponentOrderingMonthDayYear; // not shown as digits: the order cannot be told
    std::sort(positions.begin(), positions.end(),
              [](const Position& a, const Position& b) { return a.index < b.index; });
    const char order[] = {positions[0].code, positions[1].code, positions[2].code, '\0'};
    const auto found = std::find_if(kOrderingCodes.begin(), kOrderingCodes.end(),
                                    [&](const char* code) { return std::strcmp(code, order) == 0; });
    return KRUDateComponentOrdering(found - kOrderingCodes.begin());
}

KRUDateComponentOrdering KRUDateComponentOrderingForCurrentLocale()
{
    return KRUDateComponentOrderingForLocale(platformlocale::currentLocaleIdentifier());
}

// The shared formatter.

KRUDateFormatter::KRUDateFormatter()
    : mLocale(KRUCopyCurrentLocaleWithGregorianCalendar()),
      mDateOnlyFormatString(
          patternForStyles(mLocale->identifier(), KRUDateFormatterMediumStyle, KRUDateFormatterNoStyle)),
      mTimeOnlyFormatString(
          patternForStyles(mLocale->identifier(), KRUDateFormatterNoStyle, KRUDateFormatterShortStyle)),
      mFullDateFormatter(std::make_unique<PlatformDateFormatter>(mLocale->identifier(), PlatformDateFormatter::FullStyle,
                                                                 PlatformDateFormatter::FullStyle))
{
    mFullDateFormatter->setTimeZoneGMT();
}

KRUDateFormatter::~KRUDateFormatter() = default;

Ref<KRUDateFormatter> KRUDateFormatter::formatter()
{
    return sharedDateFormatterSlot().get([] { return Ref<KRUDateFormatter>::adopt(new KRUDateFormatter()); });
}

QString KRUDateFormatter::stringFromDate(const Date* date, const QString& format)
{
    if (!date)
        return QString();
    std::lock_guard lock(mMutex);
    auto found = mDateFormatterCache.find(format);
    if (found == mDateFormatterCache.end()) {
        auto formatter =
            std::make_unique<PlatformDateFormatter>(mLocale->identifier(), PlatformDateFormatter::NoStyle,
                                                    PlatformDateFormatter::NoStyle);
        formatter->setTimeZoneGMT();
        formatter->setPattern(format);
        found = mDateFormatterCache.emplace(format, std::move(formatter)).first;
    }
    return found->second->stringFromMoment(date->timeIntervalSinceReferenceDate());
}

QString KRUDateFormatter::fullDateStringOfDate(const Date* date) const
{
    if (!date)
        return QString();
    std::lock_guard lock(mMutex);
    return mFullDateFormatter->stringFromMoment(date->timeIntervalSinceReferenceDate());
}

QString KRUDateFormatter::appropriateOutputFormatString(const QString& pattern) const
{
    const unsigned units = KRUGregorianUnitsPresentInFormatString(pattern);
    const bool hasDate = units & kDateUnits;
    const bool hasTime = units & kTimeUnits;
    if (hasDate && hasTime)
        return mDateOnlyFormatString + QLatin1Char(' ') + mTimeOnlyFormatString;
    if (hasDate)
        return mDateOnlyFormatString;
    if (hasTime)
        return mTimeOnlyFormatString;
    KRU_FAIL("this should never be reached");
    return QString();
}

void KRUDateFormatter::datePreferencesChanged(Notification*)
{
    const Ref<KRUDateFormatter> shared = sharedDateFormatterSlot().take();
    KRU_ASSERT(shared.get() == this, "KRUDateFormatter is not singleton");
    KRURemoveLocaleChangeObserver(this);
    if (shared && shared != this)
        KRURemoveLocaleChangeObserver(shared.get());
    // The slot's count goes last: it may be the one keeping this object alive.
}

QStringList KRUDateFormatter::supportedDateFormats()
{
    QStringList formats = infoList(nullptr, KRUDateFormatterDateTimeFormatInfoDisplayedDateFormats);
    for (int style : {KRUDateFormatterShortStyle, KRUDateFormatterMediumStyle, KRUDateFormatterLongStyle,
                      KRUDateFormatterFullStyle}) {
        const QString pattern = KRUDateFormatterCopyFormatStringForDateAndTimeStyles(style, KRUDateFormatterNoStyle);
        if (!formats.contains(pattern))
            formats.append(pattern);
    }
    return formats;
}

QStringList KRUDateFormatter::supportedTimeFormats()
{
    const QString shortPattern =
        KRUDateFormatterCopyFormatStringForDateAndTimeStyles(KRUDateFormatterNoStyle, KRUDateFormatterShortStyle);
    const QString mediumPattern =
        KRUDateFormatterCopyFormatStringForDateAndTimeStyles(KRUDateFormatterNoStyle, KRUDateFormatterMediumStyle);
    QStringList formats = infoList(nullptr, KRUDateFormatterDateTimeFormatInfoDisplayedTimeFormats);
    for (const QString& pattern : {shortPattern, mediumPattern}) {
        QString padded = pattern;
        padded.replace(QLatin1String("h"), QLatin1String("hh")).replace(QLatin1String("H"), QLatin1String("HH"));
        QString unpadded = pattern;
        unpadded.replace(QLatin1String("hh"), QLatin1String("h")).replace(QLatin1String("HH"), QLatin1String("H"));
        formats.removeAll(padded);
        formats.removeAll(unpadded);
    }
    for (const QString& pattern : {shortPattern, mediumPattern}) {
        if (!formats.contains(pattern))
            formats.append(pattern);
    }
    return formats;
}

QString KRUDateFormatter::fullDateString(const Date* date)
{
    if (!date)
        return QString();
    return formatter()->fullDateStringOfDate(date);
}

QString KRUDateFormatter::appropriateOutputFormatStringForInputFormatString(const QString& pattern)
{
    return formatter()->appropriateOutputFormatString(pattern);
}

QString KRUDateFormatter::datePortionOfDateTimeFormatString(const QString& pattern)
{
    const qsizetype split = firstTimeCharacter(pattern);
    return (split < 0 ? pattern : pattern.left(split)).trimmed();
}

QString KRUDateFormatter::timePortionOfDateTimeFormatString(const QString& pattern)
{
    const qsizetype split = firstTimeCharacter(pattern);
    return split < 0 ? QString(QLatin1String("")) : pattern.mid(split).trimmed();
}

QString KRUDateFormatter::dateFormatStringSpecialSymbols()
{
    return QStringLiteral("GyMdhHmsSEDFwWakKZ'");
}
