#include "KRUDateFormatCategory.h"

#include "KRUDateFormatCategoryEntry.h"
#include "PlatformDateFormatter.h"

#include "Date.h"

TV_DEFINE_CLASS(KRUDateFormatCategory, Object)

Ref<KRUDateFormatCategory> KRUDateFormatCategory::create(const QString& initialPattern, const QString& localeIdentifier)
{
    return Ref<KRUDateFormatCategory>::adopt(new KRUDateFormatCategory(initialPattern, localeIdentifier));
}

KRUDateFormatCategory::KRUDateFormatCategory(const QString& initialPattern, const QString& localeIdentifier)
    : mInitialFormatter(std::make_unique<PlatformDateFormatter>(localeIdentifier, PlatformDateFormatter::NoStyle,
                                                                PlatformDateFormatter::NoStyle))
{
    mInitialFormatter->setLenient(false);
    mInitialFormatter->setTimeZoneGMT();
    mInitialFormatter->setPattern(initialPattern);
}

KRUDateFormatCategory::~KRUDateFormatCategory() = default;

QString KRUDateFormatCategory::initialPattern() const
{
    return mInitialFormatter->pattern();
}

void KRUDateFormatCategory::addSeparator(char16_t separator, const QString& format, const QString& localeIdentifier)
{
    KRUDateFormatCategoryEntry* entry = entryForSeparator(separator);
    if (!entry) {
        mEntries.push_back(KRUDateFormatCategoryEntry::create(separator));
        entry = mEntries.back().get();
    }
    entry->addFormat(format, localeIdentifier);
}

KRUDateFormatCategoryEntry* KRUDateFormatCategory::entryForSeparator(char16_t separator) const
{
    for (const Ref<KRUDateFormatCategoryEntry>& entry : mEntries) {
        if (entry->separator() == separator)
            return entry.get();
    }
    return nullptr;
}

Ref<Date> KRUDateFormatCategory::createDateFromString(const QString& text, bool forceAllowAMPM,
                                                      QString* successfulFormatString) const
{
    const auto initial = mInitialFormatter->parse(text);
    if (!initial || initial->consumed < 1)
        return nullptr;
    const char16_t separator = initial->consumed < text.size() ? text.at(initial->consumed).unicode() : 0;
    KRUDateFormatCategoryEntry* entry = entryForSeparator(separator);
    return entry ? entry->createDateFromString(text, forceAllowAMPM, successfulFormatString) : nullptr;
}
