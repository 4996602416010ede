#include "Format.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace {

// Widths and precisions beyond this are clamped, so that a stray "%999999999d" in a translated
// message cannot ask for gigabytes.
constexpr int MaximumWidth = 100000;

enum class Length { None, Char, Short, Long, LongLong, IntMax, Size, PtrDiff, LongDouble };

/// What a position of the C front end holds, in the type it was passed as.
enum class ArgType { Unused, Int, Long, LongLong, IntMax, Size, PtrDiff, Double, LongDouble, Object, CString, Utf16String, Pointer };

constexpr int NoArgument = -1;

/// A length modifier's letter, what it means alone, and what it means doubled ("hh", "ll").
struct LengthLetter {
    char16_t letter;
    Length single;
    Length doubled;
};
constexpr LengthLetter lengthLetters[] = {
    {u'h', Length::Short, Length::Char},
    {u'l', Length::Long, Length::LongLong},
    {u'q', Length::LongLong, Length::None},
    {u'j', Length::IntMax, Length::None},
    {u'z', Length::Size, Length::None},
    {u't', Length::PtrDiff, Length::None},
    {u'L', Length::LongDouble, Length::None},
};

struct Directive {
    qsizetype literalStart = 0; // the text before the directive starts here
    qsizetype start = 0;        // the '%'
    qsizetype end = 0;          // one past the conversion character
    bool minus = false, plus = false, space = false, hash = false, zero = false;
    int width = -1;
    int widthArgument = NoArgument;
    int precision = -1;
    int precisionArgument = NoArgument;
    Length length = Length::None;
    char16_t conversion = 0;
    int argument = NoArgument; // 0-based; NoArgument for %% and unknown directives
};

struct ParsedFormat {
    std::vector<Directive> directives;
    qsizetype tailStart = 0;
    std::vector<ArgType> types; // by position
};

bool isIntegerConversion(char16_t c)
{
    return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'o';
}

bool isFloatConversion(char16_t c)
{
    return c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G' || c == 'a' || c == 'A';
}

bool isKnownConversion(char16_t c)
{
    return isIntegerConversion(c) || isFloatConversion(c) || c == 'c' || c == 'C' || c == 's' || c == 'S'
        || c == '@' || c == 'p' || c == 'n';
}

ArgType argumentType(const Directive& d)
{
    const char16_t c = d.conversion;
    if (isIntegerConversion(c)) {
        switch (d.length) {
        case Length::Long: return ArgType::Long;
        case Length::LongLong: return ArgType::LongLong;
        case Length::IntMax: return ArgType::IntMax;
        case Length::Size: return ArgType::Size;
        case Length::PtrDiff: return ArgType::PtrDiff;
        default: return ArgType::Int; // char and short arrive promoted to int
        }
    }
    if (isFloatConversion(c))
        return d.length == Length::LongDouble ? ArgType::LongDouble : ArgType::Double;
    switch (c) {
    case 'c':
    case 'C': return ArgType::Int;
    case '@': return ArgType::Object;
    case 's': return ArgType::CString;
    case 'S': return ArgType::Utf16String;
    default: return ArgType::Pointer; // %p, %n
    }
}

/// Reads a decimal number; answers -1 when there is none. Clamps instead of overflowing.
int readNumber(QStringView text, qsizetype& i)
{
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9')
        return -1;
    long long value = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        value = std::min<long long>(value * 10 + (text[i].unicode() - '0'), MaximumWidth);
        ++i;
    }
    return int(value);
}

/// Reads "n$" after a number; answers the 0-based position or NoArgument (and leaves i alone).
int readPosition(QStringView text, qsizetype& i)
{
    qsizetype j = i;
    const int n = readNumber(text, j);
    if (n <= 0 || j >= text.size() || text[j] != u'$')
        return NoArgument;
    i = j + 1;
    return n - 1;
}

