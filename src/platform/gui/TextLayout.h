#pragma once

#include "Geometry.h"
#include "Object.h"
#include "TextLayoutParagraphAttributes.h"
#include "TextLayoutStyle.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class Color;
class Font;
class GraphicsContext;

/// The text-layout service: one paragraph of UTF-16 text in style runs (`TextLayoutStyle`
/// records), shaped with HarfBuzz from each run's font file, broken into lines at a width on
/// ICU's line-break opportunities, and answered as glyph records per line.
///
/// Lines. A line starts at 0 or at a soft line break and runs to the next soft break or the end
/// of the text. `breakLine` finds where a line that starts at an index ends for a width and may
/// set a soft break there; soft breaks can also be set and cleared directly.
///
/// Fitting. Characters are placed one after another from the line start; the line ends at the last
/// break opportunity before the first character that does not fit. Whitespace never counts against
/// the width: trailing spaces stay on the line and hang past its end. A line whose first word does
/// not fit breaks inside it, at the last character that fits (at least one character), and says
/// so with `LineBreakInWord`. With the `BreakToNearestCharacter` line option every line breaks at
/// the last character that fits, and `LineBreakInWord` tells when that is inside a word, so that a
/// caller can hyphenate. U+2028 always ends a line after it.
///
/// Positions are 16.16 fixed-point points from the line start; character offsets in glyph records
/// are bytes from the line start (two per UTF-16 unit), as the service's older callers expect.
///
/// Font substitution. When it is on, characters that the run's face lacks are set in a
/// substitute that fontconfig names (in the service's configuration, `setFontConfigurationFile`)
/// and their records carry the substitute's identifier; `matchFonts` answers the ranges one by one.
///
/// Styles are read whenever a line is set, so a change made to a run's style (its imposed width,
/// say) is seen by the next call. Main thread or one thread at a time per layout.
class TextLayout : public Object {
    TV_OBJECT(TextLayout)
public:
    using Fixed = TextLayoutStyle::Fixed;

    /// Answers of the service's calls.
    enum Status : int {
        NoError = 0,
        /// `breakLine` broke inside a word: a normal answer.
        LineBreakInWord = -8101,
        /// `matchFonts`: the range reported needs the substitute reported.
        FontsMatched = -8102,
        /// `matchFonts`: no font shows the range reported.
        FontsNotMatched = -8103,
        BadTextRange = -8104,
        BadStyle = -8105,
        BadControlSize = -8106,
        BadControlTag = -8107,
        /// Run lengths that do not add up to the text, or a run without a style.
        BadRuns = -8108,
    };

    /// Bits of the layout's line options.
    enum LineOption : std::uint32_t {
        /// No pair kerning (the face's "kern" feature off).
        NoKerning = 0x00000001,
        /// Accepted for callers that ask for it; punctuation never hangs here.
        NoHangingPunctuation = 0x00000002,
        /// Keep fractional positions; without it positions are rounded to whole points.
        NoDevicePixelAdjustment = 0x00000004,
        /// Break at the last character that fits and report a break inside a word (see above).
        BreakToNearestCharacter = 0x10000000,
    };

    /// Tags of `setLayoutControls`, each with the type of its value.
    enum class LayoutControl {
        LineOptions,         ///< std::uint32_t, `LineOption` bits
        JustificationFactor, ///< Fixed: 0 none, 1.0 full; for every line without its own
        FlushFactor,         ///< Fixed: 0 flush left, 0.5 centred, 1.0 flush right
        DecimalTabCharacter, ///< char16_t the decimal tabs align on ('.' when not set)
        LineWidth,           ///< Fixed: the width of every line without its own
    };
    /// Tags of `setLineControl`.
    enum class LineControl {
        Width,               ///< Fixed
        JustificationFactor, ///< Fixed
    };

    using TabKind = TextLayoutParagraphAttributes::TabKind;
    /// A tab stop at a distance from the line start.
    struct TabStop {
        Fixed position = 0;
        TabKind kind = TabKind::Left;
        friend bool operator==(const TabStop&, const TabStop&) = default;
    };
    /// Where tabs stop past the last tab stop (and everywhere without tab stops): every 36 points.
    static constexpr float kImplicitTabInterval = 36.0f;

    /// Flags of a glyph record.
    enum GlyphFlag : std::uint16_t {
        WhitespaceGlyph = 0x01,
        /// The glyph's advance is the one its style imposes (or a justified line's trailing
        /// whitespace, which takes none).
        ImposedWidthGlyph = 0x02,
        /// The record after the line's last glyph: its x is the line's end.
        TerminatorGlyph = 0x04,
    };
    struct GlyphRecord {
        /// 0xFFFF for the terminator.
        std::uint16_t glyph = 0xFFFF;
        std::uint16_t flags = 0;
        /// The glyph's first character, in bytes from the line start (two per UTF-16 unit).
        std::uint32_t byteOffset = 0;
        /// From the line start.
        Fixed x = 0;
        Fixed advance = 0;
        /// The face the glyph comes from (`TextLayoutStyle::fontIdentifierForFont`): the run's
        /// or a substitute; 0 for the terminator.
        std::uint32_t fontIdentifier = 0;
        /// The size it is set at.
        Fixed size = 0;
    };

    /// A layout over a copy of the text, with one style per run; `BadRuns` (and null) when the
    /// lengths do not add up to the text or a style is missing.
    static Ref<TextLayout> create(const char16_t* text, std::uint32_t length, const std::vector<std::uint32_t>& runLengths,
                                  const std::vector<Ref<TextLayoutStyle>>& styles, Status* status = nullptr);

