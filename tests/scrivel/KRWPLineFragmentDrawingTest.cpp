#include "KRWPLineFragment.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTable.h"
#include "KRWPBaseSelection.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPChange.h"
#include "KRWPChangeDeletion.h"
#include "KRWPCharacterStyle.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPDrawingState.h"
#include "KRWPLayoutManager.h"
#include "KRWPListLabel.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSelection.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"
#include "KRWPTab.h"
#include "KRWPTabs.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPTextConstants.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetterFunctions.h"

#include "ScrivelListSupport.h"

#include "KRRImageBinary.h"

#include "KRSStylesheet.h"

#include "KRYSession.h"

#include "BitmapContext.h"
#include "CalendarDate.h"
#include "Font.h"
#include "GlyphDrawing.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "UserDefaults.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr std::uint32_t kQVRN = 0x5156524Eu;
constexpr int kWidth = 200;
constexpr int kHeight = 60;

/// A bitmap to draw lines into, y growing downwards like a container's.
class Canvas {
public:
    explicit Canvas(float scale = 1)
        : m_scale(scale), m_pixels(std::size_t(kWidth * scale) * std::size_t(kHeight * scale), 0u)
    {
        const int width = int(kWidth * scale);
        const int height = int(kHeight * scale);
        m_context = BitmapContext::make(m_pixels.data(), width, height, width * 4,
                                        BitmapContext::Format::PremultipliedARGB32);
        m_context->translateCTM(0, float(height));
        m_context->scaleCTM(scale, -scale);
    }
    GraphicsContext* context() const { return m_context.get(); }
    QImage image() const { return m_context->makeImage(); }
    /// The alpha of a device pixel.
    int alpha(int x, int y) const { return qAlpha(image().pixel(x, y)); }
    /// The rows of the column holding any ink.
    std::vector<int> inkedRows(int x) const
    {
        const QImage picture = image();
        std::vector<int> rows;
        for (int y = 0; y < picture.height(); ++y) {
            if (qAlpha(picture.pixel(x, y)) > 0)
                rows.push_back(y);
        }
        return rows;
    }
    /// The runs of inked pixels along a row between two columns: their first columns.
    std::vector<int> inkRunsInRow(int y, int from, int to) const
    {
        const QImage picture = image();
        std::vector<int> starts;
        bool inInk = false;
        for (int x = from; x < to; ++x) {
            const bool ink = qAlpha(picture.pixel(x, y)) > 0;
            if (ink && !inInk)
                starts.push_back(x);
            inInk = ink;
        }
        return starts;
    }
    /// The runs of columns holding ink anywhere, between two columns.
    std::vector<int> inkColumnRuns(int from, int to) const
    {
        const QImage picture = image();
        std::vector<int> starts;
        bool inInk = false;
        for (int x = from; x < to; ++x) {
            bool ink = false;
            for (int y = 0; y < picture.height() && !ink; ++y)
                ink = qAlpha(picture.pixel(x, y)) > 0;
            if (ink && !inInk)
                starts.push_back(x);
            inInk = ink;
        }
        return starts;
    }
    bool isBlank() const
    {
        const QImage picture = image();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) > 0)
                    return false;
        return true;
    }

private:
    float m_scale;
    std::vector<std::uint32_t> m_pixels;
    Ref<BitmapContext> m_context;
};

/// Writes what it is asked to draw into its log.
class DrawnAttachment : public KRWPAttachment {
    TV_OBJECT(DrawnAttachment)
public:
    static Ref<DrawnAttachment> make(int type = 0, bool unclipped = false, bool anchored = false)
    {
        auto attachment = Ref<DrawnAttachment>::adopt(new DrawnAttachment);
        attachment->m_type = type;
        attachment->m_unclipped = unclipped;
        attachment->m_anchored = anchored;
        return attachment;
    }
    int attachmentType() const override { return m_type; }
    bool isAnchored() const override { return m_anchored; }
    QString stringEquivalent() const override { return QStringLiteral("12"); }
    void drawInContainer(KRWPContainer*, std::uint32_t partition, KRRCanvas*, const Rect&) override
    {
        log << QStringLiteral("draw %1").arg(partition);
        // A block over the attachment's cell, reaching below the line's clip.
        GraphicsContext::current()->fillRect(Rect::makeXYWH(position.x, 20, 10, 50));
    }
    bool drawsUnclippedContent() const override { return m_unclipped; }
    void drawUnclippedContentInContainer(KRWPContainer*, std::uint32_t partition, KRRCanvas*, const Rect&) override
    {
        log << QStringLiteral("unclipped %1").arg(partition);
    }
    void drawHighlightInContainer(KRWPContainer*, std::uint32_t partition, KRRCanvas*, const Rect&) override
    {
        log << QStringLiteral("highlight %1").arg(partition);
    }
    void drawHandlesInContainer(KRWPContainer*, std::uint32_t partition, KRRCanvas*, const Rect&) override
    {
        log << QStringLiteral("handles %1").arg(partition);
    }
    void setPosition(const Point& point, KRWPContainer*, std::uint32_t partition) override
    {
        position = point;
        log << QStringLiteral("at %1,%2 %3").arg(point.x).arg(point.y).arg(partition);
    }

    QStringList log;
    Point position;

protected:
    DrawnAttachment() = default;
    ~DrawnAttachment() override = default;

private:
    int m_type = 0;
    bool m_unclipped = false;
    bool m_anchored = false;
};