ParsedFormat parse(QStringView format)
{
    ParsedFormat parsed;
    int nextArgument = 0;
    auto use = [&parsed](int position, ArgType type) {
        if (position >= int(parsed.types.size()))
            parsed.types.resize(position + 1, ArgType::Unused);
        if (parsed.types[position] == ArgType::Unused)
            parsed.types[position] = type;
    };
    // A '*' or a conversion takes the next argument, or the numbered one.
    auto takeArgument = [&](qsizetype& i) {
        const int position = readPosition(format, i);
        return position != NoArgument ? position : nextArgument++;
    };

    qsizetype literalStart = 0;
    qsizetype i = 0;
    while (i < format.size()) {
        if (format[i] != u'%') {
            ++i;
            continue;
        }
        Directive d;
        d.literalStart = literalStart;
        d.start = i++;
        // "%3$d": a position comes first; "%3d" is a width, which readPosition leaves alone.
        int position = readPosition(format, i);
        for (; i < format.size(); ++i) {
            const char16_t c = format[i].unicode();
            if (c == '-')
                d.minus = true;
            else if (c == '+')
                d.plus = true;
            else if (c == ' ')
                d.space = true;
            else if (c == '#')
                d.hash = true;
            else if (c == '0')
                d.zero = true;
            else if (c != '\'') // grouping depends on the locale; it is accepted and ignored
                break;
        }
        if (i < format.size() && format[i] == u'*') {
            ++i;
            d.widthArgument = takeArgument(i);
            use(d.widthArgument, ArgType::Int);
        } else {
            d.width = readNumber(format, i);
        }
        if (i < format.size() && format[i] == u'.') {
            ++i;
            if (i < format.size() && format[i] == u'*') {
                ++i;
                d.precisionArgument = takeArgument(i);
                use(d.precisionArgument, ArgType::Int);
            } else {
                d.precision = std::max(0, readNumber(format, i));
            }
        }
        for (const LengthLetter& letter : lengthLetters) {
            if (i >= format.size() || format[i] != letter.letter)
                continue;
            ++i;
            d.length = letter.single;
            if (letter.doubled != Length::None && i < format.size() && format[i] == letter.letter) {
                ++i;
                d.length = letter.doubled;
            }
            break;
        }
        if (i >= format.size()) {
            // A format that ends inside a directive: the rest is copied as it stands.
            break;
        }
        d.conversion = format[i++].unicode();
        d.end = i;
        if (isKnownConversion(d.conversion)) {
            d.argument = position != NoArgument ? position : nextArgument++;
            use(d.argument, argumentType(d));
        }
        parsed.directives.push_back(d);
        literalStart = i;
    }
    parsed.tailStart = literalStart;
    return parsed;
}

/// Makes C's number printing ignore the process locale for the duration of one call.
class CLocaleScope {
public:
    CLocaleScope()
    {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        if (cLocale)
            m_previous = uselocale(cLocale);
    }
    ~CLocaleScope()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous = locale_t(nullptr);
};

/// Prints one value through C's printf with the directive's flags, width and precision.
template <class T>
QString printC(const Directive& d, int width, int precision, const char* conversion, T value)
{
    QByteArray cFormat("%");
    if (d.minus)
        cFormat += '-';
    if (d.plus)
        cFormat += '+';
    if (d.space)
        cFormat += ' ';
    if (d.hash)
        cFormat += '#';
    if (d.zero)
        cFormat += '0';
    if (width >= 0)
        cFormat += QByteArray::number(width);
    if (precision >= 0)
        cFormat += '.' + QByteArray::number(precision);
    cFormat += conversion;

    CLocaleScope scope;
    char small[128];
    const int needed = std::snprintf(small, sizeof small, cFormat.constData(), value);
    if (needed < 0)
        return {};
    if (needed < int(sizeof small))
        return QString::fromLatin1(small, needed);
    QByteArray big(needed + 1, Qt::Uninitialized);
    std::snprintf(big.data(), big.size(), cFormat.constData(), value);
    return QString::fromLatin1(big.constData(), needed);
}

