#include "KRWPSectionStyle.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPChange.h"
#include "KRWPLayoutStyle.h"
#include "KRWPPageMaster.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPStylesheetHost.h"
#include "KRWPTextStyleProperties.h"

#include "ScrivelArchiveSupport.h"
#include "ScrivelTestSupport.h"

#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "KRUUndoManager.h"

#include "KRYSession.h"

#include "CalendarDate.h"

#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include "Array.h"
#include "Exception.h"
#include "MutableDictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Null.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

using scriveltest::ValueDocument;

/// Keeps headers and footers by identifier and writes down what it is asked to do.
class TestHeaderHost : public Object, public KRSStylesheetHost, public KRWPStylesheetHost {
    TV_OBJECT(TestHeaderHost)
public:
    static Ref<TestHeaderHost> make() { return Ref<TestHeaderHost>::adopt(new TestHeaderHost); }

    UndoManager* undoManager() const override { return undo.get(); }
    Object* document() const override { return documentObject.get(); }

    KRWPStorage* headerForIdentifier(const QString& identifier) const override { return headerMap.value(identifier).get(); }
    KRWPStorage* footerForIdentifier(const QString& identifier) const override { return footerMap.value(identifier).get(); }
    void addHeader(KRWPStorage* storage, const QString& identifier, Object*) override
    {
        headerMap.insert(identifier, Ref<KRWPStorage>::retain(storage));
        log << QStringLiteral("add header ") + identifier;
    }
    void addFooter(KRWPStorage* storage, const QString& identifier, Object*) override
    {
        footerMap.insert(identifier, Ref<KRWPStorage>::retain(storage));
        log << QStringLiteral("add footer ") + identifier;
    }
    Ref<KRWPStorage> removeHeaderForIdentifier(const QString& identifier) override
    {
        log << QStringLiteral("remove header ") + identifier;
        return headerMap.take(identifier);
    }
    Ref<KRWPStorage> removeFooterForIdentifier(const QString& identifier) override
    {
        log << QStringLiteral("remove footer ") + identifier;
        return footerMap.take(identifier);
    }
    KRWPStorage* removedHeaderForIdentifier(const QString&) const override { return nullptr; }
    KRWPStorage* removedFooterForIdentifier(const QString&) const override { return nullptr; }
    Ref<Array> headers() const override { return nullptr; }
    Ref<Array> footers() const override { return nullptr; }
    KRWPStorage* mainBodyText() const override { return body.get(); }
    Object* printInfo() const override { return nullptr; }
    void setPrintInfo(Object*) override {}
    void copySectionMasterDrawables(Object*, Object*) override {}

    QMap<QString, Ref<KRWPStorage>> headerMap;
    QMap<QString, Ref<KRWPStorage>> footerMap;
    Ref<KRWPStorage> body;
    QStringList log;
    Ref<KRUUndoManager> undo = KRUUndoManager::make();
    Ref<Object> documentObject = str(QStringLiteral("the document"));

protected:
    TestHeaderHost() = default;
    ~TestHeaderHost() override = default;
};

TV_DEFINE_CLASS(TestHeaderHost, Object)

class KRWPSectionStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = TestHeaderHost::make();
        sheet = KRSStylesheet::make(host.get());
        KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, false);
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        KRWPSectionStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        standard = dynamic_cast<KRWPSectionStyle*>(sheet->styleWithIdentifier(KRWPSectionStyle::defaultStyleIdentifier()));
        ASSERT_TRUE(standard);
    }

    void TearDown() override { sheet->setHost(nullptr); }

    KRWPSectionStyle* makeStyle(const QString& identifier, std::initializer_list<std::pair<QString, Ref<Object>>> entries,
                                const QString& parent = KRWPSectionStyle::defaultStyleIdentifier())
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        Ref<KRSStyle> style =
            sheet->createStyleOfClass(KRWPSectionStyle::staticClass(), QString(), identifier, parent, map.get(), false);
        return objectCast<KRWPSectionStyle>(style.get());
    }

    /// Default headers and footers in the host, each with its own text.
    void addDefaultHeadersAndFooters()
    {
        for (unsigned slot = 0; slot < KRWPSectionStyle::kSlotCount; ++slot) {
            const QString identifier = standard->headerOrFooterIdentifierForIndex(slot);
            Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, identifier);
            if (slot % 2 == 0)
                host->headerMap.insert(identifier, storage);
            else
                host->footerMap.insert(identifier, storage);
        }
    }

    Ref<TestHeaderHost> host;
    Ref<KRSStylesheet> sheet;
    KRWPSectionStyle* standard = nullptr;
};

