#include "KRUPrintInfoAdditions.h"

#include "Menu.h"
#include "MenuItem.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "Paper.h"
#include "PopUpButton.h"
#include "PrintInfo.h"
#include "Printer.h"
#include "PrintingSystem.h"
#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A printing system of fixed printers and papers, as a test sets it up.
class FixedPrintingSystem : public PrintingSystem {
    TV_OBJECT(FixedPrintingSystem)
public:
    static Ref<FixedPrintingSystem> create() { return Ref<FixedPrintingSystem>::adopt(new FixedPrintingSystem); }

    std::vector<Ref<Printer>> printerList() override { return printers; }
    Ref<Printer> genericPrinter() override { return generic; }
    std::vector<Ref<Paper>> userPapers() override { return user; }

    std::vector<Ref<Printer>> printers;
    Ref<Printer> generic;
    std::vector<Ref<Paper>> user;

protected:
    FixedPrintingSystem() = default;
    ~FixedPrintingSystem() override = default;
};
TV_DEFINE_CLASS(FixedPrintingSystem, PrintingSystem)

const Paper::Margins printTestMargins { 10, 20, 30, 40 }; // top, left, bottom, right

Ref<Paper> printTestPaper(const QString& identifier, const QString& name, double width, double height)
{
    return Paper::create(identifier, name, width, height, printTestMargins);
}

class KRUPrintInfoAdditionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        system = FixedPrintingSystem::create();
        system->generic = Printer::create(QStringLiteral("generic"), QStringLiteral("Generic"), false,
            { printTestPaper(QStringLiteral("na-letter"), QStringLiteral("US Letter"), 612, 792),
                printTestPaper(QStringLiteral("a5"), QStringLiteral("A5"), 420, 595) });
        office = Printer::create(QStringLiteral("office"), QStringLiteral("Office Laser"), true,
            { printTestPaper(QStringLiteral("a4"), QStringLiteral("A4"), 595, 842),
                printTestPaper(QStringLiteral("a3"), QStringLiteral("A3"), 842, 1191),
                printTestPaper(QStringLiteral("postcard"), QStringLiteral("Postcard"), 283, 420) });
        system->printers = { office,
            Printer::create(QStringLiteral("shared"), QStringLiteral("Hall Printer"), false, {}),
            Printer::create(QStringLiteral("photo"), QStringLiteral("Photo"), true, {}) };
        PrintingSystem::setCurrent(system.get());
    }
    void TearDown() override { PrintingSystem::setCurrent(nullptr); }

    Ref<PrintInfo> officeInfo(const QString& paper = QStringLiteral("a4"))
    {
        const Ref<PrintInfo> info = PrintInfo::create();
        setPrinterID(*info, QStringLiteral("office"));
        setPaperID(*info, paper);
        return info;
    }

    static std::vector<float> margins(const PrintInfo& info)
    {
        return { info.topMargin(), info.leftMargin(), info.bottomMargin(), info.rightMargin() };
    }

    Ref<FixedPrintingSystem> system;
    Ref<Printer> office;
};

TEST_F(KRUPrintInfoAdditionsTest, ChoosesPrinterAndPaperByIdentifierAndStoresThem)
{
    const Ref<PrintInfo> info = officeInfo(QStringLiteral("a3"));
    EXPECT_EQ(printerID(*info), QStringLiteral("office"));
    EXPECT_EQ(printerName(*info), QStringLiteral("Office Laser"));
    EXPECT_EQ(paperID(*info), QStringLiteral("a3"));
    EXPECT_EQ(paperName(*info), QStringLiteral("A3"));
    EXPECT_EQ(info->paperSize(), (Size { 842, 1191 }));
    EXPECT_EQ(info->dictionary().objectForKeyAs<String>(NSPrintPrinterID)->string(), QStringLiteral("office"));
    EXPECT_EQ(info->dictionary().objectForKeyAs<String>(NSPrintPaperID)->string(), QStringLiteral("a3"));

    // The stored identifiers bring printer and paper back in a print info made from the dictionary.
    const Ref<PrintInfo> again = printInfoWithDictionary(info->dictionary());
    EXPECT_EQ(printerID(*again), QStringLiteral("office"));
    EXPECT_EQ(paperID(*again), QStringLiteral("a3"));
}

TEST_F(KRUPrintInfoAdditionsTest, UnknownOrMissingPrinterFallsBackToTheGenericOne)
{
    const Ref<PrintInfo> info = PrintInfo::create();
    setPrinterID(*info, QStringLiteral("gone"));
    EXPECT_EQ(printerID(*info), QStringLiteral("generic"));
    setPrinterID(*info, QString());
    EXPECT_EQ(printerID(*info), QStringLiteral("generic"));
    EXPECT_EQ(genericPrinterID(), QStringLiteral("generic"));
}

