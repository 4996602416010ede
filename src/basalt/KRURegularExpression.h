#pragma once

#include "Coding.h"
#include "Object.h"
#include "Range.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class Coder;
class Data;

/// One compiled POSIX regular expression, matched against ASCII bytes or strings. Immutable.
/// Options are used only for compiling: two expressions with the same text are equal, and an
/// archive keeps only the text (class version 1).
class KRURegularExpression : public Object, public Coding {
    TV_OBJECT(KRURegularExpression)
public:
    enum Option : std::uint32_t {
        KRURegularExpressionCaseInsensitive = 1,
        /// Without it the expression is newline-sensitive: "." and non-matching lists skip a line
        /// feed, "^" and "$" also match at line ends.
        KRURegularExpressionNewlineIsOrdinary = 2,
        /// Basic syntax; without it extended.
        KRURegularExpressionBasicSyntax = 4,
    };

    /// The compiled expression, or null when the text does not compile (logged with the error
    /// number). Non-ASCII characters of the text compile as spaces.
    static Ref<KRURegularExpression> create(const QString& expression, std::uint32_t options = 0);
    static Ref<KRURegularExpression> regularExpressionWithString(const QString& expression)
    {
        return create(expression);
    }

    QString expressionString() const { return m_expressionString; }
    std::uint32_t numberOfSubexpressions() const;

    /// The first match inside `range` of the bytes, counted from their start; {NotFound, 0} when
    /// there is none, leaving `subexpressionRanges` untouched. Otherwise the first `count` entries
    /// of `subexpressionRanges` receive the subexpressions in order, {NotFound, 0} for one that did
    /// not take part and for every entry beyond the expression's subexpressions.
    Range matchedRangeForCString(const char* bytes, Range range, Range* subexpressionRanges, std::uint32_t count) const;
    /// The same on a string, every non-ASCII character standing as "?"; ranges in UTF-16 units.
    Range matchedRangeForString(const QString& string, Range range, Range* subexpressionRanges,
                                std::uint32_t count) const;

    /// The string's characters as ASCII bytes, every other character as `lossByte`; one byte per
    /// UTF-16 unit.
    static QByteArray getBytesForString(const QString& string, char lossByte);

    /// The expression archived by `encodeWithCoder`, compiled with the default options; null (and
    /// logged) for an archive of a later class version or a text that no longer compiles.
    static Ref<KRURegularExpression> withCoder(Coder& coder);
    void encodeWithCoder(Coder& coder) const override;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// Immutable: answers itself.
    Ref<Object> copy() const override;

protected:
    ~KRURegularExpression() override;

private:
    KRURegularExpression();
    struct Compiled;
    QString m_expressionString;
    std::unique_ptr<Compiled> m_compiled;
};

/// The ASCII bytes of a range of the string, every other character as `lossByte`; null for an
/// empty range.
Ref<Data> _createASCIIData(const QString& string, char lossByte, Range range);
