#include "KRWPTypeweaveTypesetter.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPChangeDeletion.h"
#include "KRWPCharacterStyle.h"
#include "KRWPContainer.h"
#include "KRWPDrawableAttachment.h"
#include "KRWPController.h"
#include "KRWPDrawingState.h"
#include "KRWPFootnoteReferenceAttachment.h"
#include "KRWPGlyphSelector.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutState.h"
#include "KRWPLineFragment.h"
#include "KRWPLineParamBlock.h"
#include "KRWPListLabel.h"
#include "KRWPListLevelProperties.h"
#include "KRWPListStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTab.h"
#include "KRWPTabs.h"
#include "KRWPTextBreaks.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTopicNumbers.h"
#include "KRWPTypesetterFunctions.h"

#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "KRRShadow.h"

#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "KRYSession.h"

#include "CalendarDate.h"

#include "ScrivelListSupport.h"
#include "ScrivelLayoutFixture.h"
#include "TestSupport.h"
#include "TextLayoutFonts.h"

#include "AttributedString.h"
#include "AttributedStringDrawing.h"
#include "BitmapContext.h"
#include "Font.h"
#include "FourCharCode.h"
#include "GraphicsContext.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "TextLayout.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The document's text services: this program's kind, and hyphenation when a test turns it on.
class TypeweaveTestServices : public KRUTextServices {
public:
    Object* valueForProperty(const QString& key) const override
    {
        if (key == kKRWPAutoHyphenationProperty())
            return hyphenate.get();
        if (key == kKRWPHyphenationZoneProperty())
            return zone.get();
        return nullptr;
    }
    std::uint32_t applicationKind() const override { return fourCharCode("QVRN"); }

    Ref<Number> hyphenate = Number::fromBool(false);
    Ref<Number> zone;
};

using TypeweaveTestDocument = scriveltest::LayoutTestDocument<TypeweaveTestServices>;

std::vector<KRWPWordPosition>* const noWords = nullptr;

// A picture in the text: an inline drawable of a fixed size.
class TypeweaveTestPicture : public KRWPAttachment, public KRWPDrawableAttachment {
    TV_OBJECT(TypeweaveTestPicture)
public:
    static Ref<TypeweaveTestPicture> make(Size size)
    {
        Ref<TypeweaveTestPicture> picture = Ref<TypeweaveTestPicture>::adopt(new TypeweaveTestPicture);
        picture->size = size;
        return picture;
    }
    Size attachmentSize() const override { return size; }
    bool isPartitioned() const override { return partitioned; }
    void setPosition(const Point& at, KRWPContainer*, std::uint32_t) override { position = at; }
    void scaleToAlmostMaximumSize(Size maximum, KRWPContainer*, const Font*) override
    {
        size.width = std::min(size.width, maximum.width);
        size.height = std::min(size.height, maximum.height);
    }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }

    Size size;
    bool partitioned = false;
    Point position = Point::make(-1, -1);

protected:
    TypeweaveTestPicture() = default;
    ~TypeweaveTestPicture() override = default;
};

TV_DEFINE_CLASS(TypeweaveTestPicture, Object)

/// One paragraph set line by line into a container of a width, as the layout loop does.
class KRWPTypeweaveTypesetterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::pinTextLayoutFonts();
        KRWPParagraphStyle::registerClass();
        KRWPCharacterStyle::registerClass();
        KRWPListStyle::registerClass();
        KRWPTypesetter::setUseTypeweftTypesetterForTesting(false);
        sheet = KRSStylesheet::make(document.get());
        KRWPListStyle::ensureStylesInStylesheet(sheet.get(), true, false);
    }

    KRWPParagraphStyle* paragraphStyle(const QString& fontName, float size = 12,
                                       std::initializer_list<std::pair<QString, Ref<Object>>> more = {})
    {
        return scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("paragraph-%1").arg(++made), fontName,
                                                   size, more);
    }

    void setUp(const QString& text, KRWPParagraphStyle* style, float width, unsigned alignment = 0)
    {
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, text);
        typesetter = KRWPTypeweaveTypesetter::create(storage.get(), &document->services, nullptr, 0);
        state = KRWPLayoutState{};
        state.mApplicationKind = fourCharCode("QVRN");
        state.mStorage = storage.get();
        state.mParagraphRange = Range{0, storage->length()};
        state.mParagraphStyle = style;
        state.mAlignment = alignment;
        state.mDefaultTabStop = 36;
        state.mLineSpacingMode = 0;
        state.mLineSpacingAmount = 1;
        containerWidth = width;
    }

    /// Sets the paragraph up (after `setUp` and any edits of the storage) and lays out every line.
    void layOut(bool hyphenate = false)
    {
        state.mHyphenateParagraph = hyphenate;
        typesetter->beginLayout(false);
        typesetter->beginParagraphLayout(&state, Size{containerWidth, 1000}, nullptr, 0);
        lines.clear();
        float top = 0;
        while (lines.size() < 50) {
            Ref<KRWPLineFragment> line = layOutLine(top);
            lines.push_back(line);
            state.mCharIndex = line->startCharIndex() + line->length();
            top += line->boundsRect().size.height;
            if (state.mCharIndex >= state.mParagraphRange.location + state.mParagraphRange.length || line->length() == 0)
                break;
        }
    }

    Ref<KRWPLineFragment> layOutLine(float top)
    {
        Ref<KRWPLineFragment> line = KRWPLineFragment::create();
        KRWPLineParamBlock block;
        block.mContainerBounds = Rect::makeXYWH(0, 0, containerWidth, 1000);
        block.mMaxAttachmentSize = Size{containerWidth, 1000};
        block.mHeightInfo.mLeadingAbove = -std::numeric_limits<float>::max();
        block.mFullWidth = fullWidth;
        block.mMayStayEmpty = !fullWidth;
        block.mLineFragment = line.get();
        // The loop offers a rectangle of the height it guesses for the line.
        state.mLineFragmentRect = Rect::makeXYWH(0, top, lineRectWidth ? lineRectWidth : containerWidth, 10);
        state.mFirstLineOfParagraph = state.mParLineCount == 0;
        lastNext = typesetter->layoutLine(&state, &block);
        // A truncated outline line ends its paragraph.
        if (!(line->flags() & KRWPLineFragment::TruncatedOutline))
            EXPECT_EQ(lastNext, line->startCharIndex() + line->length());
        return line;
    }

    std::vector<std::uint32_t> lineStarts() const
    {
        std::vector<std::uint32_t> starts;
        for (const Ref<KRWPLineFragment>& line : lines)
            starts.push_back(line->startCharIndex());
        return starts;
    }

    /// The x of the record of the line's local character offset.
    static float xOf(const KRWPLineFragment& line, std::uint32_t offset)
    {
        for (const KRWPGlyphRecord& record : line.glyphVector()) {
            if (record.offset == offset)
                return record.x;
        }
        ADD_FAILURE() << "no record at " << offset;
        return -1;
    }

    Ref<TypeweaveTestDocument> document = TypeweaveTestDocument::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPTypeweaveTypesetter> typesetter;
    KRWPLayoutState state;
    std::vector<Ref<KRWPLineFragment>> lines;
    float containerWidth = 100;
    float lineRectWidth = 0;
    std::uint32_t lastNext = 0;
    bool fullWidth = true;
    int made = 0;
};

} // namespace