long long narrowSigned(long long value, int bytes)
{
    switch (bytes) {
    case 1: return static_cast<signed char>(value);
    case 2: return static_cast<short>(value);
    case 4: return static_cast<int>(value);
    default: return value;
    }
}

unsigned long long narrowUnsigned(unsigned long long value, int bytes)
{
    return bytes >= 8 ? value : value & ((1ULL << (bytes * 8)) - 1);
}

/// The width that a length modifier asks an integer to be read in; 0 leaves the argument's own.
int lengthBytes(Length length)
{
    switch (length) {
    case Length::Char: return 1;
    case Length::Short: return 2;
    case Length::Long: return int(sizeof(long));
    case Length::LongLong:
    case Length::IntMax:
    case Length::Size:
    case Length::PtrDiff: return 8;
    default: return 0;
    }
}

QString pad(QString text, int width, bool left)
{
    if (width > text.size()) {
        const QString fill(width - text.size(), u' ');
        text = left ? text + fill : fill + text;
    }
    return text;
}

/// Cuts a string to at most `units` UTF-16 units without splitting a surrogate pair.
QString truncated(QString text, int units)
{
    if (units < 0 || units >= text.size())
        return text;
    if (units > 0 && text[units - 1].isHighSurrogate())
        --units;
    text.truncate(units);
    return text;
}

QString nullText()
{
    return QStringLiteral("(null)");
}

QString utf8Text(const char* text, int precision)
{
    if (!text)
        return nullText();
    if (precision < 0)
        return QString::fromUtf8(text);
    qsizetype n = 0;
    while (n < precision && text[n])
        ++n;
    // Precision counts bytes, as in C, but backs off to the start of a character it would split.
    if (text[n]) {
        qsizetype start = n;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        const unsigned char lead = static_cast<unsigned char>(text[start]);
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (start + length > n)
            n = start;
    }
    return QString::fromUtf8(text, n);
}

QString utf16Text(const char16_t* text)
{
    if (!text)
        return nullText();
    return QString::fromUtf16(text);
}

QString hexAddress(const void* pointer)
{
    return QStringLiteral("0x") + QString::number(quintptr(pointer), 16);
}

/// The %@ text of any argument: objects describe themselves, strings are themselves, numbers
/// print as %d or %g would.
QString objectText(const FormatArgument& argument)
{
    switch (argument.kind()) {
    case FormatArgument::Kind::Object: {
        const auto* object = static_cast<const Object*>(argument.pointer());
        return object ? object->description() : nullText();
    }
    case FormatArgument::Kind::String: return *static_cast<const QString*>(argument.pointer());
    case FormatArgument::Kind::CString: return utf8Text(static_cast<const char*>(argument.pointer()), -1);
    case FormatArgument::Kind::Utf16String: return utf16Text(static_cast<const char16_t*>(argument.pointer()));
    case FormatArgument::Kind::Pointer: return hexAddress(argument.pointer());
    case FormatArgument::Kind::Signed: return QString::number(argument.toSigned());
    case FormatArgument::Kind::Unsigned: return QString::number(argument.toUnsigned());
    case FormatArgument::Kind::Double:
    case FormatArgument::Kind::LongDouble: break;
    }
    Directive general;
    return printC(general, -1, -1, "g", argument.toDouble());
}

QString stringText(const FormatArgument& argument, int precision)
{
    switch (argument.kind()) {
    case FormatArgument::Kind::CString:
    case FormatArgument::Kind::Pointer: return utf8Text(static_cast<const char*>(argument.pointer()), precision);
    default: return truncated(objectText(argument), precision);
    }
}

