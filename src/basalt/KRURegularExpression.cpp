#include "KRURegularExpression.h"

#include "Coder.h"
#include "Data.h"
#include "Log.h"
#include "String.h"

#include <QHashFunctions>

#include <regex.h>

#include <algorithm>
#include <vector>

TV_DEFINE_CLASS(KRURegularExpression, Object)

namespace {
constexpr std::int32_t CodingVersion = 1;
}

[[maybe_unused]] static const bool regularExpressionCoding = Coding::registerClass(
    KRURegularExpression::staticClass(), CodingVersion,
    [](Coder& coder) -> Ref<Object> { return KRURegularExpression::withCoder(coder); });

struct KRURegularExpression::Compiled {
    regex_t expression{};
    // regcomp leaves nothing to free when it fails, and regfree must not see such a buffer.
    bool isCompiled = false;
    ~Compiled()
    {
        if (isCompiled)
            ::regfree(&expression);
    }
};

KRURegularExpression::KRURegularExpression() = default;
KRURegularExpression::~KRURegularExpression() = default;

Ref<KRURegularExpression> KRURegularExpression::create(const QString& expression, std::uint32_t options)
{
    // The system library wants a zero-terminated pattern; non-ASCII characters become spaces.
    const QByteArray pattern = getBytesForString(expression, ' ');
    int flags = 0;
    if (options & KRURegularExpressionCaseInsensitive)
        flags |= REG_ICASE;
    if (!(options & KRURegularExpressionNewlineIsOrdinary))
        flags |= REG_NEWLINE;
    if (!(options & KRURegularExpressionBasicSyntax))
        flags |= REG_EXTENDED;

    auto compiled = std::make_unique<Compiled>();
    const int error = ::regcomp(&compiled->expression, pattern.constData(), flags);
    if (error != 0) {
        logMessage("*** %s: error %d", "-[KRURegularExpression initWithExpressionString:options:]", error);
        return nullptr;
    }
    compiled->isCompiled = true;
    Ref<KRURegularExpression> result = Ref<KRURegularExpression>::adopt(new KRURegularExpression);
    result->m_expressionString = expression;
    result->m_compiled = std::move(compiled);
    return result;
}

std::uint32_t KRURegularExpression::numberOfSubexpressions() const
{
    return std::uint32_t(m_compiled->expression.re_nsub);
}

Range KRURegularExpression::matchedRangeForCString(const char* bytes, Range range, Range* subexpressionRanges,
                                                   std::uint32_t count) const
{
    // A search that starts nowhere finds nothing.
    if (range.location == Range::NotFound || !bytes)
        return Range::notFound();
    const std::size_t slotCount = std::min(numberOfSubexpressions(), subexpressionRanges ? count : 0u) + 1;
    regmatch_t fixed[5];
    std::vector<regmatch_t> allocated;
    regmatch_t* matches = fixed;
    if (slotCount > 5) {
        allocated.resize(slotCount);
        matches = allocated.data();
    }
    matches[0].rm_so = regoff_t(range.location);
    matches[0].rm_eo = regoff_t(range.end());
    if (::regexec(&m_compiled->expression, bytes, slotCount, matches, REG_STARTEND) != 0)
        return Range::notFound();

    for (std::uint32_t i = 0; subexpressionRanges && i < count; ++i) {
        const std::size_t slot = i + 1;
        if (slot < slotCount && matches[slot].rm_so >= 0)
            subexpressionRanges[i] = {std::uint32_t(matches[slot].rm_so), std::uint32_t(matches[slot].rm_eo - matches[slot].rm_so)};
        else
            subexpressionRanges[i] = Range::notFound();
    }
    return {std::uint32_t(matches[0].rm_so), std::uint32_t(matches[0].rm_eo - matches[0].rm_so)};
}

Range KRURegularExpression::matchedRangeForString(const QString& string, Range range, Range* subexpressionRanges,
                                                  std::uint32_t count) const
{
    const QByteArray bytes = getBytesForString(string, '?');
    // The matcher reads the bytes up to the range's end: a range past the string is cut at its
    // end, so that a caller's stale range never reads beyond the text.
    if (range.location != Range::NotFound) {
        const std::uint32_t length = std::uint32_t(bytes.size());
        const std::uint32_t start = std::min(range.location, length);
        const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(range.location) + range.length, length);
        range = {start, std::uint32_t(end - start)};
    }
    return matchedRangeForCString(bytes.constData(), range, subexpressionRanges, count);
}

QByteArray KRURegularExpression::getBytesForString(const QString& string, char lossByte)
{
    QByteArray bytes(string.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < string.size(); ++i) {
        const char16_t unit = string.at(i).unicode();
        bytes[i] = unit < 0x80 ? char(unit) : lossByte;
    }
    return bytes;
}

bool KRURegularExpression::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* expression = objectCast<const KRURegularExpression>(other);
    return expression && expression->m_expressionString == m_expressionString;
}

std::size_t KRURegularExpression::hash() const
{
    return qHash(m_expressionString);
}

Ref<Object> KRURegularExpression::copy() const
{
    return Ref<Object>::retain(const_cast<KRURegularExpression*>(this));
}

Ref<Data> _createASCIIData(const QString& string, char lossByte, Range range)
{
    if (range.isEmpty())
        return nullptr;
    const QString part = string.mid(qsizetype(range.location), qsizetype(range.length));
    const QByteArray bytes = KRURegularExpression::getBytesForString(part, lossByte);
    if (bytes.size() < qsizetype(range.length))
        logMessage("*** %s: Unexpected string conversion error", "_createASCIIData");
    return Data::make(bytes);
}

Ref<KRURegularExpression> KRURegularExpression::withCoder(Coder& coder)
{
    // The text is read before the version is judged, so a refused expression leaves the rest of
    // the archive readable.
    const Ref<String> text = objectCast<String>(coder.decodeObject());
    const std::int32_t version = coder.versionForClassName(QStringLiteral("KRURegularExpression"));
    if (version > CodingVersion) {
        logMessage("%s: class version %u cannot read instances archived with version %u",
                   "-[KRURegularExpression initWithCoder:]", unsigned(CodingVersion), unsigned(version));
        return nullptr;
    }
    return create(text ? text->string() : QString());
}

void KRURegularExpression::encodeWithCoder(Coder& coder) const
{
    coder.encodeObject(str(m_expressionString).get());
}