TEST_F(KRWPTypeweaveTypesetterTest, BreaksTheFoxSentenceWithoutKerningAndLetsTrailingSpacesHang)
{
    const QString fox = QStringLiteral("The quick brown fox jumps over the lazy dog");
    struct Case {
        float width;
        std::vector<std::uint32_t> starts;
    } cases[] = {{100, {0, 16, 31}}, {99, {0, 10, 20, 35}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.width);
        setUp(fox, paragraphStyle(QStringLiteral("DejaVuSans")), test.width);
        layOut();
        EXPECT_EQ(lineStarts(), test.starts);
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            const KRWPLineFragment& line = *lines[i];
            const std::vector<KRWPGlyphRecord>& vector = line.glyphVector();
            ASSERT_GE(vector.size(), 2u);
            // The end marker closes every vector at the line's length; the space before it is
            // whitespace that may hang past the width, the last letter never does.
            EXPECT_EQ(vector.back().offset, line.length());
            const KRWPGlyphRecord& space = vector[vector.size() - 2];
            EXPECT_TRUE(space.flags & KRWPGlyphRecord::Whitespace);
            EXPECT_LE(space.x, test.width);
        }
        EXPECT_EQ(lines.back()->startCharIndex() + lines.back()->length(), std::uint32_t(fox.size()));
    }
}

TEST_F(KRWPTypeweaveTypesetterTest, ASubstituteFontShowsTheSnowmanAndRaisesTheLinesHeights)
{
    setUp(QStringLiteral("Snow \u2603"), paragraphStyle(QStringLiteral("LiberationSans")), 200);
    layOut();
    ASSERT_EQ(lines.size(), 1u);
    const KRWPLineFragment& line = *lines[0];
    const std::vector<KRWPGlyphRecord>& vector = line.glyphVector();
    ASSERT_EQ(vector.size(), 7u);
    EXPECT_FALSE(vector[0].font) << "letters the face has draw in the run's own font";
    ASSERT_TRUE(vector[5].font);
    EXPECT_EQ(vector[5].font->fontName(), QStringLiteral("DejaVuSans"));
    EXPECT_EQ(vector[5].font->pointSize(), 12);

    const KRWPHeightInfo liberation = KRWPFontHeightInfoForFont(Font::make(QStringLiteral("LiberationSans"), 12).get());
    const KRWPHeightInfo dejaVu = KRWPFontHeightInfoForFont(Font::make(QStringLiteral("DejaVuSans"), 12).get());
    ASSERT_GT(dejaVu.mAscent, liberation.mAscent) << "the fixture needs a taller substitute";
    ASSERT_GT(dejaVu.mDescent, liberation.mDescent);
    EXPECT_EQ(line.heightInfo().mAscent, dejaVu.mAscent);
    EXPECT_EQ(line.heightInfo().mDescent, dejaVu.mDescent);
}

TEST_F(KRWPTypeweaveTypesetterTest, RightAlignedTextEndsAtTheEdgeWithItsSpacesHangingAfterIt)
{
    setUp(QStringLiteral("abc   "), paragraphStyle(QStringLiteral("DejaVuSans")), 100, 1);
    layOut();
    ASSERT_EQ(lines.size(), 1u);
    const KRWPLineFragment& line = *lines[0];
    // The first space starts where "c" ends.
    EXPECT_FLOAT_EQ(xOf(line, 3), 100);
    EXPECT_FLOAT_EQ(xOf(line, 5), 100) << "trailing spaces never pass the line end";
    EXPECT_LT(xOf(line, 0), xOf(line, 2));

    setUp(QStringLiteral("abc"), paragraphStyle(QStringLiteral("DejaVuSans")), 100, 2);
    layOut();
    const float textWidth = lines[0]->glyphVector().back().x - lines[0]->glyphVector().front().x;
    EXPECT_NEAR(lines[0]->glyphVector().front().x, (100 - textWidth) / 2, 0.01) << "centred";
}

TEST_F(KRWPTypeweaveTypesetterTest, JustifiesEveryLineButTheLastAndThoseEndingInALineBreak)
{
    const QString text = QStringLiteral("aaa bbb ccc ddd eee fff ggg");
    setUp(text, paragraphStyle(QStringLiteral("DejaVuSans")), 100, 0);
    layOut();
    const std::vector<Ref<KRWPLineFragment>> left = lines;
    setUp(text, paragraphStyle(QStringLiteral("DejaVuSans")), 100, 3);
    layOut();
    ASSERT_EQ(lines.size(), left.size());
    ASSERT_GE(lines.size(), 2u);
    // The first line is spread over the whole width: its last letter ends at the edge.
    const KRWPLineFragment& first = *lines[0];
    std::uint32_t lastLetter = first.length() - 1;
    while (lastLetter > 0 && text.at(qsizetype(first.startCharIndex() + lastLetter)) == u' ')
        --lastLetter;
    EXPECT_GT(xOf(first, lastLetter), xOf(*left[0], lastLetter));
    EXPECT_FLOAT_EQ(xOf(first, lastLetter + 1), 100) << "the trailing space sits at the line end";
    // The last line keeps its natural spacing.
    const KRWPLineFragment& last = *lines.back();
    for (std::size_t g = 0; g < last.glyphVector().size(); ++g)
        EXPECT_FLOAT_EQ(last.glyphVector()[g].x, left.back()->glyphVector()[g].x) << g;

    setUp(QStringLiteral("aaa bbb\u2028ccc ddd"), paragraphStyle(QStringLiteral("DejaVuSans")), 200, 3);
    layOut();
    ASSERT_EQ(lineStarts(), (std::vector<std::uint32_t>{0, 8}));
    const KRWPLineFragment& broken = *lines[0];
    // Not spread: "bbb" follows "aaa " at its natural place, well left of the edge; the line
    // break's entry has no glyph and the line ends 7 points past its text.
    EXPECT_LT(xOf(broken, 4), 60);
    const std::vector<KRWPGlyphRecord>& vector = broken.glyphVector();
    const KRWPGlyphRecord& separator = vector[vector.size() - 2];
    EXPECT_EQ(separator.glyph, KRWPGlyphRecord::NoGlyph);
    EXPECT_TRUE(separator.flags & KRWPGlyphRecord::Whitespace);
    // The separator sits on the whole point nearest the text's end.
    EXPECT_NEAR(vector.back().x - 7, separator.x, 0.5);
}

TEST_F(KRWPTypeweaveTypesetterTest, ATabGoesToTheNextDefaultStopAndIsASpaceInCentredText)
{
    setUp(QStringLiteral("a\tb"), paragraphStyle(QStringLiteral("DejaVuSans")), 200);
    layOut();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(xOf(*lines[0], 2), 36);
    EXPECT_TRUE(lines[0]->glyphVector()[1].flags & KRWPGlyphRecord::Tab);
    EXPECT_EQ(typesetter->typesetterText()[1], u'\t');

    setUp(QStringLiteral("a\tb"), paragraphStyle(QStringLiteral("DejaVuSans")), 200, 2);
    layOut();
    EXPECT_EQ(typesetter->typesetterText()[1], u' ');
    EXPECT_LT(xOf(*lines[0], 2) - xOf(*lines[0], 0), 36);
}