/// A field drawn underlined, whatever its text's style.
class UnderlinedField : public KRWPSmartField {
    TV_OBJECT(UnderlinedField)
public:
    static Ref<UnderlinedField> make(KRSStyle* style)
    {
        auto field = Ref<UnderlinedField>::adopt(new UnderlinedField);
        field->m_style = Ref<KRSStyle>::retain(style);
        return field;
    }
    const KRSStyle* renderCharacterStyle() const override { return m_style.get(); }

protected:
    UnderlinedField() = default;
    ~UnderlinedField() override = default;

private:
    Ref<KRSStyle> m_style;
};

TV_DEFINE_CLASS(UnderlinedField, KRWPSmartField)

/// An insertion shown in a colour of its own, underlined.
class MarkedInsertion : public KRWPChange {
    TV_OBJECT(MarkedInsertion)
public:
    static Ref<MarkedInsertion> make(KRWPStorage* storage)
    {
        auto change = Ref<MarkedInsertion>::adopt(new MarkedInsertion);
        change->initializeChange(5, 0, storage, 0);
        return change;
    }
    Ref<Object> valueForProperty(const QString& key) const override
    {
        if (key == KRWPFontColorProperty())
            return Color::calibratedRGB(1, 0, 0);
        if (key == KRWPUnderlineProperty())
            return Number::fromInt(1);
        return nullptr;
    }

protected:
    MarkedInsertion() : KRWPChange(nullptr, nullptr) {}
    ~MarkedInsertion() override = default;
};

TV_DEFINE_CLASS(MarkedInsertion, KRWPChange)

TV_DEFINE_CLASS(DrawnAttachment, KRWPAttachment)

class KRWPLineFragmentDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeListStylesheet();
        KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    }

    KRSStyle* characterStyle(std::initializer_list<std::pair<QString, Ref<Object>>> entries)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        Ref<KRSStyle> style = sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), QString(),
                                                        QStringLiteral("char-%1").arg(++count), QString(), map.get(),
                                                        false);
        return style.get();
    }

    /// A storage of the text, a container at the origin 200 wide and a line over the whole text
    /// with baseline 30, its characters 10 points apart and no glyphs (so that only what the
    /// line adds to the text shows).
    void makeLine(const QString& text, std::vector<float> xs = {})
    {
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, text);
        controller = KRWPController::create(storage.get());
        manager = KRWPLayoutManager::create(controller.get());
        container = KRWPContainer::create(Rect::makeXYWH(0, 0, kWidth, kHeight), manager.get(), 0);
        line = KRWPLineFragment::create();
        line->setRange({0, std::uint32_t(text.size())});
        line->setBaseline(30);
        line->setBoundsRect(Rect::makeXYWH(0, 18, kWidth, 16));
        KRWPHeightInfo heights;
        heights.mAscent = 12;
        heights.mDescent = 4;
        line->setHeightInfo(heights);
        if (xs.empty()) {
            for (int i = 0; i <= text.size(); ++i)
                xs.push_back(10.0f * float(i));
        }
        std::vector<KRWPGlyphRecord> records;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            KRWPGlyphRecord record;
            record.x = xs[i];
            record.offset = std::uint32_t(std::min<std::size_t>(i, std::size_t(text.size())));
            if (i + 1 == xs.size())
                record.flags = KRWPGlyphRecord::Marker;
            records.push_back(record);
        }
        line->setGlyphVector(std::move(records));
        container->lineFragmentArray().push_back(line);
    }

    KRWPDrawingState stateFor(const Canvas& canvas, std::uint32_t kind = kQVRN)
    {
        KRWPDrawingState state;
        state.mValid = true;
        state.mApplicationKind = kind;
        state.mStorage = storage.get();
        state.mController = controller.get();
        state.mLayoutManager = manager.get();
        state.mContainer = container.get();
        state.mContainerRect = Rect::makeXYWH(0, 0, kWidth, kHeight);
        state.mGraphicsContext = canvas.context();
        state.mContext = canvas.context();
        state.mTransform = canvas.context()->ctm();
        return state;
    }

    void draw(Canvas& canvas, KRWPDrawingState& state, std::uint32_t flags = KRWPLineFragment::DrawText)
    {
        CurrentGraphicsContextScope current(canvas.context(), true);
        line->drawInRect(state.mContainerRect, &state, flags);
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> manager;
    Ref<KRWPContainer> container;
    Ref<KRWPLineFragment> line;
    int count = 0;
};

TEST_F(KRWPLineFragmentDrawingTest, ADoubleUnderlineDrawsTwoLines)
{
    makeLine(QStringLiteral("underlined"));
    storage->addObject(characterStyle({{KRWPUnderlineProperty(), Number::fromInt(2)}}), kCharacterTable, {0, 10});
    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas);
    draw(canvas, state);
    // Position 2 and thickness 0.5 whatever the font: snapped to one pixel, the upper line a
    // thickness and a gap above the lower.
    EXPECT_EQ(canvas.inkedRows(50), (std::vector<int>{31, 33}));
    EXPECT_EQ(canvas.inkedRows(5), canvas.inkedRows(95)) << "one line under the whole run";
}

