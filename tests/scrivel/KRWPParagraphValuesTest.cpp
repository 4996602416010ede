#include "KRWPExternalTextWrap.h"
#include "KRWPLineSpacing.h"
#include "KRWPPadding.h"
#include "KRWPTab.h"
#include "KRWPTabs.h"

#include "ScrivelArchiveSupport.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"

#include "TestSupport.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using scriveltest::ValueDocument;

QList<float> positionsOf(const KRWPTabs& tabs)
{
    QList<float> positions;
    for (std::size_t i = 0; i < tabs.count(); ++i)
        positions.append(tabs.tabAtIndex(i)->position());
    return positions;
}

} // namespace

TEST(KRWPTabsTest, InsertionKeepsPositionOrderAndArrivalOrderAtOnePosition)
{
    Ref<KRWPTabs> tabs = KRWPTabs::tabs();
    Ref<KRWPTab> first72 = KRWPTab::make(72, KRWPTab::Left);
    Ref<KRWPTab> second72 = KRWPTab::make(72, KRWPTab::Right);
    tabs->insertTab(first72.get());
    tabs->insertTab(KRWPTab::make(36, KRWPTab::Center).get());
    tabs->insertTab(second72.get());
    EXPECT_EQ(positionsOf(*tabs), (QList<float>{36, 72, 72}));
    EXPECT_EQ(tabs->tabAtIndex(1), first72.get());
    EXPECT_EQ(tabs->tabAtIndex(2), second72.get());

    EXPECT_EQ(tabs->tabAtPosition(72), first72.get()) << "the first of equal positions";
    EXPECT_EQ(tabs->tabAtPosition(36.00001f), nullptr) << "looking up a position is exact";
    EXPECT_TRUE(tabs->tabAtIndex(0)->isEqualToPosition(36.00005f));
    EXPECT_FALSE(tabs->tabAtIndex(0)->isEqualToPosition(36.0002f));
    EXPECT_EQ(tabs->tabAfterPosition(36), first72.get());
    EXPECT_EQ(tabs->tabAfterPosition(72), nullptr);

    tabs->removeTabAtIndex(1);
    EXPECT_EQ(tabs->tabAtIndex(1), second72.get());

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    tabs->insertTab(nullptr);
    EXPECT_EQ(tabs->count(), 2u);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Inserting a nil tab into KRWPTabs.")));
}

TEST(KRWPTabsTest, EqualityCopiesAndLeaders)
{
    Ref<KRWPTab> tab = KRWPTab::make(10, KRWPTab::Decimal, QStringLiteral("."));
    Ref<KRWPTab> near = KRWPTab::make(10.00005f, KRWPTab::Decimal, QStringLiteral("."));
    EXPECT_TRUE(tab->isEqual(near.get()));
    near->setInDrag(true);
    EXPECT_FALSE(tab->isEqual(near.get())) << "the drag flag counts";

    Ref<KRWPTab> copy = objectCast<KRWPTab>(near->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), near.get());
    EXPECT_TRUE(copy->isEqual(near.get()));
    EXPECT_TRUE(copy->inDrag());

    EXPECT_FALSE(tab->isEqual(KRWPTab::make(10, KRWPTab::Decimal).get())) << "a leader against none";
    EXPECT_FALSE(KRWPTab::make(10, KRWPTab::Left).get()->isEqual(KRWPTab::make(10, KRWPTab::Right).get()));

    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        tab->setLeader(QString());
        EXPECT_TRUE(tab->leader().isNull());
        EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Leader should not be nil.")));
    }

    Ref<KRWPTabs> tabs = KRWPTabs::tabs();
    tabs->insertTab(tab.get());
    tabs->insertTab(KRWPTab::make(20, KRWPTab::Left).get());
    Ref<KRWPTabs> tabsCopy = objectCast<KRWPTabs>(tabs->copy());
    ASSERT_TRUE(tabsCopy);
    EXPECT_TRUE(tabsCopy->isEqual(tabs.get()));
    EXPECT_NE(tabsCopy->tabAtIndex(0), tabs->tabAtIndex(0)) << "the copy holds copies of the tabs";
    tabsCopy->tabAtIndex(0)->setAlignment(KRWPTab::Center);
    EXPECT_EQ(tabs->tabAtIndex(0)->alignment(), KRWPTab::Decimal);
    EXPECT_FALSE(tabsCopy->isEqual(tabs.get()));
    tabsCopy->removeTabAtIndex(0);
    EXPECT_FALSE(tabsCopy->isEqual(tabs.get())) << "a shorter list is not equal";

    EXPECT_EQ(KRWPTab::make(36, 2, QStringLiteral("-"))->description(),
              QStringLiteral("<KRWPTab: position=36.000000; alignment=right; leader=-; inDrag=0>"));
}