TEST_F(KRUPrintInfoAdditionsTest, FindsPapersAcrossThePrinterGenericAndUserLists)
{
    system->user = { printTestPaper(QStringLiteral("banner"), QStringLiteral("Banner"), 300, 1500),
        printTestPaper(QStringLiteral("my-a4"), QStringLiteral("A4"), 595, 842) };
    const Ref<PrintInfo> info = officeInfo();

    struct Case {
        const char* wanted;
        const char* found;
    };
    const Case cases[] = {
        { "a3", "a3" },         // the printer's own
        { "a5", "a5" },         // only the generic printer lists it
        { "banner", "banner" }, // only the user has it
    };
    for (const Case& test : cases) {
        const Ref<Paper> paper = createPaperForPaperID(*info, QString::fromLatin1(test.wanted));
        ASSERT_TRUE(paper) << test.wanted;
        EXPECT_EQ(paper->paperID(), QString::fromLatin1(test.found)) << test.wanted;
    }
    // With no identifier, the first paper of the printer.
    EXPECT_EQ(createPaperForPaperID(*info, QString())->paperID(), QStringLiteral("a4"));
    // A name in both the printer's and the user's list is the user's paper.
    EXPECT_EQ(paperIDForName(*info, QStringLiteral("A4")), QStringLiteral("my-a4"));
    EXPECT_EQ(paperIDForName(*info, QStringLiteral("A3")), QStringLiteral("a3"));
    EXPECT_TRUE(paperIDForName(*info, QStringLiteral("Tabloid")).isNull());
}

TEST_F(KRUPrintInfoAdditionsTest, UnknownPaperOrEmptyIdentifierTakesTheBestFittingSize)
{
    // Within a list the smallest paper holding the sheet wins; a later list's first paper that
    // reaches the sheet in one direction starts the choice afresh.
    struct Case {
        Size sheet;
        bool withGenericPapers;
        const char* found;
    };
    const Case cases[] = {
        { { 600, 850 }, false, "a3" },        // A4 is too small, A3 holds it
        { { 280, 400 }, false, "postcard" },  // the narrowest that holds it
        { { 2000, 2000 }, false, "a4" },      // nothing reaches it: the first candidate stays
        { { 600, 850 }, true, "na-letter" },  // the generic list's first that reaches the width
        { { 280, 400 }, true, "a5" },         // then the narrower within that list
    };
    const Ref<Printer> generic = system->generic;
    for (const Case& test : cases) {
        system->generic = test.withGenericPapers
            ? generic
            : Printer::create(QStringLiteral("generic"), QStringLiteral("Generic"), false, {});
        const Ref<PrintInfo> info = officeInfo();
        info->setPaperSize(test.sheet);
        ASSERT_EQ(info->pageFormatPaper(), nullptr);
        EXPECT_EQ(createPaperForPaperID(*info, QStringLiteral("nowhere"))->paperID(), QString::fromLatin1(test.found))
            << test.sheet.width << "x" << test.sheet.height;
    }

    // The empty identifier fits anew even when the paper is A4 already.
    system->generic = Printer::create(QStringLiteral("generic"), QStringLiteral("Generic"), false, {});
    const Ref<PrintInfo> fitted = officeInfo();
    ASSERT_EQ(paperID(*fitted), QStringLiteral("a4"));
    setPaperID(*fitted, QStringLiteral(""));
    EXPECT_EQ(paperID(*fitted), QStringLiteral("a4"));
    setPaperID(*fitted, QStringLiteral("a3"));
    fitted->setPaperSize(Size { 280, 400 });
    setPaperID(*fitted, QStringLiteral(""));
    EXPECT_EQ(paperID(*fitted), QStringLiteral("postcard"));
}

TEST_F(KRUPrintInfoAdditionsTest, BestFitInLandscapeMeasuresTheSheetUpright)
{
    system->generic = Printer::create(QStringLiteral("generic"), QStringLiteral("Generic"), false, {});
    const Ref<PrintInfo> info = officeInfo();
    info->setOrientation(PrintOrientation::Landscape);
    ASSERT_EQ(info->paperSize(), (Size { 842, 595 }));
    // Measured lying down, A4 would seem too narrow and A3 would take its place.
    setPaperID(*info, QStringLiteral(""));
    EXPECT_EQ(paperID(*info), QStringLiteral("a4"));
    EXPECT_EQ(info->orientation(), PrintOrientation::Landscape);
}