TEST_F(KRWPLineFragmentDrawingTest, UnderlinesOfNeighbouringSizesJoinAtTheLargerPosition)
{
    makeLine(QStringLiteral("smallLARGE"));
    const auto sized = [&](float size) {
        return characterStyle({{KRWPUnderlineProperty(), Number::fromInt(1)},
                               {KRWPFontNameProperty(), String::make(QStringLiteral("DejaVuSans"))},
                               {KRWPFontSizeProperty(), Number::fromFloat(size)}});
    };
    storage->addObject(sized(12), kCharacterTable, {0, 5});
    storage->addObject(sized(18), kCharacterTable, {5, 5});
    const KRWPAdornmentMetrics small = KRWPAdornmentMetricsForFont(Font::make(QStringLiteral("DejaVuSans"), 12).get(), 0);
    const KRWPAdornmentMetrics large = KRWPAdornmentMetricsForFont(Font::make(QStringLiteral("DejaVuSans"), 18).get(), 0);
    ASSERT_LT(small.mUnderlinePosition, large.mUnderlinePosition) << "the sizes must differ to show the join";

    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas, 0);
    draw(canvas, state);
    const std::vector<int> underSmall = canvas.inkedRows(20);
    ASSERT_FALSE(underSmall.empty());
    EXPECT_EQ(underSmall, canvas.inkedRows(70)) << "one line at one place under both runs";
    const QImage picture = canvas.image();
    for (int y : underSmall)
        EXPECT_EQ(qAlpha(picture.pixel(20, y)), qAlpha(picture.pixel(70, y))) << "row " << y;
    const float centre = 30 + large.mUnderlinePosition;
    EXPECT_LE(float(underSmall.front()), centre);
    EXPECT_GE(float(underSmall.back()) + 1, centre);
}

TEST_F(KRWPLineFragmentDrawingTest, AnUnderlineStopsBeforeTrailingSpacesAndTheParagraphEnd)
{
    makeLine(QStringLiteral("word  \n"));
    storage->addObject(characterStyle({{KRWPUnderlineProperty(), Number::fromInt(1)}}), kCharacterTable, {0, 7});
    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas);
    draw(canvas, state);
    EXPECT_EQ(canvas.inkRunsInRow(31, 0, kWidth), (std::vector<int>{0}));
    EXPECT_GT(canvas.alpha(39, 31), 0);
    EXPECT_EQ(canvas.alpha(40, 31), 0) << "nothing under the spaces";
}

TEST_F(KRWPLineFragmentDrawingTest, MisspelledWordsGetWholeStridesOfDots)
{
    struct Case {
        float width;
        std::size_t dots;
        int lastInk;
    } cases[] = {{13.2f, 3, 10}, {14.9f, 4, 14}, {1.0f, 1, 2}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "word " << test.width << " points wide");
        makeLine(QStringLiteral("abcde fg"), {0, 1, 2, 3, 4, test.width + 10, test.width + 20, test.width + 30,
                                              test.width + 40});
        // The word "bcde" starts at 1 and ends where the space starts.
        std::vector<KRWPGlyphRecord> records = line->glyphVector();
        records[1].x = 20;
        records[5].x = 20 + test.width;
        for (std::size_t i = 2; i < 5; ++i)
            records[i].x = 20 + test.width * float(i - 1) / 4;
        line->setGlyphVector(records);
        storage->addMisspelledWordToRange({1, 4});
        Canvas canvas;
        KRWPDrawingState state = stateFor(canvas);
        draw(canvas, state, KRWPLineFragment::DrawText | KRWPLineFragment::DrawMisspelledWords);
        // Dots of height 1.8 centred 1.8 below the baseline.
        const std::vector<int> dots = canvas.inkRunsInRow(31, 0, kWidth);
        EXPECT_EQ(dots.size(), test.dots);
        ASSERT_FALSE(dots.empty());
        EXPECT_EQ(dots.front(), 20);
        EXPECT_EQ(canvas.inkRunsInRow(31, 20 + test.lastInk + 1, kWidth).size(), 0u);
        const QRgb red = canvas.image().pixel(21, 31);
        EXPECT_GT(qRed(red), 0);
        EXPECT_EQ(qGreen(red), 0);
    }
}

TEST_F(KRWPLineFragmentDrawingTest, MarkSizesFromTheDefaultsMustBePositiveAndFinite)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Ref<UserDefaults> defaults = UserDefaults::make(QStringLiteral("com.example.marks"), folder.path());
    struct Case {
        double height;
        double width;
        double stride;
        KRWPLineFragment::MisspellingMarkSizes expected;
    } cases[] = {
        {0, 0, 0, {1.8f, 2.5f, 4.0f}},
        {2, 3, 5, {2, 3, 5}},
        {-1, NAN, INFINITY, {1.8f, 2.5f, 4.0f}},
        // A stride below the dot width would give the dashes a negative gap: the dots touch.
        {1, 3, 1, {1, 3, 3}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.height << ", " << test.width << ", " << test.stride);
        defaults->setObject(Number::fromDouble(test.height), QStringLiteral("spellDotHeight"));
        defaults->setObject(Number::fromDouble(test.width), QStringLiteral("spellDotWidth"));
        defaults->setObject(Number::fromDouble(test.stride), QStringLiteral("spellDotStride"));
        const KRWPLineFragment::MisspellingMarkSizes sizes = KRWPLineFragment::misspellingMarkSizesFromDefaults(*defaults);
        EXPECT_EQ(sizes.dotHeight, test.expected.dotHeight);
        EXPECT_EQ(sizes.dotWidth, test.expected.dotWidth);
        EXPECT_EQ(sizes.dotStride, test.expected.dotStride);
    }
}