TEST(KRWPTabsTest, ArchiveSortsReadsOldNamesAndWritesBadAlignmentsAsLeft)
{
    ValueDocument document;
    Ref<KRWPTabs> tabs = KRWPTabs::tabs();
    tabs->insertTab(KRWPTab::make(36, KRWPTab::Decimal, QStringLiteral(".")).get());
    tabs->insertTab(KRWPTab::make(72, 7).get());
    const QByteArray text = document.write(tabs.get());
    EXPECT_TRUE(text.contains("<kr:tabstop kr:pos=\"36\" kr:align=\"decimal\" kr:leader=\".\"/>")) << text.constData();
    EXPECT_TRUE(text.contains("<kr:tabstop kr:pos=\"72\" kr:align=\"left\"/>")) << text.constData();

    Ref<KRWPTabs> back = objectCast<KRWPTabs>(document.roundTrip(tabs.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(positionsOf(*back), (QList<float>{36, 72}));
    EXPECT_EQ(back->tabAtIndex(0)->leader(), QStringLiteral("."));
    EXPECT_EQ(back->tabAtIndex(1)->alignment(), KRWPTab::Left);

    // Unsorted, with the older child name, an unknown child, a foreign namespace and a name in
    // the wrong letter case.
    const QByteArray stored = ValueDocument::wrap(
        "xmlns:x=\"urn:other\"><kr:tab kr:pos=\"72\" kr:align=\"right\"/><kr:other kr:pos=\"5\"/>"
        "<x:tabstop x:pos=\"10\" x:align=\"LEFT\"/><kr:tabstop kr:pos=\"36\" kr:align=\"center\"/>");
    Ref<KRWPTabs> read = objectCast<KRWPTabs>(document.read(stored, KRWPTabs::staticClass()));
    ASSERT_TRUE(read);
    EXPECT_EQ(positionsOf(*read), (QList<float>{10, 36, 72}));
    EXPECT_EQ(read->tabAtIndex(0)->alignment(), KRWPTab::Left);
    EXPECT_EQ(read->tabAtIndex(1)->alignment(), KRWPTab::Center);
    EXPECT_EQ(read->tabAtIndex(2)->alignment(), KRWPTab::Right);
    EXPECT_TRUE(read->tabAtIndex(0)->leader().isNull());
    EXPECT_EQ(document.assertionCount(), 0);
}

TEST(KRWPLineSpacingTest, ComparesHashesAndArchivesByModeName)
{
    Ref<KRWPLineSpacing> relative = KRWPLineSpacing::lineSpacing();
    EXPECT_EQ(relative->mode(), KRWPLineSpacing::Relative);
    EXPECT_EQ(relative->amount(), 1.0f);
    Ref<KRWPLineSpacing> absolute = KRWPLineSpacing::make(KRWPLineSpacing::Absolute, 14);
    Ref<KRWPLineSpacing> nan = KRWPLineSpacing::make(KRWPLineSpacing::Absolute, std::nanf(""));
    EXPECT_EQ(relative->compare(*absolute), -1);
    EXPECT_EQ(absolute->compare(*relative), 1);
    EXPECT_EQ(absolute->compare(*KRWPLineSpacing::make(2, 12)), 1);
    EXPECT_EQ(absolute->compare(*nan), 0) << "amounts without order compare equal";
    EXPECT_FALSE(absolute->isEqual(nan.get()));
    EXPECT_TRUE(absolute->isEqual(absolute->copy().get()));
    EXPECT_EQ(absolute->hash(), KRWPLineSpacing::make(2, 14)->hash());
    EXPECT_NE(absolute->hash(), KRWPLineSpacing::make(1, 14)->hash());
    EXPECT_TRUE(KRWPLineSpacing::make(4, 0)->isEqual(KRWPLineSpacing::make(4, -0.0f).get()));
    EXPECT_EQ(KRWPLineSpacing::make(4, 0)->hash(), KRWPLineSpacing::make(4, -0.0f)->hash()) << "equal values hash alike";
    EXPECT_EQ(absolute->description(), QStringLiteral("<KRWPLineSpacing: mode=absolute; amount=14.000000>"));

    ValueDocument document;
    Ref<KRWPLineSpacing> between = KRWPLineSpacing::make(KRWPLineSpacing::Between, 2.5f);
    EXPECT_TRUE(document.write(between.get()).contains("kr:amt=\"2.5\" kr:mode=\"oratim\""));
    Ref<Object> back = document.roundTrip(between.get());
    EXPECT_TRUE(back && back->isEqual(between.get()));

    Ref<KRWPLineSpacing> bad = KRWPLineSpacing::make(5, 3);
    const QByteArray text = document.write(bad.get());
    EXPECT_TRUE(text.contains("kr:amt=\"3\"")) << text.constData();
    EXPECT_FALSE(text.contains("kr:mode")) << text.constData();
    EXPECT_EQ(document.assertionCount(), 1);
    Ref<KRWPLineSpacing> read = objectCast<KRWPLineSpacing>(document.roundTrip(bad.get()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->mode(), KRWPLineSpacing::Relative);
    EXPECT_EQ(read->amount(), 3.0f);

    Ref<KRWPLineSpacing> empty =
        objectCast<KRWPLineSpacing>(document.read(ValueDocument::wrap(">"), KRWPLineSpacing::staticClass()));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEqual(KRWPLineSpacing::lineSpacing().get())) << "absent attributes read as the defaults";
}

TEST(KRWPLineSpacingTest, WritingForATooOldDocumentIsReportedButWritten)
{
    ValueDocument document;
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "linespacing");
    xmlDocSetRootElement(doc, node);
    Ref<KRWPLineSpacing> spacing = KRWPLineSpacing::make(KRWPLineSpacing::Minimum, 12);
    Ref<KRAXMLArchiver> unused = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"),
                                                        KRACurrentArchivedVersions, KRASaveAsType, 0);
    spacing->encodeWithXMLArchiver(*unused, node, 62005051000ULL);
    EXPECT_EQ(document.assertionCount(), 1);
    xmlChar* mode = xmlGetNsProp(node, BAD_CAST "mode", BAD_CAST KeyrackNamespaceURI);
    ASSERT_TRUE(mode);
    EXPECT_STREQ(reinterpret_cast<const char*>(mode), "minimum");
    xmlFree(mode);
    xmlFreeDoc(doc);
}