TEST_F(KRUPrintInfoAdditionsTest, TurningThePageTurnsTheMarginsOneStep)
{
    const Ref<PrintInfo> info = officeInfo();
    info->setTopMargin(1);
    info->setLeftMargin(2);
    info->setBottomMargin(3);
    info->setRightMargin(4);
    info->setOrientation(PrintOrientation::Landscape);
    updatePrinterMargins(*info);
    // Top takes left, left takes top, bottom takes right, right takes bottom.
    EXPECT_EQ(margins(*info), (std::vector<float> { 2, 1, 4, 3 }));
    EXPECT_EQ(previousOrientation(*info), PrintOrientation::Landscape);
    // Nothing more turns until the orientation changes again.
    updatePrinterMargins(*info);
    EXPECT_EQ(margins(*info), (std::vector<float> { 2, 1, 4, 3 }));
}

TEST_F(KRUPrintInfoAdditionsTest, PrinterMarginsFollowTheImageableAreaAndGiveBackTheUsersMargins)
{
    const Ref<PrintInfo> info = officeInfo();
    info->setTopMargin(1);
    info->setLeftMargin(2);
    info->setBottomMargin(3);
    info->setRightMargin(4);

    setUsePrinterMargins(*info, true);
    EXPECT_TRUE(usePrinterMargins(*info));
    // The imageable area measured from the lower left: "top" is the distance from the sheet's origin.
    EXPECT_EQ(margins(*info), (std::vector<float> { 30, 20, 10, 40 }));
    setUsePrinterMargins(*info, false);
    EXPECT_EQ(margins(*info), (std::vector<float> { 1, 2, 3, 4 }));

    setUsePrinterMarginsFlipped(*info, true);
    EXPECT_EQ(margins(*info), (std::vector<float> { 10, 20, 30, 40 }));
    EXPECT_EQ(contentBounds(*info), Rect::makeXYWH(20, 10, 595 - 60, 842 - 40));

    // Turned while printer margins were on: the user's margins come back turned.
    info->setOrientation(PrintOrientation::Landscape);
    updatePrinterMargins(*info);
    EXPECT_EQ(margins(*info), (std::vector<float> { 20, 30, 40, 10 }));
    setUsePrinterMarginsFlipped(*info, false);
    EXPECT_EQ(margins(*info), (std::vector<float> { 2, 1, 4, 3 }));
}

TEST_F(KRUPrintInfoAdditionsTest, TakesMissingMarginSettingsFromAnotherPrintInfo)
{
    const Ref<PrintInfo> other = officeInfo();
    other->setTopMargin(5);
    setUsePrinterMarginsFlipped(*other, true);
    const Ref<PrintInfo> info = officeInfo();
    updatePrinterMarginsFromPrintInfo(*info, *other);
    EXPECT_TRUE(usePrinterMarginsFlipped(*info));
    EXPECT_FALSE(usePrinterMargins(*info));
    EXPECT_EQ(info->topMargin(), 10);
    // Taking the mode saves this print info's own margins over the ones copied.
    setUsePrinterMarginsFlipped(*info, false);
    EXPECT_EQ(info->topMargin(), 90);

    // Saved margins this print info lacks come from the other when its modes are its own.
    const Ref<PrintInfo> own = officeInfo();
    setUsePrinterMarginsFlipped(*own, true);
    own->dictionary().removeObjectForKey(NSPrintUsePrinterMarginsTopMargin);
    updatePrinterMarginsFromPrintInfo(*own, *other);
    setUsePrinterMarginsFlipped(*own, false);
    EXPECT_EQ(own->topMargin(), 5);
}

TEST_F(KRUPrintInfoAdditionsTest, ScalingSurvivesAChangeOfPaper)
{
    const Ref<PrintInfo> info = officeInfo();
    EXPECT_EQ(scalingFactor(*info), 1.0f);
    setScalingFactor(*info, 0.5f);
    info->setOrientation(PrintOrientation::Landscape);
    setPaperID(*info, QStringLiteral("a3"));
    EXPECT_EQ(scalingFactor(*info), 0.5f);
    EXPECT_EQ(info->orientation(), PrintOrientation::Landscape);
    EXPECT_EQ(paperBounds(*info), Rect::makeXYWH(0, 0, 1191, 842));
}