TEST_F(KRWPLineFragmentDrawingTest, GrammarErrorsThatAreNoMisspellingsGetGreenDots)
{
    makeLine(QStringLiteral("its is wrong"));
    storage->addGrammarError(String::make(QStringLiteral("agreement")).get(), {0, 6});
    storage->addGrammarError(String::make(QStringLiteral("spelled")).get(), {7, 5});
    storage->addMisspelledWordToRange({7, 5});
    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas);
    draw(canvas, state, KRWPLineFragment::DrawText | KRWPLineFragment::DrawGrammarErrors);
    const std::vector<int> dots = canvas.inkRunsInRow(31, 0, kWidth);
    ASSERT_EQ(dots.size(), 15u) << "60 points of dots under the error, none under the misspelled word";
    EXPECT_EQ(dots.front(), 0);
    EXPECT_LT(dots.back(), 60);
    const QRgb green = canvas.image().pixel(1, 31);
    EXPECT_GT(qGreen(green), qRed(green));
}

TEST_F(KRWPLineFragmentDrawingTest, AFieldsRenderStyleUnderlinesItsText)
{
    makeLine(QStringLiteral("see link"));
    KRSStyle* underlined = characterStyle({{KRWPUnderlineProperty(), Number::fromInt(1)}});
    storage->addSmartField(UnderlinedField::make(underlined).get(), {4, 4});
    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas);
    draw(canvas, state);
    EXPECT_EQ(canvas.inkRunsInRow(31, 0, kWidth), (std::vector<int>{40}));
}

TEST_F(KRWPLineFragmentDrawingTest, TrackedChangesShowTheirMarksAndHiddenOnesNothing)
{
    makeLine(QStringLiteral("abcdef"), {0, 20, 40, 60, 80, 100, 120});
    const Ref<Font> font = Font::make(QStringLiteral("DejaVuSans"), 20);
    std::vector<KRWPGlyphRecord> records = line->glyphVector();
    for (int i = 0; i < 6; ++i)
        KRWPFontGetGlyphsForUnichars(font.get(), u"abcdef" + i, &records[std::size_t(i)].glyph, 1);
    line->setGlyphVector(records);
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(String::make(QStringLiteral("DejaVuSans")), KRWPFontNameProperty());
    map->setObject(Number::fromFloat(20), KRWPFontSizeProperty());
    map->setObject(Color::calibratedRGB(0, 0, 1), KRWPFontColorProperty());
    Ref<KRSStyle> paragraph = sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("Tracked"),
                                                        QStringLiteral("para-tracked"), QString(), map.get(), false);
    storage->attributeTable(kParagraphTable)->ReplaceObjectAtIndex(0, paragraph.get());
    const Ref<KRWPChangeDeletion> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, true);
    storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {2, 2});
    const Ref<MarkedInsertion> insertion = MarkedInsertion::make(storage.get());
    storage->addObjectByClass(insertion.get(), kCTInsertionsTableClass, {4, 2});

    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas);
    draw(canvas, state);
    EXPECT_FALSE(canvas.inkColumnRuns(0, 40).empty()) << "text outside changes";
    EXPECT_TRUE(canvas.inkColumnRuns(40, 80).empty()) << "hidden deleted text";
    const QImage picture = canvas.image();
    const auto hasColour = [&](int from, int to, bool red) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = from; x < to; ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (qAlpha(pixel) == 255 && (red ? qRed(pixel) == 255 && qBlue(pixel) == 0
                                                 : qBlue(pixel) == 255 && qRed(pixel) == 0))
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(hasColour(0, 40, false)) << "the text's own colour";
    EXPECT_TRUE(hasColour(80, 120, true)) << "the insertion's colour";
    EXPECT_FALSE(hasColour(80, 120, false));
    EXPECT_EQ(canvas.inkRunsInRow(31, 0, kWidth), (std::vector<int>{80})) << "the insertion's underline";
    EXPECT_EQ(canvas.alpha(119, 31), 255);
    EXPECT_EQ(canvas.alpha(120, 31), 0);
}

TEST_F(KRWPLineFragmentDrawingTest, AnAnchoredAttachmentShowsAnAnchorAmongInvisibles)
{
    makeLine(QStringLiteral("a\uFFFCb"));
    storage->insertAttachmentOrFootnote(DrawnAttachment::make(0, false, true).get(), 1);
    line->setRange({0, 4});
    std::vector<float> xs = {0, 10, 20, 30, 40};
    std::vector<KRWPGlyphRecord> records;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        KRWPGlyphRecord record;
        record.x = xs[i];
        record.offset = std::uint32_t(i);
        records.push_back(record);
    }
    line->setGlyphVector(records);
    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas);
    state.mShowInvisibles = true;
    draw(canvas, state);
    // The hairline at 10.5 from the line's top (18) to its bottom (34), the dot round its top.
    EXPECT_EQ(canvas.alpha(10, 25), 255);
    EXPECT_EQ(canvas.alpha(10, 33), 255);
    EXPECT_EQ(canvas.alpha(10, 35), 0);
    EXPECT_GT(canvas.alpha(12, 17), 0) << "the dot";
    EXPECT_EQ(canvas.alpha(12, 25), 0);
}

