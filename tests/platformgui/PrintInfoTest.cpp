#include "PrintInfo.h"

#include "Array.h"
#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "Paper.h"
#include "Printer.h"
#include "QtPrintingSystem.h"
#include "String.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(PrintInfoTest, PaperSizeAndImageableAreaTurnWithTheOrientation)
{
    const Ref<PrintInfo> info = PrintInfo::create();
    EXPECT_EQ(info->paperSize(), (Size { 612, 792 }));
    EXPECT_EQ(info->imageablePageBounds(), Rect::makeXYWH(0, 0, 612, 792));

    const Ref<Paper> paper = Paper::create(QStringLiteral("a4"), QStringLiteral("A4"), 595, 842, { 10, 20, 30, 40 });
    info->setPageFormatPaper(paper.get());
    EXPECT_EQ(info->paperSize(), (Size { 595, 842 }));
    EXPECT_EQ(info->imageablePageBounds(), Rect::makeXYWH(20, 30, 595 - 60, 842 - 40));

    // A quarter turn clockwise: the left edge comes to the top, the bottom to the left.
    info->setOrientation(PrintOrientation::Landscape);
    EXPECT_EQ(info->paperSize(), (Size { 842, 595 }));
    EXPECT_EQ(info->imageablePageBounds(), Rect::makeXYWH(30, 40, 842 - 30 - 10, 595 - 20 - 40));

    // A size of its own drops the page format; the same size keeps it.
    info->setPaperSize(Size { 842, 595 });
    EXPECT_EQ(info->pageFormatPaper(), paper.get());
    info->setPaperSize(Size { 700, 500 });
    EXPECT_EQ(info->pageFormatPaper(), nullptr);
    EXPECT_EQ(info->paperSize(), (Size { 700, 500 }));
    info->setOrientation(PrintOrientation::Portrait);
    EXPECT_EQ(info->paperSize(), (Size { 500, 700 }));
}

TEST(PrintInfoTest, CopiesAndDictionariesCarryTheSettings)
{
    const Ref<PrintInfo> info = PrintInfo::create();
    info->setTopMargin(12);
    info->dictionary().setObject(str(QStringLiteral("x")), QStringLiteral("Custom"));
    const Ref<PrintInfo> copy = objectCast<PrintInfo>(info->copy());
    copy->setTopMargin(3);
    EXPECT_EQ(info->topMargin(), 12);
    EXPECT_EQ(copy->dictionary().objectForKeyAs<String>(QStringLiteral("Custom"))->string(), QStringLiteral("x"));

    const Ref<PrintInfo> made = PrintInfo::createWithDictionary(
        *Dictionary::make({ { str(PrintInfoKey::LeftMargin), Number::fromFloat(5) } }));
    EXPECT_EQ(made->leftMargin(), 5);
    EXPECT_EQ(made->rightMargin(), 72);
}

TEST(QtPrintingSystemTest, GenericPrinterHasTheCommonPapers)
{
    const Ref<QtPrintingSystem> system = QtPrintingSystem::create();
    const Ref<Printer> generic = system->genericPrinter();
    ASSERT_TRUE(generic);
    EXPECT_EQ(system->genericPrinterID(), QtPrintingSystem::GenericPrinterID);
    EXPECT_EQ(system->printerWithID(QtPrintingSystem::GenericPrinterID).get(), generic.get());
    const auto a4 = std::find_if(generic->paperList().begin(), generic->paperList().end(),
        [](const Ref<Paper>& paper) { return paper->paperID() == QStringLiteral("A4"); });
    ASSERT_NE(a4, generic->paperList().end());
    EXPECT_NEAR((*a4)->width(), 595.3, 0.5);
    EXPECT_NEAR((*a4)->height(), 841.9, 0.5);
    EXPECT_FALSE(system->printerWithID(QStringLiteral("no such printer")));
}

TEST(QtPrintingSystemTest, UserPapersComeFromTheDefaultsAndSkipUnusableEntries)
{
    const QString domain = QStringLiteral("QtPrintingSystemTest");
    const auto paper = [](const char* identifier, double width, double height) {
        return Dictionary::make({ { str(QStringLiteral("id")), str(QString::fromLatin1(identifier)) },
            { str(QStringLiteral("name")), str(QStringLiteral("Mine")) },
            { str(QStringLiteral("width")), Number::fromDouble(width) },
            { str(QStringLiteral("height")), Number::fromDouble(height) },
            { str(QStringLiteral("top")), Number::fromDouble(9) } });
    };
    const Ref<Array> papers = Array::make({ paper("card", 200, 300), paper("", 200, 300), paper("flat", 0, 300),
        str(QStringLiteral("not a paper")), paper("nan", std::nan(""), 300) });
    UserDefaults::standard().setVolatileDomain(
        *Dictionary::make({ { str(QtPrintingSystem::UserPapersKey), papers } }), domain);
    const std::vector<Ref<Paper>> found = QtPrintingSystem::create()->userPapers();
    UserDefaults::standard().removeVolatileDomain(domain);

    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->paperID(), QStringLiteral("card"));
    EXPECT_EQ(found[0]->name(), QStringLiteral("Mine"));
    EXPECT_EQ(found[0]->width(), 200);
    EXPECT_EQ(found[0]->unprintableMargins().top, 9);
}

} // namespace
