#pragma once

#include "Object.h"

#include <QString>

#include <memory>
#include <vector>

class Date;
class KRUDateFormatCategoryEntry;
class PlatformDateFormatter;

/// All the patterns of a parser that begin with the same first field (the initial pattern), filed
/// by the character that follows that field.
class KRUDateFormatCategory : public Object {
    TV_OBJECT(KRUDateFormatCategory)
public:
    static Ref<KRUDateFormatCategory> create(const QString& initialPattern, const QString& localeIdentifier);

    QString initialPattern() const;
    void addSeparator(char16_t separator, const QString& format, const QString& localeIdentifier);
    /// The first entry of that separator, or null.
    KRUDateFormatCategoryEntry* entryForSeparator(char16_t separator) const;
    /// Reads the initial pattern at the start of the text and lets the entry of the character
    /// after it read the whole text; null when either fails.
    Ref<Date> createDateFromString(const QString& text, bool forceAllowAMPM, QString* successfulFormatString) const;

protected:
    KRUDateFormatCategory(const QString& initialPattern, const QString& localeIdentifier);
    ~KRUDateFormatCategory() override;

private:
    std::unique_ptr<PlatformDateFormatter> mInitialFormatter;
    std::vector<Ref<KRUDateFormatCategoryEntry>> mEntries;
};
