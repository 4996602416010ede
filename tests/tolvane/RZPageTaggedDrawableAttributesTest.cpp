#include "RZPageTaggedDrawableAttributes.h"

#include "RZArchiveNamespaces.h"
#include "RZArchiveTestSupport.h"
#include "RZSiteTestSupport.h"
#include "TaggedDrawableData.h"

#include "KRDAffineGeometry.h"

#include "KRAXMLUnarchiver.h"

#include "Exception.h"

#include "TestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

Ref<RZPageTaggedDrawableAttributes> readAttributes(const QByteArray& text)
{
    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = reader.open(text);
    if (!unarchiver)
        return nullptr;
    return objectCast<RZPageTaggedDrawableAttributes>(
        unarchiver->createObjectOfClass(&RZPageTaggedDrawableAttributes::staticClass(), unarchiver->rootNode()));
}

Ref<RZPageTaggedDrawableAttributes> roundTrip(RZPageTaggedDrawableAttributes& attributes)
{
    return readAttributes(archivetest::archiveAsRoot(attributes, "drawable-attributes", false));
}

/// The archive of fresh attributes with their geometry at (430, 10), 50 by 20, and the flag and
/// region attributes replaced by `flagAttributes`.
QByteArray attributesText(const QByteArray& flagAttributes)
{
    const Ref<RZPageTaggedDrawableAttributes> attributes = RZPageTaggedDrawableAttributes::defaultAttributes();
    attributes->setGeometry(
        KRDAffineGeometry::create(Size{50, 20}, Size{50, 20}, true, false, Point{430, 10}, 0, false, false).get());
    QByteArray text = archivetest::archiveAsRoot(*attributes, "drawable-attributes", false);
    const QRegularExpression written(QStringLiteral(" rz:pageStyle-[A-Za-z]+=\"[^\"]*\""));
    QString edited = QString::fromUtf8(text);
    const qsizetype at = edited.indexOf(written);
    EXPECT_GE(at, 0) << text.toStdString();
    edited.remove(written);
    edited.insert(at, QString::fromUtf8(flagAttributes));
    return edited.toUtf8();
}

} // namespace

TEST(RZPageTaggedDrawableAttributesTest, FreshAttributes)
{
    const Ref<RZPageTaggedDrawableAttributes> attributes = RZPageTaggedDrawableAttributes::defaultAttributes();
    EXPECT_FALSE(attributes->isVisible());
    EXPECT_FALSE(attributes->isDataDrivenSize());
    EXPECT_FALSE(attributes->isLocked());
    EXPECT_EQ(attributes->pageRegionTag(), -1);
    ASSERT_TRUE(attributes->geometry());
    EXPECT_TRUE(attributes->geometry()->isEqual(KRDAffineGeometry::create().get()));
}

TEST(RZPageTaggedDrawableAttributesTest, WrittenAndReadBackAreEqual)
{
    sitetest::ensureArchiving();
    struct Case {
        bool visible;
        bool dataDriven;
        bool locked;
        int region;
    };
    const Case cases[] = {{false, false, false, -1}, {true, false, true, 0}, {false, true, false, 2},
                          {true, true, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visible << c.dataDriven << c.locked << " region " << c.region);
        const Ref<RZPageTaggedDrawableAttributes> attributes = RZPageTaggedDrawableAttributes::defaultAttributes();
        attributes->setIsVisible(c.visible);
        attributes->setIsDataDrivenSize(c.dataDriven);
        attributes->setIsLocked(c.locked);
        attributes->setPageRegionTag(c.region);
        const Ref<KRDAffineGeometry> geometry =
            KRDAffineGeometry::create(Size{79, 39}, Size{158, 78}, false, true, Point{100.5f, 12}, 0, false, false);
        attributes->setGeometry(geometry.get());

        const Ref<RZPageTaggedDrawableAttributes> read = roundTrip(*attributes);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->isEqual(attributes.get())) << read->description().toStdString();
    }
}

TEST(RZPageTaggedDrawableAttributesTest, MissingFlagsReadAsOffAndRegionAsUndefined)
{
    sitetest::ensureArchiving();
    const Ref<RZPageTaggedDrawableAttributes> read = readAttributes(attributesText(QByteArray()));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->isVisible());
    EXPECT_FALSE(read->isDataDrivenSize());
    EXPECT_FALSE(read->isLocked());
    EXPECT_EQ(read->pageRegionTag(), -1);
    ASSERT_TRUE(read->geometry());
    EXPECT_EQ(read->geometry()->position(), (Point{430, 10}));
    EXPECT_EQ(read->geometry()->size(), (Size{50, 20}));
}