Ref<Object> boolean(bool value)
{
    return Number::fromBool(value);
}

} // namespace

TEST(KRWPPageMasterTest, EqualByIdentifiersAndWrittenOnlyWithThem)
{
    Ref<KRWPPageMaster> master = KRWPPageMaster::make(QStringLiteral("h"), QStringLiteral("f"));
    EXPECT_TRUE(master->isEqual(KRWPPageMaster::make(QStringLiteral("h"), QStringLiteral("f")).get()));
    EXPECT_FALSE(master->isEqual(KRWPPageMaster::make(QStringLiteral("h")).get()));
    EXPECT_FALSE(KRWPPageMaster::make(QString(), QStringLiteral("f"))->isEqual(KRWPPageMaster::make(QStringLiteral(""), QStringLiteral("f")).get()));
    Ref<Object> copy = master->copy();
    EXPECT_NE(copy.get(), master.get());
    EXPECT_TRUE(copy->isEqual(master.get()));
    EXPECT_EQ(master->description(), QStringLiteral("<KRWPPageMaster: headerIdentifier=h; footerIdentifier=f>"));

    ValueDocument document;
    const QByteArray empty = document.write(KRWPPageMaster::make().get());
    EXPECT_FALSE(empty.contains("header=")) << empty.constData();
    EXPECT_FALSE(empty.contains("footer=")) << empty.constData();
    Ref<KRWPPageMaster> back = objectCast<KRWPPageMaster>(document.roundTrip(KRWPPageMaster::make().get()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->headerIdentifier().isNull());
    EXPECT_TRUE(back->footerIdentifier().isNull());

    Ref<KRWPPageMaster> headerOnly = KRWPPageMaster::make(QStringLiteral("odd head"));
    const QByteArray text = document.write(headerOnly.get());
    EXPECT_TRUE(text.contains("header=\"odd head\"")) << text.constData();
    back = objectCast<KRWPPageMaster>(document.roundTrip(headerOnly.get()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(headerOnly.get()));
}

TEST_F(KRWPSectionStyleTest, DefaultStyleResolvesTheNormalValues)
{
    EXPECT_EQ(standard->name(), QStringLiteral("Normal"));
    EXPECT_EQ(standard->properties()->count(), 10u);
    EXPECT_EQ(objectCast<Number>(standard->valueForProperty(KRWPSectionPageNumberStartProperty()))->intValue(), 1);
    EXPECT_EQ(objectCast<Number>(standard->valueForProperty(KRWPSectionPageNumberKindProperty()))->intValue(), 0);
    EXPECT_TRUE(objectCast<Number>(standard->valueForProperty(KRWPInheritPreviousHeadersAndFootersProperty()))->boolValue());
    EXPECT_EQ(objectCast<Number>(standard->valueForProperty(KRWPStartKindProperty()))->intValue(), 0);
    EXPECT_FALSE(objectCast<Number>(standard->valueForProperty(KRWPPageMasterFirstPageDifferentProperty()))->boolValue());
    const QStringList identifiers = {
        QStringLiteral("KRWPDefaultOddHeaderIdentifier"),   QStringLiteral("KRWPDefaultOddFooterIdentifier"),
        QStringLiteral("KRWPDefaultEvenHeaderIdentifier"),  QStringLiteral("KRWPDefaultEvenFooterIdentifier"),
        QStringLiteral("KRWPDefaultFirstHeaderIdentifier"), QStringLiteral("KRWPDefaultFirstFooterIdentifier")};
    for (unsigned slot = 0; slot < KRWPSectionStyle::kSlotCount; ++slot)
        EXPECT_EQ(standard->headerOrFooterIdentifierForIndex(slot), identifiers[int(slot)]) << "slot " << slot;
    EXPECT_EQ(standard->valueForProperty(KRWPSectionLayoutStyleProperty()).get(),
              sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()));

    KRSStyle* null = sheet->styleWithIdentifier(KRWPSectionStyle::nullStyleIdentifier());
    ASSERT_TRUE(null);
    EXPECT_EQ(null->name(), QStringLiteral("[Null]"));
    EXPECT_FALSE(null->overridePropertyMap());
    EXPECT_EQ(KRWPSectionStyle::userVisibleClassName(), QStringLiteral("Section"));
    EXPECT_EQ(standard->referencedStyleProperties(), QStringList{QStringLiteral("sectionLayoutStyle")});

    // A storage's body asks for the default with the stylesheet's layout style; the rest stays normal.
    Ref<KRSStylesheet> bodySheet = scriveltest::makeStylesheet();
    Ref<KRWPStorage> body = KRWPStorage::create(bodySheet.get(), KRWPStorageKindBody);
    KRSStyle* bodyDefault = bodySheet->styleWithIdentifier(KRWPSectionStyle::defaultStyleIdentifier());
    ASSERT_TRUE(bodyDefault);
    EXPECT_EQ(bodyDefault->overridePropertyMap()->count(), 10u);
    EXPECT_EQ(bodyDefault->overridePropertyMap()->objectForKey(KRWPSectionLayoutStyleProperty()).get(),
              bodySheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()));

    EXPECT_TRUE(standard->hasDefaultValueForProp(KRWPOddPageMasterProperty()));
    Ref<KRSStyle> rebuilt = KRSStyle::makeOfClass(KRWPSectionStyle::staticClass());
    EXPECT_TRUE(rebuilt->initWithIdentifier(QStringLiteral("section-style-default")));
    EXPECT_EQ(rebuilt->overridePropertyMap()->count(), 10u);
    EXPECT_THROW(KRSStyle::makeOfClass(KRWPSectionStyle::staticClass())->initWithIdentifier(QStringLiteral("x")), Exception);

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_TRUE(KRWPSectionStyle::p_normalMasterForIndex(3)->isEqual(KRWPSectionStyle::p_normalFirstPageMaster().get()));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Invalid page master index")));
}

