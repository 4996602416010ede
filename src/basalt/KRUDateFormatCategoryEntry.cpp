#include "KRUDateFormatCategoryEntry.h"

#include "KRUDateFormatter.h"
#include "PlatformDateFormatter.h"

#include "Date.h"

TV_DEFINE_CLASS(KRUDateFormatCategoryEntry, Object)

Ref<KRUDateFormatCategoryEntry> KRUDateFormatCategoryEntry::create(char16_t separator)
{
    return Ref<KRUDateFormatCategoryEntry>::adopt(new KRUDateFormatCategoryEntry(separator));
}

KRUDateFormatCategoryEntry::KRUDateFormatCategoryEntry(char16_t separator) : mSeparator(separator) {}

KRUDateFormatCategoryEntry::~KRUDateFormatCategoryEntry() = default;

void KRUDateFormatCategoryEntry::addFormat(const QString& format, const QString& localeIdentifier)
{
    if (mFormatStrings.contains(format))
        return;
    mFormatStrings.insert(format);
    auto formatter = std::make_unique<PlatformDateFormatter>(localeIdentifier, PlatformDateFormatter::NoStyle,
                                                             PlatformDateFormatter::NoStyle);
    formatter->setLenient(false);
    formatter->setTimeZoneGMT();
    formatter->setPattern(format);
    mFormatters.push_back(std::move(formatter));
}

Ref<Date> KRUDateFormatCategoryEntry::createDateFromString(const QString& text, bool forceAllowAMPM,
                                                           QString* successfulFormatString) const
{
    for (const auto& formatter : mFormatters) {
        std::optional<double> moment = formatter->parseWhole(text);
        if (!moment && forceAllowAMPM) {
            const QString am = formatter->amSymbol();
            const QString pm = formatter->pmSymbol();
            formatter->setAmPmSymbols(QStringLiteral("AM"), QStringLiteral("PM"));
            moment = formatter->parseWhole(text);
            formatter->setAmPmSymbols(am, pm);
        }
        if (!moment)
            continue;
        const QString pattern = formatter->pattern();
        if (successfulFormatString)
            *successfulFormatString = pattern;
        return KRUCreateDateWithGregorianUnitsSetToDefaultValue(Date::make(*moment).get(), pattern);
    }
    return nullptr;
}