TEST_F(KRWPTypeweaveTypesetterTest, HiddenDeletedTextIsOneNarrowSpaceAndIndexesMapBack)
{
    setUp(QStringLiteral("abXYZcd"), paragraphStyle(QStringLiteral("DejaVuSans")), 200);
    Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, true);
    storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {2, 3});
    layOut();
    EXPECT_EQ(QString::fromUtf16(typesetter->typesetterText().data(), qsizetype(typesetter->typesetterCharCount())),
              QStringLiteral("ab\u00A0cd"));
    ASSERT_EQ(typesetter->hiddenLocalRanges(), (std::vector<Range>{{2, 3}}));
    struct Mapping {
        std::uint32_t typesetter;
        std::uint32_t local;
    } mappings[] = {{0, 0}, {2, 2}, {3, 5}, {5, 7}};
    for (const Mapping& mapping : mappings) {
        SCOPED_TRACE(mapping.local);
        EXPECT_EQ(typesetter->pLocalCharIndexFromTypesetterCharIndex(mapping.typesetter), mapping.local);
        EXPECT_EQ(typesetter->pTypesetterCharIndexFromLocalCharIndex(mapping.local), mapping.typesetter);
    }
    const KRWPStyleRun& hidden = typesetter->styleRuns()[1];
    EXPECT_EQ(hidden.mFlags & (kKRWPRunHidden | kKRWPRunTrackedChange), kKRWPRunHidden | kKRWPRunTrackedChange);
    EXPECT_EQ(hidden.mTweaveStyle->imposedWidth(), 655) << "0.01 point";

    ASSERT_EQ(lines.size(), 1u);
    const KRWPLineFragment& line = *lines[0];
    EXPECT_EQ(line.length(), 7u);
    const std::vector<KRWPGlyphRecord>& vector = line.glyphVector();
    ASSERT_EQ(vector.size(), 6u);
    EXPECT_EQ(vector[2].offset, 2u);
    EXPECT_TRUE(vector[2].flags & KRWPGlyphRecord::Hidden);
    EXPECT_EQ(vector[2].glyph, KRWPGlyphRecord::NoGlyph);
    EXPECT_FLOAT_EQ(vector[2].x, vector[3].x) << "no width";
    EXPECT_EQ(vector[3].offset, 5u) << "'c' is back at its own index";
    EXPECT_EQ(vector.back().offset, 7u);
    EXPECT_TRUE(line.flags() & KRWPLineFragment::TrackedChanges);
}

TEST_F(KRWPTypeweaveTypesetterTest, FootnoteMarksStandInAsLettersAndMarksSideBySideGetAPointApart)
{
    setUp(QStringLiteral("ab"), paragraphStyle(QStringLiteral("DejaVuSans")), 200);
    for (std::uint32_t at : {1u, 2u, 3u}) {
        Ref<KRWPFootnoteReferenceAttachment> note = KRWPFootnoteReferenceAttachment::make();
        storage->insertAttachmentOrFootnote(note.get(), at);
    }
    state.mParagraphRange = Range{0, storage->length()};
    ASSERT_EQ(storage->string().left(5), QStringLiteral("a\u000E\u000E\u000Eb"));
    layOut();
    EXPECT_EQ(QString::fromUtf16(typesetter->typesetterText().data(), 5), QStringLiteral("aaaab"));
    EXPECT_TRUE(state.mParHasFootnotes);
    const Ref<Font> font = Font::make(QStringLiteral("DejaVuSans"), 12);
    const std::vector<KRWPStyleRun>& runs = typesetter->styleRuns();
    ASSERT_EQ(runs.size(), 5u);
    for (std::size_t r : {1u, 2u, 3u}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(runs[r].mFlags & kKRWPRunPlaceholder, kKRWPRunPlaceholder);
        const float mark = TextLayoutStyle::floatFromFixed(runs[r].mTweaveStyle->imposedWidth());
        const float expected = sizeOfStringInFont(QString::number(r), font.get()).width + (r < 3 ? 1 : 0);
        EXPECT_NEAR(mark, expected, 1.0 / 65536);
    }
    const std::vector<KRWPGlyphRecord>& vector = lines[0]->glyphVector();
    EXPECT_TRUE(vector[1].flags & KRWPGlyphRecord::Placeholder);
    EXPECT_FALSE(vector[4].flags & KRWPGlyphRecord::Placeholder);

    // Numbered on from a start, the marks take the numbers the layout gives them.
    state.mFootnoteAutoNumber = 8;
    state.mCharIndex = 0;
    state.mParLineCount = 0;
    layOut();
    for (std::uint32_t at : {1u, 2u, 3u}) {
        const auto* note = dynamic_cast<const KRWPFootnoteReferenceAttachment*>(storage->footnoteAtCharIndex(at));
        ASSERT_TRUE(note);
        EXPECT_EQ(note->markString(), QString::number(7 + at));
    }
}

TEST_F(KRWPTypeweaveTypesetterTest, AWordInTheHyphenationZoneMovesDownWholeAndIsNotAskedForTwice)
{
    document->services.hyphenate = Number::fromBool(true);
    KRWPParagraphStyle* style = paragraphStyle(QStringLiteral("DejaVuSans"), 6,
                                               {{KRWPLanguageProperty(), String::make(QStringLiteral("en_US"))}});
    Ref<MutableDictionary> attributes = MutableDictionary::make();
    attributes->setObject(Font::make(QStringLiteral("DejaVuSans"), 6), AttributeName::Font);
    auto width = [&](const QString& text) {
        return KRWPTypeweaveTypesetter::measureWordsInString(text, attributes.get(), nullptr);
    };
    // "hyphenation" starts 10 points before the line's end; "hy-" fits in them.
    const QString lead = QStringLiteral("xx xx xx xx ");
    const QString text = lead + QStringLiteral("hyphenation");
    const float leadWidth = width(lead);
    ASSERT_GT(leadWidth, 0);
    ASSERT_LT(width(QStringLiteral("hy-")), 10);

    struct Case {
        const char* name;
        Ref<Number> zone;
        bool hyphenated;
        std::uint32_t secondLine;
    } cases[] = {
        {"zone 18 (no property): the word moves down whole", nullptr, false, std::uint32_t(lead.size())},
        {"zone 5: the word is hyphenated after \"hy\"", Number::fromFloat(5), true, std::uint32_t(lead.size() + 2)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        document->services.zone = test.zone;
        setUp(text, style, leadWidth + 10);
        layOut(true);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0]->isHyphenated(), test.hyphenated);
        EXPECT_EQ(lines[1]->startCharIndex(), test.secondLine);
    }
    document->services.zone = nullptr;

    // A word the hyphenator finds no points in is asked once while it stays at the break.
    setUp(lead + QStringLiteral("xy"), style, leadWidth + width(QStringLiteral("x")) + 0.5f);
    typesetter->beginLayout(false);
    state.mHyphenateParagraph = true;
    typesetter->beginParagraphLayout(&state, Size{containerWidth, 1000}, nullptr, 0);
    const std::uint32_t before = KRWPTypeweaveTypesetter::hyphenatorQueryCountForTesting();
    const Ref<KRWPLineFragment> first = layOutLine(0);
    EXPECT_EQ(KRWPTypeweaveTypesetter::hyphenatorQueryCountForTesting(), before + 1);
    EXPECT_EQ(state.mHyphenCount, 0u);
    EXPECT_EQ(first->length(), std::uint32_t(lead.size()));
    // The loop tries the line again (another rectangle, say).
    state.mCharIndex = 0;
    state.mParLineCount = 0;
    state.mTypesetterCharIndex = 0;
    typesetter->backUpToTypesetterCharIndex(0);
    const Ref<KRWPLineFragment> again = layOutLine(0);
    EXPECT_EQ(KRWPTypeweaveTypesetter::hyphenatorQueryCountForTesting(), before + 1) << "not asked again";
    EXPECT_EQ(again->length(), std::uint32_t(lead.size()));
}