TEST_F(KRWPLineFragmentDrawingTest, ATabLeaderEndsExactlyAtTheNextText)
{
    // A font size at which "." advances exactly 3 points.
    const Ref<Font> probe = Font::make(QStringLiteral("DejaVuSans"), 100);
    std::uint16_t dot = 0;
    const char16_t period = u'.';
    KRWPFontGetGlyphsForUnichars(probe.get(), &period, &dot, 1);
    const float advance = advanceOfGlyph(*probe, dot);
    ASSERT_GT(advance, 0);
    const float size = 300 / advance;

    makeLine(QStringLiteral("a\tb"), {0, 10, 30, 40});
    std::vector<KRWPGlyphRecord> records = line->glyphVector();
    records[1].flags = KRWPGlyphRecord::Tab | KRWPGlyphRecord::Whitespace;
    line->setGlyphVector(records);
    Ref<KRWPTabs> tabs = KRWPTabs::tabs();
    tabs->insertTab(KRWPTab::make(30, 0, QStringLiteral(".")).get());
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(tabs, KRWPTabsProperty());
    map->setObject(String::make(QStringLiteral("DejaVuSans")), KRWPFontNameProperty());
    map->setObject(Number::fromFloat(size), KRWPFontSizeProperty());
    Ref<KRSStyle> paragraph = sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("Tabbed"),
                                                        QStringLiteral("para-tabbed"), QString(), map.get(), false);
    storage->attributeTable(kParagraphTable)->ReplaceObjectAtIndex(0, paragraph.get());

    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas);
    draw(canvas, state);
    const std::vector<int> dots = canvas.inkColumnRuns(10, 30);
    ASSERT_EQ(dots.size(), 6u) << "20 points of 3-point dots";
    EXPECT_GE(dots.front(), 12) << "the first copy starts 2 points after the tab";
    EXPECT_LT(dots.front(), 15);
    EXPECT_TRUE(canvas.inkColumnRuns(0, 10).empty());
    EXPECT_TRUE(canvas.inkColumnRuns(30, kWidth).empty());
}

TEST_F(KRWPLineFragmentDrawingTest, PrintingDrawsNoInvisibles)
{
    makeLine(QStringLiteral("a b\n"));
    for (bool printing : {false, true}) {
        SCOPED_TRACE(printing ? "printing" : "on screen");
        Canvas canvas;
        KRWPDrawingState state = stateFor(canvas);
        state.mShowInvisibles = true;
        state.mPrinting = printing;
        state.mInvisiblesColor = Color::calibratedRGB(0, 0, 1);
        draw(canvas, state);
        EXPECT_EQ(canvas.isBlank(), printing);
        if (!printing) {
            EXPECT_FALSE(canvas.inkColumnRuns(10, 20).empty()) << "the space's symbol";
            EXPECT_FALSE(canvas.inkColumnRuns(30, 40).empty()) << "the paragraph end's symbol";
            EXPECT_TRUE(canvas.inkColumnRuns(0, 10).empty()) << "a letter has none";
        }
    }
}

TEST_F(KRWPLineFragmentDrawingTest, ASelectedPageBreakShowsItsSymbolWithoutShowInvisibles)
{
    makeLine(QStringLiteral("ab\u0005"), {0, 10, 20, 120});
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        controller->selectRange(selected ? Range{2, 1} : Range{0, 1});
        Canvas canvas;
        KRWPDrawingState state = stateFor(canvas);
        state.mDrawSelection = true;
        draw(canvas, state);
        const std::vector<int> ink = canvas.inkColumnRuns(20, 120);
        if (!selected) {
            EXPECT_TRUE(ink.empty());
            continue;
        }
        // The rule from the cell's start, then the symbol at the cell's right end.
        ASSERT_FALSE(ink.empty());
        EXPECT_EQ(ink.front(), 21);
        EXPECT_GT(canvas.alpha(60, 26), 0) << "the 2-point rule through the cell";
        EXPECT_GT(canvas.alpha(60, 27), 0);
    }
}

TEST_F(KRWPLineFragmentDrawingTest, ThinLinesSnapToDevicePixelsOnlyWhenTheyShow)
{
    makeLine(QStringLiteral("struck"));
    // 0.6 of the underline width 0.5 gives a 0.3-point strikethrough.
    storage->addObject(characterStyle({{KRWPStrikethruProperty(), Number::fromInt(1)},
                                       {KRWPStrikethruWidthProperty(), Number::fromFloat(0.6f)}}),
                       kCharacterTable, {0, 6});
    {
        Canvas canvas(1);
        KRWPDrawingState state = stateFor(canvas);
        state.mInteractiveContainer = true;
        draw(canvas, state);
        const std::vector<int> rows = canvas.inkedRows(30);
        ASSERT_FALSE(rows.empty());
        for (int y : rows)
            EXPECT_LT(canvas.alpha(30, y), 255) << "a 0.3-pixel line is drawn as it is";
    }
    {
        Canvas canvas(4);
        KRWPDrawingState state = stateFor(canvas);
        state.mInteractiveContainer = true;
        draw(canvas, state);
        const std::vector<int> rows = canvas.inkedRows(120);
        ASSERT_EQ(rows.size(), 1u) << "1.2 device pixels become exactly one";
        EXPECT_EQ(canvas.alpha(120, rows.front()), 255);
    }
}

