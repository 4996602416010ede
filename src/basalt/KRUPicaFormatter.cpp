#include "KRUPicaFormatter.h"

#include "FormattersBundle.h"

#include "AttributedString.h"
#include "Dictionary.h"
#include "Number.h"
#include "NumberText.h"

#include <QHash>

#include <cmath>

TV_DEFINE_CLASS(KRUPicaFormatter, Formatter)

namespace {

constexpr float kPointsPerPica = 12.0f;

// Reads a floating-point number as a scanner does: white space first, an optional sign, digits
// with an optional fraction, an optional exponent. False, with the position unchanged, for none.
bool scanFloat(const QString& text, qsizetype* at, float* value)
{
    qsizetype i = *at;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 0x80) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 0x80) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        qsizetype e = i + 1;
        if (e < text.size() && (text.at(e) == QLatin1Char('+') || text.at(e) == QLatin1Char('-')))
            ++e;
        if (e < text.size() && text.at(e).isDigit() && text.at(e).unicode() < 0x80) {
            while (e < text.size() && text.at(e).isDigit() && text.at(e).unicode() < 0x80)
                ++e;
            i = e;
        }
    }
    bool ok = false;
    const float read = text.mid(start, i - start).toFloat(&ok);
    if (!ok)
        return false;
    *value = read;
    *at = i;
    return true;
}

void skipSpaces(const QString& text, qsizetype* at)
{
    while (*at < text.size() && text.at(*at).isSpace())
        ++*at;
}

// The decimal of a 32-bit float as it reads back: 0.1f is 0.1, not the double nearest it.
Decimal decimalOfFloat(float value)
{
    const auto decimal = Decimal::fromString(shortestFloatText(value));
    return decimal ? *decimal : Decimal::notANumber();
}

Decimal decimalOfNumber(const Number* number)
{
    return number ? number->decimalValue() : Decimal::notANumber();
}

bool sameLimit(const Decimal& a, const Decimal& b)
{
    return (a.isNaN() && b.isNaN()) || a == b;
}

} // namespace

Ref<KRUPicaFormatter> KRUPicaFormatter::create(const QString& picaSeparator)
{
    return Ref<KRUPicaFormatter>::adopt(new KRUPicaFormatter(picaSeparator));
}

KRUPicaFormatter::KRUPicaFormatter(const QString& picaSeparator) : mPicaSeparator(picaSeparator) {}

Ref<DecimalNumber> KRUPicaFormatter::minimum() const
{
    return mMinimum.isNaN() ? nullptr : DecimalNumber::make(mMinimum);
}

Ref<DecimalNumber> KRUPicaFormatter::maximum() const
{
    return mMaximum.isNaN() ? nullptr : DecimalNumber::make(mMaximum);
}

void KRUPicaFormatter::setMinimum(const Number* minimum)
{
    mMinimum = decimalOfNumber(minimum);
}

void KRUPicaFormatter::setMaximum(const Number* maximum)
{
    mMaximum = decimalOfNumber(maximum);
}

QString KRUPicaFormatter::stringForObjectValue(const Object* value) const
{
    const auto* number = dynamic_cast<const Number*>(value);
    if (!number)
        return QString();
    const float picas = number->floatValue();
    // Not a number and the infinities have no picas to show. Whole picas stay a floating-point
    // count: the largest floats lie beyond every integer type, and converting them is undefined.
    if (!std::isfinite(picas))
        return QString();
    double whole = picas >= 0 ? std::floor(double(picas)) : std::ceil(double(picas));
    long points = std::lround(std::fabs(picas - float(whole)) * kPointsPerPica);
    if (points >= 12) {
        points -= 12;
        whole += whole >= 0 ? 1 : -1;
    }
    // Adding zero turns the ceiling of a small negative value (-0) into 0.
    return QString::number(whole + 0.0, 'f', 0) + mPicaSeparator + QString::number(points);
}

Ref<AttributedString> KRUPicaFormatter::attributedStringForObjectValue(const Object* value,
                                                                       const Dictionary* defaultAttributes) const
{
    const QString text = stringForObjectValue(value);
    if (text.isNull())
        return nullptr;
    return AttributedString::make(text, Ref<Dictionary>::retain(const_cast<Dictionary*>(defaultAttributes)));
}

bool KRUPicaFormatter::getObjectValue(Ref<Object>* object, const QString& string, QString* errorDescription) const
{
    if (string.isEmpty()) {
        if (object)
            *object = nullptr;
        return true;
    }
    qsizetype at = 0;
    float picas = 0.0f;
    float points = 0.0f;
    scanFloat(string, &at, &picas);
    skipSpaces(string, &at);
    if (!mPicaSeparator.isEmpty() && string.mid(at, mPicaSeparator.size()) == mPicaSeparator)
        at += mPicaSeparator.size();
    scanFloat(string, &at, &points);
    skipSpaces(string, &at);
    if (at < string.size()) {
        if (errorDescription)
            *errorDescription = formattersbundle::localizedString(QStringLiteral("Couldn\\U2019t convert to picas"));
        return false;
    }
    const float value = picas + std::fabs(points) / kPointsPerPica;
    if (object)
        *object = DecimalNumber::make(decimalOfFloat(value));
    if (!mMinimum.isNaN() && double(value) < mMinimum.toDouble()) {
        if (errorDescription)
            *errorDescription = formattersbundle::localizedString(QStringLiteral("Fell short of minimum"));
        return false;
    }
    if (!mMaximum.isNaN() && double(value) > mMaximum.toDouble()) {
        if (errorDescription)
            *errorDescription = formattersbundle::localizedString(QStringLiteral("Maximum exceeded"));
        return false;
    }
    return true;
}

bool KRUPicaFormatter::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* formatter = dynamic_cast<const KRUPicaFormatter*>(other);
    return formatter && formatter->mPicaSeparator == mPicaSeparator && sameLimit(formatter->mMinimum, mMinimum) &&
           sameLimit(formatter->mMaximum, mMaximum);
}

std::size_t KRUPicaFormatter::hash() const
{
    return qHash(mPicaSeparator);
}

Ref<Object> KRUPicaFormatter::copy() const
{
    const Ref<KRUPicaFormatter> copy = create(mPicaSeparator);
    copy->mMinimum = mMinimum;
    copy->mMaximum = mMaximum;
    return copy;
}
