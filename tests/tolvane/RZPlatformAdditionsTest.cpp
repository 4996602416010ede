#include "RZArrayAdditions.h"
#include "RZBitmapImageRepAdditions.h"
#include "RZDateAdditions.h"
#include "RZImageAdditions.h"
#include "RZLogError.h"
#include "RZStringAdditions.h"
#include "RZURLAdditions.h"

#include "PlatformDateFormatter.h"

#include "PinnedZone.h"
#include "ScopedLocale.h"
#include "TestSupport.h"

#include "Array.h"
#include "BitmapContext.h"
#include "BitmapImageRep.h"
#include "CalendarDate.h"
#include "Color.h"
#include "Data.h"
#include "Date.h"
#include "Image.h"
#include "MutableArray.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <QColorSpace>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// 5 February 2008 17:07:03 GMT, 09:07:03 in Los Angeles.
constexpr double rzFebruaryFifth2008 = 223924023.0;
// 31 December 2007 12:00:00 GMT, a Monday in the first week of 2008.
constexpr double rzNewYearsEve2007 = 220795200.0;

TEST(RZDateAdditionsTest, PublishedDateFormats)
{
    const testsupport::PinnedZone zone("America/Los_Angeles");
    const Ref<Date> date = Date::make(rzFebruaryFifth2008);
    EXPECT_EQ(rfc822String(*date), QStringLiteral("Tue, 5 Feb 2008 09:07:03 -0800"));
    EXPECT_EQ(rfc3339String(*date), QStringLiteral("2008-02-05T09:07:03-08:00"));
    EXPECT_EQ(compactDateTimeString(*date), QStringLiteral("20080205-090703-0800"));
    // The calendar year, not the week-based year that would say 2008.
    EXPECT_EQ(compactDateTimeString(*Date::make(rzNewYearsEve2007)), QStringLiteral("20071231-040000-0800"));
    EXPECT_EQ(rfc3339String(*Date::make(rzNewYearsEve2007)), QStringLiteral("2007-12-31T04:00:00-08:00"));
}

TEST(RZDateAdditionsTest, ZeroOffset)
{
    const testsupport::PinnedZone zone("UTC");
    const Ref<Date> date = Date::make(rzFebruaryFifth2008);
    EXPECT_EQ(rfc822String(*date), QStringLiteral("Tue, 5 Feb 2008 17:07:03 +0000"));
    EXPECT_EQ(rfc3339String(*date), QStringLiteral("2008-02-05T17:07:03+00:00"));
}

TEST(RZDateAdditionsTest, CandidateStringsAndCalendarDates)
{
    const testsupport::PinnedZone zone("UTC");
    const testsupport::PinnedLocale locale("en_US");
    std::unique_ptr<PlatformDateFormatter> formatter;
    EXPECT_FALSE(dateWithCandidateString(QStringLiteral("no date at all"), &formatter));
    EXPECT_FALSE(formatter);
    PlatformDateFormatter writer(QString(), PlatformDateFormatter::MediumStyle, PlatformDateFormatter::NoStyle);
    writer.setTimeZone(QStringLiteral("UTC"));
    const QString text = writer.stringFromMoment(rzFebruaryFifth2008);
    const Ref<Date> read = dateWithCandidateString(text, &formatter);
    ASSERT_TRUE(read) << text.toStdString();
    ASSERT_TRUE(formatter);
    EXPECT_EQ(formatter->stringFromMoment(read->timeIntervalSinceReferenceDate()).isEmpty(), false);
    EXPECT_EQ(read->timeIntervalSinceReferenceDate(), rzFebruaryFifth2008 - (17 * 3600 + 7 * 60 + 3));

    const Ref<CalendarDate> calendar = calendarDateWithDate(*Date::make(rzFebruaryFifth2008));
    EXPECT_EQ(calendar->timeIntervalSinceReferenceDate(), rzFebruaryFifth2008);
}

TEST(RZURLAdditionsTest, FileURLsWriteTheirEscapedPath)
{
    EXPECT_EQ(urlString(QUrl::fromLocalFile(QStringLiteral("/Users/a b/Site"))), QStringLiteral("/Users/a%20b/Site"));
    EXPECT_EQ(urlString(QUrl::fromLocalFile(QStringLiteral("/tmp/caf\u00E9/x#1;2"))),
              QStringLiteral("/tmp/caf%C3%A9/x#1;2"));
    const QUrl web(QStringLiteral("http://example.com/a%20b?q=1"));
    EXPECT_EQ(urlString(web), QStringLiteral("http://example.com/a%20b?q=1"));
    EXPECT_TRUE(encodedRelativePathString(QUrl(QStringLiteral("http://example.com"))).isNull());

    const QUrl base(QStringLiteral("file:///Users/a/Site/"));
    const QUrl relative = fileURLWithPath(QStringLiteral("images/my photo.png"), base);
    EXPECT_TRUE(relative.isRelative());
    EXPECT_EQ(base.resolved(relative).toLocalFile(), QStringLiteral("/Users/a/Site/images/my photo.png"));
    EXPECT_EQ(urlString(relative, base), QStringLiteral("images/my%20photo.png"));
    EXPECT_EQ(fileURLWithPath(QStringLiteral("/abs/x"), base), QUrl::fromLocalFile(QStringLiteral("/abs/x")));
}

