#pragma once

#include "Formatter.h"

#include <QString>

#include <memory>

/// The platform's pattern-driven number formatter for text fields: a positive and a negative
/// format (digit placeholders "0" and "#", a "." before the fraction digits, literal text around
/// them, such as "0.## in" and "-0.## in"), an optional text shown for zero, and the decimal
/// separator written and read in place of ".". Values are numbers; text is read back into a
/// Number holding a double.
class NumberFormatter : public Formatter {
    TV_OBJECT(NumberFormatter)
public:
    /// Formats "#" and "-#", no zero text, "." as the decimal separator.
    static Ref<NumberFormatter> create();

    QString positiveFormat() const;
    void setPositiveFormat(const QString& format);
    QString negativeFormat() const;
    void setNegativeFormat(const QString& format);
    /// The text shown for a value of zero; empty when zero is formatted like any other value.
    QString zeroSymbol() const;
    void setZeroSymbol(const QString& text);
    QString decimalSeparator() const;
    void setDecimalSeparator(const QString& separator);

    /// The number in the positive or negative format (the zero text for zero); a null QString for
    /// anything but a Number, and the empty string while the positive format is empty.
    QString stringForObjectValue(const Object* value) const override;
    /// Reads the zero text, text in either format, or a bare number written with the decimal
    /// separator (what users type into a field that shows a unit).
    bool getObjectValue(Ref<Object>* object, const QString& string, QString* errorDescription) const override;

protected:
    NumberFormatter();
    ~NumberFormatter() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