    /// The fontconfig file (an XML configuration) whose fonts substitute for missing characters in
    /// every layout of the process from now on; an empty path goes back to the system's
    /// configuration. False, and the configuration unchanged, when fontconfig cannot load it.
    /// Substitutes are set through the font manager, so the file should list installed faces.
    static bool setFontConfigurationFile(const QString& path);
    /// The font of the size that the configuration gives for "sans-serif": the user's font, and
    /// the one that stands in last.
    static Ref<Font> userFont(float size);
    /// A name of the face an identifier stands for, from its "name" table: name code 1 the family,
    /// 2 the style, 4 the full name, 6 the PostScript name. False when the face or the name is
    /// missing.
    static bool findFontName(std::uint32_t fontIdentifier, unsigned nameCode, QString* name);

    const std::u16string& text() const noexcept { return m_text; }
    std::uint32_t length() const noexcept { return std::uint32_t(m_text.size()); }
    const std::vector<std::uint32_t>& runLengths() const noexcept { return m_runLengths; }
    const std::vector<Ref<TextLayoutStyle>>& styles() const noexcept { return m_styles; }

    bool automaticFontSubstitution() const noexcept { return m_fontSubstitution; }
    void setAutomaticFontSubstitution(bool on) noexcept { m_fontSubstitution = on; }

    /// Sets `count` controls, each from a value of `sizes[i]` bytes of the tag's type. Stops at the
    /// first one with the wrong size (`BadControlSize`), keeping those before it.
    Status setLayoutControls(std::size_t count, const LayoutControl* tags, const std::size_t* sizes,
                             const void* const* values);
    std::uint32_t lineOptions() const noexcept { return m_lineOptions; }
    Fixed flushFactor() const noexcept { return m_flushFactor; }
    char16_t decimalTabCharacter() const noexcept { return m_decimalTab; }

    /// Sets one control of the line that starts at the index (kept until cleared by
    /// `clearLineControls`); `BadTextRange` for an index past the text.
    Status setLineControl(std::uint32_t lineStart, LineControl tag, std::size_t size, const void* value);
    void clearLineControls(std::uint32_t lineStart);
    /// The line's own width, else the layout's; 0 when neither is set.
    Fixed lineWidth(std::uint32_t lineStart) const;
    Fixed justificationFactor(std::uint32_t lineStart) const;

    /// Replaces the tab stops; positions are sorted and must not be negative (`BadControlSize`).
    Status setTabs(std::vector<TabStop> tabs);
    const std::vector<TabStop>& tabs() const noexcept { return m_tabs; }

    /// Where the line that starts at `lineStart` ends for the width (the line's width control
    /// when `width` is 0 or less, 32767 points without one): the index after its last character.
    /// `NoError` or `LineBreakInWord`; `BadTextRange` for a start at or past the end of the text.
    /// With `setSoftBreak` a soft break is set at the answer (unless it is the text's end).
    Status breakLine(std::uint32_t lineStart, Fixed width, bool setSoftBreak, std::uint32_t* breakIndex);
    /// `BadTextRange` for 0 or an index past the end.
    Status setSoftLineBreak(std::uint32_t index);
    /// Clears the soft breaks in [start, start + length).
    void clearSoftLineBreaks(std::uint32_t start, std::uint32_t length);
    std::vector<std::uint32_t> softLineBreaks() const { return {m_softBreaks.begin(), m_softBreaks.end()}; }
    /// The end of the line that starts at the index: the next soft break after it, or the end.
    std::uint32_t lineEnd(std::uint32_t lineStart) const;

    /// The glyph records of the line from `lineStart` (to `lineEnd`) in visual order, then the
    /// terminator. `BadTextRange` for a start past the text.
    Status getGlyphRecords(std::uint32_t lineStart, std::vector<GlyphRecord>* records) const;
    /// One whole-point position (from the line start, rounded to the nearest point, never
    /// negative) per record of `getGlyphRecords`.
    Status getWholePointPositions(std::uint32_t lineStart, std::vector<std::uint16_t>* positions) const;

    /// Looks through [start, start + length) for characters that their run's face does not show.
    /// `NoError` when there are none. Otherwise the first such range, made of characters that one
    /// substitute shows: `FontsMatched` with that face's identifier, or `FontsNotMatched` (and 0)
    /// when no font of the configuration shows its first character. Characters that need no glyph
    /// (controls, line and paragraph separators, runs of imposed width) never need another font.
    Status matchFonts(std::uint32_t start, std::uint32_t length, std::uint32_t* fontIdentifier,
                      std::uint32_t* changedOffset, std::uint32_t* changedLength) const;

    /// Draws the line's glyphs with their baseline starting at the point, in the colour, through
    /// the drawing context; `flipped` when the context's y grows downwards.
    void drawLine(GraphicsContext& context, std::uint32_t lineStart, Point origin, const Color& color, bool flipped) const;

protected:
    TextLayout() = default;
    ~TextLayout() override;

private:
    struct Shaped;
    std::vector<GlyphRecord> setLine(std::uint32_t start, std::uint32_t end, bool forBreaking) const;

    std::u16string m_text;
    std::vector<std::uint32_t> m_runLengths;
    std::vector<Ref<TextLayoutStyle>> m_styles;
    bool m_fontSubstitution = false;
    std::uint32_t m_lineOptions = 0;
    Fixed m_justificationFactor = 0;
    Fixed m_flushFactor = 0;
    Fixed m_lineWidth = 0;
    char16_t m_decimalTab = u'.';
    std::vector<TabStop> m_tabs;
    std::set<std::uint32_t> m_softBreaks;
    struct LineControls {
        Fixed width = -1;
        Fixed justificationFactor = -1;
    };
    std::map<std::uint32_t, LineControls> m_lineControls;
};
