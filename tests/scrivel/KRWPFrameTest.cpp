#include "KRWPFrame.h"

#include "ScrivelArchiveSupport.h"
#include "ScrivelTestSupport.h"

#include "KRWPChange.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrameDelegate.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPStorage.h"
#include "KRWPAttributeTableTypes.h"

#include "KRSStylesheet.h"

#include "KRYSession.h"

#include "CalendarDate.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace scriveltest;

namespace {

/// Logs the frame's calls and answers a fixed width limit when given one.
class FrameTestDelegate : public KRWPFrameDelegate {
public:
    Size frameWillResize(KRWPFrame&, Size size, int alignment) override
    {
        log << QStringLiteral("will %1x%2 a%3").arg(size.width).arg(size.height).arg(alignment);
        if (widthLimit > 0 && size.width > widthLimit)
            size.width = widthLimit;
        return size;
    }
    void frameDidResize(KRWPFrame&, Size size, int) override
    {
        log << QStringLiteral("did %1x%2").arg(size.width).arg(size.height);
    }
    void frameWillLayoutText(KRWPFrame& frame) override
    {
        log << QStringLiteral("willLayout");
        layingOut = frame.layoutManager()->doingLayout();
    }
    void frameDidLayoutText(KRWPFrame&) override { log << QStringLiteral("didLayout"); }
    void layoutStyleChangedForFrame(KRWPFrame&) override { log << QStringLiteral("layoutStyle"); }

    QStringList log;
    float widthLimit = 0;
    bool layingOut = true;
};

Ref<KRWPFrame> frameTestFrame(KRSStylesheet* sheet)
{
    KRWPLayoutStyle::ensureStylesInStylesheet(sheet, true, false);
    return KRWPFrame::createWithStylesheet(sheet);
}

} // namespace

TEST(KRWPFrameTest, ANewFrameOwnsAnEmptyTextWithItsControllerAndStartsWithLayoutOff)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPFrame> frame = frameTestFrame(sheet.get());
    ASSERT_TRUE(frame->storage());
    EXPECT_EQ(frame->storage()->length(), 0u);
    EXPECT_EQ(frame->storage()->wpKind(), KRWPStorageKindTextBox);
    ASSERT_TRUE(frame->controller());
    EXPECT_EQ(frame->controller()->storage(), frame->storage());
    ASSERT_TRUE(frame->layoutManager());
    ASSERT_EQ(frame->layoutManager()->containers().size(), 1u);
    EXPECT_EQ(frame->layoutManager()->containers()[0].get(), frame->container());
    EXPECT_EQ(frame->getLayoutStyle(), sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()));
    EXPECT_TRUE(frame->isLayoutDisabled());

    FrameTestDelegate delegate;
    frame->setDelegate(&delegate);
    EXPECT_FALSE(frame->layoutWithFlags(1)) << "no layout before text services enable it";
    frame->setDisableLayout(false);
    EXPECT_FALSE(frame->layoutWithFlags(0));
    EXPECT_FALSE(frame->layoutWithFlags(1)) << "an empty frame without a paragraph fill has nothing to lay out";
    EXPECT_TRUE(delegate.log.isEmpty());
    frame->setSize(Size::make(100, 50));
    frame->storage()->insertString(QStringLiteral("one\ntwo"), 0);
    EXPECT_TRUE(frame->layoutWithFlags(0));
    EXPECT_EQ(delegate.log.mid(0, 1), QStringList{QStringLiteral("willLayout")});
    EXPECT_EQ(delegate.log.last(), QStringLiteral("didLayout"));
    EXPECT_TRUE(delegate.layingOut) << "the pass is running while the delegate hears of it";
    EXPECT_FALSE(frame->layoutManager()->doingLayout());

    EXPECT_EQ(frame->paragraphCount(), 2u);
    EXPECT_EQ(frame->paragraphRangeAtParIndex(1).location, 4u);
    EXPECT_EQ(frame->rangeIncludingTextPastLastFrame().length, 7u) << "the only frame shows all the text";
}