TEST_F(KRWPSectionStyleTest, StartKindAnnouncesTheMasterOrderBeforeAloneAndAfterInAMap)
{
    KRWPSectionStyle* style = makeStyle(QStringLiteral("section-a"), {});
    QList<int> seenKinds;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRWPSectionPageMasterOrderChangedNotification(), style, [&](Notification&) {
            seenKinds << objectCast<Number>(style->valueForProperty(KRWPStartKindProperty()))->intValue();
        });
    style->setValue(Number::fromInt(1), KRWPStartKindProperty());
    EXPECT_EQ(seenKinds, QList<int>{0}) << "alone: before the value is stored";
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(Number::fromInt(2), KRWPStartKindProperty());
    style->setValuesForProperties(*map);
    EXPECT_EQ(seenKinds, (QList<int>{0, 2})) << "in a map: after it";
    style->setValue(boolean(true), KRWPPageMasterFirstPageDifferentProperty());
    EXPECT_EQ(seenKinds.size(), 3);
    style->setValue(Number::fromInt(4), KRWPSectionPageNumberStartProperty());
    EXPECT_EQ(seenKinds.size(), 3) << "numbering does not change the master order";
}

TEST_F(KRWPSectionStyleTest, PageNumberingAnnouncesThePageStart)
{
    KRWPSectionStyle* style = makeStyle(QStringLiteral("section-numbered"), {});
    int starts = 0;
    int counts = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        kKRWPPageStartChangedNotification(), style, [&](Notification&) { ++starts; });
    NotificationToken countToken = NotificationCenter::defaultCenter().addObserver(
        kKRWPPageCountChangedNotification(), host->documentObject.get(), [&](Notification&) { ++counts; });
    style->setValue(Number::fromInt(1), KRWPSectionPageNumberKindProperty());
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(Number::fromInt(5), KRWPSectionPageNumberStartProperty());
    map->setObject(Number::fromInt(1), KRWPStartKindProperty());
    style->setValuesForProperties(*map);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(counts, 2);
    style->setValue(Number::fromInt(1), KRWPStartKindProperty());
    EXPECT_EQ(starts, 2);
}