QString integerText(const Directive& d, int width, int precision, const FormatArgument& argument)
{
    const int modifier = lengthBytes(d.length);
    const bool isSigned = d.conversion == 'd' || d.conversion == 'i';
    const int own = argument.kind() == FormatArgument::Kind::Signed || argument.kind() == FormatArgument::Kind::Unsigned
        ? argument.size()
        : 8;
    const int bytes = modifier == 0 ? own : std::min(modifier, own);
    if (isSigned) {
        const long long value = argument.kind() == FormatArgument::Kind::Unsigned
            ? static_cast<long long>(narrowUnsigned(argument.toUnsigned(), bytes))
            : narrowSigned(argument.toSigned(), bytes);
        return printC(d, width, precision, "lld", value);
    }
    const unsigned long long value = narrowUnsigned(argument.toUnsigned(), bytes);
    const char* conversion = d.conversion == 'u' ? "llu" : d.conversion == 'x' ? "llx" : d.conversion == 'X' ? "llX" : "llo";
    return printC(d, width, precision, conversion, value);
}

QString floatText(const Directive& d, int width, int precision, const FormatArgument& argument)
{
    const char conversion[2] = {char(d.conversion), 0};
    if (argument.kind() == FormatArgument::Kind::LongDouble || d.length == Length::LongDouble) {
        const char longConversion[3] = {'L', char(d.conversion), 0};
        return printC(d, width, precision, longConversion, argument.toLongDouble());
    }
    return printC(d, width, precision, conversion, argument.toDouble());
}

QString render(QStringView format, const ParsedFormat& parsed, const FormatArgument* arguments, int count)
{
    auto argumentAt = [&](int position) -> const FormatArgument* {
        return position >= 0 && position < count ? &arguments[position] : nullptr;
    };
    QString out;
    out.reserve(format.size() + 16 * qsizetype(parsed.directives.size()));
    for (const Directive& d : parsed.directives) {
        out += format.sliced(d.literalStart, d.start - d.literalStart);
        if (d.conversion == '%') {
            out += u'%';
            continue;
        }
        if (d.argument == NoArgument) {
            out += format.sliced(d.start, d.end - d.start);
            continue;
        }
        bool left = d.minus;
        int width = d.width;
        if (d.widthArgument != NoArgument) {
            const FormatArgument* w = argumentAt(d.widthArgument);
            if (!w)
                continue;
            const long long value = w->toSigned();
            // A negative '*' width means left alignment, as in C.
            left = left || value < 0;
            width = int(std::min<long long>(value < 0 ? -value : value, MaximumWidth));
        }
        int precision = d.precision;
        if (d.precisionArgument != NoArgument) {
            const FormatArgument* p = argumentAt(d.precisionArgument);
            if (!p)
                continue;
            const long long value = p->toSigned();
            precision = value < 0 ? -1 : int(std::min<long long>(value, MaximumWidth));
        }
        const FormatArgument* argument = argumentAt(d.argument);
        if (!argument)
            continue;
        Directive effective = d;
        effective.minus = left;

        const char16_t c = d.conversion;
        if (isIntegerConversion(c)) {
            out += integerText(effective, width, precision, *argument);
        } else if (isFloatConversion(c)) {
            out += floatText(effective, width, precision, *argument);
        } else if (c == 'c') {
            const char32_t value = char32_t(argument->toUnsigned());
            const QString text = d.length == Length::Long ? QString::fromUcs4(&value, 1) : QString(QChar(char16_t(value & 0xFF)));
            out += pad(text, width, left);
        } else if (c == 'C') {
            out += pad(QString(QChar(char16_t(argument->toUnsigned() & 0xFFFF))), width, left);
        } else if (c == 's' || c == 'S') {
            out += pad(stringText(*argument, precision), width, left);
        } else if (c == '@') {
            out += pad(truncated(objectText(*argument), precision), width, left);
        } else if (c == 'p') {
            out += pad(hexAddress(argument->pointer()), width, left);
        }
        // %n: writing through an argument is never done.
    }
    out += format.sliced(parsed.tailStart);
    return out;
}

} // namespace

long long FormatArgument::toSigned() const noexcept
{
    switch (m_kind) {
    case Kind::Signed: return m_value.i;
    case Kind::Unsigned: return static_cast<long long>(m_value.u);
    case Kind::Double: return static_cast<long long>(m_value.d);
    case Kind::LongDouble: return static_cast<long long>(m_value.ld);
    default: return static_cast<long long>(reinterpret_cast<std::uintptr_t>(m_value.p));
    }
}

