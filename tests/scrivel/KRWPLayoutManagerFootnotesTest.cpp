#include "KRWPLayoutManager.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPChangeDeletion.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFootnoteReferenceAttachment.h"
#include "KRWPLayoutState.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetter.h"

#include "KRSStylesheet.h"
#include "KRYSession.h"

#include "ScrivelLayoutFixture.h"
#include "TestSupport.h"

#include "CalendarDate.h"
#include "Number.h"

#include <gtest/gtest.h>

namespace {

/// A word processor's services with a footnote gap of 5 points and the footnote kind the test
/// sets.
class FootnoteTestServices : public KRUTextServices {
public:
    std::uint32_t applicationKind() const override { return KRWPTypesetter::wordProcessorApplicationKind(); }
    Object* valueForProperty(const QString& key) const override
    {
        if (key == kKRWPFootnoteGapProperty())
            return gap.get();
        if (key == kKRWPFootnoteKindProperty())
            return kind.get();
        return nullptr;
    }

    Ref<Number> gap = Number::fromInt(5);
    Ref<Number> kind = Number::fromInt(0);
};

using FootnoteTestDocument = scriveltest::LayoutTestDocument<FootnoteTestServices>;

/// A table laid out whole in one piece of the height it is made with, as wide as its room.
class FootnoteTestTable : public KRWPAttachment {
    TV_OBJECT(FootnoteTestTable)
public:
    static Ref<FootnoteTestTable> make(float height)
    {
        Ref<FootnoteTestTable> table = Ref<FootnoteTestTable>::adopt(new FootnoteTestTable);
        table->height = height;
        return table;
    }
    bool isPartitioned() const override { return true; }
    Size layoutPartitionAtIndex(std::uint32_t, float* position, Size* size, KRWPContainer*, Point, Size maxSize,
                                bool* hasDataLeft, bool) override
    {
        *position = 1;
        *hasDataLeft = false;
        *size = Size{maxSize.width, height};
        return *size;
    }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }

    float height = 0;

protected:
    FootnoteTestTable() = default;
    ~FootnoteTestTable() override = default;
};

TV_DEFINE_CLASS(FootnoteTestTable, KRWPAttachment)

/// A body text in DejaVu Sans 12 with notes anchored where the test says, laid out into one
/// container 200 wide as one page whose body rectangle the test gives.
class KRWPLayoutManagerFootnotesTest : public ::testing::Test {
protected:
    void SetUp() override { sheet = scriveltest::makeLayoutStylesheet(document.get()); }
    void TearDown() override
    {
        if (manager)
            manager->cleanup();
        if (KRWPLayoutManager* notesManager = manager ? manager->footnoteLayoutManager() : nullptr)
            notesManager->cleanup();
        if (body) {
            body->setController(nullptr);
            if (body->footnoteStorage())
                body->footnoteStorage()->setController(nullptr);
        }
    }

    /// The body's text with a note anchor (U+000E) before each listed index of it; the notes'
    /// texts each end in a footnote break.
    void setUpText(const QString& text, std::initializer_list<std::uint32_t> anchors, const QString& noteText)
    {
        body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, text);
        KRWPParagraphStyle* style = scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("body"),
                                                                        QStringLiteral("DejaVuSans"), 12);
        std::uint32_t shift = 0;
        for (std::uint32_t at : anchors) {
            Ref<KRWPFootnoteReferenceAttachment> note = KRWPFootnoteReferenceAttachment::make();
            body->insertAttachmentOrFootnote(note.get(), at + shift++);
        }
        body->setVisibleParagraphStyle(style, {0, body->length() + 1});
        bodyController = KRWPController::create(body.get());
        bodyController->setServices(&document->services);
        KRWPStorage* notes = body->footnoteStorage();
        notes->insertString(noteText, 0);
        notes->setVisibleParagraphStyle(style, {0, notes->length() + 1});
        notesController = KRWPController::create(notes);
        notesController->setServices(&document->services);
        manager = KRWPLayoutManager::create(bodyController.get());
        Ref<KRWPContainer> page = KRWPContainer::create(Rect::makeXYWH(0, 0, 200, 300), manager.get(), 0);
        manager->addContainer(page.get());
        container = page.get();
    }

    /// Lays the container out as a page whose body is 200 wide and the height high, numbering
    /// notes from the first number (0 leaves them alone).
    void layOutPage(float bodyHeight, std::uint32_t firstNumber = 0, bool fromContainer = false)
    {
        manager->beginLayout();
        manager->setUpLayoutStateForContainerIndex(0, 0, false);
        KRWPLayoutState* state = manager->layoutState();
        state->mBodyRect = Rect::makeXYWH(0, 0, 200, bodyHeight);
        state->mFootnoteAutoNumber = firstNumber;
        state->mFootnotesSubtractFromContainer = fromContainer;
        char16_t breakCharacter = 0;
        manager->layoutContainerWithFlags(0, container->maxSize(), container->maxSize(), &breakCharacter);
        manager->endLayout();
    }

    KRWPFootnoteReferenceAttachment* note(std::uint32_t index) const
    {
        return dynamic_cast<KRWPFootnoteReferenceAttachment*>(body->footnoteAtFootnoteIndex(index, nullptr));
    }

    float noteHeight(std::uint32_t index) const
    {
        KRWPContainer* noteContainer = note(index)->container();
        return noteContainer ? noteContainer->frameBounds().size.height : -1;
    }

    Ref<FootnoteTestDocument> document = FootnoteTestDocument::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> body;
    Ref<KRWPController> bodyController;
    Ref<KRWPController> notesController;
    Ref<KRWPLayoutManager> manager;
    KRWPContainer* container = nullptr;
};