TEST_F(KRWPLineFragmentDrawingTest, RunsOfOneBackgroundColourFillOneRectangle)
{
    makeLine(QStringLiteral("aabbccdd\n"));
    const Ref<Color> yellow = Color::calibratedRGB(1, 1, 0);
    storage->addObject(characterStyle({{KRWPTextBackgroundProperty(), yellow}}), kCharacterTable, {0, 2});
    storage->addObject(characterStyle({{KRWPTextBackgroundProperty(), Color::calibratedRGB(1, 1, 0)},
                                       {KRWPUnderlineProperty(), Number::fromInt(0)}}),
                       kCharacterTable, {2, 2});
    storage->addObject(characterStyle({{KRWPTextBackgroundProperty(), Color::calibratedRGB(0, 0, 1, 0)}}),
                       kCharacterTable, {4, 2});
    storage->addObject(characterStyle({{KRWPTextBackgroundProperty(), Color::calibratedRGB(0, 1, 0)}}),
                       kCharacterTable, {6, 3});
    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas);
    draw(canvas, state, KRWPLineFragment::DrawRunBackgrounds);
    // From the line's top (18) to the baseline + descent of the container's last line (34).
    EXPECT_EQ(canvas.inkRunsInRow(25, 0, kWidth), (std::vector<int>{0, 60})) << "yellow 0-40, none, green 60-80";
    EXPECT_EQ(canvas.inkedRows(30).front(), 18);
    EXPECT_EQ(canvas.inkedRows(30).back(), 33);
    EXPECT_EQ(canvas.alpha(39, 25), 255);
    EXPECT_EQ(canvas.alpha(40, 25), 0) << "a transparent background fills nothing";
    EXPECT_EQ(canvas.alpha(80, 25), 0) << "the paragraph end has no background";
    EXPECT_EQ(qGreen(canvas.image().pixel(70, 25)), 255);
}

TEST_F(KRWPLineFragmentDrawingTest, ALinePastTheContainersBottomIsClippedToIt)
{
    makeLine(QStringLiteral("clipped"));
    storage->addObject(characterStyle({{KRWPTextBackgroundProperty(), Color::calibratedRGB(1, 0, 0)}}), kCharacterTable,
                       {0, 7});
    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas);
    state.mContainerRect.size.height = 30;
    Rect clip;
    EXPECT_TRUE(line->shouldClip(&state, KRWPLineFragment::DrawText, &clip));
    EXPECT_EQ(clip.origin.y + clip.size.height, 30.0f);
    draw(canvas, state, KRWPLineFragment::DrawRunBackgrounds | KRWPLineFragment::DrawText);
    EXPECT_EQ(canvas.inkedRows(30).front(), 18);
    EXPECT_EQ(canvas.inkedRows(30).back(), 29);
    EXPECT_FALSE(state.mClip) << "the clip is lifted after the line";

    state.mContainerRect.size.height = 60;
    EXPECT_FALSE(line->shouldClip(&state, KRWPLineFragment::DrawText, &clip));
}

TEST_F(KRWPLineFragmentDrawingTest, GlyphsAreDrawnInTheRunColourAtTheContainersX)
{
    makeLine(QStringLiteral("ab"), {0, 20, 40});
    storage->addObject(characterStyle({{KRWPFontColorProperty(), Color::calibratedRGB(0, 0, 1)},
                                       {KRWPFontNameProperty(), String::make(QStringLiteral("DejaVuSans"))},
                                       {KRWPFontSizeProperty(), Number::fromFloat(20)}}),
                       kCharacterTable, {0, 2});
    const Ref<Font> font = Font::make(QStringLiteral("DejaVuSans"), 20);
    std::vector<KRWPGlyphRecord> records = line->glyphVector();
    KRWPFontGetGlyphsForUnichars(font.get(), u"ab", &records[0].glyph, 1);
    KRWPFontGetGlyphsForUnichars(font.get(), u"b", &records[1].glyph, 1);
    line->setGlyphVector(records);
    for (float containerX : {0.0f, 100.0f}) {
        SCOPED_TRACE(containerX);
        Canvas canvas;
        KRWPDrawingState state = stateFor(canvas);
        state.mContainerRect.origin.x = containerX;
        draw(canvas, state);
        const std::vector<int> glyphs = canvas.inkColumnRuns(0, kWidth);
        ASSERT_EQ(glyphs.size(), 2u);
        EXPECT_GE(glyphs[0], int(containerX));
        EXPECT_LT(glyphs[0], int(containerX) + 10);
        EXPECT_GE(glyphs[1], int(containerX) + 20);
        const QImage picture = canvas.image();
        bool blue = false;
        for (int y = 0; y < kHeight && !blue; ++y)
            for (int x = 0; x < kWidth && !blue; ++x)
                blue = qAlpha(picture.pixel(x, y)) == 255 && qBlue(picture.pixel(x, y)) == 255 &&
                       qRed(picture.pixel(x, y)) == 0;
        EXPECT_TRUE(blue);
        EXPECT_TRUE(canvas.inkedRows(glyphs[0] + 2).back() <= 30) << "letters stand on the baseline";
    }
}

TEST_F(KRWPLineFragmentDrawingTest, OutlinedTextIsStrokedAndFilledAsItsWidthSays)
{
    makeLine(QStringLiteral("I"), {0, 40});
    const Ref<Font> font = Font::make(QStringLiteral("DejaVuSans"), 40);
    std::vector<KRWPGlyphRecord> records = line->glyphVector();
    KRWPFontGetGlyphsForUnichars(font.get(), u"I", &records[0].glyph, 1);
    line->setGlyphVector(records);
    struct Case {
        float outline;
        bool stemFilled;
        bool edgeStroked;
    } cases[] = {{0, true, false}, {4, false, true}, {-4, true, true}};
    int stem = -1;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.outline);
        storage->addObject(characterStyle({{KRWPFontNameProperty(), String::make(QStringLiteral("DejaVuSans"))},
                                           {KRWPFontSizeProperty(), Number::fromFloat(40)},
                                           {KRWPOutlineProperty(), Number::fromFloat(test.outline)},
                                           {KRWPOutlineColorProperty(), Color::calibratedRGB(1, 0, 0)}}),
                           kCharacterTable, {0, 1});
        Canvas canvas;
        KRWPDrawingState state = stateFor(canvas);
        draw(canvas, state);
        const std::vector<int> columns = canvas.inkColumnRuns(0, kWidth);
        ASSERT_EQ(columns.size(), 1u);
        if (stem < 0) {
            // The middle of the filled stem.
            int right = columns.front();
            while (canvas.alpha(right, 20) > 0)
                ++right;
            stem = (columns.front() + right) / 2;
        }
        EXPECT_EQ(canvas.alpha(stem, 20) == 255, test.stemFilled);
        const QImage picture = canvas.image();
        bool red = false;
        for (int x = 0; x < kWidth && !red; ++x)
            red = qRed(picture.pixel(x, 20)) > 0;
        EXPECT_EQ(red, test.edgeStroked) << "the outline colour";
    }
}