TEST_F(KRWPSectionStyleTest, SlotsNameTheirMastersAndUniqueIdentifiersStayWithTheStyle)
{
    KRWPSectionStyle* style = makeStyle(QStringLiteral("section-style-7"), {});
    EXPECT_EQ(style->uniqueHeaderOrFooterIdentifierForIndex(5), QStringLiteral("section-style-7-first-page-footer"));
    EXPECT_EQ(style->uniqueHeaderOrFooterIdentifierForIndex(2), QStringLiteral("section-style-7-even-header"));

    style->forceUniqueHeaderOrFooterIdentifierForIndex(3);
    EXPECT_EQ(style->headerOrFooterIdentifierForIndex(3), QStringLiteral("section-style-7-even-footer"));
    EXPECT_EQ(style->headerOrFooterIdentifierForIndex(2), QStringLiteral("KRWPDefaultEvenHeaderIdentifier"));
    // The default style whose master the variation resolved keeps its own identifiers.
    EXPECT_EQ(standard->headerOrFooterIdentifierForIndex(3), QStringLiteral("KRWPDefaultEvenFooterIdentifier"));

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_TRUE(style->headerOrFooterIdentifierForIndex(6).isNull());
    EXPECT_FALSE(style->headerOrFooterForIndex(6));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Unsupported header index")));
}

TEST_F(KRWPSectionStyleTest, NotInheritingMakesOwnHeadersAndFootersFromTheDefaultOnes)
{
    addDefaultHeadersAndFooters();
    KRWPSectionStyle* style = makeStyle(QStringLiteral("section-own"), {});
    style->setValue(boolean(true), KRWPInheritPreviousHeadersAndFootersProperty());
    EXPECT_TRUE(host->log.isEmpty()) << "the inherit flag did not change";

    style->setValue(boolean(false), KRWPInheritPreviousHeadersAndFootersProperty());
    EXPECT_FALSE(objectCast<Number>(style->valueForProperty(KRWPInheritPreviousHeadersAndFootersProperty()))->boolValue());
    for (unsigned slot = 0; slot < KRWPSectionStyle::kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        const QString unique = style->uniqueHeaderOrFooterIdentifierForIndex(slot);
        EXPECT_EQ(style->headerOrFooterIdentifierForIndex(slot), unique);
        KRWPStorage* own = style->headerOrFooterForIndex(slot);
        KRWPStorage* original = standard->headerOrFooterForIndex(slot);
        ASSERT_TRUE(own);
        ASSERT_TRUE(original);
        EXPECT_NE(own, original);
        EXPECT_EQ(own->string(), original->string());
        EXPECT_TRUE(own->controller());
    }
    EXPECT_EQ(host->log.size(), 6);

    // Inheriting again gives them back, except the first page's default ones, and empties the masters.
    host->log.clear();
    style->setValue(boolean(true), KRWPInheritPreviousHeadersAndFootersProperty());
    EXPECT_EQ(host->log.size(), 6) << host->log.join(u'\n').toStdString();
    for (unsigned slot = 0; slot < KRWPSectionStyle::kSlotCount; ++slot)
        EXPECT_TRUE(style->headerOrFooterIdentifierForIndex(slot).isNull()) << "slot " << slot;
    EXPECT_EQ(standard->headerOrFooterIdentifierForIndex(0), QStringLiteral("KRWPDefaultOddHeaderIdentifier"));
}

