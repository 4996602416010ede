#pragma once

// Dates from text a user typed. A parser gathers every pattern its locale accepts (the accepted
// date and time patterns, their combinations, the patterns of the platform's styles) and files
// them by their first field and the character after it, so that a parse tries only the patterns
// that can match. Every pattern is read strictly, against the whole text, in GMT.
//
// A null locale means the current locale in the Gregorian calendar.
// The functions answer null when no pattern reads the whole text, and leave the successful-pattern
// place untouched then.

#include "Locale.h"
#include "Object.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

class Date;
class KRUDateFormatCategory;
class Notification;

/// Tries the patterns in order with one strict formatter of the locale.
Ref<Date> KRUCreateDateFromStringTryingFormats(const QString& text, const Locale* locale,
                                               const QStringList& formats, QString* successfulFormatString);
/// The parse of the locale's parser (the shared one for the current locale).
Ref<Date> KRUCreateDateFromString(const QString& text, const Locale* locale,
                                  QString* successfulFormatString);
Ref<Date> KRUCreateDateFromStringWithPreferredFormat(const QString& text, const Locale* locale,
                                                     const QString& preferredFormatString,
                                                     QString* successfulFormatString, bool tryAggressiveFormats);

class KRUDateParser : public Object {
    TV_OBJECT(KRUDateParser)
public:
    /// The shared parser of the current locale; rebuilt after the current locale changes. Any
    /// thread may use it; the reference keeps it alive after a change has dropped it.
    static Ref<KRUDateParser> parserForDefaultLocale();
    static Ref<KRUDateParser> create(const Locale* locale = nullptr);

    Ref<Date> createDateFromString(const QString& text, QString* successfulFormatString) const;
    /// The preferred pattern (and its date and time portions) first, then the categories; with
    /// `tryAggressiveFormats`, a bare two-digit year last.
    Ref<Date> createDateFromString(const QString& text, const QString& preferredFormatString,
                                   QString* successfulFormatString, bool tryAggressiveFormats) const;

    const Locale& locale() const { return *mLocale; }
    std::size_t categoryCount() const { return mFormatCategories.size(); }

    /// Splits a pattern into its first field (with any literal before it) and the character that
    /// follows it; for a quoted literal, the literal's first character. 0 when nothing follows.
    static void parseFormat(const QString& format, QString* initialPattern, char16_t* separator);
    void datePreferencesChanged(Notification* notification);

protected:
    explicit KRUDateParser(const Locale* locale);
    ~KRUDateParser() override;

private:
    std::vector<Ref<KRUDateFormatCategory>> mFormatCategories;
    // The categories' platform formatters keep working state while they read; one thread at a time.
    mutable std::mutex mMutex;
    Ref<Locale> mLocale;
    bool mIsJapaneseLocale = false;
};