TEST_F(KRWPLineFragmentDrawingTest, RaisedAndLoweredTextMovesOffTheBaseline)
{
    makeLine(QStringLiteral("xxx"), {0, 40, 80, 120});
    const Ref<Font> font = Font::make(QStringLiteral("DejaVuSans"), 24);
    std::vector<KRWPGlyphRecord> records = line->glyphVector();
    for (int i = 0; i < 3; ++i)
        KRWPFontGetGlyphsForUnichars(font.get(), u"x", &records[std::size_t(i)].glyph, 1);
    line->setGlyphVector(records);
    const auto scripted = [&](int superscript, float shift) {
        return characterStyle({{KRWPFontNameProperty(), String::make(QStringLiteral("DejaVuSans"))},
                               {KRWPFontSizeProperty(), Number::fromFloat(24)},
                               {KRWPSuperscriptProperty(), Number::fromInt(superscript)},
                               {KRWPBaselineShiftProperty(), Number::fromFloat(shift)}});
    };
    storage->addObject(scripted(0, 0), kCharacterTable, {0, 1});
    storage->addObject(scripted(1, 0), kCharacterTable, {1, 1});
    storage->addObject(scripted(-1, 1), kCharacterTable, {2, 1});
    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas);
    draw(canvas, state);
    const auto bottomOfInk = [&](int from, int to) {
        int bottom = -1;
        for (int x = from; x < to; ++x) {
            const std::vector<int> rows = canvas.inkedRows(x);
            if (!rows.empty())
                bottom = std::max(bottom, rows.back());
        }
        return bottom;
    };
    const int plain = bottomOfInk(0, 40);
    EXPECT_EQ(plain, 29) << "on the baseline";
    EXPECT_LT(bottomOfInk(40, 80), plain - 4) << "superscript stands higher";
    const int lowered = bottomOfInk(80, 120);
    EXPECT_GT(lowered, plain) << "subscript sinks below the baseline";
    EXPECT_LT(lowered, plain + 2) << "less the baseline shift";
}

TEST_F(KRWPLineFragmentDrawingTest, AHyphenatedLineEndsInAHyphen)
{
    makeLine(QStringLiteral("hyphen"));
    for (bool hyphenated : {false, true}) {
        SCOPED_TRACE(hyphenated);
        line->setHyphenated(hyphenated);
        Canvas canvas;
        KRWPDrawingState state = stateFor(canvas);
        draw(canvas, state);
        const std::vector<int> ink = canvas.inkColumnRuns(0, kWidth);
        if (!hyphenated) {
            EXPECT_TRUE(ink.empty());
            continue;
        }
        ASSERT_EQ(ink.size(), 1u);
        EXPECT_GE(ink.front(), 60) << "after the last character";
        EXPECT_LT(ink.front(), 64);
    }
}

TEST_F(KRWPLineFragmentDrawingTest, InlineAttachmentsDrawThemselvesAndTheirSelectionMarks)
{
    makeLine(QStringLiteral("a\uFFFCb"));
    const Ref<DrawnAttachment> attachment = DrawnAttachment::make(0, true);
    storage->insertAttachmentOrFootnote(attachment.get(), 1);
    ASSERT_EQ(storage->characterCount(), 4u);
    line->setRange({0, 4});
    line->setFlags(KRWPLineFragment::InlineAttachments);
    controller->selectRange({0, 4});
    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas);
    draw(canvas, state,
         KRWPLineFragment::DrawText | KRWPLineFragment::DrawAttachmentHighlights | KRWPLineFragment::DrawAttachmentHandles);
    EXPECT_EQ(attachment->log, (QStringList{QStringLiteral("draw 0"), QStringLiteral("unclipped 0"),
                                            QStringLiteral("highlight 0"), QStringLiteral("handles 0")}));

    attachment->log.clear();
    controller->selectRange({3, 1});
    Canvas unselected;
    KRWPDrawingState other = stateFor(unselected);
    draw(unselected, other,
         KRWPLineFragment::DrawText | KRWPLineFragment::DrawAttachmentHighlights | KRWPLineFragment::DrawAttachmentHandles);
    EXPECT_EQ(attachment->log, (QStringList{QStringLiteral("draw 0"), QStringLiteral("unclipped 0")}))
        << "no selection marks outside the selection";
}

TEST_F(KRWPLineFragmentDrawingTest, TextualAttachmentsDrawTheirTextInTheRunsType)
{
    makeLine(QStringLiteral("\uFFFC"), {0, 30});
    const Ref<DrawnAttachment> number = DrawnAttachment::make(1);
    storage->insertAttachmentOrFootnote(number.get(), 0);
    line->setRange({0, 2});
    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas);
    draw(canvas, state);
    EXPECT_TRUE(number->log.isEmpty()) << "its text is drawn for it";
    EXPECT_EQ(canvas.inkColumnRuns(0, kWidth).size(), 2u) << "the two digits of \"12\"";
}