TEST_F(KRWPSectionStyleTest, RemovingHeadersKeepsTheDefaultFirstPageOnesInTheHost)
{
    addDefaultHeadersAndFooters();
    KRWPSectionStyle* style = makeStyle(QStringLiteral("section-shared"),
                                        {{KRWPInheritPreviousHeadersAndFootersProperty(), boolean(false)}});
    style->p_removeHeadersAndFooters();
    EXPECT_TRUE(host->headerMap.contains(QStringLiteral("KRWPDefaultFirstHeaderIdentifier")));
    EXPECT_TRUE(host->footerMap.contains(QStringLiteral("KRWPDefaultFirstFooterIdentifier")));
    EXPECT_FALSE(host->headerMap.contains(QStringLiteral("KRWPDefaultOddHeaderIdentifier")));
    EXPECT_TRUE(style->headerOrFooterIdentifierForIndex(4).isNull());
    // The masters cleared are the variation's own; the default style still names its headers.
    EXPECT_EQ(standard->headerOrFooterIdentifierForIndex(4), QStringLiteral("KRWPDefaultFirstHeaderIdentifier"));

    // A style that inherits keeps its headers when it leaves the stylesheet; one that does not, not.
    host->log.clear();
    KRWPSectionStyle* inheriting = makeStyle(QStringLiteral("section-inheriting"), {});
    inheriting->forceUniqueHeaderOrFooterIdentifierForIndex(0);
    host->headerMap.insert(inheriting->headerOrFooterIdentifierForIndex(0),
                           KRWPStorage::create(sheet.get(), KRWPStorageKindHeader));
    inheriting->removedStyle(inheriting, sheet.get());
    EXPECT_TRUE(host->log.isEmpty());
    inheriting->setValue(boolean(false), KRWPInheritPreviousHeadersAndFootersProperty());
    host->log.clear();
    inheriting->removedStyle(inheriting, sheet.get());
    EXPECT_TRUE(host->log.contains(QStringLiteral("remove header section-inheriting-odd-header")))
        << host->log.join(u'\n').toStdString();
}

TEST_F(KRWPSectionStyleTest, WithoutAHostNewHeadersAreEmptyAndOnlyTheMastersChange)
{
    sheet->setHost(nullptr);
    KRWPSectionStyle* style = makeStyle(QStringLiteral("section-hostless"), {});
    ScopedLogLevel level(10);
    testsupport::CapturedLog log;
    style->setValue(boolean(false), KRWPInheritPreviousHeadersAndFootersProperty());
    EXPECT_EQ(style->headerOrFooterIdentifierForIndex(1), QStringLiteral("section-hostless-odd-footer"));
    EXPECT_FALSE(style->headerOrFooterForIndex(1));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral(
        "Cannot find storage for identifier \"section-hostless-odd-header\". Creating a new empty header.")))
        << log.messages().join(u'\n').toStdString();
    EXPECT_FALSE(style->printInfo());
}

TEST_F(KRWPSectionStyleTest, ChangingTheMasterOrderForgetsThePagesOfTrackedChanges)
{
    addDefaultHeadersAndFooters();
    KRWPStorage* header = standard->headerOrFooterForIndex(0);
    Ref<KRWPChange> change = KRWPChange::create(nullptr, nullptr, 5, 0, header, 0);
    header->addObjectByClass(change.get(), kCTInsertionsTableClass, {0, 1});
    change->setPageIndex(3);
    KRWPSectionStyle* style = makeStyle(QStringLiteral("section-order"), {});
    style->setValue(boolean(true), KRWPPageMasterLeftRightPagesDifferentProperty());
    EXPECT_EQ(change->pageIndex(), Range::NotFound);
}

