#include "TextLayout.h"

#include "FontManager.h"
#include "GlyphDrawing.h"
#include "GraphicsContext.h"

#include "Color.h"
#include "Font.h"
#include "TextBreakLocator.h"

#include <QChar>
#include <QFile>

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

TV_DEFINE_CLASS(TextLayout, Object)

namespace {

using Fixed = TextLayout::Fixed;

Fixed textLayoutFixed(double points)
{
    return TextLayoutStyle::fixedFromFloat(points);
}

double textLayoutPoints(Fixed value)
{
    return TextLayoutStyle::floatFromFixed(value);
}

char32_t textLayoutCodePoint(const std::u16string& text, std::uint32_t index, std::uint32_t* units)
{
    const char16_t u = text[index];
    if (QChar::isHighSurrogate(u) && index + 1 < text.size() && QChar::isLowSurrogate(text[index + 1])) {
        *units = 2;
        return QChar::surrogateToUcs4(u, text[index + 1]);
    }
    *units = 1;
    return u;
}

bool textLayoutIsWhitespace(char32_t c)
{
    return c == 0x20 || c == 0x09 || c == 0xA0 || c == 0x2028 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A)
        || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Characters that are shown by no glyph, so never need a font of their own.
bool textLayoutNeedsNoGlyph(char32_t c)
{
    return c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029 || c == 0xFFFC
        || QChar::category(c) == QChar::Other_Format;
}

bool textLayoutEndsLine(char32_t c)
{
    return c == 0x2028 || c == 0x2029 || c == 0x0A || c == 0x0D;
}

// One face of a font file, shared by every layout of the process.
struct TextLayoutFace {
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    unsigned upem = 1000;
    QString file;
    int index = 0;
    QString postScriptName;
};

struct TextLayoutFaces {
    std::mutex mutex;
    std::map<std::uint32_t, TextLayoutFace*> byIdentifier;
    std::map<std::pair<std::uint32_t, char32_t>, std::uint32_t> substitutes;
    FcConfig* config = nullptr;

    static TextLayoutFaces& shared()
    {
        // Never destroyed: layouts may be asked about while the process winds down.
        static TextLayoutFaces* faces = new TextLayoutFaces;
        return *faces;
    }

    // The face of an identifier, loaded on first use; null for an unknown one. Call locked.
    TextLayoutFace* face(std::uint32_t identifier)
    {
        if (identifier == 0)
            return nullptr;
        auto found = byIdentifier.find(identifier);
        if (found != byIdentifier.end())
            return found->second;
        TextLayoutFace* result = nullptr;
        const QString name = TextLayoutStyle::fontNameForIdentifier(identifier);
        QString path;
        int index = 0;
        if (!name.isNull() && FontManager::shared().fontFile(name, &path, &index)) {
            hb_blob_t* blob = hb_blob_create_from_file_or_fail(QFile::encodeName(path).constData());
            if (blob) {
                result = new TextLayoutFace;
                result->face = hb_face_create(blob, unsigned(index));
                hb_blob_destroy(blob);
                result->upem = std::max(1u, hb_face_get_upem(result->face));
                result->font = hb_font_create(result->face);
                hb_font_set_scale(result->font, int(result->upem), int(result->upem));
                result->file = path;
                result->index = index;
                result->postScriptName = name;
            }
        }
        byIdentifier[identifier] = result;
        return result;
    }

    static bool covers(const TextLayoutFace* face, char32_t c)
    {
        hb_codepoint_t glyph = 0;
        return face && hb_font_get_nominal_glyph(face->font, c, &glyph) && glyph != 0;
    }

    FcConfig* configuration() { return config ? config : FcConfigGetCurrent(); }