TEST_F(KRWPTypeweaveTypesetterTest, BreakMarkersCloseTheParagraphsLastLine)
{
    struct Case {
        const char* name;
        QString text;
        float minimumEnd;  // the end marker's x at least
    } cases[] = {
        {"paragraph end", QStringLiteral("ab\n"), 7},
        {"page break reaches the line end", QStringLiteral("ab\u0005"), 200},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        setUp(test.text, paragraphStyle(QStringLiteral("DejaVuSans")), 200);
        layOut();
        ASSERT_EQ(lines.size(), 1u);
        const KRWPLineFragment& line = *lines[0];
        EXPECT_EQ(line.length(), 3u) << "the break character is on the line";
        EXPECT_TRUE(line.endsInBreakChar());
        const std::vector<KRWPGlyphRecord>& vector = line.glyphVector();
        const KRWPGlyphRecord& marker = vector[vector.size() - 2];
        EXPECT_EQ(marker.offset, 2u);
        EXPECT_EQ(vector.back().offset, 3u);
        EXPECT_GE(vector.back().x, marker.x + 7);
        EXPECT_GE(vector.back().x, test.minimumEnd);
    }

    setUp(QStringLiteral("\n"), paragraphStyle(QStringLiteral("DejaVuSans")), 200);
    layOut();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->length(), 1u);
    EXPECT_EQ(lines[0]->glyphCount(), 2u) << "an empty paragraph's line holds its break marker";
    EXPECT_GT(lines[0]->boundsRect().size.height, 0) << "with the heights of the paragraph's font";
}

TEST_F(KRWPTypeweaveTypesetterTest, CapitalisationRewritesOnlyTheTypesetterText)
{
    struct Case {
        int capitalization;
        const char* typeset;
    } cases[] = {
        {1, "HELLO WORLD"},
        {3, "Hello World"},
        {2, "HELLO WORLD"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.capitalization);
        KRWPParagraphStyle* style = paragraphStyle(QStringLiteral("DejaVuSans"), 10,
                                                   {{KRWPCapitalizationProperty(), Number::fromInt(test.capitalization)}});
        setUp(QStringLiteral("hello world"), style, 300);
        layOut();
        EXPECT_EQ(QString::fromUtf16(typesetter->typesetterText().data(), 11), QString::fromLatin1(test.typeset));
        EXPECT_EQ(storage->string().left(11), QStringLiteral("hello world")) << "the storage keeps its text";
    }
    // Small caps: lowercase letters and spaces are set at 80 percent.
    const std::vector<KRWPStyleRun>& runs = typesetter->styleRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].mFlags & kKRWPRunSmallCapsReduced, kKRWPRunSmallCapsReduced);
    EXPECT_FLOAT_EQ(runs[0].mFont->pointSize(), 8);
}

TEST_F(KRWPTypeweaveTypesetterTest, TheLayoutManagersMakeThisTypesetter)
{
    EXPECT_EQ(&KRWPTypesetter::typesetterClass(), &KRWPTypeweaveTypesetter::staticClass());
    setUp(QStringLiteral("a"), paragraphStyle(QStringLiteral("DejaVuSans")), 100);
    const Ref<KRWPTypesetter> made = KRWPTypesetter::makeTypesetter(storage.get(), &document->services, nullptr, 0);
    EXPECT_TRUE(dynamic_cast<KRWPTypeweaveTypesetter*>(made.get()));
}

TEST_F(KRWPTypeweaveTypesetterTest, InlinePicturesRaiseTheLineAndALineOfOnlyAPictureHasNoDescent)
{
    KRWPParagraphStyle* shifted = paragraphStyle(QStringLiteral("DejaVuSans"), 12,
                                                 {{KRWPBaselineShiftProperty(), Number::fromFloat(5)}});
    setUp(QStringLiteral("ab"), shifted, 200);
    const Ref<TypeweaveTestPicture> picture = TypeweaveTestPicture::make(Size{30, 40});
    storage->insertAttachmentOrFootnote(picture.get(), 1);
    state.mParagraphRange = Range{0, storage->length()};
    layOut();
    ASSERT_EQ(lines.size(), 1u);
    const KRWPLineFragment& line = *lines[0];
    EXPECT_TRUE(line.flags() & KRWPLineFragment::InlineAttachments);
    EXPECT_FALSE(line.flags() & KRWPLineFragment::OnlyInlineDrawables);
    EXPECT_FLOAT_EQ(line.heightInfo().mAttachmentHeight, 45) << "its height and its baseline shift";
    EXPECT_FLOAT_EQ(line.heightInfo().mLeadingAbove, 0) << "45 exceeds the text's ascent and leading";
    EXPECT_TRUE(line.glyphVector()[1].flags & KRWPGlyphRecord::Placeholder);
    Ref<MutableDictionary> attributes = MutableDictionary::make();
    attributes->setObject(Font::make(QStringLiteral("DejaVuSans"), 12), AttributeName::Font);
    const float a = KRWPTypeweaveTypesetter::measureWordsInString(QStringLiteral("a"), attributes.get(), nullptr);
    EXPECT_NEAR(xOf(line, 2), a + 30, 1e-3) << "the picture's width after the letter";
    EXPECT_EQ(picture->tempPosition(), Point::make(xOf(line, 1), 0)) << "told where it stands for now";
    EXPECT_EQ(picture->position, Point::make(-1, -1)) << "its place waits for the container";

    // Right-aligned, the picture moves with the text.
    state.mAlignment = 1;
    state.mCharIndex = 0;
    state.mParLineCount = 0;
    layOut();
    EXPECT_GT(xOf(*lines[0], 1), 100);
    EXPECT_EQ(picture->tempPosition(), Point::make(xOf(*lines[0], 1), 0));

    setUp(QStringLiteral(""), paragraphStyle(QStringLiteral("DejaVuSans")), 200);
    storage->insertAttachmentOrFootnote(TypeweaveTestPicture::make(Size{30, 40}).get(), 0);
    state.mParagraphRange = Range{0, storage->length()};
    layOut();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->flags() & KRWPLineFragment::OnlyInlineDrawables);
    EXPECT_FLOAT_EQ(lines[0]->heightInfo().mDescent, 0);
    EXPECT_FLOAT_EQ(lines[0]->heightInfo().mAscent, 40);
}

TEST_F(KRWPTypeweaveTypesetterTest, ScriptsAndShiftsMeasureTheEnlargedFont)
{
    // A script's run is set two thirds as large; its heights are those of the full-size font.
    const float scriptSize = 12 * 0.6666667f;
    const KRWPHeightInfo normal = KRWPFontHeightInfoForFont(Font::make(QStringLiteral("DejaVuSans"), 12).get());
    const KRWPHeightInfo small = KRWPFontHeightInfoForFont(Font::make(QStringLiteral("DejaVuSans"), scriptSize).get());
    const KRWPHeightInfo big = KRWPFontHeightInfoForFont(Font::make(QStringLiteral("DejaVuSans"), scriptSize * 1.5f).get());
    const float ascenderGap = big.mAscent - small.mAscent;
    ASSERT_GT(ascenderGap, 3);
    ASSERT_LT(ascenderGap, 8);
    struct Case {
        const char* name;
        int script;
        float shift;
        float ascent;
        float descent;
    } cases[] = {
        {"superscript lowered less than the ascenders differ", 1, -3, big.mAscent, big.mDescent},
        {"superscript lowered further", 1, -8, big.mAscent, big.mDescent + (8 - ascenderGap)},
        {"superscript raised", 1, 2, big.mAscent + 2, big.mDescent},
        {"plain text shifted down", 0, -4, normal.mAscent, normal.mDescent + 4},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        KRWPParagraphStyle* style = paragraphStyle(QStringLiteral("DejaVuSans"), 12,
                                                   {{KRWPSuperscriptProperty(), Number::fromInt(test.script)},
                                                    {KRWPBaselineShiftProperty(), Number::fromFloat(test.shift)}});
        setUp(QStringLiteral("x"), style, 200);
        layOut();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0]->heightInfo().mAscent, test.ascent, 1e-4);
        EXPECT_NEAR(lines[0]->heightInfo().mDescent, test.descent, 1e-4);
    }
}