TEST_F(KRWPSectionStyleTest, OverrideDescriptionNamesEachOverride)
{
    EXPECT_EQ(standard->overrideDescription(), QStringLiteral("Normal"));
    EXPECT_TRUE(makeStyle(QStringLiteral("section-plain"), {})->overrideDescription().isNull());
    const Ref<Object> removed = Ref<Object>::retain(KRSStyle::nullValue());
    const struct {
        const char* key;
        Ref<Object> value;
        const char* phrase;
    } rows[] = {
        {"startKind", Number::fromInt(1), "Start Odd"},
        {"startKind", removed, "Removed Start Kind"},
        {"inheritPreviousHF", boolean(false), "No Inherit Previous Headers/Footers"},
        {"sectionPageNumberKind", Number::fromInt(1), "Restart Numbering"},
        {"sectionPageNumberKind", removed, "Removed Numbering"},
        {"sectionPageNumberStart", Number::fromInt(5), "Page Start at 5"},
        {"sectionLayoutStyle", removed, "Removed Layout Style"},
        {"sectionLayoutStyle", Ref<Object>::retain(sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier())),
         "Normal"},
        {"pageMasterFirstPageDifferent", boolean(true), "First Page Different"},
        {"pageMasterLeftRightPagesDifferent", boolean(false), "Left/Right Page Not Different"},
        {"firstPageMaster", KRWPPageMaster::make(), "First Page Master"},
        {"evenPageMaster", removed, "Even Page Master"},
    };
    int count = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        KRWPSectionStyle* style =
            makeStyle(QStringLiteral("section-described-%1").arg(++count), {{QString::fromUtf8(row.key), row.value}});
        ASSERT_TRUE(style);
        EXPECT_EQ(style->overrideDescription(), QString::fromUtf8(row.phrase));
    }

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    KRWPSectionStyle* odd = makeStyle(QStringLiteral("section-odd"), {{KRWPStartKindProperty(), Number::fromInt(9)}});
    EXPECT_TRUE(odd->overrideDescription().isEmpty());
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("overrideDescription: unknown KRWPStartKindProperty.")));
}

TEST_F(KRWPSectionStyleTest, CopiesGetMastersAndHeadersOfTheirOwn)
{
    addDefaultHeadersAndFooters();
    KRWPSectionStyle* own = makeStyle(QStringLiteral("section-own"), {});
    own->setValue(boolean(false), KRWPInheritPreviousHeadersAndFootersProperty());
    own->setName(QStringLiteral("Chapter"));
    host->log.clear();

    Ref<KRWPSectionStyle> copy = own->copyWithHeadersAndFooters(true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->stylesheet(), sheet.get());
    EXPECT_NE(copy->identifier(), own->identifier());
    EXPECT_TRUE(copy->identifier().startsWith(QStringLiteral("section-style-"))) << copy->identifier().toStdString();
    EXPECT_NE(copy->name(), QStringLiteral("Chapter"));
    for (unsigned slot = 0; slot < KRWPSectionStyle::kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(copy->headerOrFooterIdentifierForIndex(slot), copy->uniqueHeaderOrFooterIdentifierForIndex(slot));
        ASSERT_TRUE(copy->headerOrFooterForIndex(slot));
        EXPECT_NE(copy->headerOrFooterForIndex(slot), own->headerOrFooterForIndex(slot));
        EXPECT_EQ(copy->headerOrFooterForIndex(slot)->string(), own->headerOrFooterForIndex(slot)->string());
        EXPECT_EQ(own->headerOrFooterIdentifierForIndex(slot), own->uniqueHeaderOrFooterIdentifierForIndex(slot));
    }

    // Without the flag the masters are copied as they are.
    Ref<KRWPSectionStyle> plain = own->copyWithHeadersAndFooters(false);
    EXPECT_EQ(plain->headerOrFooterIdentifierForIndex(0), own->headerOrFooterIdentifierForIndex(0));

    // A copy that inherits the previous headers names none, whatever the flag.
    KRWPSectionStyle* inheriting = makeStyle(QStringLiteral("section-inheriting"), {});
    for (bool flag : {true, false}) {
        Ref<KRWPSectionStyle> inherited = inheriting->copyWithHeadersAndFooters(flag);
        for (unsigned slot = 0; slot < KRWPSectionStyle::kSlotCount; ++slot)
            EXPECT_TRUE(inherited->headerOrFooterIdentifierForIndex(slot).isNull()) << "slot " << slot;
    }
    EXPECT_EQ(standard->headerOrFooterIdentifierForIndex(0), QStringLiteral("KRWPDefaultOddHeaderIdentifier"));
}