class RZArrayTestItem : public Object {
    TV_OBJECT(RZArrayTestItem)
public:
    explicit RZArrayTestItem(int value) : value(value) {}
    int value;

protected:
    ~RZArrayTestItem() override = default;
};
TV_DEFINE_CLASS(RZArrayTestItem, Object)

class RZArrayTestThemed : public String, public RZThemeSwitchingEquivalent {
public:
    bool isEquivalentForThemeSwitching(const Object*) const override { return true; }
};

TEST(RZArrayAdditionsTest, SelectorResultsKeepOnePlacePerElement)
{
    const Selector doubled("rzTestDoubledOddValue");
    RZArrayTestItem::staticClass().addMethod(doubled, [](Object& self, const Arguments&) -> Ref<Object> {
        const int value = static_cast<RZArrayTestItem&>(self).value;
        return value % 2 ? Ref<Object>(Number::fromInt(2 * value)) : Ref<Object>();
    });
    const Ref<Array> items = Array::make({makeRef<RZArrayTestItem>(1), makeRef<RZArrayTestItem>(2),
                                          makeRef<RZArrayTestItem>(3)});
    const Ref<MutableArray> results = resultsOfApplyingSelector(*items, doubled);
    ASSERT_EQ(results->count(), 3u);
    EXPECT_EQ(results->objectAtIndexAs<Number>(0)->intValue(), 2);
    EXPECT_EQ(results->objectAtIndex(1).get(), Null::null());
    EXPECT_EQ(results->objectAtIndexAs<Number>(2)->intValue(), 6);

    const Selector sum("rzTestSum:with:");
    RZArrayTestItem::staticClass().addMethod(sum, [](Object& self, const Arguments& arguments) -> Ref<Object> {
        int total = static_cast<RZArrayTestItem&>(self).value;
        for (const Ref<Object>& argument : arguments)
            total += objectCast<Number>(argument)->intValue();
        return Number::fromInt(total);
    });
    const Ref<MutableArray> sums = resultsOfApplyingSelector(*items, sum, Number::fromInt(10), Number::fromInt(100));
    EXPECT_EQ(sums->objectAtIndexAs<Number>(2)->intValue(), 113);
    EXPECT_EQ(resultsOfApplyingSelector(*items, sum, Number::fromInt(10))->objectAtIndexAs<Number>(0)->intValue(), 11);
}