TEST_F(KRWPTypeweaveTypesetterTest, ErasableBoundsReachThreePointsBelowAShallowLineAndWidenByTheAscent)
{
    setUp(QStringLiteral("x"), paragraphStyle(QStringLiteral("DejaVuSans"), 4), 200);
    layOut();
    ASSERT_EQ(lines.size(), 1u);
    const KRWPLineFragment& line = *lines[0];
    const KRWPHeightInfo& h = line.heightInfo();
    ASSERT_LT(h.mDescent, 3);
    // The offered rectangle (10 high) holds the line's bounds.
    const Rect offered = Rect::makeXYWH(0, 0, 200, 10);
    const float grow = 0.6f * h.mAscent;
    const Rect& erasable = line.erasableBounds();
    EXPECT_FLOAT_EQ(erasable.minX(), offered.minX() - grow);
    EXPECT_FLOAT_EQ(erasable.minY(), offered.minY() - grow);
    EXPECT_FLOAT_EQ(erasable.size.width, offered.size.width + 2 * grow);
    EXPECT_FLOAT_EQ(erasable.maxY(), offered.maxY() + (3 - h.mDescent) + grow);
    EXPECT_FLOAT_EQ(line.boundsRect().size.height,
                    KRWPLineFragment::heightForHeightInfo(&h, 0, 1, false, false));
}

TEST_F(KRWPTypeweaveTypesetterTest, ASpanNarrowerThanAPointTakesOneCharacterOnlyWhenTheLineMustTakeOne)
{
    struct Case {
        bool fullWidth;
        std::uint32_t length;
    } cases[] = {{true, 1}, {false, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fullWidth);
        setUp(QStringLiteral("abc"), paragraphStyle(QStringLiteral("DejaVuSans")), 200);
        fullWidth = test.fullWidth;
        lineRectWidth = 0.5f;
        typesetter->beginLayout(false);
        typesetter->beginParagraphLayout(&state, Size{containerWidth, 1000}, nullptr, 0);
        const Ref<KRWPLineFragment> line = layOutLine(0);
        EXPECT_EQ(line->length(), test.length);
        EXPECT_EQ(state.mTypesetterCharIndex, test.length);
        EXPECT_GE(line->glyphCount(), 1u);
    }
}

TEST_F(KRWPTypeweaveTypesetterTest, NaturalAlignmentFollowsTheLanguagesDirection)
{
    struct Case {
        const char* language;
        unsigned alignment;
    } cases[] = {{"en_US", 0}, {"__multilingual", 0}, {"de_DE", 0}, {"ar", 1}, {"he_IL", 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.language);
        KRWPParagraphStyle* style = paragraphStyle(
            QStringLiteral("DejaVuSans"), 12, {{KRWPLanguageProperty(), String::make(QString::fromLatin1(test.language))}});
        setUp(QStringLiteral("abc"), style, 200, 4);
        typesetter->beginLayout(false);
        typesetter->beginParagraphLayout(&state, Size{containerWidth, 1000}, nullptr, 0);
        EXPECT_EQ(state.mAlignment, test.alignment);
    }
}

TEST_F(KRWPTypeweaveTypesetterTest, LayoutResumesInsideAParagraphAtTheLineItLeft)
{
    setUp(QStringLiteral("ab") + QStringLiteral("XYZ") + QStringLiteral(" quick brown fox jumps over the lazy dog"),
          paragraphStyle(QStringLiteral("DejaVuSans")), 100);
    Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, true);
    storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {2, 3});
    layOut();
    ASSERT_GE(lines.size(), 3u);
    const std::vector<std::uint32_t> all = lineStarts();

    // Set up again where the second line starts, as after a change in a later line.
    state.mCharIndex = all[1];
    typesetter->beginParagraphLayout(&state, Size{containerWidth, 1000}, nullptr, 0);
    EXPECT_EQ(state.mTypesetterCharIndex, all[1] - 2) << "the hidden range is one character";
    EXPECT_EQ(state.mHiddenRangeIndex, 1u);
    EXPECT_EQ(state.mInitialTypesetterCharIndex, state.mTypesetterCharIndex);
    state.mParLineCount = 1;
    const Ref<KRWPLineFragment> second = layOutLine(20);
    EXPECT_EQ(second->startCharIndex(), all[1]);
    EXPECT_EQ(second->startCharIndex() + second->length(), all[2]);
}

TEST_F(KRWPTypeweaveTypesetterTest, MeasuresWordsWhereTheyStartAndEnd)
{
    Ref<MutableDictionary> attributes = MutableDictionary::make();
    attributes->setObject(Font::make(QStringLiteral("DejaVuSans"), 12), AttributeName::Font);
    auto width = [&](const QString& text) { return KRWPMeasureWordsInString(text, attributes.get(), noWords); };
    std::vector<KRWPWordPosition> words{{Range{0, 2}}, {Range{3, 2}}};
    const float total = KRWPMeasureWordsInString(QStringLiteral("ab cd"), attributes.get(), &words);
    EXPECT_FLOAT_EQ(total, width(QStringLiteral("ab cd")));
    EXPECT_FLOAT_EQ(words[0].mStartPosition, 0);
    EXPECT_NEAR(words[0].mEndPosition, width(QStringLiteral("ab")), 1e-3);
    EXPECT_NEAR(words[1].mStartPosition, width(QStringLiteral("ab ")), 1e-3);
    EXPECT_FLOAT_EQ(words[1].mEndPosition, total);
    EXPECT_GT(width(QStringLiteral("ab")), 0);

    const float plain = width(QStringLiteral("ab"));
    attributes->setObject(Number::fromFloat(2), AttributeName::Kern);
    EXPECT_NEAR(width(QStringLiteral("ab")), plain + 4, 1e-3) << "kerning spaces every glyph";
}

TEST_F(KRWPTypeweaveTypesetterTest, ARightAlignedLineThatWasNotHyphenatedEndsAtTheEdge)
{
    // The word in the zone moves down; no hyphen is drawn, so none may keep the text from the edge.
    document->services.hyphenate = Number::fromBool(true);
    KRWPParagraphStyle* style = paragraphStyle(QStringLiteral("DejaVuSans"), 6,
                                               {{KRWPLanguageProperty(), String::make(QStringLiteral("en_US"))}});
    Ref<MutableDictionary> attributes = MutableDictionary::make();
    attributes->setObject(Font::make(QStringLiteral("DejaVuSans"), 6), AttributeName::Font);
    const QString lead = QStringLiteral("xx xx xx xx ");
    const float leadWidth = KRWPMeasureWordsInString(lead, attributes.get(), noWords);
    setUp(lead + QStringLiteral("hyphenation"), style, leadWidth + 10, 1);
    layOut(true);
    ASSERT_GE(lines.size(), 2u);
    ASSERT_FALSE(lines[0]->isHyphenated());
    EXPECT_FLOAT_EQ(xOf(*lines[0], 11), leadWidth + 10) << "the last letter ends at the right edge";
}