TEST(RZPageTaggedDrawableAttributesTest, ReadsTheBooleanSpellingsOfOlderWriters)
{
    sitetest::ensureArchiving();
    const Ref<RZPageTaggedDrawableAttributes> read = readAttributes(
        attributesText(" rz:pageStyle-dataDrivenSize=\"YES\" rz:pageStyle-visible=\"1\" rz:pageStyle-locked=\"False\" "
                       "rz:pageStyle-pageRegionTag=\"3\""));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isDataDrivenSize());
    EXPECT_TRUE(read->isVisible());
    EXPECT_FALSE(read->isLocked());
    EXPECT_EQ(read->pageRegionTag(), 3);
}

TEST(RZPageTaggedDrawableAttributesTest, ElementWithoutAttributesChildGivesTheDefaults)
{
    sitetest::ensureArchiving();
    // The element as written, its child taken out.
    QString text = QString::fromUtf8(attributesText(QByteArray()));
    text.remove(QRegularExpression(QStringLiteral("<rz:taggeddrawable-attributes.*</rz:taggeddrawable-attributes>")));
    ASSERT_FALSE(text.contains(QStringLiteral("taggeddrawable-attributes"))) << text.toStdString();
    const Ref<RZPageTaggedDrawableAttributes> read = readAttributes(text.toUtf8());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(RZPageTaggedDrawableAttributes::defaultAttributes().get()));
}

TEST(RZPageTaggedDrawableAttributesTest, EqualityCopyAndGeometry)
{
    const Ref<RZPageTaggedDrawableAttributes> a = RZPageTaggedDrawableAttributes::defaultAttributes();
    a->setIsVisible(true);
    a->setPageRegionTag(1);
    const Ref<RZPageTaggedDrawableAttributes> b = objectCast<RZPageTaggedDrawableAttributes>(a->copy());
    ASSERT_TRUE(b);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    // The copy has a geometry of its own.
    EXPECT_NE(a->geometry(), b->geometry());
    b->geometry()->setPosition(Point{5, 5});
    EXPECT_FALSE(a->isEqual(b.get()));

    const Ref<RZPageTaggedDrawableAttributes> c = objectCast<RZPageTaggedDrawableAttributes>(a->copy());
    c->setIsLocked(true);
    EXPECT_FALSE(a->isEqual(c.get()));
    c->setIsLocked(false);
    c->setPageRegionTag(2);
    EXPECT_FALSE(a->isEqual(c.get()));
    EXPECT_FALSE(a->isEqual(KRDAffineGeometry::create().get()));

    // The attributes keep a copy of a geometry that differs, and their own for an equal one.
    KRDAffineGeometry* own = a->geometry();
    const Ref<KRDAffineGeometry> same = KRDAffineGeometry::create();
    a->setGeometry(same.get());
    EXPECT_EQ(a->geometry(), own);
    same->setPosition(Point{1, 2});
    a->setGeometry(same.get());
    EXPECT_NE(a->geometry(), same.get());
    EXPECT_TRUE(a->geometry()->isEqual(same.get()));

    const QString text = a->description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<RZPageTaggedDrawableAttr 0x"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("vis = YES, locked = NO, pageRegionTag = 1 >"))) << text.toStdString();
}

TEST(RZPageTaggedDrawableAttributesTest, AttributesOfRegisteredKeys)
{
    const Ref<RZPageTaggedDrawableAttributes> summary =
        RZPageTaggedDrawableAttributes::pageTaggedDrawableAttributesWithKey(
            QStringLiteral("generic-blog-summary-attributes"));
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->isVisible());
    EXPECT_TRUE(summary->isDataDrivenSize());
    EXPECT_EQ(summary->pageRegionTag(), 1);
    EXPECT_TRUE(summary->geometry()->sizesLocked());

    // Keys of the fixed table are not registered.
    EXPECT_FALSE(RZPageTaggedDrawableAttributes::pageTaggedDrawableAttributesWithKey(
        QStringLiteral("generic-body-attributes")));

    const testsupport::AssertionsAsInProgram asInProgram;
    const testsupport::CapturedLog log;
    EXPECT_FALSE(RZPageTaggedDrawableAttributes::pageTaggedDrawableAttributesWithKey(QString()));
    const Ref<RZPageTaggedDrawableAttributes> fresh =
        RZPageTaggedDrawableAttributes::pTaggedDrawableAttributesWithData(nullptr);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->isEqual(RZPageTaggedDrawableAttributes::defaultAttributes().get()));
    const QString messages = log.messages().join('\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("invalid nil value for variable/parameter taggedDrawableKey")))
        << messages.toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("Bad Tagged Drawable Data pointer"))) << messages.toStdString();
}
