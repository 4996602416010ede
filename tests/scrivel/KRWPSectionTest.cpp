#include "KRWPSection.h"

#include "KRWPController.h"
#include "KRWPMargins.h"
#include "KRWPSectionStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "ScrivelLayoutFixture.h"
#include "ScrivelPagedSupport.h"
#include "TestSupport.h"

#include "Dictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"

#include <gtest/gtest.h>

namespace {

using scriveltest::PagedTestDocument;
using scriveltest::TestPrintInfo;

class KRWPSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeLayoutStylesheet(document.get());
        KRWPSectionStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        style = dynamic_cast<KRWPSectionStyle*>(sheet->styleWithIdentifier(KRWPSectionStyle::defaultStyleIdentifier()));
        ASSERT_TRUE(style);
    }

    void TearDown() override
    {
        if (storage)
            storage->setController(nullptr);
    }

    /// A body text with its editing controller on the document's services.
    KRWPSection* makeBody(int kind = KRWPStorageKindBody)
    {
        storage = KRWPStorage::create(sheet.get(), kind, QStringLiteral("Body"));
        controller = KRWPController::create(storage.get());
        controller->setServices(&document->services);
        return storage->sectionCount() > 0 ? storage->sectionAtSectionIndex(0) : nullptr;
    }

    Ref<PagedTestDocument> document = PagedTestDocument::make();
    Ref<KRSStylesheet> sheet;
    KRWPSectionStyle* style = nullptr;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
};

TEST_F(KRWPSectionTest, PageSetupComesFromThePrintSettingsOrTheDefaults)
{
    Ref<KRWPSection> section = KRWPSection::create(QStringLiteral("One"), style);
    // No print settings: a US Letter page with the default margins.
    EXPECT_EQ(section->pageSize(), (Size{612, 792}));
    EXPECT_TRUE(section->margins()->isEqual(KRWPMargins::margins().get()));
    EXPECT_EQ(section->bodyRect(), Rect::makeXYWH(72, 72, 612 - 144, 792 - 144));

    // Facing pages swap the insets on even pages only; the body is that of page 1.
    document->print = TestPrintInfo::make({400, 300}, KRWPMargins::make(10, 20, 30, 40, 5, 6, true));
    EXPECT_EQ(section->pageSize(), (Size{400, 300}));
    EXPECT_EQ(section->margins()->topInset(), 10);
    EXPECT_EQ(section->bodyWidth(), 400 - 60);
    EXPECT_EQ(section->bodyRect(), Rect::makeXYWH(20, 10, 340, 260));
}

TEST_F(KRWPSectionTest, StartKindAndHeaderFlagsAreTheStyles)
{
    Ref<KRWPSection> section = KRWPSection::create(QStringLiteral("One"), style);
    EXPECT_EQ(section->startKind(), 0);
    section->setStartKind(2);
    EXPECT_EQ(section->startKind(), 2);
    const Ref<Object> stored = style->valueForProperty(KRWPStartKindProperty());
    ASSERT_TRUE(objectCast<const Number>(stored.get()));
    EXPECT_EQ(objectCast<const Number>(stored.get())->intValue(), 2);

    style->setValue(Number::fromBool(true), KRWPPageMasterFirstPageDifferentProperty());
    style->setValue(Number::fromBool(true), KRWPInheritPreviousHeadersAndFootersProperty());
    EXPECT_TRUE(section->differentFirstPageHeaders());
    EXPECT_TRUE(section->inheritFromPrevious());
    EXPECT_FALSE(section->differentLeftAndRightHeaders());
}

TEST_F(KRWPSectionTest, AStyleWithoutAHeaderUsesTheDefaultSectionStyles)
{
    Ref<KRWPStorage> header = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, QStringLiteral("Head"));
    document->headerTexts[style->headerOrFooterIdentifierForIndex(0)] = header;
    auto* own = objectCast<KRWPSectionStyle>(sheet->createStyleOfClass(KRWPSectionStyle::staticClass(),
                                                                       QStringLiteral("own"), QStringLiteral("own"),
                                                                       QString(), nullptr, false))
                    .get();
    own->forceUniqueHeaderOrFooterIdentifierForIndex(0);
    ASSERT_FALSE(own->headerOrFooterForIndex(0));

    Ref<KRWPSection> section = KRWPSection::create(QStringLiteral("Own"), own);
    EXPECT_EQ(section->headerForIndex(0), header.get());
    EXPECT_EQ(section->scriptedHeaderOdd(), header.get());
    EXPECT_TRUE(section->ownsHeader(header.get()));
    Ref<KRWPStorage> other = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, QStringLiteral("Other"));
    EXPECT_FALSE(section->ownsHeader(other.get()));
    EXPECT_FALSE(section->scriptedFooterFirstPage());
}