TEST_F(KRWPTypeweaveTypesetterTest, AJustifiedLineSpreadsOnlyTheTextAfterItsLastTab)
{
    const QString text = QStringLiteral("a\tbb cc dd ee ff gg hh");
    setUp(text, paragraphStyle(QStringLiteral("DejaVuSans")), 120, 0);
    layOut();
    const std::vector<Ref<KRWPLineFragment>> left = lines;
    const std::vector<std::uint32_t> starts = lineStarts();
    setUp(text, paragraphStyle(QStringLiteral("DejaVuSans")), 120, 3);
    layOut();
    EXPECT_EQ(lineStarts(), starts) << "spreading moves no break";
    ASSERT_GE(lines.size(), 2u);
    const KRWPLineFragment& first = *lines[0];
    EXPECT_FLOAT_EQ(xOf(first, 2), 36) << "the text after the tab starts at its stop";
    std::uint32_t lastLetter = first.length() - 1;
    while (lastLetter > 0 && text.at(qsizetype(lastLetter)) == u' ')
        --lastLetter;
    EXPECT_GT(xOf(first, lastLetter), xOf(*left[0], lastLetter) + 1);
    EXPECT_FLOAT_EQ(xOf(first, 0), xOf(*left[0], 0));
}

TEST_F(KRWPTypeweaveTypesetterTest, ACentredLineDoesNotCountTheSpacingAfterItsLastLetter)
{
    KRWPParagraphStyle* spaced = paragraphStyle(QStringLiteral("DejaVuSans"), 12,
                                                {{KRWPTrackingProperty(), Number::fromFloat(0.5f)}});
    setUp(QStringLiteral("abc"), spaced, 100, 2);
    layOut();
    ASSERT_EQ(lines.size(), 1u);
    Ref<MutableDictionary> attributes = MutableDictionary::make();
    attributes->setObject(Font::make(QStringLiteral("DejaVuSans"), 12), AttributeName::Font);
    const float plain = KRWPMeasureWordsInString(QStringLiteral("abc"), attributes.get(), noWords);
    // Half the size after each glyph: after "a" and "b" it is part of the text, after "c" not.
    const float visible = plain + 2 * 6;
    const std::vector<KRWPGlyphRecord>& vector = lines[0]->glyphVector();
    EXPECT_NEAR(vector.front().x, (100 - visible) / 2, 1e-3);
    EXPECT_NEAR(vector.back().x, (100 + visible) / 2, 1e-3) << "the end marker at the visible end";
}

TEST_F(KRWPTypeweaveTypesetterTest, AnOutlineShowingOneLineEndsTheParagraphAtItsEllipsis)
{
    enum Where { NoController, CaretBefore, CaretInRest, SelectionIntoRest, SelectionBefore };
    struct Case {
        const char* name;
        Where where;
        bool truncated;
    } cases[] = {
        {"no controller", NoController, true},
        {"caret before the rest", CaretBefore, true},
        {"caret in the rest", CaretInRest, false},
        {"selection ending in the rest", SelectionIntoRest, false},
        {"selection before the rest", SelectionBefore, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        setUp(QStringLiteral("The quick brown fox\tjumps over the lazy dog"), paragraphStyle(QStringLiteral("DejaVuSans")),
              100);
        const Ref<KRWPController> controller = KRWPController::create(storage.get());
        const Ref<KRWPLayoutManager> manager = KRWPLayoutManager::create(controller.get());
        if (test.where != NoController)
            typesetter = KRWPTypeweaveTypesetter::create(storage.get(), &document->services, manager.get(), 0);
        switch (test.where) {
        case CaretBefore:
            controller->pSetInsertionCharIndex(2);
            break;
        case CaretInRest:
            controller->pSetInsertionCharIndex(30);
            break;
        case SelectionIntoRest:
            controller->selectRange({4, 20});
            break;
        case SelectionBefore:
            controller->selectRange({0, 3});
            break;
        case NoController:
            break;
        }
        state.mOutlineMode = true;
        state.mOutlineLineTruncationCount = 1;
        typesetter->beginLayout(false);
        typesetter->beginParagraphLayout(&state, Size{containerWidth, 1000}, nullptr, 0);
        EXPECT_EQ(typesetter->typesetterText()[19], u' ') << "tabs are spaces in an outline";
        const Ref<KRWPLineFragment> line = layOutLine(0);
        EXPECT_TRUE(line->flags() & KRWPLineFragment::OutlineAdornment);
        EXPECT_EQ(bool(line->flags() & KRWPLineFragment::TruncatedOutline), test.truncated);
        const std::uint32_t end = line->startCharIndex() + line->length();
        EXPECT_LE(end, 16u);
        if (!test.truncated) {
            EXPECT_EQ(line->truncatedRange(), Range::notFound());
            continue;
        }
        EXPECT_EQ(lastNext, storage->length()) << "the paragraph ends with its first line";
        EXPECT_EQ(line->truncatedRange(), (Range{end, storage->length() - end}));
        EXPECT_EQ(state.mTruncatedRange, line->truncatedRange());
        Ref<MutableDictionary> attributes = MutableDictionary::make();
        attributes->setObject(Font::make(QStringLiteral("DejaVuSans"), 12), AttributeName::Font);
        EXPECT_LE(line->glyphVector().back().x
                      + KRWPMeasureWordsInString(QStringLiteral("\u2026"), attributes.get(), noWords),
                  100.0f)
            << "the ellipsis fits after the line";
    }
}

TEST_F(KRWPTypeweaveTypesetterTest, TheFirstLineOfAListParagraphShowsItsLabelBeforeTheText)
{
    KRWPListStyle* list = scriveltest::makeUniformListStyle(sheet.get(), QStringLiteral("list-numbers"), QStringLiteral("%L."));
    ASSERT_TRUE(list);
    KRWPParagraphStyle* style = paragraphStyle(QStringLiteral("DejaVuSans"), 12,
                                               {{KRWPListFirstTopicNumberProperty(), Number::fromInt(1)}});
    setUp(QStringLiteral("one two three four five six"), style, 120);
    state.mHasLabel = true;
    state.mListStyle = list;
    state.mListLevel = 0;
    state.mListLabelIndent = 0;
    state.mLeftIndent = 36;
    const Ref<KRWPController> controller = KRWPController::create(storage.get());
    const Ref<KRWPLayoutManager> manager = KRWPLayoutManager::create(controller.get());
    const Ref<KRWPTopicNumbers> numbers = KRWPTopicNumbers::create(manager.get());
    numbers->setCurContainerIndex(0);
    typesetter->beginLayout(false);
    typesetter->beginParagraphLayout(&state, Size{containerWidth, 1000}, numbers.get(), 0);
    KRWPLineParamBlock block;
    const Ref<KRWPLineFragment> line = KRWPLineFragment::create();
    block.mContainerBounds = Rect::makeXYWH(0, 0, 120, 1000);
    block.mFullWidth = true;
    block.mTopicNumbers = numbers.get();
    block.mHeightInfo.mLeadingAbove = -std::numeric_limits<float>::max();
    block.mLineFragment = line.get();
    state.mLineFragmentRect = Rect::makeXYWH(0, 0, 120, 10);
    state.mFirstLineOfParagraph = true;
    typesetter->layoutLine(&state, &block);
    ASSERT_TRUE(line->listLabel());
    // A later line of the paragraph has none.
    const Ref<KRWPLineFragment> later = KRWPLineFragment::create();
    block.mLineFragment = later.get();
    state.mFirstLineOfParagraph = false;
    state.mCharIndex = line->startCharIndex() + line->length();
    state.mLineFragmentRect = Rect::makeXYWH(0, 20, 120, 10);
    typesetter->layoutLine(&state, &block);
    EXPECT_FALSE(later->listLabel());
    EXPECT_FLOAT_EQ(later->glyphVector().front().x, 36) << "later lines start at the left indent";
    KRWPListLabel* label = line->listLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->string(), QStringLiteral("1."));
    EXPECT_FLOAT_EQ(label->labelIndent(), 0);
    EXPECT_FLOAT_EQ(line->glyphVector().front().x, std::max(0.0f, label->width())) << "the text starts after the label";
    EXPECT_GE(line->erasableBounds().size.width, line->boundsRect().size.width);
}