TEST(KRWPPaddingTest, InsetsAreClampedWithOneReport)
{
    ValueDocument document;
    Ref<KRWPPadding> padding = KRWPPadding::make(-3, 60000000, std::numeric_limits<float>::quiet_NaN(), 4);
    EXPECT_EQ(padding->topInset(), 0.0f);
    EXPECT_EQ(padding->leftInset(), 50000000.0f);
    EXPECT_EQ(padding->bottomInset(), 0.0f);
    EXPECT_EQ(padding->rightInset(), 4.0f);
    EXPECT_EQ(document.assertionCount(), 1);

    KRWPPadding::make(-3, 0, 5, 0);
    EXPECT_EQ(document.assertionCount(), 1) << "a negative inset is clamped quietly";

    Ref<KRWPPadding> copy = objectCast<KRWPPadding>(padding->copy());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEqual(padding.get()));
    padding->setTopInset(std::nanf(""));
    EXPECT_FALSE(padding->isEqual(padding.get())) << "not a number is unequal even to itself";

    // Read insets are clamped as made ones are.
    Ref<KRWPPadding> read = objectCast<KRWPPadding>(document.read(
        ValueDocument::wrap("kr:top=\"1\" kr:left=\"-2\" kr:bottom=\"NAN\" kr:right=\"1e9\">"), KRWPPadding::staticClass()));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(KRWPPadding::make(1, 0, 0, 50000000).get())) << read->description().toStdString();
    Ref<Object> back = document.roundTrip(copy.get());
    EXPECT_TRUE(back && back->isEqual(copy.get()));
}