TEST_F(KRWPSectionTest, RenamingAndUndoingTellsTheNameTwice)
{
    KRWPSection* section = makeBody();
    ASSERT_TRUE(section);
    const QString old = section->name();
    int told = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        kKRWPSectionNameChangedNotification, section, [&told](Notification&) { ++told; });

    document->manager->beginUndoGrouping();
    section->undoableSetName(QStringLiteral("Appendix"), controller.get());
    document->manager->endUndoGrouping();
    EXPECT_EQ(section->name(), QStringLiteral("Appendix"));
    EXPECT_EQ(document->manager->undoActionName(), QStringLiteral("Section Rename"));

    document->manager->undo();
    EXPECT_EQ(section->name(), old);
    EXPECT_EQ(told, 2);

    // The undo registered the redo.
    document->manager->redo();
    EXPECT_EQ(section->name(), QStringLiteral("Appendix"));

    // The same name again is no change.
    section->setName(QStringLiteral("Appendix"));
    EXPECT_EQ(told, 3);
}

TEST_F(KRWPSectionTest, ANameAnotherSectionHasIsReportedAndSetAnyway)
{
    KRWPSection* section = makeBody();
    ASSERT_TRUE(section);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    section->undoableSetName(section->name(), controller.get());
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Section names must be unique")));
}

TEST_F(KRWPSectionTest, OnlyABodyTellsOfAddedAndRemovedSections)
{
    struct Case {
        int kind;
        int mark;
        QString expected;
    };
    const Case cases[] = {
        {KRWPStorageKindBody, 1, kKRWPDidAddSectionToStorage},
        {KRWPStorageKindBody, -1, kKRWPDidRemoveSectionFromStorage},
        {KRWPStorageKindHeader, 1, QString()},
        {KRWPStorageKindTextBox, -1, QString()},
    };
    Ref<KRWPSection> section = KRWPSection::create(QStringLiteral("Extra"), style);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.mark);
        makeBody(c.kind);
        QStringList heard;
        Object* sectionHeard = nullptr;
        NotificationToken added = NotificationCenter::defaultCenter().addObserver(
            kKRWPDidAddSectionToStorage, storage.get(), [&](Notification& n) {
                heard << n.name();
                sectionHeard = n.userInfo() ? n.userInfo()->objectForKey(kKRWPNotificationUserInfoSectionKey()).get()
                                            : nullptr;
            });
        NotificationToken removed = NotificationCenter::defaultCenter().addObserver(
            kKRWPDidRemoveSectionFromStorage, storage.get(), [&](Notification& n) { heard << n.name(); });
        section->endedEditingWithMark(c.mark, storage.get());
        if (c.expected.isNull()) {
            EXPECT_TRUE(heard.isEmpty());
        } else {
            EXPECT_EQ(heard, QStringList{c.expected});
            if (c.mark > 0)
                EXPECT_EQ(sectionHeard, section.get());
        }
        storage->setController(nullptr);
    }
}

TEST_F(KRWPSectionTest, ACopyHasItsOwnStyleAndTheMasterDrawables)
{
    Ref<KRWPSection> section = KRWPSection::create(QStringLiteral("One"), style);
    EXPECT_FALSE(section->didDuplicateSectionStyle());
    Ref<KRWPSection> copy = objectCast<KRWPSection>(section->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), QStringLiteral("One"));
    EXPECT_TRUE(copy->didDuplicateSectionStyle());
    ASSERT_TRUE(copy->sectionStyle());
    EXPECT_NE(copy->sectionStyle(), style);
    EXPECT_NE(copy->sectionStyle()->identifier(), style->identifier());
    EXPECT_EQ(copy->sectionStyle()->stylesheet(), sheet.get());
    EXPECT_EQ(document->masterCopies, 1);
    EXPECT_EQ(section->description(),
              QStringLiteral("Name: One, SectionStyle: %1\n").arg(style->description()));
}

TEST_F(KRWPSectionTest, UsesCountTheStyleToo)
{
    Ref<KRWPSection> section = KRWPSection::create(QStringLiteral("One"), style);
    const unsigned before = style->usageCount();
    section->incrementUsageCount();
    EXPECT_EQ(section->usageCount(), 1u);
    EXPECT_EQ(style->usageCount(), before + 1);
    section->decrementUsageCount();
    EXPECT_EQ(style->usageCount(), before);
}

} // namespace