TEST_F(KRWPTypeweaveTypesetterTest, AGlyphVariantAppliesOnlyInTheFontItWasChosenFor)
{
    const std::uint16_t alternate = 42;
    struct Case {
        const char* font;
        bool applies;
    } cases[] = {{"DejaVuSans", true}, {"LiberationSans", false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.font);
        setUp(QStringLiteral("abc"), paragraphStyle(QStringLiteral("DejaVuSans")), 200);
        storage->addGlyphVariantData(KRWPGlyphSelector::create(0, alternate, QString::fromLatin1(test.font)).get(), {1, 1});
        layOut();
        const std::vector<KRWPStyleRun>& runs = typesetter->styleRuns();
        ASSERT_EQ(runs.size(), 3u) << "the variant's characters make a run of their own";
        EXPECT_EQ(bool(runs[1].mFlags & kKRWPRunGlyphVariant), test.applies);
        EXPECT_EQ(runs[1].mTweaveStyle->hasGlyphVariant(), test.applies);
        EXPECT_FALSE(runs[0].mTweaveStyle->hasGlyphVariant()) << "the shared style is not changed";
        EXPECT_EQ(lines[0]->glyphVector()[1].glyph == alternate, test.applies);
    }
}

TEST_F(KRWPTypeweaveTypesetterTest, ALaidOutLineDrawsItsGlyphsAndTheSubstitutesGlyphsInTheirFont)
{
    // The letters in Liberation Sans, the snowman in the DejaVu Sans the service substitutes.
    const QString text = QStringLiteral("Snow \u2603");
    KRWPParagraphStyle* style = paragraphStyle(QStringLiteral("LiberationSans"), 20);
    setUp(text, style, 200);
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(String::make(QStringLiteral("LiberationSans")), KRWPFontNameProperty());
    map->setObject(Number::fromFloat(20), KRWPFontSizeProperty());
    const Ref<KRSStyle> character = sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), QString(),
                                                              QStringLiteral("char-drawn"), QString(), map.get(), false);
    storage->addObject(character.get(), kCharacterTable, {0, std::uint32_t(text.size())});
    layOut();
    ASSERT_EQ(lines.size(), 1u);
    const Ref<KRWPLineFragment> line = lines[0];
    const std::vector<KRWPGlyphRecord> vector = line->glyphVector();
    ASSERT_EQ(vector.size(), 7u);
    ASSERT_TRUE(vector[5].font) << "the snowman is set in the substitute";
    // The layout manager places the line; the typesetter leaves its baseline to it.
    line->setBaseline(30);

    const Ref<KRWPController> controller = KRWPController::create(storage.get());
    const Ref<KRWPLayoutManager> manager = KRWPLayoutManager::create(controller.get());
    const Rect bounds = Rect::makeXYWH(0, 0, 200, 60);
    const Ref<KRWPContainer> container = KRWPContainer::create(bounds, manager.get(), 0);
    container->lineFragmentArray().push_back(line);
    // Draws the line into a bitmap whose y grows downwards, as a container's does.
    auto draw = [&]() {
        QImage picture(200, 60, QImage::Format_ARGB32_Premultiplied);
        picture.fill(0);
        const Ref<BitmapContext> context =
            BitmapContext::make(picture.bits(), 200, 60, int(picture.bytesPerLine()), BitmapContext::Format::PremultipliedARGB32);
        context->translateCTM(0, 60);
        context->scaleCTM(1, -1);
        KRWPDrawingState drawing;
        drawing.mValid = true;
        drawing.mApplicationKind = fourCharCode("QVRN");
        drawing.mStorage = storage.get();
        drawing.mController = controller.get();
        drawing.mLayoutManager = manager.get();
        drawing.mContainer = container.get();
        drawing.mContainerRect = bounds;
        drawing.mGraphicsContext = context.get();
        drawing.mContext = context.get();
        drawing.mTransform = context->ctm();
        {
            CurrentGraphicsContextScope current(context.get(), true);
            line->drawInRect(bounds, &drawing, KRWPLineFragment::DrawText);
        }
        return context->makeImage();
    };
    // The columns from `from` up to `to` holding ink, and the lowest inked row among them.
    struct Ink {
        int columns = 0;
        int lowestRow = -1;
    };
    auto inkBetween = [](const QImage& picture, float from, float to) {
        Ink ink;
        for (int x = int(std::ceil(from)); x < int(std::floor(to)); ++x) {
            bool inked = false;
            for (int y = 0; y < picture.height(); ++y) {
                if (qAlpha(picture.pixel(x, y)) > 0) {
                    inked = true;
                    ink.lowestRow = std::max(ink.lowestRow, y);
                }
            }
            ink.columns += inked ? 1 : 0;
        }
        return ink;
    };

    const QImage picture = draw();
    const float baseline = line->baseline();
    for (std::size_t g : {0u, 1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(testing::Message() << "glyph " << g);
        const Ink ink = inkBetween(picture, vector[g].x, vector[g + 1].x);
        EXPECT_GT(ink.columns, 0) << "ink where the glyph stands";
        EXPECT_LE(ink.lowestRow, int(std::ceil(baseline))) << "standing on the baseline";
    }
    EXPECT_EQ(inkBetween(picture, vector[4].x + 2, vector[5].x - 2).columns, 0) << "the space stays blank";
    EXPECT_EQ(inkBetween(picture, vector[6].x + 2, 200).columns, 0) << "nothing past the line's end";

    // Set in the run's own font, the snowman's glyph number would show another picture.
    std::vector<KRWPGlyphRecord> ownFont = vector;
    ownFont[5].font = nullptr;
    line->setGlyphVector(std::move(ownFont));
    const QImage wrong = draw();
    line->setGlyphVector(vector);
    bool differs = false;
    for (int x = int(vector[5].x); x < int(vector[6].x) && !differs; ++x)
        for (int y = 0; y < 60 && !differs; ++y)
            differs = picture.pixel(x, y) != wrong.pixel(x, y);
    EXPECT_TRUE(differs) << "the substitute's glyph is drawn from the substitute";
}

TEST_F(KRWPTypeweaveTypesetterTest, ATableTakesAWideRunAndALineOfItsOwn)
{
    setUp(QStringLiteral("ab"), paragraphStyle(QStringLiteral("DejaVuSans")), 200);
    Ref<TypeweaveTestPicture> table = TypeweaveTestPicture::make(Size{150, 80});
    table->partitioned = true;
    storage->insertAttachmentOrFootnote(table.get(), 1);
    state.mParagraphRange = Range{0, storage->length()};
    typesetter->beginLayout(false);
    typesetter->beginParagraphLayout(&state, Size{containerWidth, 1000}, nullptr, 0);
    const std::vector<KRWPStyleRun>& runs = typesetter->styleRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].mTweaveStyle->imposedWidth(), TextLayoutStyle::fixedFromFloat(16000));
    EXPECT_TRUE(state.mParHasAttachments);

    // The table's line ends after it; the text before it is a line of its own.
    typesetter->addLineForTable(1);
    typesetter->addLineForTable(2);
    EXPECT_EQ(typesetter->textLayout()->softLineBreaks(), (std::vector<std::uint32_t>{1, 2}));
    typesetter->backUpToTypesetterCharIndex(1);
    EXPECT_EQ(typesetter->textLayout()->softLineBreaks(), (std::vector<std::uint32_t>{1}));

    typesetter->endParagraphLayout();
    EXPECT_FALSE(typesetter->paragraphSetUp());
    EXPECT_FALSE(typesetter->textLayout());
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    typesetter->addLineForTable(1);
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Bad call to addLineForTable")));
}