TEST_F(KRWPSectionStyleTest, CopyingIntoAnotherStylesheetMapsTheLayoutStyleAndUndoesAsOne)
{
    Ref<KRSStylesheet> target = KRSStylesheet::make(host.get());
    KRWPParagraphStyle::ensureStylesInStylesheet(target.get(), true, false);
    KRWPLayoutStyle::ensureStylesInStylesheet(target.get(), true, true);
    KRWPSectionStyle::ensureStylesInStylesheet(target.get(), true, true);
    Ref<KRSStyle> layout = sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QStringLiteral("Wide"),
                                                 QStringLiteral("layout-wide"), KRWPLayoutStyle::defaultStyleIdentifier(),
                                                 nullptr, false);
    ASSERT_TRUE(layout);
    KRWPSectionStyle* source = makeStyle(QStringLiteral("section-source"),
                                         {{KRWPSectionLayoutStyleProperty(), Ref<Object>(layout)},
                                          {KRWPOddPageMasterProperty(), KRWPSectionStyle::p_normalOddPageMaster()},
                                          {KRWPEvenPageMasterProperty(), KRWPSectionStyle::p_normalEvenPageMaster()},
                                          {KRWPFirstPageMasterProperty(), KRWPSectionStyle::p_normalFirstPageMaster()}},
                                         QString());
    source->p_setName(QStringLiteral("Appendix"));
    addDefaultHeadersAndFooters();
    source->setValue(boolean(false), KRWPInheritPreviousHeadersAndFootersProperty());
    ASSERT_TRUE(source->headerOrFooterForIndex(0));

    host->undo->beginUndoGrouping();
    Ref<KRWPSectionStyle> copy = KRWPSectionStyle::copyFromSrcStyle(source, target.get(), nullptr);
    host->undo->endUndoGrouping();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->stylesheet(), target.get());
    auto* mapped = dynamic_cast<KRWPLayoutStyle*>(copy->overrideValueForProperty(KRWPSectionLayoutStyleProperty()).get());
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->stylesheet(), target.get());
    EXPECT_EQ(copy->name(), QStringLiteral("Appendix 2")) << "named on from the source";
    // Its headers are copies over the target's styles.
    KRWPStorage* header = host->headerForIdentifier(copy->uniqueHeaderOrFooterIdentifierForIndex(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(copy->headerOrFooterIdentifierForIndex(0), copy->uniqueHeaderOrFooterIdentifierForIndex(0));
    EXPECT_EQ(header->stylesheet(), target.get());
    EXPECT_EQ(header->string(), source->headerOrFooterForIndex(0)->string());

    host->undo->undo();
    EXPECT_FALSE(copy->stylesheet());
    EXPECT_FALSE(target->styleWithIdentifier(copy->identifier()));
    host->undo->redo();
    EXPECT_EQ(target->styleWithIdentifier(copy->identifier()), copy.get());
    target->setHost(nullptr);
}

TEST_F(KRWPSectionStyleTest, LayoutStylesCopyIntoAStylesheetUnderNewNames)
{
    Ref<KRSStyle> layout = sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QStringLiteral("Two Columns"),
                                                 QStringLiteral("layout-two"), KRWPLayoutStyle::defaultStyleIdentifier(),
                                                 nullptr, false);
    auto* two = dynamic_cast<KRWPLayoutStyle*>(layout.get());
    ASSERT_TRUE(two);
    Ref<KRWPLayoutStyle> copy = two->copyInOwnStylesheet();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->stylesheet(), sheet.get());
    EXPECT_NE(copy->name(), two->name());
    EXPECT_TRUE(copy->identifier().startsWith(QStringLiteral("layout-style-"))) << copy->identifier().toStdString();
    EXPECT_EQ(copy->parentIdentifier(), two->parentIdentifier());
    EXPECT_FALSE(two->copyToStylesheet(nullptr));
}
