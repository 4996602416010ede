#pragma once

#include "Formatter.h"

#include "Decimal.h"

#include <QString>

class DecimalNumber;
class Number;

/// Lengths in picas and points ("1p6" is one and a half picas; a pica is 12 points). The value is
/// a number of picas; a minimum and a maximum, when set, bound what text may give.
class KRUPicaFormatter : public Formatter {
    TV_OBJECT(KRUPicaFormatter)
public:
    static Ref<KRUPicaFormatter> create(const QString& picaSeparator);

    QString picaSeparator() const { return mPicaSeparator; }
    void setPicaSeparator(const QString& separator) { mPicaSeparator = separator; }
    /// Null when there is no limit.
    Ref<DecimalNumber> minimum() const;
    Ref<DecimalNumber> maximum() const;
    /// Keeps the number's value; null means no limit.
    void setMinimum(const Number* minimum);
    void setMaximum(const Number* maximum);

    QString stringForObjectValue(const Object* value) const override;
    Ref<AttributedString> attributedStringForObjectValue(const Object* value,
                                                         const Dictionary* defaultAttributes) const override;
    /// Picas, the separator and points, each optional; a DecimalNumber of picas. Outside the
    /// limits the answer is false, but the value is handed back all the same.
    bool getObjectValue(Ref<Object>* object, const QString& string, QString* errorDescription) const override;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    Ref<Object> copy() const override;

protected:
    explicit KRUPicaFormatter(const QString& picaSeparator);

private:
    QString mPicaSeparator;
    Decimal mMinimum = Decimal::notANumber();
    Decimal mMaximum = Decimal::notANumber();
protected:
    ~KRUPicaFormatter() override = default;
};