TEST_F(KRWPTypeweaveTypesetterTest, ATextShadowWidensTheErasableBounds)
{
    setUp(QStringLiteral("abc"), paragraphStyle(QStringLiteral("DejaVuSans")), 200);
    layOut();
    const Rect plain = lines[0]->erasableBounds();
    EXPECT_FALSE(lines[0]->flags() & KRWPLineFragment::TextShadow);

    KRWPParagraphStyle* shadowed = paragraphStyle(
        QStringLiteral("DejaVuSans"), 12, {{KRWPShadowProperty(), KRRShadow::create(-45, 20, 4, 1, nullptr, true)}});
    setUp(QStringLiteral("abc"), shadowed, 200);
    layOut();
    EXPECT_TRUE(lines[0]->flags() & KRWPLineFragment::TextShadow);
    EXPECT_EQ(typesetter->styleRuns()[0].mFlags & kKRWPRunTextShadow, kKRWPRunTextShadow);
    const Rect shadow = lines[0]->erasableBounds();
    EXPECT_GT(shadow.size.width, plain.size.width);
    EXPECT_GT(shadow.size.height, plain.size.height);
}

TEST_F(KRWPTypeweaveTypesetterTest, LinesTileEveryParagraphAndEveryVectorEndsAtItsLinesLength)
{
    const QString texts[] = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("\t\t\t"),
        QStringLiteral("Supercalifragilisticexpialidocious"),
        QStringLiteral("a\u2028\u2028b\u2028"),
        QStringLiteral("tab\tand\tmore\ttabs that wrap around\n"),
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD and Latin mixed"),
        QStringLiteral("\U0001F600 emoji \U0001F600\U0001F600 and \u2603 snowmen"),
        QStringLiteral("\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u306F\u5358\u8A9E\u306E\u9593\u306B\u7A7A\u767D\u304C\u306A\u3044"),
        QStringLiteral("x\u00AD y\u00A0z-w/v \u0005"),
    };
    for (const QString& text : texts) {
        for (float width : {3.0f, 40.0f, 300.0f}) {
            for (unsigned alignment : {0u, 1u, 2u, 3u}) {
                SCOPED_TRACE(QStringLiteral("%1 at %2, alignment %3").arg(text).arg(width).arg(alignment).toStdString());
                setUp(text, paragraphStyle(QStringLiteral("DejaVuSans")), width, alignment);
                layOut();
                ASSERT_FALSE(lines.empty());
                std::uint32_t next = 0;
                for (const Ref<KRWPLineFragment>& line : lines) {
                    EXPECT_EQ(line->startCharIndex(), next);
                    next = line->startCharIndex() + line->length();
                    ASSERT_GE(line->glyphCount(), 1u);
                    if (line->length())
                        EXPECT_EQ(line->glyphVector().back().offset, line->length());
                    EXPECT_GT(line->boundsRect().size.height, 0);
                    for (std::size_t g = 1; g < line->glyphVector().size(); ++g)
                        EXPECT_LE(line->glyphVector()[g].offset, line->length());
                }
                EXPECT_EQ(next, storage->length()) << "the lines hold the whole paragraph";
            }
        }
    }
}

TEST_F(KRWPTypeweaveTypesetterTest, TabStopsLeftOfTheLineStartDoNotCostTheOthers)
{
    // The line starts at 20, after a stop at 10: the stop at 60 still holds, measured from the
    // container's edge; a hanging indent adds its own stop.
    const Ref<KRWPTabs> tabs = KRWPTabs::tabs();
    tabs->insertTab(KRWPTab::make(10, KRWPTab::Left).get());
    tabs->insertTab(KRWPTab::make(60, KRWPTab::Left).get());
    struct Case {
        const char* name;
        float firstLineIndent;
        float leftIndent;
        float b;
    } cases[] = {
        {"first-line indent past a stop", 20, 20, 60},
        {"hanging indent", 0, 40, 40},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        setUp(QStringLiteral("a\tb"), paragraphStyle(QStringLiteral("DejaVuSans")), 200);
        state.mTabs = tabs.get();
        state.mFirstLineIndent = test.firstLineIndent;
        state.mLeftIndent = test.leftIndent;
        if (test.firstLineIndent == 0)
            tabs->tabAtIndex(0)->setPosition(50);
        layOut();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_FLOAT_EQ(lines[0]->glyphVector().front().x, test.firstLineIndent);
        EXPECT_FLOAT_EQ(xOf(*lines[0], 2), test.b);
    }
}

TEST_F(KRWPTypeweaveTypesetterTest, HiddenTextOnALaterLineMapsBackThere)
{
    // "XYZ" is hidden at the start of the second line, "QQ" inside the third.
    setUp(QStringLiteral("The quick brown XYZfox jumps over the lQQazy dog"), paragraphStyle(QStringLiteral("DejaVuSans")), 100);
    for (Range hidden : {Range{16, 3}, Range{39, 2}}) {
        Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, true);
        storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, hidden);
    }
    layOut();
    EXPECT_EQ(lineStarts(), (std::vector<std::uint32_t>{0, 16, 34})) << "the fox sentence's breaks, hidden text aside";
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<KRWPGlyphRecord>& second = lines[1]->glyphVector();
    EXPECT_TRUE(second[0].flags & KRWPGlyphRecord::Hidden);
    EXPECT_EQ(second[1].offset, 3u) << "\"f\" after the hidden text";
    EXPECT_FALSE(second[1].flags & KRWPGlyphRecord::Hidden);
    const std::vector<KRWPGlyphRecord>& third = lines[2]->glyphVector();
    ASSERT_GE(third.size(), 8u);
    EXPECT_EQ(third[4].offset, 4u) << "\"l\"";
    EXPECT_TRUE(third[5].flags & KRWPGlyphRecord::Hidden);
    EXPECT_EQ(third[5].offset, 5u);
    EXPECT_EQ(third[6].offset, 7u) << "\"a\" after \"QQ\"";
    EXPECT_EQ(third.back().offset, lines[2]->length());
    EXPECT_EQ(state.mHiddenRangeIndex, 2u);
}

TEST_F(KRWPTypeweaveTypesetterTest, ABorderBelowTheParagraphIsInItsLastLinesErasableBounds)
{
    setUp(QStringLiteral("x"), paragraphStyle(QStringLiteral("DejaVuSans")), 200);
    state.mParBorderType = 2;
    state.mParSpaceAfter = 10;
    state.mParStrokeWidth = 2;
    layOut();
    ASSERT_EQ(lines.size(), 1u);
    const KRWPHeightInfo& h = lines[0]->heightInfo();
    // Down to the middle of the space after and of the stroke, from the offered 10 points.
    const float bottom = 10 + 5 + 1 + (h.mDescent < 3 ? 3 - h.mDescent : 0) + 0.6f * h.mAscent;
    EXPECT_FLOAT_EQ(lines[0]->erasableBounds().maxY(), bottom);
}
