#pragma once

#include "Object.h"

#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class Date;
class PlatformDateFormatter;

/// The patterns of one date-format category that continue with the same separator after their
/// first field. Each pattern gets a strict formatter of the parser's locale, in GMT.
class KRUDateFormatCategoryEntry : public Object {
    TV_OBJECT(KRUDateFormatCategoryEntry)
public:
    /// A separator of 0 stands for "nothing follows the first field".
    static Ref<KRUDateFormatCategoryEntry> create(char16_t separator);

    char16_t separator() const { return mSeparator; }
    /// Adds a formatter for the pattern unless the entry has the pattern already.
    void addFormat(const QString& format, const QString& localeIdentifier);
    /// The date of the first pattern that reads the whole text, with the fields it does not show
    /// filled in; null when none does. With `forceAllowAMPM`, a pattern that fails is tried again
    /// with "AM" and "PM" as its markers. The winning pattern goes to `successfulFormatString`.
    Ref<Date> createDateFromString(const QString& text, bool forceAllowAMPM, QString* successfulFormatString) const;

    std::size_t formatCount() const { return mFormatters.size(); }

protected:
    explicit KRUDateFormatCategoryEntry(char16_t separator);
    ~KRUDateFormatCategoryEntry() override;

private:
    char16_t mSeparator;
    std::vector<std::unique_ptr<PlatformDateFormatter>> mFormatters;
    QSet<QString> mFormatStrings;
};
