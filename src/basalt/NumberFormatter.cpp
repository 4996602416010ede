#include "NumberFormatter.h"

#include "KRUNumberFormatter.h"
#include "PlatformNumberFormatter.h"

#include "Number.h"

TV_DEFINE_CLASS(NumberFormatter, Formatter)

namespace {

// A locale without grouping or local digits: what the formats say is all there is.
const QString kPatternLocale = QStringLiteral("en_US_POSIX");

std::unique_ptr<PlatformNumberFormatter> makeFormatter(const QString& pattern, const QString& decimalSeparator)
{
    std::unique_ptr<PlatformNumberFormatter> formatter =
        PlatformNumberFormatter::create(kPatternLocale, PlatformNumberFormatter::NoStyle);
    if (!formatter)
        return nullptr;
    formatter->setFormat(pattern);
    formatter->setDecimalSeparator(decimalSeparator);
    formatter->setMinusSign(QStringLiteral("-"));
    return formatter;
}

} // namespace

struct NumberFormatter::Private {
    QString positiveFormat = QStringLiteral("#");
    QString negativeFormat = QStringLiteral("-#");
    QString zeroSymbol;
    QString decimalSeparator = QStringLiteral(".");
    // Built again after any change, on first use.
    mutable std::unique_ptr<PlatformNumberFormatter> formatter;
    mutable std::unique_ptr<PlatformNumberFormatter> bareFormatter;

    void changed()
    {
        formatter.reset();
        bareFormatter.reset();
    }
    PlatformNumberFormatter* patternFormatter() const
    {
        if (!formatter)
            formatter = makeFormatter(positiveFormat + u';' + negativeFormat, decimalSeparator);
        return formatter.get();
    }
    PlatformNumberFormatter* plainFormatter() const
    {
        if (!bareFormatter)
            bareFormatter = makeFormatter(QStringLiteral("0.##########"), decimalSeparator);
        return bareFormatter.get();
    }
};

NumberFormatter::NumberFormatter() : d(std::make_unique<Private>()) {}
NumberFormatter::~NumberFormatter() = default;

Ref<NumberFormatter> NumberFormatter::create()
{
    return Ref<NumberFormatter>::adopt(new NumberFormatter());
}

QString NumberFormatter::positiveFormat() const { return d->positiveFormat; }
QString NumberFormatter::negativeFormat() const { return d->negativeFormat; }
QString NumberFormatter::zeroSymbol() const { return d->zeroSymbol; }
QString NumberFormatter::decimalSeparator() const { return d->decimalSeparator; }

void NumberFormatter::setPositiveFormat(const QString& format)
{
    d->positiveFormat = format;
    d->changed();
}

void NumberFormatter::setNegativeFormat(const QString& format)
{
    d->negativeFormat = format;
    d->changed();
}

void NumberFormatter::setZeroSymbol(const QString& text)
{
    d->zeroSymbol = text;
}

void NumberFormatter::setDecimalSeparator(const QString& separator)
{
    d->decimalSeparator = separator.isEmpty() ? QStringLiteral(".") : separator;
    d->changed();
}

QString NumberFormatter::stringForObjectValue(const Object* value) const
{
    const auto* number = dynamic_cast<const Number*>(value);
    if (!number)
        return QString();
    if (d->positiveFormat.isEmpty())
        return QStringLiteral("");
    const double v = number->doubleValue();
    if (v == 0 && !d->zeroSymbol.isEmpty())
        return d->zeroSymbol;
    PlatformNumberFormatter* formatter = d->patternFormatter();
    return formatter ? formatter->stringFromDouble(v) : QString();
}

bool NumberFormatter::getObjectValue(Ref<Object>* object, const QString& string, QString* errorDescription) const
{
    const QString text = string.trimmed();
    double value = 0;
    bool read = !d->zeroSymbol.isEmpty() && text == d->zeroSymbol.trimmed();
    if (!read && !d->positiveFormat.isEmpty())
        if (PlatformNumberFormatter* formatter = d->patternFormatter())
            read = KRUImprovedCFNumberFormatterGetValueFromString(*formatter, text, &value);
    if (!read)
        if (PlatformNumberFormatter* formatter = d->plainFormatter())
            read = KRUImprovedCFNumberFormatterGetValueFromString(*formatter, text, &value);
    if (!read) {
        if (errorDescription)
            *errorDescription = QStringLiteral("Invalid number");
        return false;
    }
    if (object)
        *object = Number::fromDouble(value == 0 ? 0.0 : value);
    return true;
}
