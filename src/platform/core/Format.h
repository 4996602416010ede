#pragma once

// printf-style formatting with object directives
// ===============================================
//
// One formatter serves logging, assertions and user messages. It knows the C directives and three
// of its own, and never consults the process locale (a decimal point is always '.'):
//
//     %@          an Object's description(); a nil object prints "(null)"
//     %d %i       signed integers; %u %x %X %o unsigned ones
//                 length modifiers hh h l ll q (= ll) j z t
//     %c          a byte (Latin-1); %lc a code point
//     %C          one UTF-16 unit
//     %s          a NUL-terminated UTF-8 string; %S a NUL-terminated UTF-16 string; nil is "(null)"
//     %f %F %e %E %g %G %a %A   doubles (L for long double), printed exactly as C prints them
//     %p          a pointer as "0x" and lowercase hex
//     %%          a per cent sign
//
// Flags (- + space # 0), width and precision work as in C, '*' included; width and precision of
// the string directives count UTF-16 units (%s precision counts bytes but never splits a
// character). Arguments may be numbered, "%2$@ %1$d" and "%1$*2$d"; numbered and plain directives
// should not be mixed. A directive the formatter does not know is copied through as written, and
// %n writes nothing.
//
// Two front ends share the parser and the printing:
//
//     formatString("%@ has %d pages", site, count);      // C variadic, as logging macros need
//     formatted("%@ has %d pages", siteRef, count);      // type-safe; takes QString and Ref<T> for %@
//
// The C front end reads the va_list in argument order, so it first collects each position's type
// from the whole format; a position that no directive uses stops the reading there (its type is
// unknown), and the directives after it print nothing. Objects must be passed as `Object*`
// (`ref.get()`). The type-safe front end knows every argument's own width: %d of a 64-bit value
// prints all of it, while %u or %x of an `int` -1 prints the 32-bit pattern, and hh/h still narrow.

#include "Object.h"

#include <QString>
#include <QStringView>

#include <cstdarg>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

/// One argument of the type-safe front end. It points at strings and objects without owning them,
/// so it lives no longer than the call it is made for.
class FormatArgument {
public:
    enum class Kind { Signed, Unsigned, Double, LongDouble, CString, Utf16String, String, Object, Pointer };

    FormatArgument(bool value) noexcept : m_kind(Kind::Signed), m_size(1) { m_value.i = value; }
    FormatArgument(char value) noexcept : m_kind(Kind::Signed), m_size(1) { m_value.i = value; }
    FormatArgument(char16_t value) noexcept : m_kind(Kind::Unsigned), m_size(2) { m_value.u = value; }
    FormatArgument(QChar value) noexcept : m_kind(Kind::Unsigned), m_size(2) { m_value.u = value.unicode(); }
    FormatArgument(float value) noexcept : m_kind(Kind::Double) { m_value.d = value; }
    FormatArgument(double value) noexcept : m_kind(Kind::Double) { m_value.d = value; }
    FormatArgument(long double value) noexcept : m_kind(Kind::LongDouble) { m_value.ld = value; }
    FormatArgument(const char* value) noexcept : m_kind(Kind::CString) { m_value.p = value; }
    FormatArgument(const char16_t* value) noexcept : m_kind(Kind::Utf16String) { m_value.p = value; }
    FormatArgument(const QString& value) noexcept : m_kind(Kind::String) { m_value.p = &value; }
    FormatArgument(std::nullptr_t) noexcept : m_kind(Kind::Object) { m_value.p = nullptr; }
    template <class T>
    FormatArgument(const Ref<T>& value) noexcept : m_kind(Kind::Object)
    {
        m_value.p = static_cast<const ::Object*>(value.get());
    }
    /// Integers and enumerations keep their signedness and width.
    template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    FormatArgument(T value) noexcept : m_size(sizeof(T))
    {
        using Integer = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
        if constexpr (std::is_signed_v<Integer>) {
            m_kind = Kind::Signed;
            m_value.i = static_cast<long long>(value);
        } else {
            m_kind = Kind::Unsigned;
            m_value.u = static_cast<unsigned long long>(value);
        }
    }
    /// Object pointers print their description under %@; any other pointer is an address.
    template <class T>
    FormatArgument(T* value) noexcept
    {
        if constexpr (std::is_base_of_v<::Object, std::remove_cv_t<T>>) {
            m_kind = Kind::Object;
            m_value.p = static_cast<const ::Object*>(value);
        } else if constexpr (std::is_same_v<std::remove_cv_t<T>, char>) {
            m_kind = Kind::CString;
            m_value.p = value;
        } else if constexpr (std::is_same_v<std::remove_cv_t<T>, char16_t>) {
            m_kind = Kind::Utf16String;
            m_value.p = value;
        } else {
            m_kind = Kind::Pointer;
            m_value.p = value;
        }
    }

    Kind kind() const noexcept { return m_kind; }
    /// The width in bytes of an integer argument.
    int size() const noexcept { return m_size; }
    long long toSigned() const noexcept;
    unsigned long long toUnsigned() const noexcept;
    double toDouble() const noexcept;
    long double toLongDouble() const noexcept;
    const void* pointer() const noexcept { return m_value.p; }

private:
    friend class FormatReader;
    FormatArgument() noexcept = default;

    Kind m_kind = Kind::Signed;
    int m_size = 8;
    union {
        long long i;
        unsigned long long u;
        double d;
        long double ld;
        const void* p;
    } m_value{};
};

/// Formats with C variadic arguments. Objects for %@ are passed as `Object*`.
QString formatString(const char* format, ...);
QString formatStringV(const char* format, va_list arguments);
QString formatStringV(QStringView format, va_list arguments);

/// The type-safe front end over a prepared list of arguments.
QString formatArgumentList(QStringView format, std::initializer_list<FormatArgument> arguments);

/// Formats type-safely: arguments are numbers, characters, C and UTF-16 strings, QString, objects
/// (raw pointers or Ref<T>) and other pointers. The format is UTF-8 text or a QString.
template <class... Args>
QString formatted(const char* format, const Args&... arguments)
{
    return formatArgumentList(QString::fromUtf8(format), {FormatArgument(arguments)...});
}
template <class... Args>
QString formatted(const QString& format, const Args&... arguments)
{
    return formatArgumentList(format, {FormatArgument(arguments)...});
}