    // The face that stands in for a character the face lacks; 0 when none does. Call locked.
    std::uint32_t substitute(std::uint32_t identifier, char32_t c)
    {
        const auto key = std::make_pair(identifier, c);
        auto found = substitutes.find(key);
        if (found != substitutes.end())
            return found->second;
        std::uint32_t result = 0;
        FcPattern* pattern = FcPatternCreate();
        if (const TextLayoutFace* like = face(identifier)) {
            const Ref<Font> font = Font::make(like->postScriptName, 12);
            const QString family = FontManager::shared().familyName(*font);
            if (!family.isNull())
                FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
            const unsigned traits = FontManager::shared().traitsOfFont(*font);
            FcPatternAddInteger(pattern, FC_WEIGHT, (traits & FontManager::Bold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
            FcPatternAddInteger(pattern, FC_SLANT, (traits & FontManager::Italic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        }
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, FcChar32(c));
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcConfig* configuration = this->configuration();
        FcConfigSubstitute(configuration, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult fcResult = FcResultNoMatch;
        FcFontSet* sorted = FcFontSort(configuration, pattern, FcFalse, nullptr, &fcResult);
        if (sorted) {
            for (int i = 0; i < sorted->nfont && result == 0; ++i) {
                FcCharSet* charset = nullptr;
                if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch
                    || !FcCharSetHasChar(charset, FcChar32(c)))
                    continue;
                FcChar8* name = nullptr;
                if (FcPatternGetString(sorted->fonts[i], FC_POSTSCRIPT_NAME, 0, &name) != FcResultMatch || !name)
                    continue;
                const Ref<Font> font = Font::make(QString::fromUtf8(reinterpret_cast<const char*>(name)), 12);
                const std::uint32_t candidate = TextLayoutStyle::fontIdentifierForFont(*font);
                if (candidate != 0 && covers(face(candidate), c))
                    result = candidate;
            }
            FcFontSetDestroy(sorted);
        }
        FcCharSetDestroy(wanted);
        FcPatternDestroy(pattern);
        substitutes[key] = result;
        return result;
    }
};

const TextBreakLocator* textLayoutLocator(TextBreakLocator::Type type)
{
    // Created once; a locator is safe to share between threads.
    static const TextBreakLocator* line = TextBreakLocator::create(TextBreakLocator::Type::Line, QString()).release();
    static const TextBreakLocator* character =
        TextBreakLocator::create(TextBreakLocator::Type::Character, QString()).release();
    return type == TextBreakLocator::Type::Line ? line : character;
}

// The toolkit's ligature selectors (feature type 1) as OpenType features: even selectors turn a
// kind on, the odd one after it turns it off.
hb_tag_t textLayoutLigatureFeature(std::uint16_t selector)
{
    switch (selector / 2) {
    case 0:
        return HB_TAG('r', 'l', 'i', 'g');
    case 1:
        return HB_TAG('l', 'i', 'g', 'a');
    case 2:
        return HB_TAG('d', 'l', 'i', 'g');
    case 9:
        return HB_TAG('c', 'l', 'i', 'g');
    case 10:
        return HB_TAG('h', 'l', 'i', 'g');
    default:
        return 0;
    }
}

} // namespace

// One glyph of a line as shaping gives it, before tabs, justification and rounding.
struct TextLayout::Shaped {
    std::uint16_t glyph = 0;
    std::uint16_t flags = 0;
    std::uint32_t charIndex = 0;
    double advance = 0;
    double xOffset = 0;
    std::uint32_t fontIdentifier = 0;
    Fixed size = 0;
    char32_t character = 0;
};

TextLayout::~TextLayout() = default;

Ref<TextLayout> TextLayout::create(const char16_t* text, std::uint32_t length, const std::vector<std::uint32_t>& runLengths,
                                   const std::vector<Ref<TextLayoutStyle>>& styles, Status* status)
{
    std::uint64_t total = 0;
    for (std::uint32_t runLength : runLengths)
        total += runLength;
    const bool stylesPresent = std::all_of(styles.begin(), styles.end(), [](const Ref<TextLayoutStyle>& s) { return bool(s); });
    if (total != length || runLengths.size() != styles.size() || !stylesPresent || (length > 0 && !text)) {
        if (status)
            *status = BadRuns;
        return nullptr;
    }
    Ref<TextLayout> layout = Ref<TextLayout>::adopt(new TextLayout);
    layout->m_text.assign(text, text + length);
    layout->m_runLengths = runLengths;
    layout->m_styles = styles;
    if (status)
        *status = NoError;
    return layout;
}

bool TextLayout::setFontConfigurationFile(const QString& path)
{
    TextLayoutFaces& faces = TextLayoutFaces::shared();
    FcConfig* config = nullptr;
    if (!path.isEmpty()) {
        config = FcConfigCreate();
        if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(QFile::encodeName(path).constData()), FcTrue)
            || !FcConfigBuildFonts(config)) {
            FcConfigDestroy(config);
            return false;
        }
    }
    std::lock_guard lock(faces.mutex);
    if (faces.config)
        FcConfigDestroy(faces.config);
    faces.config = config;
    faces.substitutes.clear();
    return true;
}

Ref<Font> TextLayout::userFont(float size)
{
    TextLayoutFaces& faces = TextLayoutFaces::shared();
    std::lock_guard lock(faces.mutex);
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfig* configuration = faces.configuration();
    FcConfigSubstitute(configuration, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult fcResult = FcResultNoMatch;
    Ref<Font> result;
    if (FcPattern* match = FcFontMatch(configuration, pattern, &fcResult)) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(match, FC_POSTSCRIPT_NAME, 0, &name) == FcResultMatch && name)
            result = Font::make(QString::fromUtf8(reinterpret_cast<const char*>(name)), size);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return result;
}

bool TextLayout::findFontName(std::uint32_t fontIdentifier, unsigned nameCode, QString* name)
{
    TextLayoutFaces& faces = TextLayoutFaces::shared();
    std::lock_guard lock(faces.mutex);
    const TextLayoutFace* face = faces.face(fontIdentifier);
    if (!face)
        return false;
    // English first (the names the font manager knows faces by), then whatever the face has.
    for (hb_language_t language : {hb_language_from_string("en", -1), HB_LANGUAGE_INVALID}) {
        unsigned length = hb_ot_name_get_utf16(face->face, hb_ot_name_id_t(nameCode), language, nullptr, nullptr);
        if (length == 0)
            continue;
        std::vector<std::uint16_t> units(length + 1);
        unsigned size = length + 1;
        hb_ot_name_get_utf16(face->face, hb_ot_name_id_t(nameCode), language, &size, units.data());
        if (name)
            *name = QString::fromUtf16(reinterpret_cast<const char16_t*>(units.data()), qsizetype(size));
        return true;
    }
    return false;
}

TextLayout::Status TextLayout::setLayoutControls(std::size_t count, const LayoutControl* tags, const std::size_t* sizes,
                                                 const void* const* values)
{
    for (std::size_t i = 0; i < count; ++i) {
        const void* value = values[i];
        auto fixedValue = [&](Fixed* out) {
            if (sizes[i] != sizeof(Fixed) || !value)
                return false;
            std::memcpy(out, value, sizeof(Fixed));
            return true;
        };
        switch (tags[i]) {
        case LayoutControl::LineOptions:
            if (sizes[i] != sizeof(std::uint32_t) || !value)
                return BadControlSize;
            std::memcpy(&m_lineOptions, value, sizeof(std::uint32_t));
            break;
        case LayoutControl::JustificationFactor:
            if (!fixedValue(&m_justificationFactor))
                return BadControlSize;
            break;
        case LayoutControl::FlushFactor:
            if (!fixedValue(&m_flushFactor))
                return BadControlSize;
            break;
        case LayoutControl::LineWidth:
            if (!fixedValue(&m_lineWidth))
                return BadControlSize;
            break;
        case LayoutControl::DecimalTabCharacter:
            if (sizes[i] != sizeof(char16_t) || !value)
                return BadControlSize;
            std::memcpy(&m_decimalTab, value, sizeof(char16_t));
            break;
        default:
            return BadControlTag;
        }
    }
    return NoError;
}

TextLayout::Status TextLayout::setLineControl(std::uint32_t lineStart, LineControl tag, std::size_t size, const void* value)
{
    if (lineStart > length())
        return BadTextRange;
    if (size != sizeof(Fixed) || !value)
        return BadControlSize;
    Fixed fixed = 0;
    std::memcpy(&fixed, value, sizeof(Fixed));
    switch (tag) {
    case LineControl::Width:
        m_lineControls[lineStart].width = fixed;
        return NoError;
    case LineControl::JustificationFactor:
        m_lineControls[lineStart].justificationFactor = fixed;
        return NoError;
    }
    return BadControlTag;
}

void TextLayout::clearLineControls(std::uint32_t lineStart)
{
    m_lineControls.erase(lineStart);
}

TextLayout::Fixed TextLayout::lineWidth(std::uint32_t lineStart) const
{
    auto found = m_lineControls.find(lineStart);
    if (found != m_lineControls.end() && found->second.width >= 0)
        return found->second.width;
    return m_lineWidth;
}

TextLayout::Fixed TextLayout::justificationFactor(std::uint32_t lineStart) const
{
    auto found = m_lineControls.find(lineStart);
    if (found != m_lineControls.end() && found->second.justificationFactor >= 0)
        return found->second.justificationFactor;
    return m_justificationFactor;
}

TextLayout::Status TextLayout::setTabs(std::vector<TabStop> tabs)
{
    for (const TabStop& tab : tabs)
        if (tab.position < 0)
            return BadControlSize;
    std::stable_sort(tabs.begin(), tabs.end(), [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
    m_tabs = std::move(tabs);
    return NoError;
}

TextLayout::Status TextLayout::setSoftLineBreak(std::uint32_t index)
{
    if (index == 0 || index > length())
        return BadTextRange;
    if (index < length())
        m_softBreaks.insert(index);
    return NoError;
}

void TextLayout::clearSoftLineBreaks(std::uint32_t start, std::uint32_t count)
{
    const std::uint64_t end = std::uint64_t(start) + count;
    for (auto it = m_softBreaks.lower_bound(start); it != m_softBreaks.end() && *it < end;)
        it = m_softBreaks.erase(it);
}

std::uint32_t TextLayout::lineEnd(std::uint32_t lineStart) const
{
    auto next = m_softBreaks.upper_bound(lineStart);
    return next == m_softBreaks.end() ? length() : *next;
}

// Shapes [start, end) run by run, each run piece in its face or, with substitution on, in the
// substitute of the characters its face lacks; then places tabs, spreads a justified line,
// shifts a flushed one and rounds. `forBreaking` leaves out what depends on where the line ends.
std::vector<TextLayout::GlyphRecord> TextLayout::setLine(std::uint32_t start, std::uint32_t end, bool forBreaking) const
{
    std::vector<Shaped> shaped;
    TextLayoutFaces& faces = TextLayoutFaces::shared();
    {
        std::lock_guard lock(faces.mutex);
        hb_buffer_t* buffer = hb_buffer_create();
        std::uint32_t runStart = 0;
        for (std::size_t r = 0; r < m_runLengths.size() && runStart < end; runStart += m_runLengths[r], ++r) {
            const std::uint32_t runEnd = runStart + m_runLengths[r];
            const std::uint32_t from = std::max(runStart, start);
            const std::uint32_t to = std::min(runEnd, end);
            if (from >= to)
                continue;
            const TextLayoutStyle& style = *m_styles[r];
            TextLayoutFace* runFace = faces.face(style.fontIdentifier());
            const double size = textLayoutPoints(style.size());
            std::vector<hb_feature_t> features;
            if (m_lineOptions & NoKerning)
                features.push_back({HB_TAG('k', 'e', 'r', 'n'), 0, 0, unsigned(-1)});
            for (const Font::FeatureSetting& setting : style.featureSettings())
                if (setting.type == 1)
                    if (const hb_tag_t tag = textLayoutLigatureFeature(setting.selector))
                        features.push_back({tag, setting.selector % 2 == 0 ? 1u : 0u, 0, unsigned(-1)});
            // Pieces of the run that one face sets.
            std::uint32_t i = from;
            std::uint32_t previousFace = 0;
            while (i < to) {
                std::uint32_t pieceFace = 0;
                std::uint32_t j = i;
                while (j < to) {
                    std::uint32_t units = 1;
                    const char32_t c = textLayoutCodePoint(m_text, j, &units);
                    std::uint32_t faceForChar = style.fontIdentifier();
                    const QChar::Category category = QChar::category(c);
                    const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing
                        || category == QChar::Mark_SpacingCombining;
                    if (mark && previousFace != 0)
                        faceForChar = previousFace;
                    else if (m_fontSubstitution && !style.hasImposedWidth() && !textLayoutNeedsNoGlyph(c)
                             && !TextLayoutFaces::covers(runFace, c)) {
                        if (const std::uint32_t substitute = faces.substitute(style.fontIdentifier(), c))
                            faceForChar = substitute;
                    }
                    if (j == i)
                        pieceFace = faceForChar;
                    else if (faceForChar != pieceFace)
                        break;
                    previousFace = faceForChar;
                    j += units;
                }
                TextLayoutFace* face = faces.face(pieceFace);
                if (!face) {
                    // No face to shape with: the characters are there, without glyphs or width.
                    for (std::uint32_t k = i; k < j; ++k) {
                        Shaped g;
                        g.glyph = 0;
                        g.charIndex = k;
                        g.character = m_text[k];
                        g.size = style.size();
                        shaped.push_back(g);
                    }
                    i = j;
                    continue;
                }
                hb_buffer_clear_contents(buffer);
                hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(m_text.data()), int(m_text.size()),
                                    i, int(j - i));
                hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
                hb_buffer_guess_segment_properties(buffer);
                hb_shape(face->font, buffer, features.data(), unsigned(features.size()));
                unsigned count = 0;
                const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
                const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
                const double scale = size / double(face->upem);
                for (unsigned k = 0; k < count; ++k) {
                    Shaped g;
                    g.glyph = std::uint16_t(infos[k].codepoint);
                    g.charIndex = infos[k].cluster;
                    std::uint32_t units = 1;
                    g.character = textLayoutCodePoint(m_text, g.charIndex, &units);
                    g.advance = positions[k].x_advance * scale;
                    g.xOffset = positions[k].x_offset * scale;
                    g.fontIdentifier = pieceFace;
                    g.size = style.size();
                    if (textLayoutIsWhitespace(g.character))
                        g.flags |= WhitespaceGlyph;
                    if (g.character == 0x2028 || g.character == 0x09)
                        g.advance = 0;
                    // A chosen glyph is a glyph of the run's own face, worthless in a substitute
                    // or past the face's glyphs (a document made with another version of the
                    // font); it takes its own width, so that what follows starts where it ends.
                    if (style.hasGlyphVariant() && style.glyphVariant().collection == 0
                        && pieceFace == style.fontIdentifier()
                        && style.glyphVariant().identifier < hb_face_get_glyph_count(face->face)) {
                        g.glyph = style.glyphVariant().identifier;
                        g.advance = hb_font_get_glyph_h_advance(face->font, g.glyph) * scale;
                    }
                    if (style.hasImposedWidth()) {
                        g.advance = textLayoutPoints(style.imposedWidth());
                        g.xOffset = 0;
                        g.flags |= ImposedWidthGlyph;
                    } else if (g.advance != 0 || k + 1 == count || infos[k + 1].cluster != infos[k].cluster) {
                        g.advance += textLayoutPoints(style.afterGlyphAdvance());
                    }
                    shaped.push_back(g);
                }
                i = j;
            }
        }
        hb_buffer_destroy(buffer);
    }

    // Tabs: each advances to the next stop past the pen, aligned by the stop's kind on the text up
    // to the next tab (the decimal character for decimal stops).
    double pen = 0;
    for (std::size_t k = 0; k < shaped.size(); ++k) {
        Shaped& g = shaped[k];
        if (g.character == 0x09) {
            // Whitespace that ends the text after the tab hangs and is not aligned.
            double following = 0;
            double beforeDecimal = -1;
            double pending = 0;
            for (std::size_t n = k + 1; n < shaped.size() && shaped[n].character != 0x09; ++n) {
                if (beforeDecimal < 0 && shaped[n].character == char32_t(m_decimalTab))
                    beforeDecimal = following + pending;
                if (shaped[n].flags & WhitespaceGlyph) {
                    pending += shaped[n].advance;
                    continue;
                }
                following += pending + shaped[n].advance;
                pending = 0;
            }
            if (beforeDecimal < 0)
                beforeDecimal = following;
            const TabStop* stop = nullptr;
            for (const TabStop& tab : m_tabs)
                if (textLayoutPoints(tab.position) > pen + 1e-6) {
                    stop = &tab;
                    break;
                }
            double target = 0;
            if (stop) {
                const double at = textLayoutPoints(stop->position);
                switch (stop->kind) {
                case TabKind::Left:
                    target = at;
                    break;
                case TabKind::Right:
                    target = at - following;
                    break;
                case TabKind::Center:
                    target = at - following / 2;
                    break;
                case TabKind::Decimal:
                    target = at - beforeDecimal;
                    break;
                }
            } else {
                target = (std::floor(pen / kImplicitTabInterval + 1e-9) + 1) * kImplicitTabInterval;
            }
            g.advance = std::max(0.0, target - pen);
        }
        pen += g.advance;
    }

    const Fixed width = lineWidth(start);
    const double widthPoints = width > 0 ? textLayoutPoints(width) : 0;
    // The line's visible end: trailing whitespace hangs.
    std::size_t visible = shaped.size();
    while (visible > 0 && (shaped[visible - 1].flags & WhitespaceGlyph))
        --visible;
    double shift = 0;
    if (!forBreaking && widthPoints > 0) {
        const Fixed justification = justificationFactor(start);
        double content = 0;
        for (std::size_t k = 0; k < visible; ++k)
            content += shaped[k].advance;
        if (justification > 0) {
            // Trailing whitespace of a justified line takes no room; the spaces after the last tab
            // share what is left.
            for (std::size_t k = visible; k < shaped.size(); ++k) {
                shaped[k].advance = 0;
                shaped[k].flags |= ImposedWidthGlyph;
            }
            std::size_t firstSpread = 0;
            for (std::size_t k = 0; k < visible; ++k)
                if (shaped[k].character == 0x09)
                    firstSpread = k + 1;
            std::vector<std::size_t> spaces;
            for (std::size_t k = firstSpread; k < visible; ++k)
                if ((shaped[k].flags & WhitespaceGlyph) && !(shaped[k].flags & ImposedWidthGlyph)
                    && shaped[k].character != 0x2028)
                    spaces.push_back(k);
            const double extra = (widthPoints - content) * textLayoutPoints(justification);
            if (extra > 0 && !spaces.empty())
                for (std::size_t k : spaces)
                    shaped[k].advance += extra / double(spaces.size());
        } else if (m_flushFactor > 0) {
            shift = std::max(0.0, (widthPoints - content) * textLayoutPoints(m_flushFactor));
        }
    }

    const bool round = !(m_lineOptions & NoDevicePixelAdjustment);
    auto toFixed = [&](double x) { return textLayoutFixed(round ? std::floor(x + 0.5) : x); };
    std::vector<GlyphRecord> records;
    records.reserve(shaped.size() + 1);
    pen = shift;
    for (const Shaped& g : shaped) {
        GlyphRecord record;
        record.glyph = g.glyph;
        record.flags = g.flags;
        record.byteOffset = (g.charIndex - start) * 2;
        record.x = toFixed(pen + g.xOffset);
        record.advance = textLayoutFixed(g.advance);
        record.fontIdentifier = g.fontIdentifier;
        record.size = g.size;
        records.push_back(record);
        pen += g.advance;
    }
    GlyphRecord terminator;
    terminator.flags = TerminatorGlyph;
    terminator.byteOffset = (end - start) * 2;
    terminator.x = toFixed(pen);
    records.push_back(terminator);
    return records;
}

TextLayout::Status TextLayout::breakLine(std::uint32_t lineStart, Fixed width, bool setSoftBreak, std::uint32_t* breakIndex)
{
    if (lineStart >= length())
        return BadTextRange;
    if (width <= 0)
        width = lineWidth(lineStart);
    const double limit = width > 0 ? textLayoutPoints(width) : 32767.0;

    // A line ends after a line separator whatever the width.
    std::uint32_t hardEnd = length();
    for (std::uint32_t i = lineStart; i < length(); ++i)
        if (textLayoutEndsLine(m_text[i])) {
            hardEnd = i + 1;
            break;
        }

    // The first character (in the text's order) whose glyphs reach past the width; whitespace
    // hangs and never counts. Only as much of the paragraph is set as it takes to find it: a
    // window that grows until the character lies well inside it (shaping sees the text around the
    // window, so only a ligature or kerning pair across its very end could differ).
    constexpr std::uint32_t kWindowMargin = 16;
    std::uint32_t window = 256;
    std::uint32_t overflow = hardEnd;
    for (;;) {
        const std::uint32_t end = hardEnd - lineStart <= window ? hardEnd : lineStart + window;
        const std::vector<GlyphRecord> records = setLine(lineStart, end, true);
        overflow = hardEnd;
        for (std::size_t k = 0; k + 1 < records.size(); ++k) {
            const GlyphRecord& record = records[k];
            if (record.flags & WhitespaceGlyph)
                continue;
            const double right = textLayoutPoints(record.x) + textLayoutPoints(record.advance);
            if (right > limit)
                overflow = std::min(overflow, lineStart + record.byteOffset / 2);
        }
        if (end == hardEnd || (overflow < hardEnd && overflow + kWindowMargin <= end))
            break;
        window *= 4;
    }

    Status status = NoError;
    std::uint32_t result = hardEnd;
    if (overflow < hardEnd) {
        // The last break opportunity at or before the character that does not fit.
        const TextBreakLocator* lines = textLayoutLocator(TextBreakLocator::Type::Line);
        std::uint32_t opportunity = lineStart;
        std::uint32_t offset = lineStart;
        std::uint32_t next = 0;
        while (lines && lines->findBreak(m_text.data(), length(), offset, 0, &next) == 0 && next <= overflow) {
            opportunity = next;
            offset = next;
            if (next >= length())
                break;
        }
        // The last character boundary at or before it, at least one character into the line.
        const TextBreakLocator* characters = textLayoutLocator(TextBreakLocator::Type::Character);
        std::uint32_t nearest = lineStart;
        offset = lineStart;
        while (characters && characters->findBreak(m_text.data(), length(), offset, 0, &next) == 0) {
            if (next > overflow && nearest > lineStart)
                break;
            nearest = next;
            offset = next;
            if (next > overflow || next >= length())
                break;
        }
        if (opportunity == overflow && overflow > lineStart) {
            result = overflow;
        } else if ((m_lineOptions & BreakToNearestCharacter) || opportunity == lineStart) {
            result = nearest;
            status = LineBreakInWord;
        } else {
            result = opportunity;
        }
    }
    if (setSoftBreak && result < length())
        m_softBreaks.insert(result);
    if (breakIndex)
        *breakIndex = result;
    return status;
}

TextLayout::Status TextLayout::getGlyphRecords(std::uint32_t lineStart, std::vector<GlyphRecord>* records) const
{
    if (lineStart > length())
        return BadTextRange;
    if (records)
        *records = setLine(lineStart, lineEnd(lineStart), false);
    return NoError;
}

TextLayout::Status TextLayout::getWholePointPositions(std::uint32_t lineStart, std::vector<std::uint16_t>* positions) const
{
    std::vector<GlyphRecord> records;
    const Status status = getGlyphRecords(lineStart, &records);
    if (status != NoError)
        return status;
    if (positions) {
        positions->clear();
        for (const GlyphRecord& record : records)
            positions->push_back(std::uint16_t(std::clamp(std::floor(textLayoutPoints(record.x) + 0.5), 0.0, 65535.0)));
    }
    return NoError;
}

TextLayout::Status TextLayout::matchFonts(std::uint32_t start, std::uint32_t count, std::uint32_t* fontIdentifier,
                                          std::uint32_t* changedOffset, std::uint32_t* changedLength) const
{
    if (std::uint64_t(start) + count > length())
        return BadTextRange;
    TextLayoutFaces& faces = TextLayoutFaces::shared();
    std::lock_guard lock(faces.mutex);
    // The run of each character, walked alongside.
    std::size_t run = 0;
    std::uint32_t runStart = 0;
    auto styleAt = [&](std::uint32_t index) -> const TextLayoutStyle* {
        while (run < m_runLengths.size() && runStart + m_runLengths[run] <= index)
            runStart += m_runLengths[run++];
        return run < m_styles.size() ? m_styles[run].get() : nullptr;
    };
    // The substitute a character needs: 0 when its own face shows it, `notFound` for none.
    constexpr std::uint32_t covered = 0;
    constexpr std::uint32_t notFound = 0xFFFFFFFF;
    auto needs = [&](std::uint32_t index, std::uint32_t* units) -> std::uint32_t {
        const char32_t c = textLayoutCodePoint(m_text, index, units);
        const TextLayoutStyle* style = styleAt(index);
        if (!style || style->hasImposedWidth() || textLayoutNeedsNoGlyph(c))
            return covered;
        if (TextLayoutFaces::covers(faces.face(style->fontIdentifier()), c))
            return covered;
        const std::uint32_t substitute = faces.substitute(style->fontIdentifier(), c);
        return substitute ? substitute : notFound;
    };
    const std::uint32_t end = start + count;
    for (std::uint32_t i = start; i < end;) {
        std::uint32_t units = 1;
        const std::uint32_t face = needs(i, &units);
        if (face == covered) {
            i += units;
            continue;
        }
        std::uint32_t j = i + units;
        while (j < end) {
            std::uint32_t more = 1;
            if (needs(j, &more) != face)
                break;
            j += more;
        }
        if (changedOffset)
            *changedOffset = i;
        if (changedLength)
            *changedLength = j - i;
        if (fontIdentifier)
            *fontIdentifier = face == notFound ? 0 : face;
        return face == notFound ? FontsNotMatched : FontsMatched;
    }
    return NoError;
}

void TextLayout::drawLine(GraphicsContext& context, std::uint32_t lineStart, Point origin, const Color& color,
                          bool flipped) const
{
    std::vector<GlyphRecord> records;
    if (getGlyphRecords(lineStart, &records) != NoError)
        return;
    context.saveGState();
    context.setFillColor(color);
    // Glyphs of one face and size go together.
    std::size_t k = 0;
    while (k + 1 < records.size()) {
        const std::uint32_t face = records[k].fontIdentifier;
        const Fixed size = records[k].size;
        std::vector<std::uint16_t> glyphs;
        std::vector<Point> points;
        std::size_t n = k;
        for (; n + 1 < records.size() && records[n].fontIdentifier == face && records[n].size == size; ++n) {
            if (records[n].glyph == 0xFFFF || (records[n].flags & (WhitespaceGlyph | ImposedWidthGlyph)))
                continue;
            glyphs.push_back(records[n].glyph);
            points.push_back({origin.x + float(textLayoutPoints(records[n].x)), origin.y});
        }
        const QString name = TextLayoutStyle::fontNameForIdentifier(face);
        if (!glyphs.empty() && !name.isNull())
            drawGlyphs(context, *Font::make(name, float(textLayoutPoints(size))), glyphs.data(), points.data(),
                       glyphs.size(), flipped);
        k = n;
    }
    context.restoreGState();
}