unsigned long long FormatArgument::toUnsigned() const noexcept
{
    switch (m_kind) {
    case Kind::Signed: return static_cast<unsigned long long>(m_value.i);
    case Kind::Unsigned: return m_value.u;
    case Kind::Double: return static_cast<unsigned long long>(static_cast<long long>(m_value.d));
    case Kind::LongDouble: return static_cast<unsigned long long>(static_cast<long long>(m_value.ld));
    default: return reinterpret_cast<std::uintptr_t>(m_value.p);
    }
}

double FormatArgument::toDouble() const noexcept
{
    switch (m_kind) {
    case Kind::Signed: return double(m_value.i);
    case Kind::Unsigned: return double(m_value.u);
    case Kind::Double: return m_value.d;
    case Kind::LongDouble: return double(m_value.ld);
    default: return 0;
    }
}

long double FormatArgument::toLongDouble() const noexcept
{
    return m_kind == Kind::LongDouble ? m_value.ld : static_cast<long double>(toDouble());
}

/// Builds arguments from a va_list in the types that the format gives each position.
class FormatReader {
public:
    static std::vector<FormatArgument> read(const std::vector<ArgType>& types, va_list arguments)
    {
        std::vector<FormatArgument> result;
        result.reserve(types.size());
        for (ArgType type : types) {
            FormatArgument a;
            switch (type) {
            case ArgType::Unused: return result; // the rest cannot be found without its type
            case ArgType::Int: a = integer(va_arg(arguments, int)); break;
            case ArgType::Long: a = integer(va_arg(arguments, long)); break;
            case ArgType::LongLong: a = integer(va_arg(arguments, long long)); break;
            case ArgType::IntMax: a = integer(va_arg(arguments, intmax_t)); break;
            case ArgType::Size: a = integer(va_arg(arguments, size_t)); break;
            case ArgType::PtrDiff: a = integer(va_arg(arguments, ptrdiff_t)); break;
            case ArgType::Double: a = FormatArgument(va_arg(arguments, double)); break;
            case ArgType::LongDouble: a = FormatArgument(va_arg(arguments, long double)); break;
            case ArgType::Object: a = pointer(FormatArgument::Kind::Object, va_arg(arguments, const void*)); break;
            case ArgType::CString: a = pointer(FormatArgument::Kind::CString, va_arg(arguments, const void*)); break;
            case ArgType::Utf16String:
                a = pointer(FormatArgument::Kind::Utf16String, va_arg(arguments, const void*));
                break;
            case ArgType::Pointer: a = pointer(FormatArgument::Kind::Pointer, va_arg(arguments, const void*)); break;
            }
            result.push_back(a);
        }
        return result;
    }

private:
    template <class T>
    static FormatArgument integer(T value)
    {
        return FormatArgument(value);
    }
    static FormatArgument pointer(FormatArgument::Kind kind, const void* value)
    {
        FormatArgument a;
        a.m_kind = kind;
        a.m_value.p = value;
        return a;
    }
};

QString formatArgumentList(QStringView format, std::initializer_list<FormatArgument> arguments)
{
    const ParsedFormat parsed = parse(format);
    return render(format, parsed, arguments.begin(), int(arguments.size()));
}

QString formatStringV(QStringView format, va_list arguments)
{
    const ParsedFormat parsed = parse(format);
    va_list copy;
    va_copy(copy, arguments);
    const std::vector<FormatArgument> list = FormatReader::read(parsed.types, copy);
    va_end(copy);
    return render(format, parsed, list.data(), int(list.size()));
}

QString formatStringV(const char* format, va_list arguments)
{
    const QString text = QString::fromUtf8(format);
    return formatStringV(QStringView(text), arguments);
}

QString formatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    QString result = formatStringV(format, arguments);
    va_end(arguments);
    return result;
}