TEST_F(KRUPrintInfoAdditionsTest, PrinterPopUpOffersAnyPrinterThenTheFavourites)
{
    const Ref<PopUpButton> popUp = PopUpButton::create(Rect::makeXYWH(0, 0, 200, 24));
    popUp->setEnabled(false);
    const Ref<PrintInfo> info = PrintInfo::create();
    setPrinterID(*info, QStringLiteral("photo"));
    updatePrinterPopUpButton(*info, *popUp);

    ASSERT_EQ(popUp->numberOfItems(), 4u);
    EXPECT_EQ(popUp->itemTitleAtIndex(0), QStringLiteral("Any Printer"));
    EXPECT_TRUE(popUp->itemAtIndex(1)->isSeparatorItem());
    EXPECT_EQ(popUp->itemTitleAtIndex(2), QStringLiteral("Office Laser"));
    EXPECT_EQ(popUp->itemTitleAtIndex(3), QStringLiteral("Photo"));
    EXPECT_EQ(objectCast<String>(printerID(*popUp->itemAtIndex(0)))->string(), QStringLiteral("generic"));
    EXPECT_EQ(popUp->indexOfSelectedItem(), 3);
    EXPECT_TRUE(popUp->isEnabled());

    // A printer that is no favourite is not offered, so the generic item is selected.
    setPrinterID(*info, QStringLiteral("shared"));
    updatePrinterPopUpButton(*info, *popUp);
    EXPECT_EQ(popUp->numberOfItems(), 4u);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
}

TEST_F(KRUPrintInfoAdditionsTest, PaperPopUpListsPrinterThenUserPapers)
{
    system->user = { printTestPaper(QStringLiteral("banner"), QStringLiteral("Banner"), 300, 1500),
        printTestPaper(QStringLiteral("my-a4"), QStringLiteral("A4"), 595, 842) };
    const Ref<PopUpButton> popUp = PopUpButton::create(Rect::makeXYWH(0, 0, 200, 24));
    const Ref<PrintInfo> info = officeInfo(QStringLiteral("a3"));
    updatePaperPopUpButton(*info, *popUp);

    EXPECT_EQ(popUp->numberOfItems(), 6u);
    EXPECT_EQ(popUp->itemTitles(), (QStringList { QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("Postcard"),
                                       QString(), QStringLiteral("Banner"), QStringLiteral("A4") }));
    EXPECT_TRUE(popUp->itemAtIndex(3)->isSeparatorItem());
    EXPECT_EQ(objectCast<String>(paperID(*popUp->itemAtIndex(5)))->string(), QStringLiteral("my-a4"));
    EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
}

TEST_F(KRUPrintInfoAdditionsTest, EmptyPaperListGivesOneEmptyItemSelectedAndEnabled)
{
    const testsupport::AssertionsAsInProgram asInProgram;
    const Ref<PopUpButton> popUp = PopUpButton::create(Rect::makeXYWH(0, 0, 200, 24));
    popUp->setEnabled(false);
    const Ref<PrintInfo> info = PrintInfo::create();
    setPrinterID(*info, QStringLiteral("photo"));
    updatePaperPopUpButton(*info, *popUp);
    ASSERT_EQ(popUp->numberOfItems(), 1u);
    EXPECT_EQ(popUp->itemTitleAtIndex(0), QStringLiteral(""));
    EXPECT_EQ(objectCast<String>(paperID(*popUp->itemAtIndex(0)))->string(), QStringLiteral(""));
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    EXPECT_TRUE(popUp->isEnabled());
}

TEST_F(KRUPrintInfoAdditionsTest, WithoutAnyPaperTheIdentifierIsNilAndNothingLoops)
{
    const testsupport::AssertionsAsInProgram asInProgram;
    system->generic = Printer::create(QStringLiteral("generic"), QStringLiteral("Generic"), false, {});
    const Ref<PrintInfo> info = PrintInfo::create();
    info->dictionary().setObject(str(QStringLiteral("photo")), NSPrintPrinterID);
    info->dictionary().setObject(str(QStringLiteral("a4")), NSPrintPaperID);
    testsupport::CapturedLog log;
    EXPECT_TRUE(paperID(*info).isNull());
    EXPECT_TRUE(paperName(*info).isNull());
    EXPECT_EQ(printerID(*info), QStringLiteral("photo"));
    // The stored identifier is kept for when the paper is back.
    EXPECT_EQ(info->dictionary().objectForKeyAs<String>(NSPrintPaperID)->string(), QStringLiteral("a4"));
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("pmPaper is NULL")));
}

TEST_F(KRUPrintInfoAdditionsTest, PaperNamesFallBackToNameThenIdentifier)
{
    const Ref<Paper> named = Paper::create(QStringLiteral("id"), QStringLiteral("Name"), 1, 1);
    const Ref<Paper> bare = Paper::create(QStringLiteral("id"), QString(), 1, 1);
    const Ref<Paper> nothing = Paper::create(QString(), QString(), 1, 1);
    EXPECT_EQ(GetPaperName(named.get(), office.get()), QStringLiteral("Name"));
    EXPECT_EQ(GetPaperName(bare.get(), nullptr), QStringLiteral("id"));
    EXPECT_TRUE(GetPaperName(nothing.get(), office.get()).isNull());
    EXPECT_TRUE(GetPaperName(nullptr, office.get()).isNull());
}

} // namespace