TEST_F(KRWPLayoutManagerFootnotesTest, APagesFirstNoteTakes16PointsMoreAndTheNextTheGap)
{
    setUpText(QStringLiteral("Alpha beta"), {5, 10}, QStringLiteral("One\u0006Two\u0006"));
    layOutPage(300);
    const KRWPLayoutState& state = *manager->layoutState();
    ASSERT_GT(noteHeight(0), 0);
    ASSERT_GT(noteHeight(1), 0);
    EXPECT_FLOAT_EQ(state.mPageTotalFootnoteHeight, 16 + noteHeight(0) + 5 + noteHeight(1));
    EXPECT_EQ(state.mPageFootnoteRange, (Range{0, 2}));
    EXPECT_EQ(container->range(), (Range{0, body->length()}));

    // Each note has a container of its own over its text, growing and shrinking with it.
    KRWPLayoutManager* notesManager = manager->footnoteLayoutManager();
    ASSERT_TRUE(notesManager);
    EXPECT_EQ(notesManager->storage(), body->footnoteStorage());
    ASSERT_EQ(notesManager->containerCount(), 2u);
    EXPECT_EQ(note(0)->container(), notesManager->containerAtIndex(0));
    EXPECT_EQ(notesManager->containerAtIndex(0)->range(), (Range{0, 4}));
    EXPECT_EQ(notesManager->containerAtIndex(1)->range(), (Range{4, 4}));
    EXPECT_EQ(notesManager->containerAtIndex(1)->autoSizeFlags(),
              KRWPContainer::GrowsInHeight | KRWPContainer::ShrinksInHeight);
    EXPECT_FALSE(note(0)->isHidden());

    float height = 0;
    std::uint32_t numbered = 0;
    EXPECT_EQ(manager->footnoteCountForTextRange({0, body->length()}, &height, &numbered), 2u);
    EXPECT_FLOAT_EQ(height, noteHeight(0) + noteHeight(1)) << "without the gaps";
    EXPECT_EQ(numbered, 2u);
}

TEST_F(KRWPLayoutManagerFootnotesTest, ALineWhoseNotesDoNotFitMovesOnOrIsCutBeforeTheAnchorOnTheFirstLine)
{
    // Learn the notes' heights on a roomy page first.
    setUpText(QStringLiteral("Alpha beta"), {5, 10}, QStringLiteral("One\u0006Two\u0006"));
    layOutPage(300);
    const float first = noteHeight(0);
    const float second = noteHeight(1);
    ASSERT_LT(16.0f, 5 + second) << "the room chosen below lies between the two";

    // Room for the first note but not for both: the first line stops before the second anchor,
    // whose note goes on with the rest of the line.
    const float room = (16 + first + (first + 5 + second)) / 2;
    layOutPage(room / 0.9f);
    ASSERT_GE(container->countLines(), 1u);
    EXPECT_EQ(container->lineFragmentAtIndex(0)->range().max(), 11u) << "cut before the second anchor";
    EXPECT_EQ(container->range(), (Range{0, 11})) << "the next line's note does not fit either";
    EXPECT_EQ(manager->layoutState()->mPageFootnoteRange, (Range{0, 1}));
    EXPECT_FLOAT_EQ(manager->layoutState()->mPageTotalFootnoteHeight, 16 + first);
    EXPECT_FALSE(container->layoutResultFlags() & KRWPContainer::Overfull);

    // Below the first line the whole line moves on, its note with it.
    manager->cleanup();
    manager->footnoteLayoutManager()->cleanup();
    setUpText(QStringLiteral("Alpha\nBeta"), {10}, QStringLiteral("One\u0006"));
    layOutPage(10);
    EXPECT_EQ(container->range(), (Range{0, 6}));
    EXPECT_EQ(manager->layoutState()->mPageFootnoteRange.length, 0u);
    EXPECT_EQ(manager->layoutState()->mPageTotalFootnoteHeight, 0);
}

