#include "KRURegularExpression.h"

#include "Archiver.h"
#include "Data.h"
#include "String.h"
#include "Unarchiver.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
constexpr Range none = Range::notFound();

Range matchIn(const char* pattern, std::uint32_t options, const char* text)
{
    const Ref<KRURegularExpression> expression = KRURegularExpression::create(QString::fromUtf8(pattern), options);
    EXPECT_TRUE(expression);
    if (!expression)
        return none;
    return expression->matchedRangeForCString(text, {0, std::uint32_t(std::strlen(text))}, nullptr, 0);
}
} // namespace

TEST(KRURegularExpressionTest, OptionsMapToCompileFlags)
{
    EXPECT_EQ(matchIn("ABC", 0, "abc"), none);
    EXPECT_EQ(matchIn("ABC", KRURegularExpression::KRURegularExpressionCaseInsensitive, "abc"), Range(0, 3));
    EXPECT_EQ(matchIn("a.c", 0, "a\nc"), none);
    EXPECT_EQ(matchIn("a.c", KRURegularExpression::KRURegularExpressionNewlineIsOrdinary, "a\nc"), Range(0, 3));
    EXPECT_EQ(matchIn("^c", 0, "a\nc"), Range(2, 1));
    EXPECT_EQ(matchIn("a+", 0, "caaa"), Range(1, 3));
    // In basic syntax "+" is an ordinary character.
    EXPECT_EQ(matchIn("a+", KRURegularExpression::KRURegularExpressionBasicSyntax, "caa+"), Range(2, 2));
}

TEST(KRURegularExpressionTest, SubexpressionRanges)
{
    const Ref<KRURegularExpression> expression = KRURegularExpression::create(QStringLiteral("([a-z]+)://([a-z.]+)"));
    ASSERT_TRUE(expression);
    EXPECT_EQ(expression->numberOfSubexpressions(), 2u);
    Range ranges[4] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    const char* text = "see http://a.org now";
    EXPECT_EQ(expression->matchedRangeForCString(text, {0, 20}, ranges, 4), Range(4, 12));
    EXPECT_EQ(ranges[0], Range(4, 4));
    EXPECT_EQ(ranges[1], Range(11, 5));
    EXPECT_EQ(ranges[2], none);
    EXPECT_EQ(ranges[3], none);

    // No match leaves the caller's ranges alone.
    Range untouched[2] = {{7, 7}, {8, 8}};
    EXPECT_EQ(expression->matchedRangeForCString("nothing here", {0, 12}, untouched, 2), none);
    EXPECT_EQ(untouched[0], Range(7, 7));
    EXPECT_EQ(untouched[1], Range(8, 8));
}

TEST(KRURegularExpressionTest, OptionalSubexpressionThatDidNotTakePart)
{
    const Ref<KRURegularExpression> expression = KRURegularExpression::create(QStringLiteral("a(x)?(b)"));
    ASSERT_TRUE(expression);
    Range ranges[2];
    EXPECT_EQ(expression->matchedRangeForCString("zab", {0, 3}, ranges, 2), Range(1, 2));
    EXPECT_EQ(ranges[0], none);
    EXPECT_EQ(ranges[1], Range(2, 1));
}

TEST(KRURegularExpressionTest, SearchRangeIsCountedFromTheStart)
{
    const Ref<KRURegularExpression> expression = KRURegularExpression::create(QStringLiteral("ab"));
    ASSERT_TRUE(expression);
    EXPECT_EQ(expression->matchedRangeForCString("ab ab ab", {1, 5}, nullptr, 0), Range(3, 2));
    EXPECT_EQ(expression->matchedRangeForCString("ab ab ab", {1, 3}, nullptr, 0), none);
    EXPECT_EQ(expression->matchedRangeForCString("ab", {Range::NotFound, 0}, nullptr, 0), none);
    // Strings match with "?" for every non-ASCII character, ranges in characters.
    EXPECT_EQ(expression->matchedRangeForString(QStringLiteral("é ab"), {0, 4}, nullptr, 0), Range(2, 2));
    const Ref<KRURegularExpression> any = KRURegularExpression::create(QStringLiteral("\\?b"));
    ASSERT_TRUE(any);
    EXPECT_EQ(any->matchedRangeForString(QStringLiteral("aéb"), {0, 3}, nullptr, 0), Range(1, 2));
    // A range past the end of a string is cut at the end instead of reading beyond the text.
    EXPECT_EQ(expression->matchedRangeForString(QStringLiteral("x ab"), {2, 100}, nullptr, 0), Range(2, 2));
    EXPECT_EQ(expression->matchedRangeForString(QStringLiteral("x ab"), {50, 10}, nullptr, 0), none);
}

