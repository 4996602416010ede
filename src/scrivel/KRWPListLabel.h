#pragma once

#include "KRWPHeightInfo.h"

#include "Geometry.h"
#include "Object.h"

#include <QString>

#include <cstdint>

class Font;
class GraphicsContext;
class KRRCanvas;
class KRSStyle;
class KRWPCharacterStyle;
class KRWPContainer;
class KRWPLineFragment;
class KRWPListLevel;
class KRWPListStyle;
class KRWPTopicNumbers;

/// The laid-out label in front of the first line of a list paragraph: a bullet character, a
/// bullet picture or a number. Its text comes from its level's label format and the running
/// numbers of the layout; its font and size from the character styles of the label and its
/// paragraph. The typesetter places it horizontally; the line fragment draws it.
///
/// Horizontal geometry: the label area starts at `labelIndent` and is `textIndent` wide (the
/// text starts after it, at `adjustedTextIndent`); within it the label is aligned left, centred
/// or right.
class KRWPListLabel : public Object {
    TV_OBJECT(KRWPListLabel)
public:
    /// Label types of a level.
    enum LabelType : std::int32_t { None = 0, Image = 1, Text = 2 };
    enum Alignment : std::int32_t { Left = 0, Center = 1, Right = 2 };
    /// A label text is cut to this many characters.
    static constexpr int kMaxLabelLength = 100;

    /// The typesetter's label. `styles` is the label's character-style cascade (its own
    /// character style first), `textBodyStyle` the style of the paragraph's first character. The
    /// number is the list's first number with `restart`, else the numbering state's next one.
    static Ref<KRWPListLabel> createWithLevel(int level, KRWPTopicNumbers* topicNumbers, KRWPListStyle* listStyle,
                                              const KRSStyle* const* styles, unsigned styleCount,
                                              const KRSStyle* textBodyStyle, bool restart, int scaleTextPercent);
    /// A label for rebuilding list numbers: number and text only, no font or size.
    static Ref<KRWPListLabel> createWithLevel(int level, KRWPTopicNumbers* topicNumbers, KRWPListStyle* listStyle,
                                              const KRSStyle* parStyle, bool restart);
    /// A label with a known number and text; a null text is computed without numbering state.
    static Ref<KRWPListLabel> createWithLevel(int level, std::uint32_t topicNumber, KRWPListStyle* listStyle,
                                              const QString& string);
    /// A level-0 label with a known number, sized for the style array.
    static Ref<KRWPListLabel> createWithTopicNumber(std::uint32_t topicNumber, KRWPListStyle* listStyle,
                                                    const KRSStyle* const* styles, unsigned styleCount);

    /// The level's label type; `None` without a level.
    std::int32_t labelType() const;
    KRWPListStyle* listStyle() const { return mListStyle.get(); }
    KRWPListLevel* listLevel() const { return mListLevel.get(); }
    int level() const { return mLevelIndex; }
    std::uint32_t topicNumber() const { return mTopicNumber; }
    const QString& string() const { return mLabelString; }
    Font* displayFont() const { return mFont.get(); }
    float width() const { return mSize.width; }
    Size size() const { return mSize; }
    const KRWPHeightInfo& fontHeightInfo() const { return mFontHeightInfo; }
    /// The list style's label character style of the level.
    Ref<KRWPCharacterStyle> characterStyle() const;
    /// A text label whose list type is a number format.
    bool isNumeric() const;
    /// The level's baseline offset; 0 without a level.
    float baselineOffset() const;
    /// The bullet picture's natural size for picture labels, else zero.
    Size naturalImageSize() const;
    float labelIndent() const { return mLabelIndent; }
    float textIndent() const { return mTextIndent; }
    int alignment() const { return mAlignment; }
    float vOffset() const { return mVOffset; }
    int scaleTextPercent() const { return mScaleTextPercent; }
    /// Where the paragraph's text starts: text indent + label indent.
    float adjustedTextIndent() const { return mTextIndent + mLabelIndent; }
    /// How far alignment moves the label into its area; never negative. An unknown alignment is
    /// logged and moves nothing.
    float alignmentAdjustment() const;
    /// Whether x lies on the label of a line that starts at lineStart.
    bool containsXPosition(float x, float lineStart) const;
    /// The ink bounds of a text label's glyphs at the baseline offset; zero for other labels.
    Rect glyphRect() const;

    void setLabelIndent(float indent) { mLabelIndent = indent; }
    void setTextIndent(float indent) { mTextIndent = indent; }
    void setAlignment(int alignment) { mAlignment = alignment; }
    void setSize(Size size) { mSize = size; }
    void setVOffset(float offset) { mVOffset = offset; }
    /// Keeps the font and measures the label in it: width of the text (0 without), heights from
    /// the font, moved by the level's baseline offset.
    void setDisplayFont(Font* font);

    /// Draws the label with its baseline at `point.y`, the label area starting at
    /// `point.x + labelIndent`, into the current graphics context.
    void drawAtPoint(Point point, KRWPContainer* container, KRWPLineFragment* line, bool blackAndWhite,
                     const KRSStyle* const* styles, unsigned styleCount, KRRCanvas* canvas) const;
    /// Draws the label into the rectangle (y down), without alignment.
    void drawInRect(const Rect& rect, KRWPContainer* container, KRWPLineFragment* line, bool blackAndWhite,
                    const KRSStyle* const* styles, unsigned styleCount, KRRCanvas* canvas) const;

    /// Same class, list style object, number, level, size, equal level, text and font.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;

protected:
    KRWPListLabel() = default;
    ~KRWPListLabel() override;

private:
    void initCommon(int level, KRWPListStyle* listStyle);
    QString pCalcLabelStringForStyle(KRWPListStyle* style, int level, KRWPTopicNumbers* topicNumbers) const;
    QString pCalcParentLabelString(int level, KRWPTopicNumbers* topicNumbers) const;
    void pCalcSizeOfStringForStyles(const KRSStyle* const* styles, unsigned styleCount,
                                    const KRSStyle* textBodyStyle);
    void pCalcImageSizeForStyles(const KRSStyle* const* styles, unsigned styleCount, const KRSStyle* textBodyStyle);
    void computeString(KRWPTopicNumbers* topicNumbers);
    /// The string and size of a text label, or the size of a picture label.
    void measure(const KRSStyle* const* styles, unsigned styleCount, const KRSStyle* textBodyStyle,
                 KRWPTopicNumbers* topicNumbers);
    void drawText(GraphicsContext& context, float x, float baseline, bool blackAndWhite,
                  const KRSStyle* const* styles, unsigned styleCount) const;
    void drawImage(GraphicsContext& context, const Rect& rect, KRRCanvas* canvas) const;

    Ref<KRWPListStyle> mListStyle;
    Ref<KRWPListLevel> mListLevel;
    std::uint32_t mTopicNumber = 0;
    int mLevelIndex = 0;
    Ref<Font> mFont;
    QString mLabelString;
    Size mSize;
    KRWPHeightInfo mFontHeightInfo;
    int mAlignment = Left;
    float mTextIndent = 0;
    float mLabelIndent = 0;
    float mVOffset = 0;
    int mScaleTextPercent = 100;
};
