#include "PlatformDateFormatter.h"

#include "PlatformLocale.h"

#include "Date.h"

#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/udat.h>

namespace {

icu::UnicodeString toUnicode(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromUnicode(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::DateFormat::EStyle icuStyle(PlatformDateFormatter::Style style)
{
    switch (style) {
    case PlatformDateFormatter::ShortStyle:
        return icu::DateFormat::kShort;
    case PlatformDateFormatter::MediumStyle:
        return icu::DateFormat::kMedium;
    case PlatformDateFormatter::LongStyle:
        return icu::DateFormat::kLong;
    case PlatformDateFormatter::FullStyle:
        return icu::DateFormat::kFull;
    case PlatformDateFormatter::NoStyle:
        break;
    }
    return icu::DateFormat::kNone;
}

constexpr double kMillisecondsPerSecond = 1000.0;

} // namespace

struct PlatformDateFormatter::Private {
    QString localeIdentifier;
    std::unique_ptr<icu::SimpleDateFormat> format;
};

PlatformDateFormatter::PlatformDateFormatter(const QString& localeIdentifier, Style dateStyle, Style timeStyle)
    : d(std::make_unique<Private>())
{
    d->localeIdentifier =
        localeIdentifier.isNull() ? platformlocale::currentLocaleIdentifier() : localeIdentifier;
    const icu::Locale locale(d->localeIdentifier.toUtf8().constData());
    if (dateStyle != NoStyle || timeStyle != NoStyle) {
        std::unique_ptr<icu::DateFormat> styled(
            icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), locale));
        if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(styled.get())) {
            styled.release();
            d->format.reset(simple);
        }
    }
    if (!d->format) {
        UErrorCode status = U_ZERO_ERROR;
        d->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), locale, status);
    }
}

PlatformDateFormatter::~PlatformDateFormatter() = default;

QString PlatformDateFormatter::localeIdentifier() const
{
    return d->localeIdentifier;
}

QString PlatformDateFormatter::pattern() const
{
    icu::UnicodeString pattern;
    d->format->toPattern(pattern);
    return fromUnicode(pattern);
}

void PlatformDateFormatter::setPattern(const QString& pattern)
{
    d->format->applyPattern(toUnicode(pattern));
}

void PlatformDateFormatter::setTimeZone(const QString& zoneIdentifier)
{
    if (zoneIdentifier.isNull())
        d->format->setTimeZone(*icu::TimeZone::getGMT());
    else
        d->format->adoptTimeZone(icu::TimeZone::createTimeZone(toUnicode(zoneIdentifier)));
}

void PlatformDateFormatter::setLenient(bool lenient)
{
    d->format->setLenient(lenient);
    UErrorCode status = U_ZERO_ERROR;
    // Strict means the text matches the pattern as written: no extra or missing white space, no
    // partial literals, no other pattern of the locale tried instead.
    d->format->setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, lenient, status);
    d->format->setBooleanAttribute(UDAT_PARSE_ALLOW_NUMERIC, lenient, status);
    d->format->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, lenient, status);
    d->format->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, lenient, status);
}

QString PlatformDateFormatter::stringFromMoment(double secondsSinceReferenceDate) const
{
    icu::UnicodeString text;
    d->format->format((secondsSinceReferenceDate + Date::UnixTimeOfReferenceDate) * kMillisecondsPerSecond, text);
    return fromUnicode(text);
}

std::optional<PlatformDateFormatter::ParseResult> PlatformDateFormatter::parse(const QString& text) const
{
    const icu::UnicodeString unicode = toUnicode(text);
    icu::ParsePosition position(0);
    const UDate milliseconds = d->format->parse(unicode, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() <= 0)
        return std::nullopt;
    return ParseResult{milliseconds / kMillisecondsPerSecond - Date::UnixTimeOfReferenceDate, position.getIndex()};
}

std::optional<double> PlatformDateFormatter::parseWhole(const QString& text) const
{
    const auto result = parse(text);
    if (!result || result->consumed != text.size())
        return std::nullopt;
    return result->moment;
}

QString PlatformDateFormatter::amSymbol() const
{
    int32_t count = 0;
    const icu::UnicodeString* symbols = d->format->getDateFormatSymbols()->getAmPmStrings(count);
    return count > 0 ? fromUnicode(symbols[0]) : QString();
}

QString PlatformDateFormatter::pmSymbol() const
{
    int32_t count = 0;
    const icu::UnicodeString* symbols = d->format->getDateFormatSymbols()->getAmPmStrings(count);
    return count > 1 ? fromUnicode(symbols[1]) : QString();
}

void PlatformDateFormatter::setAmPmSymbols(const QString& am, const QString& pm)
{
    icu::DateFormatSymbols symbols(*d->format->getDateFormatSymbols());
    const icu::UnicodeString strings[2] = {toUnicode(am), toUnicode(pm)};
    symbols.setAmPmStrings(strings, 2);
    d->format->setDateFormatSymbols(symbols);
}