TEST_F(KRWPLineFragmentDrawingTest, APieceOfAPartitionedAttachmentIsPlacedByItsLine)
{
    makeLine(QStringLiteral("\uFFFC"));
    const Ref<DrawnAttachment> table = DrawnAttachment::make();
    line->setPartitionedAttachment(table.get(), 2);
    line->setContainsPartitionedAttachment(true);
    line->createGlyphVectorForPartionedAttachmentAtPosition(7.4f, 50);
    line->setBoundsRect(Rect::makeXYWH(3, 10.6f, 100, 20));
    KRWPHeightInfo heights = line->heightInfo();
    heights.mSpaceBefore = 4;
    line->setHeightInfo(heights);
    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas);
    draw(canvas, state, KRWPLineFragment::DrawText | KRWPLineFragment::DrawAttachmentHandles);
    EXPECT_EQ(table->log, (QStringList{QStringLiteral("at 10,15 2"), QStringLiteral("draw 2"), QStringLiteral("handles 2")}));
}

TEST_F(KRWPLineFragmentDrawingTest, LabelsDrawOnTheirParagraphsFirstLine)
{
    makeLine(QStringLiteral("item\n"));
    // Red above, blue below, so that the picture shows which way up it stands.
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    scriveltest::ListLevelSetup pictured;
    pictured.image = KRRImageBinary::unsharedImageBinaryWithData(bytes, QStringLiteral("bullet.png"), 0, nullptr);
    pictured.labelIndent = 30;
    KRWPListStyle* pictures = scriveltest::makeListStyle(sheet.get(), QStringLiteral("list-pictured"), {pictured});
    const Ref<KRWPListLabel> picture = KRWPListLabel::createWithTopicNumber(1, pictures, nullptr, 0);
    ASSERT_EQ(picture->size(), Size::make(20, 10));
    picture->setVOffset(10);
    line->setListLabel(picture.get());
    Canvas canvas;
    KRWPDrawingState state = stateFor(canvas);
    draw(canvas, state);
    // Lifted by its offset, the picture stands on the baseline.
    EXPECT_EQ(canvas.inkColumnRuns(0, kWidth), (std::vector<int>{30}));
    EXPECT_EQ(canvas.inkedRows(35).front(), 20);
    EXPECT_EQ(canvas.inkedRows(35).back(), 29);
    EXPECT_EQ(canvas.alpha(49, 25), 255);
    EXPECT_EQ(canvas.alpha(50, 25), 0);
    EXPECT_EQ(qRed(canvas.image().pixel(40, 21)), 255) << "upright";
    EXPECT_EQ(qBlue(canvas.image().pixel(40, 28)), 255);

    // Drawing part of the text draws the label only for label and topic selections of it.
    struct Case {
        Range range;
        int type;
        bool drawn;
    } cases[] = {
        {{0, 3}, KRWPSelection::CharacterSelection, false},
        {{0, 3}, KRWPSelection::ListLabelSelection, true},
        {{2, 2}, KRWPSelection::ListLabelSelection, false},
        {{0, 5}, KRWPSelection::TopicSelection, true},
        {{2, 2}, KRWPSelection::TopicSelection, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "type " << test.type << " from " << test.range.location);
        Canvas limited;
        KRWPDrawingState partial = stateFor(limited);
        const Ref<KRWPSelection> part = KRWPSelection::create(test.range, controller.get());
        part->setSelectionType(test.type);
        partial.mLimitingSelection = part.get();
        draw(limited, partial);
        EXPECT_EQ(limited.isBlank(), !test.drawn);
    }
}

TEST_F(KRWPLineFragmentDrawingTest, ACentredLabelWiderThanItsAreaStaysAtTheLabelIndent)
{
    makeLine(QStringLiteral("item\n"));
    struct Case {
        int alignment;
        float textIndent;
        int left;
        int right;
    } cases[] = {
        {KRWPListLabel::Left, 100, 20, 30},
        {KRWPListLabel::Center, 100, 45, 80},
        {KRWPListLabel::Center, 5, 20, 30},
        {KRWPListLabel::Right, 5, 20, 30},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << test.alignment << " area " << test.textIndent);
        KRWPListStyle* style = scriveltest::makeListStyle(
            sheet.get(), QStringLiteral("list-%1").arg(++count),
            {{KRWPTextLabelFormat::make(QStringLiteral("%L."), 1, 1), 20, test.textIndent, test.alignment}});
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(String::make(QStringLiteral("DejaVuSans")), KRWPFontNameProperty());
        map->setObject(Number::fromFloat(20), KRWPFontSizeProperty());
        Ref<KRSStyle> paragraph = sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("L%1").arg(count),
                                                            QStringLiteral("para-%1").arg(count), QString(), map.get(), false);
        storage->attributeTable(kParagraphTable)->ReplaceObjectAtIndex(0, paragraph.get());
        const KRSStyle* styles[] = {nullptr, paragraph.get()};
        line->setListLabel(
            KRWPListLabel::createWithLevel(0, nullptr, style, styles, 2, nullptr, false, 100).get());
        ASSERT_GT(line->listLabel()->width(), 10.0f);
        Canvas canvas;
        KRWPDrawingState state = stateFor(canvas);
        draw(canvas, state);
        const std::vector<int> ink = canvas.inkColumnRuns(0, kWidth);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.front(), test.left);
        EXPECT_LT(ink.front(), test.right);
    }
}

} // namespace