TEST_F(KRWPLayoutManagerFootnotesTest, ANoteWithAHiddenAnchorTakesNoRoomAndNoNumberButOwnsAContainer)
{
    setUpText(QStringLiteral("Alpha beta"), {5, 10}, QStringLiteral("One\u0006Two\u0006"));
    Ref<KRWPChange> hidden = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, body.get(), 0, true);
    body->addObjectByClass(hidden.get(), kCTDeletionsTableClass, {5, 1});
    ASSERT_TRUE(body->hiddenTextAtCharIndex(5));
    layOutPage(300, 1);

    ASSERT_TRUE(note(0)->container());
    EXPECT_TRUE(note(0)->isHidden());
    EXPECT_EQ(note(0)->container()->frameBounds(), Rect::zero());
    EXPECT_EQ(note(0)->container()->delegate(), nullptr);
    EXPECT_EQ(note(0)->container()->range(), (Range{0, 4}));
    EXPECT_EQ(note(1)->autoNumber(), 1u) << "the hidden note took no number";
    EXPECT_EQ(manager->layoutState()->mFootnoteAutoNumber, 2u);
    EXPECT_FLOAT_EQ(manager->layoutState()->mPageTotalFootnoteHeight, 16 + noteHeight(1)) << "and no gap";
    EXPECT_EQ(manager->layoutState()->mPageFootnoteRange, (Range{0, 2}));

    float height = 0;
    std::uint32_t numbered = 0;
    EXPECT_EQ(manager->footnoteCountForTextRange({0, body->length()}, &height, &numbered), 2u);
    EXPECT_FLOAT_EQ(height, noteHeight(1)) << "only the visible note counts";
    EXPECT_EQ(numbered, 1u);
}

TEST_F(KRWPLayoutManagerFootnotesTest, EndnotesReserveNoRoomButAreNumberedInTextOrder)
{
    document->services.kind = Number::fromInt(1);
    setUpText(QStringLiteral("Alpha beta"), {5, 10}, QStringLiteral("One\u0006Two\u0006"));
    layOutPage(300, 3);
    EXPECT_EQ(manager->layoutState()->mPageTotalFootnoteHeight, 0);
    EXPECT_EQ(note(0)->autoNumber(), 3u);
    EXPECT_EQ(note(1)->autoNumber(), 4u);
    EXPECT_EQ(manager->layoutState()->mFootnoteAutoNumber, 5u) << "the page goes on counting after them";
    EXPECT_EQ(manager->layoutState()->mCurFootnoteIndex, 2u);
    EXPECT_EQ(note(0)->container(), nullptr) << "endnotes are not laid out with their line";
}

TEST_F(KRWPLayoutManagerFootnotesTest, ANotesTextRangeNeverPassesTheFootnoteStorage)
{
    setUpText(QStringLiteral("Alpha beta"), {5, 10}, QStringLiteral("One\u0006Two\u0006"));
    // Without containers the range is found by counting footnote breaks.
    EXPECT_EQ(manager->pCalcFootnoteTextRangeForFootnoteIndex(1), (Range{4, 4}));
    layOutPage(300);

    // An edit of the notes left the first container's start behind the storage's end.
    note(0)->container()->setStartCharIndex(50);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(manager->pCalcFootnoteTextRangeForFootnoteIndex(0), (Range{8, 0}));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("bad endCharIndex")));
    EXPECT_EQ(manager->pCalcFootnoteTextRangeForFootnoteIndex(1), (Range{4, 4})) << "the second has its own";

    // Only a manager of notes makes note containers.
    EXPECT_EQ(manager->insertFootnoteContainerForFootnoteIndex(0, {0, 4}, Rect::zero()), nullptr);
    EXPECT_TRUE(log.messages().join(u'\n').contains(
        QStringLiteral("insertFootnoteContainer called on a non footnoteLayoutMgr")));
    EXPECT_EQ(manager->containerCount(), 1u);
}