TEST(KRWPExternalTextWrapTest, EqualityToleratesAMillionthOfTheMargin)
{
    auto withMargin = [](float margin) {
        return KRWPExternalTextWrap::make(KRWPExternalTextWrap::Tight, true, false, KRWPExternalTextWrap::Right,
                                          KRWPExternalTextWrap::Largest, KRWPExternalTextWrap::Unaligned, margin, 0.5f);
    };
    EXPECT_TRUE(withMargin(100)->isEqual(withMargin(100.00005f).get()));
    EXPECT_EQ(withMargin(100)->hash(), withMargin(100.00005f)->hash()) << "equal wraps hash alike";
    EXPECT_FALSE(withMargin(0)->isEqual(withMargin(0.0000001f).get())) << "the tolerance of 0 is 0";
    EXPECT_FALSE(withMargin(100)->isEqual(nullptr));
    Ref<KRWPExternalTextWrap> wrap = withMargin(5);
    EXPECT_EQ(wrap->copy().get(), wrap.get());
    EXPECT_EQ(wrap->hash(), withMargin(5)->hash());
    EXPECT_EQ(wrap->description(),
              QStringLiteral("KRWPExternalTextWrap wrapStyle=Tight, floatingWrapEnabled=YES, inlineWrapEnabled=NO, "
                             "wrapDirection=Right, attachmentWrapType=AlignedNeither, floatingWrapType=Largest, "
                             "margin=5.000000, alphaThreshold=0.500000"));
}

TEST(KRWPExternalTextWrapTest, ArchiveWritesNamesAndOnlyTrueFlags)
{
    ValueDocument document;
    Ref<KRWPExternalTextWrap> plain = KRWPExternalTextWrap::externalTextWrap();
    const QByteArray text = document.write(plain.get());
    EXPECT_FALSE(text.contains("wrap-enabled")) << text.constData();
    EXPECT_TRUE(text.contains("kr:wrap-style=\"regular\" kr:direction=\"both\" kr:attachment-wrap-type=\"aligned\" "
                              "kr:floating-wrap-type=\"directional\" kr:margin=\"0\" kr:alpha-threshold=\"0\""))
        << text.constData();

    Ref<KRWPExternalTextWrap> wrap = KRWPExternalTextWrap::make(1, true, true, 0, 2, 1, 12.5f, 0.25f);
    Ref<Object> back = document.roundTrip(wrap.get());
    EXPECT_TRUE(back && back->isEqual(wrap.get())) << (back ? back->description().toStdString() : "nothing");

    Ref<KRWPExternalTextWrap> read = objectCast<KRWPExternalTextWrap>(
        document.read(ValueDocument::wrap("kr:wrap-style=\"odd\">"), KRWPExternalTextWrap::staticClass()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->wrapStyle(), KRWPExternalTextWrap::Regular);
    EXPECT_EQ(read->wrapDirection(), KRWPExternalTextWrap::Left) << "an absent direction reads as the first name";

    Ref<KRWPExternalTextWrap> odd = KRWPExternalTextWrap::make(0, false, false, 9, 0, 0, 0, 0);
    EXPECT_FALSE(document.write(odd.get()).contains("kr:direction")) << "a code without a name is left out";
    EXPECT_EQ(document.assertionCount(), 1);
    EXPECT_TRUE(odd->description().contains(QStringLiteral("wrapDirection=, ")));
}