TEST(RZArrayAdditionsTest, AReceiverThatIsNoContainerIsReported)
{
    // As in the program, the handler logs and work goes on.
    const testsupport::AssertionsAsInProgram program;
    testsupport::CapturedLog log;
    const Ref<MutableArray> results =
        pResultsByPerformingSelector(Number::fromInt(1).get(), Selector("description"), 3, nullptr, nullptr);
    EXPECT_EQ(results->count(), 0u);
    const QString all = log.messages().join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("the recv'r must be a container"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Bad args"))) << all.toStdString();
}

TEST(RZArrayAdditionsTest, SearchesAndEquivalence)
{
    const Ref<Array> mixed = Array::make({Number::fromInt(3), String::make(QStringLiteral("Hello")), makeRef<RZArrayTestItem>(4)});
    EXPECT_TRUE(containsStringCaseInsensitive(*mixed, QStringLiteral("hELLO")));
    EXPECT_FALSE(containsStringCaseInsensitive(*mixed, QStringLiteral("3")));
    EXPECT_EQ(firstObjectOfClass(*mixed, RZArrayTestItem::staticClass()).get(), mixed->objectAtIndex(2).get());
    EXPECT_FALSE(firstObjectOfClass(*mixed, Color::staticClass()));

    const Ref<Array> ab = Array::fromStrings({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_TRUE(isEquivalentForThemeSwitching(*ab, Array::fromStrings({QStringLiteral("a"), QStringLiteral("b")}).get()));
    EXPECT_FALSE(isEquivalentForThemeSwitching(*ab, Array::fromStrings({QStringLiteral("b"), QStringLiteral("a")}).get()));
    EXPECT_FALSE(isEquivalentForThemeSwitching(*ab, String::make(QStringLiteral("a")).get()));
    const Ref<Array> withNumber = Array::make({Number::fromInt(1)});
    EXPECT_TRUE(isEquivalentForThemeSwitching(*withNumber, withNumber.get()));
    EXPECT_TRUE(isEquivalentForThemeSwitching(*Array::make({ab}), Array::make({Array::fromStrings({QStringLiteral("a"), QStringLiteral("b")})}).get()));
}

// Whether a PNG holds a chunk of the type.
bool rzPngHasChunk(const QByteArray& png, const char* type)
{
    qsizetype at = 8;
    while (at + 8 <= png.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(png.constData()) + at;
        if (png.mid(at + 4, 4) == type)
            return true;
        at += 12 + (qsizetype(p[0]) << 24 | qsizetype(p[1]) << 16 | qsizetype(p[2]) << 8 | p[3]);
    }
    return false;
}

TEST(RZBitmapAdditionsTest, PNGsAreAtLeastTwoWideAndWithoutProfile)
{
    QImage column(1, 40, QImage::Format_RGB32);
    column.fill(qRgb(0, 128, 255));
    column.setColorSpace(QColorSpace(QColorSpace::SRgb));
    const Ref<BitmapImageRep> bitmap = BitmapImageRep::fromImage(column);
    ASSERT_TRUE(bitmap->property(ImageProperty::ColorSyncProfileData));

    const QByteArray png =
        representationUsingTypeWithPNGCompression(*bitmap, BitmapImageRep::PNG, nullptr, true, true);
    const QImage wide = QImage::fromData(png, "PNG");
    EXPECT_EQ(wide.size(), QSize(2, 40));
    EXPECT_EQ(wide.pixel(1, 39), qRgb(0, 128, 255));
    EXPECT_FALSE(rzPngHasChunk(png, "iCCP"));
    EXPECT_TRUE(rzPngHasChunk(representationUsingType(*bitmap, BitmapImageRep::PNG, nullptr, false), "iCCP"));

    const QByteArray jpeg =
        representationUsingTypeWithPNGCompression(*bitmap, BitmapImageRep::JPEG, nullptr, true, true);
    EXPECT_EQ(QImage::fromData(jpeg, "JPEG").size(), QSize(1, 40));
}

TEST(RZBitmapAdditionsTest, StrippingGivesABitmapWithoutProfileTheGenericOne)
{
    QImage square(2, 2, QImage::Format_RGB32);
    square.fill(Qt::white);
    const Ref<BitmapImageRep> bitmap = BitmapImageRep::fromImage(square);
    ASSERT_FALSE(bitmap->property(ImageProperty::ColorSyncProfileData));
    const QByteArray png = representationUsingType(*bitmap, BitmapImageRep::PNG, nullptr, true);
    EXPECT_FALSE(rzPngHasChunk(png, "iCCP"));
    const Ref<Data> profile = objectCast<Data>(bitmap->property(ImageProperty::ColorSyncProfileData));
    ASSERT_TRUE(profile);
    EXPECT_TRUE(QColorSpace::fromIccProfile(profile->bytes()).isValid());
}

TEST(RZImageAdditionsTest, FlippedDrawingMirrorsAndRestoresTheTransform)
{
    QImage picture(1, 2, QImage::Format_ARGB32_Premultiplied);
    picture.setPixel(0, 0, qRgb(255, 0, 0)); // top
    picture.setPixel(0, 1, qRgb(0, 0, 255));
    const Ref<Image> image = Image::make(picture);
    EXPECT_EQ(boundsRect(*image), Rect::makeXYWH(0, 0, 1, 2));

    std::vector<std::uint32_t> pixels(2, 0);
    const Ref<BitmapContext> context =
        BitmapContext::make(pixels.data(), 1, 2, 4, BitmapContext::Format::PremultipliedARGB32);
    const CurrentGraphicsContextScope current(context.get(), false);
    const AffineTransform before = context->ctm();
    rz_drawInRect(*image, Rect::makeXYWH(0, 0, 1, 2), Rect{}, 2, 1.0f, true);
    EXPECT_EQ(context->ctm(), before);
    EXPECT_EQ(pixels[0], 0xFF0000FFu); // the blue bottom row is now on top
    EXPECT_EQ(pixels[1], 0xFFFF0000u);
    rz_drawInRect(*image, Rect::makeXYWH(0, 0, 1, 2), Rect{}, 1, 1.0f, false);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
}

TEST(RZLogErrorTest, FormatsAndMarksTheLine)
{
    EXPECT_EQ(stringWithFormat(QStringLiteral("%@ has %d pages"), {FormatArgument(QStringLiteral("Site")), FormatArgument(3)}),
              QStringLiteral("Site has 3 pages"));
    testsupport::CapturedLog log;
    RZLogError("could not write %@ (%d)", QStringLiteral("index.html"), 5);
    const QString all = log.messages().join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("[Error] could not write index.html (5)"))) << all.toStdString();
}

} // namespace
