#pragma once

// The date formatter that the date routines format and parse with: a locale, the platform's
// date and time styles or a Unicode date pattern, a time zone and strict or lenient reading.
// Moments are seconds since 1 January 2001 00:00:00 GMT.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class PlatformDateFormatter {
public:
    /// The platform's style levels.
    enum Style { NoStyle = 0, ShortStyle = 1, MediumStyle = 2, LongStyle = 3, FullStyle = 4 };

    /// A formatter for the locale (null: the current locale) with the two styles; its pattern is
    /// the one the locale gives those styles (empty for no style at all). The zone starts as the
    /// user's default zone.
    PlatformDateFormatter(const QString& localeIdentifier, Style dateStyle, Style timeStyle);
    ~PlatformDateFormatter();
    PlatformDateFormatter(const PlatformDateFormatter&) = delete;
    PlatformDateFormatter& operator=(const PlatformDateFormatter&) = delete;

    QString localeIdentifier() const;
    QString pattern() const;
    void setPattern(const QString& pattern);
    /// A null identifier sets GMT.
    void setTimeZone(const QString& zoneIdentifier);
    void setTimeZoneGMT() { setTimeZone(QString()); }
    /// Strict reading also refuses white space and numbers where the pattern has none.
    void setLenient(bool lenient);

    QString stringFromMoment(double secondsSinceReferenceDate) const;

    struct ParseResult {
        double moment = 0.0;
        /// How many characters from the start of the text the parse read.
        qsizetype consumed = 0;
    };
    /// Reads a date from the start of the text; nothing when none can be read there.
    std::optional<ParseResult> parse(const QString& text) const;
    /// Whether the whole text reads as a date; the moment when it does.
    std::optional<double> parseWhole(const QString& text) const;

    QString amSymbol() const;
    QString pmSymbol() const;
    void setAmPmSymbols(const QString& am, const QString& pm);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
