#pragma once

#include "Formatter.h"

#include <memory>

class PlatformNumberFormatter;

/// One field that takes a number, a date or a duration. Text is read as a date first, then as a
/// number, then as a duration.
class KRUNumberOrDateOrDurationFormatter : public Formatter {
    TV_OBJECT(KRUNumberOrDateOrDurationFormatter)
public:
    static Ref<KRUNumberOrDateOrDurationFormatter> create();

    /// A number with up to nine fraction digits; a date in the short date style, with the medium
    /// time unless it is midnight GMT; a KRUDuration in days and smaller units, short style.
    QString stringForObjectValue(const Object* value) const override;
    /// A Date, a Number (64-bit float) or a KRUDuration.
    bool getObjectValue(Ref<Object>* object, const QString& string, QString* errorDescription) const override;

protected:
    KRUNumberOrDateOrDurationFormatter();
    ~KRUNumberOrDateOrDurationFormatter() override;

private:
    /// The number formatter of the current locale, made again when the locale has changed.
    PlatformNumberFormatter* numberFormatter() const;

    mutable std::unique_ptr<PlatformNumberFormatter> mNumberFormatter;
    mutable unsigned mLocaleGeneration = 0;
};