TEST(KRURegularExpressionTest, InvalidPatternAnswersNullAndLogs)
{
    testsupport::CapturedLog log;
    EXPECT_FALSE(KRURegularExpression::create(QStringLiteral("(ab")));
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages()[0].startsWith(
        QStringLiteral("*** -[KRURegularExpression initWithExpressionString:options:]: error ")));
}

TEST(KRURegularExpressionTest, EqualityIgnoresOptions)
{
    const Ref<KRURegularExpression> a = KRURegularExpression::create(QStringLiteral("x+"), 0);
    const Ref<KRURegularExpression> b = KRURegularExpression::create(QStringLiteral("x+"), 1);
    const Ref<KRURegularExpression> c = KRURegularExpression::create(QStringLiteral("y+"), 0);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(c.get()));
    EXPECT_FALSE(a->isEqual(nullptr));
    EXPECT_EQ(a->copy().get(), a.get());

    // The empty expression, as a plain init makes it, compiles and matches the empty text.
    const Ref<KRURegularExpression> empty = KRURegularExpression::create(QString());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->numberOfSubexpressions(), 0u);
    EXPECT_EQ(empty->matchedRangeForString(QStringLiteral("abc"), {1, 2}, nullptr, 0), Range(1, 0));
}

TEST(KRURegularExpressionTest, AsciiBytesWithALossByte)
{
    EXPECT_EQ(KRURegularExpression::getBytesForString(QStringLiteral("aé€b"), '#'), QByteArray("a##b"));
    EXPECT_EQ(_createASCIIData(QStringLiteral("xaéb"), '_', {1, 3})->bytes(), QByteArray("a_b"));
    EXPECT_FALSE(_createASCIIData(QStringLiteral("abc"), '_', {1, 0}));
}

TEST(KRURegularExpressionTest, ArchiveKeepsTheTextAndCompilesWithDefaultOptions)
{
    const Ref<KRURegularExpression> archived =
        KRURegularExpression::create(QStringLiteral("^a(b+)c"), KRURegularExpression::KRURegularExpressionCaseInsensitive);
    ASSERT_TRUE(archived);
    const Ref<KRURegularExpression> read = objectCast<KRURegularExpression>(
        Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(archived.get())));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->expressionString(), QStringLiteral("^a(b+)c"));
    EXPECT_EQ(read->numberOfSubexpressions(), 1u);
    // The options were not archived: the case-insensitive original matches "ABC", the copy does not.
    const QString upper = QStringLiteral("ABC");
    EXPECT_EQ(archived->matchedRangeForString(upper, Range{0, 3}, nullptr, 0).location, 0u);
    EXPECT_EQ(read->matchedRangeForString(upper, Range{0, 3}, nullptr, 0).location, Range::NotFound);
}

TEST(KRURegularExpressionTest, ArchiveOfALaterClassVersionIsRefused)
{
    const auto decoder = Coding::decoderForClassName(QStringLiteral("KRURegularExpression"));
    ASSERT_TRUE(decoder);
    Coding::registerClass(KRURegularExpression::staticClass(), 2, decoder);
    const QByteArray archive =
        Archiver::archivedDataWithRootObject(KRURegularExpression::create(QStringLiteral("x+")).get());
    Coding::registerClass(KRURegularExpression::staticClass(), 1, decoder);

    testsupport::CapturedLog log;
    EXPECT_FALSE(Unarchiver::unarchiveObjectWithData(archive));
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral(
        "-[KRURegularExpression initWithCoder:]: class version 1 cannot read instances archived with version 2")});
}