TEST_F(KRWPLayoutManagerFootnotesTest, NotesOfLinesThatMoveOnLeaveThePagesReckoning)
{
    // The fox paragraph's first line, with its anchor, is an orphan at the bottom of the first
    // container and moves on with its note.
    setUpText(QStringLiteral("Lorem\nThe quick brown fox jumps over the lazy dog"), {10}, QStringLiteral("One\u0006"));
    body->setVisibleParagraphStyle(scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("widows"),
                                                                       QStringLiteral("DejaVuSans"), 12,
                                                                       {{KRWPWidowControlProperty(), Number::fromInt(2)}}),
                                   body->paragraphRangeAtParIndex(1));
    container->setFrameBounds(Rect::makeXYWH(0, 0, 160, 30));
    Ref<KRWPContainer> next = KRWPContainer::create(Rect::makeXYWH(0, 0, 160, 30), manager.get(), 1);
    manager->addContainer(next.get());
    layOutPage(300);
    EXPECT_EQ(container->range(), (Range{0, 6}));
    EXPECT_GT(noteHeight(0), 0) << "the note was laid out with its line";
    EXPECT_EQ(manager->layoutState()->mPageFootnoteRange.length, 0u);
    EXPECT_EQ(manager->layoutState()->mPageTotalFootnoteHeight, 0);
}

TEST_F(KRWPLayoutManagerFootnotesTest, ANoteEndingInATableEndsItsContainerThere)
{
    setUpText(QStringLiteral("Alpha beta"), {5, 10}, QStringLiteral("\u0006Two\u0006"));
    KRWPStorage* notes = body->footnoteStorage();
    Ref<FootnoteTestTable> table = FootnoteTestTable::make(30);
    notes->insertAttachmentOrFootnote(table.get(), 0);
    notes->setVisibleParagraphStyle(scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("body"),
                                                                        QStringLiteral("DejaVuSans"), 12),
                                    {0, notes->length() + 1});
    layOutPage(300);

    KRWPLayoutManager* notesManager = manager->footnoteLayoutManager();
    ASSERT_TRUE(notesManager);
    ASSERT_EQ(notesManager->containerCount(), 2u);
    KRWPContainer* first = notesManager->containerAtIndex(0);
    EXPECT_EQ(first->range(), (Range{0, 2})) << "the table and its footnote break";
    ASSERT_EQ(first->countLines(), 1u);
    EXPECT_TRUE(first->lineFragmentAtIndex(0)->containsPartitionedAttachment());
    EXPECT_FLOAT_EQ(noteHeight(0), 30 + 1) << "the table and the point after its piece, nothing of the next note";
    EXPECT_EQ(notesManager->containerAtIndex(1)->range(), (Range{2, 4}));
    EXPECT_FLOAT_EQ(manager->layoutState()->mPageTotalFootnoteHeight, 16 + noteHeight(0) + 5 + noteHeight(1));
}

TEST_F(KRWPLayoutManagerFootnotesTest, ANoteTooTallForTheRoomUnderAContainersFirstLineIsCutToIt)
{
    // The anchor starts the line, so nothing can move the note on.
    setUpText(QStringLiteral("Alpha"), {0}, QString(QStringLiteral("note text ")).repeated(60) + QChar(6));
    container->setFrameBounds(Rect::makeXYWH(0, 0, 200, 100));
    layOutPage(1000, 0, true);
    ASSERT_GE(container->countLines(), 1u);
    const KRWPLineFragment& line = *container->lineFragmentAtIndex(0);
    const float room = 100 - line.boundsRect().origin.y - line.heightInfo().mAscent - line.heightInfo().mDescent
        - line.heightInfo().mLeadingAbove - 16;
    EXPECT_FLOAT_EQ(noteHeight(0), room) << "the room below the line less 16";
    EXPECT_FLOAT_EQ(manager->layoutState()->mPageTotalFootnoteHeight, room + 16);
    EXPECT_EQ(container->range(), (Range{0, body->length()})) << "the line stays";
}

} // namespace