TEST(KRWPFrameTest, TheFrameFollowsItsTextOnlyWhereItsAutoSizeFlagsAllow)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    struct Case {
        const char* name;
        std::uint32_t flags;
        Size text;
        Size expected;
    };
    const Case cases[] = {
        {"off", 0, {150, 80}, {100, 50}},
        {"vertical grows and shrinks", 3, {150, 80}, {100, 80}},
        {"vertical shrinks", 3, {150, 20}, {100, 20}},
        {"vertical grows only", 1, {150, 20}, {100, 50}},
        {"horizontal", 12, {150, 80}, {150, 50}},
        {"both, down to the minimum", 15, {10, 10}, {36, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRWPFrame> frame = frameTestFrame(sheet.get());
        frame->setSize(Size::make(100, 50));
        frame->setMinimumSize(Size::make(36, 0));
        frame->setAutoSizeFlags(c.flags);
        FrameTestDelegate delegate;
        frame->setDelegate(&delegate);
        EXPECT_EQ(frame->textDidNeedSize(c.text, 1), !(c.expected == Size::make(100, 50)));
        EXPECT_EQ(frame->size(), c.expected);
        EXPECT_EQ(frame->boundingTextSize(1), c.text);
        if (!(c.expected == Size::make(100, 50)))
            EXPECT_EQ(delegate.log.size(), 2) << delegate.log.join('|').toStdString();
    }

    // The delegate's answer is the size the frame takes.
    Ref<KRWPFrame> frame = frameTestFrame(sheet.get());
    frame->setSize(Size::make(100, 50));
    frame->setAutoSizeFlags(12);
    FrameTestDelegate delegate;
    delegate.widthLimit = 120;
    frame->setDelegate(&delegate);
    EXPECT_TRUE(frame->textDidNeedSize(Size::make(200, 50), 1));
    EXPECT_EQ(frame->size(), Size::make(120, 50));
    EXPECT_EQ(delegate.log, (QStringList{QStringLiteral("will 200x50 a1"), QStringLiteral("did 120x50")}));
    delegate.log.clear();
    EXPECT_FALSE(frame->textDidNeedSize(Size::make(200, 50), 1)) << "refused again: nothing changes";
    EXPECT_EQ(delegate.log, QStringList{QStringLiteral("will 200x50 a1")});

}

TEST(KRWPFrameTest, PageMarksGoOnlyToTheChangesInTheRange)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPFrame> frame = frameTestFrame(sheet.get());
    KRWPStorage* storage = frame->storage();
    storage->insertString(QStringLiteral("abcdefgh"), 0);
    Ref<KRWPChange> first = KRWPChange::create(nullptr, nullptr, 5, 0, storage, 0);
    Ref<KRWPChange> second = KRWPChange::create(nullptr, nullptr, 5, 0, storage, 0);
    storage->addObjectByClass(first.get(), kCTInsertionsTableClass, {0, 2});
    storage->addObjectByClass(second.get(), kCTInsertionsTableClass, {6, 2});
    // The frame's manager has no controller, so no document to tell: the changes are placed
    // directly.
    frame->layoutManager()->updateChangesForRange({0, 4}, 3, 0);
    EXPECT_EQ(first->pageIndex(), 3u);
    EXPECT_EQ(second->pageIndex(), std::uint32_t(Range::NotFound));
}

TEST(KRWPFrameTest, AFrameWritesItsLayoutStyleAndTextIntoItsOwnersElement)
{
    scriveltest::ensureTextArchiving();
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPFrame> frame = frameTestFrame(sheet.get());
    frame->storage()->insertString(QStringLiteral("one\ntwo"), 0);

    scriveltest::ValueDocument document;
    const QByteArray written = document.write(frame.get());
    EXPECT_TRUE(written.contains("kr:layoutstyle=\"" + KRWPLayoutStyle::defaultStyleIdentifier().toUtf8() + "\""))
        << written.constData();
    EXPECT_TRUE(written.contains("<kr:text-storage"));

    Ref<KRWPFrame> read = objectCast<KRWPFrame>(document.read(written, KRWPFrame::staticClass()));
    ASSERT_TRUE(read) << written.constData();
    ASSERT_TRUE(read->storage());
    EXPECT_EQ(read->storage()->stringWithoutNullTerminator(), QStringLiteral("one\ntwo"));
    EXPECT_TRUE(read->controller());
    EXPECT_EQ(read->layoutManager()->containers().size(), 1u);
    ASSERT_TRUE(read->layoutStyle());
    EXPECT_EQ(read->layoutStyle()->identifier(), KRWPLayoutStyle::defaultStyleIdentifier());

    // A style the stylesheet does not know is replaced by its default, with two log lines.
    QByteArray unknown = written;
    unknown.replace("kr:layoutstyle=\"" + KRWPLayoutStyle::defaultStyleIdentifier().toUtf8() + "\"",
                    "kr:layoutstyle=\"no-such-style\"");
    scriveltest::ValueDocument other;
    testsupport::CapturedLog log;
    Ref<KRWPFrame> defaulted = objectCast<KRWPFrame>(other.read(unknown, KRWPFrame::staticClass()));
    ASSERT_TRUE(defaulted);
    EXPECT_TRUE(defaulted->layoutStyle());
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Unable to find layout style \"no-such-style\"")))
        << log.messages().join('\n').toStdString();

}
