#include "FontManager.h"

#include "FontTableFields.h"

#include "Font.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

struct FontManagerFace {
    QString family;
    QString style;
    QString postScriptName;
    QString fullName;
    // Every name the face gives its family, with the language of each (empty when unknown).
    std::vector<std::pair<QString, QString>> familyNames;
    QString file;
    int index = 0;
    int fcWeight = FC_WEIGHT_REGULAR;
    int weight = 5;
    bool italic = false;
    int width = FC_WIDTH_NORMAL;
    unsigned traits = 0;
    bool symbolTable = false;
    bool unicodeTable = false;
    FcCharSet* charset = nullptr;
};

// The toolkit's weight scale against fontconfig's.
constexpr struct {
    int fc;
    int toolkit;
} fontManagerWeights[] = {
    {FC_WEIGHT_THIN, 2},     {FC_WEIGHT_EXTRALIGHT, 3}, {FC_WEIGHT_LIGHT, 3},      {FC_WEIGHT_DEMILIGHT, 4},
    {FC_WEIGHT_BOOK, 4},     {FC_WEIGHT_REGULAR, 5},    {FC_WEIGHT_MEDIUM, 6},     {FC_WEIGHT_DEMIBOLD, 8},
    {FC_WEIGHT_BOLD, 9},     {FC_WEIGHT_EXTRABOLD, 10}, {FC_WEIGHT_BLACK, 11},     {FC_WEIGHT_EXTRABLACK, 12},
};

// The core faces documents name and the metric-compatible faces that answer for them.
constexpr struct {
    const char* coreName;
    const char* faceName;
} fontManagerCoreFaces[] = {
    {"Helvetica", "NimbusSans-Regular"},
    {"Helvetica-Bold", "NimbusSans-Bold"},
    {"Helvetica-Oblique", "NimbusSans-Italic"},
    {"Helvetica-BoldOblique", "NimbusSans-BoldItalic"},
    {"Times-Roman", "NimbusRoman-Regular"},
    {"Times-Bold", "NimbusRoman-Bold"},
    {"Times-Italic", "NimbusRoman-Italic"},
    {"Times-BoldItalic", "NimbusRoman-BoldItalic"},
    {"Courier", "NimbusMonoPS-Regular"},
    {"Courier-Bold", "NimbusMonoPS-Bold"},
    {"Courier-Oblique", "NimbusMonoPS-Italic"},
    {"Courier-BoldOblique", "NimbusMonoPS-BoldItalic"},
};

QString fontManagerCoreFaceFor(const QString& coreName)
{
    for (const auto& entry : fontManagerCoreFaces)
        if (coreName == QLatin1String(entry.coreName))
            return QString::fromLatin1(entry.faceName);
    return QString();
}

QString fontManagerCoreNameOf(const QString& faceName)
{
    for (const auto& entry : fontManagerCoreFaces)
        if (faceName == QLatin1String(entry.faceName))
            return QString::fromLatin1(entry.coreName);
    return QString();
}

int fontManagerToolkitWeight(int fcWeight)
{
    int best = 5;
    int distance = 1 << 30;
    for (const auto& entry : fontManagerWeights)
        if (std::abs(entry.fc - fcWeight) < distance) {
            distance = std::abs(entry.fc - fcWeight);
            best = entry.toolkit;
        }
    return best;
}

// One table of an sfnt file (or of face `index` of a collection).
QByteArray fontManagerReadTable(const QString& path, int index, const char* tag)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // Mapped rather than read: every face's character map is read on first use, and only the
    // pages of the directory and of the one table are wanted out of files that may be large.
    const uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    const QByteArray bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(file.size()))
                                    : file.readAll();
    qsizetype start = 0;
    if (bytes.size() >= 12 && bytes.startsWith("ttcf")) {
        const std::uint32_t count = fontTableUInt32(bytes, 8);
        if (index < 0 || std::uint32_t(index) >= count || bytes.size() < 12 + 4 * (qsizetype(index) + 1))
            return QByteArray();
        start = fontTableUInt32(bytes, 12 + 4 * qsizetype(index));
    }
    if (bytes.size() < start + 12)
        return QByteArray();
    const std::uint16_t tables = fontTableUInt16(bytes, start + 4);
    for (std::uint16_t i = 0; i < tables; ++i) {
        const qsizetype record = start + 12 + 16 * qsizetype(i);
        if (bytes.size() < record + 16)
            return QByteArray();
        if (std::memcmp(bytes.constData() + record, tag, 4) != 0)
            continue;
        const std::uint32_t offset = fontTableUInt32(bytes, record + 8);
        const std::uint32_t length = fontTableUInt32(bytes, record + 12);
        if (qsizetype(offset) + qsizetype(length) > bytes.size())
            return QByteArray();
        // A copy: the mapping ends with the file.
        return QByteArray(bytes.constData() + offset, qsizetype(length));
    }
    return QByteArray();
}

QString fontManagerString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

int fontManagerInt(FcPattern* pattern, const char* object, int fallback)
{
    int value = fallback;
    if (FcPatternGetInteger(pattern, object, 0, &value) != FcResultMatch) {
        double real = 0;
        if (FcPatternGetDouble(pattern, object, 0, &real) == FcResultMatch)
            return int(real);
        return fallback;
    }
    return value;
}

bool fontManagerFaceOrder(const FontManagerFace& a, const FontManagerFace& b)
{
    if (a.family != b.family)
        return a.family < b.family;
    if (a.weight != b.weight)
        return a.weight < b.weight;
    if (a.italic != b.italic)
        return !a.italic;
    if (a.width != b.width)
        return std::abs(a.width - FC_WIDTH_NORMAL) < std::abs(b.width - FC_WIDTH_NORMAL);
    return a.postScriptName < b.postScriptName;
}

} // namespace

struct FontManager::Private {
    mutable std::mutex mutex;
    bool loaded = false;
    std::vector<FontManagerFace> faces;
    QStringList families;
    std::map<QString, std::size_t> byPostScriptName;

    ~Private() { clear(); }

    void clear()
    {
        for (FontManagerFace& face : faces)
            if (face.charset)
                FcCharSetDestroy(face.charset);
        faces.clear();
        families.clear();
        byPostScriptName.clear();
        loaded = false;
    }

    void load()
    {
        if (loaded)
            return;
        loaded = true;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FILE, FC_INDEX,
                                                FC_FAMILYLANG, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SPACING, FC_CHARSET, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        if (!set)
            return;
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            FontManagerFace face;
            face.family = fontManagerString(font, FC_FAMILY);
            face.postScriptName = fontManagerString(font, FC_POSTSCRIPT_NAME);
            face.file = fontManagerString(font, FC_FILE);
            if (face.family.isEmpty() || face.postScriptName.isEmpty() || face.file.isEmpty())
                continue;
            for (int n = 0;; ++n) {
                FcChar8* name = nullptr;
                if (FcPatternGetString(font, FC_FAMILY, n, &name) != FcResultMatch || !name)
                    break;
                FcChar8* lang = nullptr;
                FcPatternGetString(font, FC_FAMILYLANG, n, &lang);
                face.familyNames.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(name)),
                                              lang ? QString::fromUtf8(reinterpret_cast<const char*>(lang)) : QString());
            }
            face.style = fontManagerString(font, FC_STYLE);
            face.fullName = fontManagerString(font, FC_FULLNAME);
            face.index = fontManagerInt(font, FC_INDEX, 0);
            face.fcWeight = fontManagerInt(font, FC_WEIGHT, FC_WEIGHT_REGULAR);
            face.weight = fontManagerToolkitWeight(face.fcWeight);
            face.italic = fontManagerInt(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
            face.width = fontManagerInt(font, FC_WIDTH, FC_WIDTH_NORMAL);
            FcCharSet* charset = nullptr;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch && charset)
                face.charset = FcCharSetCopy(charset);
            const QByteArray cmap = fontManagerReadTable(face.file, face.index, "cmap");
            const int records = cmap.size() >= 4 ? fontTableUInt16(cmap, 2) : 0;
            for (int r = 0; r < records && cmap.size() >= 4 + 8 * (qsizetype(r) + 1); ++r) {
                const int platform = fontTableUInt16(cmap, 4 + 8 * qsizetype(r));
                const int encoding = fontTableUInt16(cmap, 6 + 8 * qsizetype(r));
                if (platform == 3 && encoding == 0)
                    face.symbolTable = true;
                if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
                    face.unicodeTable = true;
            }
            if (face.italic)
                face.traits |= Italic;
            if (face.weight >= 8)
                face.traits |= Bold;
            if (face.width < FC_WIDTH_NORMAL)
                face.traits |= Condensed;
            if (face.width > FC_WIDTH_NORMAL)
                face.traits |= Expanded;
            if (fontManagerInt(font, FC_SPACING, FC_PROPORTIONAL) == FC_MONO)
                face.traits |= FixedPitch;
            if (face.symbolTable)
                face.traits |= NonStandardCharacterSet;
            faces.push_back(std::move(face));
        }
        FcFontSetDestroy(set);
        std::sort(faces.begin(), faces.end(), fontManagerFaceOrder);
        // One face per PostScript name: the same font may be installed twice.
        std::vector<FontManagerFace> unique;
        for (FontManagerFace& face : faces) {
            if (byPostScriptName.count(face.postScriptName)) {
                if (face.charset)
                    FcCharSetDestroy(face.charset);
                continue;
            }
            byPostScriptName[face.postScriptName] = unique.size();
            if (families.isEmpty() || families.back() != face.family)
                families.append(face.family);
            unique.push_back(std::move(face));
        }
        faces = std::move(unique);
    }

    const FontManagerFace* face(const QString& postScriptName)
    {
        load();
        auto found = byPostScriptName.find(postScriptName);
        if (found == byPostScriptName.end()) {
            const QString standIn = fontManagerCoreFaceFor(postScriptName);
            if (!standIn.isNull())
                found = byPostScriptName.find(standIn);
        }
        return found == byPostScriptName.end() ? nullptr : &faces[found->second];
    }

    std::vector<const FontManagerFace*> members(const QString& family)
    {
        load();
        std::vector<const FontManagerFace*> result;
        for (const FontManagerFace& face : faces)
            if (face.family == family)
                result.push_back(&face);
        return result;
    }
};

FontManager::FontManager() : d(std::make_unique<Private>())
{
    FcInit();
}

FontManager::~FontManager() = default;

FontManager& FontManager::shared()
{
    // Never destroyed: fonts may be asked about while the process winds down.
    static FontManager* manager = new FontManager;
    return *manager;
}

bool FontManager::addFontFile(const QString& path)
{
    std::lock_guard lock(d->mutex);
    const QByteArray file = QFile::encodeName(path);
    if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.constData())))
        return false;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QFontDatabase::addApplicationFont(path);
    d->clear();
    return true;
}

QStringList FontManager::availableFontFamilies() const
{
    std::lock_guard lock(d->mutex);
    d->load();
    return d->families;
}

std::vector<FontManager::Member> FontManager::availableMembersOfFontFamily(const QString& family) const
{
    std::lock_guard lock(d->mutex);
    std::vector<Member> result;
    for (const FontManagerFace* face : d->members(family))
        result.push_back({face->postScriptName, face->style, face->weight, face->traits});
    return result;
}

Ref<Font> FontManager::fontWithFamily(const QString& family, unsigned traits, int weight, float size) const
{
    std::lock_guard lock(d->mutex);
    const unsigned required = traits & (Italic | Bold | Condensed | Expanded | FixedPitch | NonStandardCharacterSet
                                        | SmallCaps | Poster);
    const bool narrow = traits & (Narrow | Compressed);
    const int wanted = (traits & Bold) ? 9 : weight;
    const FontManagerFace* best = nullptr;
    int bestScore = 1 << 30;
    int bestFromRegular = 1 << 30;
    for (const FontManagerFace* face : d->members(family)) {
        if ((face->traits & required) != required)
            continue;
        if (narrow && !(face->traits & Condensed))
            continue;
        if ((traits & Unbold) && (face->traits & Bold))
            continue;
        if ((traits & Unitalic) && face->italic)
            continue;
        // Nearest weight first; among equals the plain face (upright, normal width).
        int score = std::abs(face->weight - wanted) * 4;
        if (!(traits & Italic) && face->italic)
            score += 2;
        if (!(traits & (Condensed | Expanded | Narrow | Compressed)) && face->width != FC_WIDTH_NORMAL)
            score += 1;
        // Of two faces as near, the one nearer the regular weight: asked for 4, a family with
        // light (3) and regular (5) faces gives the regular one.
        const int fromRegular = std::abs(face->weight - 5);
        if (score < bestScore || (score == bestScore && fromRegular < bestFromRegular)) {
            bestScore = score;
            bestFromRegular = fromRegular;
            best = face;
        }
    }
    return best ? Font::make(best->postScriptName, size) : nullptr;
}

namespace {

int fontManagerWidthClass(int width)
{
    return width < FC_WIDTH_NORMAL ? -1 : width > FC_WIDTH_NORMAL ? 1 : 0;
}

// The face of the family with exactly these looks and the weight nearest the one given.
const FontManagerFace* fontManagerFindLook(const std::vector<const FontManagerFace*>& members, bool italic,
                                                  int widthClass, bool bold, int weight)
{
    const FontManagerFace* best = nullptr;
    int bestDistance = 1 << 30;
    for (const FontManagerFace* face : members) {
        if (face->italic != italic || fontManagerWidthClass(face->width) != widthClass
            || bool(face->traits & FontManager::Bold) != bold)
            continue;
        const int distance = std::abs(face->weight - weight);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = face;
        }
    }
    return best;
}

// Whether any script or language system of the face's substitution table lists the feature.
bool fontManagerGsubHasFeature(hb_face_t* face, hb_tag_t tag)
{
    unsigned count = hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GSUB, 0, nullptr, nullptr);
    std::vector<hb_tag_t> tags(count);
    hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GSUB, 0, &count, tags.data());
    return std::find(tags.begin(), tags.begin() + count, tag) != tags.begin() + count;
}

// A font named by a core name converts to the core name of the face found, when it has one.
QString fontManagerConvertedName(const Font& font, const FontManagerFace& found)
{
    if (!fontManagerCoreFaceFor(font.fontName()).isNull()) {
        const QString coreName = fontManagerCoreNameOf(found.postScriptName);
        if (!coreName.isNull())
            return coreName;
    }
    return found.postScriptName;
}

} // namespace

Ref<Font> FontManager::convertFont(const Font& font, unsigned trait) const
{
    std::lock_guard lock(d->mutex);
    const FontManagerFace* current = d->face(font.fontName());
    auto same = [&] { return Font::make(font.fontName(), font.pointSize(), font.featureSettings()); };
    if (!current)
        return same();
    bool italic = current->italic;
    int widthClass = fontManagerWidthClass(current->width);
    int weight = current->weight;
    bool bold = current->traits & Bold;
    switch (trait) {
    case Italic:
        italic = true;
        break;
    case Unitalic:
        italic = false;
        break;
    case Bold:
        bold = true;
        weight = 9;
        break;
    case Unbold:
        bold = false;
        weight = 5;
        break;
    case Condensed:
    case Narrow:
    case Compressed:
        widthClass = -1;
        break;
    case Expanded:
        widthClass = 1;
        break;
    default:
        return same();
    }
    const FontManagerFace* best = fontManagerFindLook(d->members(current->family), italic, widthClass, bold, weight);
    return best ? Font::make(fontManagerConvertedName(font, *best), font.pointSize(), font.featureSettings()) : same();
}

Ref<Font> FontManager::convertFontToNotHaveTrait(const Font& font, unsigned traits) const
{
    std::lock_guard lock(d->mutex);
    const FontManagerFace* current = d->face(font.fontName());
    if (!current)
        return Font::make(font.fontName(), font.pointSize());
    const bool italic = current->italic && !(traits & Italic);
    const int widthClass = (traits & (Condensed | Narrow | Compressed | Expanded)) ? 0 : fontManagerWidthClass(current->width);
    const bool bold = (current->traits & Bold) && !(traits & Bold);
    const int weight = (traits & Bold) ? 5 : current->weight;
    const FontManagerFace* best = fontManagerFindLook(d->members(current->family), italic, widthClass, bold, weight);
    return Font::make(best ? fontManagerConvertedName(font, *best) : font.fontName(), font.pointSize(),
                      font.featureSettings());
}

Ref<Font> FontManager::fontWithName(const QString& postScriptName, float size) const
{
    std::lock_guard lock(d->mutex);
    return d->face(postScriptName) ? Font::make(postScriptName, size) : nullptr;
}

unsigned FontManager::traitsOfFont(const Font& font) const
{
    std::lock_guard lock(d->mutex);
    const FontManagerFace* face = d->face(font.fontName());
    return face ? face->traits : 0;
}

int FontManager::weightOfFont(const Font& font) const
{
    std::lock_guard lock(d->mutex);
    const FontManagerFace* face = d->face(font.fontName());
    return face ? face->weight : 5;
}

QString FontManager::familyName(const Font& font) const
{
    std::lock_guard lock(d->mutex);
    const FontManagerFace* face = d->face(font.fontName());
    return face ? face->family : QString();
}

QString FontManager::localizedNameForFamily(const QString& family) const
{
    std::lock_guard lock(d->mutex);
    const std::vector<const FontManagerFace*> members = d->members(family);
    if (members.empty())
        return family;
    const auto& names = members.front()->familyNames;
    const QStringList languages = QLocale::system().uiLanguages();
    for (const QString& language : languages) {
        const QString wanted = language.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
        const QString primary = wanted.section(QLatin1Char('-'), 0, 0);
        for (const auto& [name, lang] : names) {
            const QString have = lang.toLower();
            if (have == wanted || have == primary)
                return name;
        }
    }
    return family;
}

bool FontManager::ligatureSelectors(const Font& font, std::vector<std::uint16_t>* selectors) const
{
    QString file;
    int index = 0;
    {
        std::lock_guard lock(d->mutex);
        const FontManagerFace* face = d->face(font.fontName());
        if (!face)
            return false;
        file = face->file;
        index = face->index;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(QFile::encodeName(file).constData());
    if (!blob)
        return false;
    hb_face_t* face = hb_face_create(blob, unsigned(index));
    hb_blob_destroy(blob);
    // The OpenType ligature features and the toolkit's ligature selector of each, in its
    // default state (the features a shaper applies unasked are on).
    constexpr struct {
        hb_tag_t tag;
        std::uint16_t selector;
    } ligatureFeatures[] = {
        {HB_TAG('r', 'l', 'i', 'g'), 0}, {HB_TAG('l', 'i', 'g', 'a'), 2}, {HB_TAG('d', 'l', 'i', 'g'), 5},
        {HB_TAG('c', 'l', 'i', 'g'), 18}, {HB_TAG('h', 'l', 'i', 'g'), 21},
    };
    std::vector<std::uint16_t> found;
    for (const auto& feature : ligatureFeatures) {
        if (fontManagerGsubHasFeature(face, feature.tag))
            found.push_back(feature.selector);
    }
    hb_face_destroy(face);
    if (selectors)
        *selectors = std::move(found);
    return true;
}

QString FontManager::displayName(const Font& font) const
{
    std::lock_guard lock(d->mutex);
    const FontManagerFace* face = d->face(font.fontName());
    return face && !face->fullName.isEmpty() ? face->fullName : font.fontName();
}

float FontManager::italicAngle(const Font& font) const
{
    const QByteArray post = fontTable(font.fontName(), "post");
    if (post.size() < 8)
        return 0;
    return float(std::int32_t(fontTableUInt32(post, 4))) / 65536.0f;
}

int FontManager::mostCompatibleStringEncoding(const Font& font) const
{
    std::lock_guard lock(d->mutex);
    const FontManagerFace* face = d->face(font.fontName());
    return face && face->symbolTable && !face->unicodeTable ? SymbolStringEncoding : MacRomanStringEncoding;
}

QByteArray FontManager::fontTable(const QString& postScriptName, const char* tag) const
{
    QString file;
    int index = 0;
    // The file is read outside the lock: fontFile holds it only for the look-up.
    if (!fontFile(postScriptName, &file, &index))
        return QByteArray();
    return fontManagerReadTable(file, index, tag);
}

bool FontManager::fontFile(const QString& postScriptName, QString* path, int* index) const
{
    std::lock_guard lock(d->mutex);
    const FontManagerFace* face = d->face(postScriptName);
    if (!face)
        return false;
    if (path)
        *path = face->file;
    if (index)
        *index = face->index;
    return true;
}

bool FontManager::coversCharacter(const Font& font, char32_t character) const
{
    std::lock_guard lock(d->mutex);
    const FontManagerFace* face = d->face(font.fontName());
    return face && face->charset && FcCharSetHasChar(face->charset, character);
}

Ref<Font> FontManager::fontCoveringCharacter(const Font& like, char32_t character) const
{
    std::lock_guard lock(d->mutex);
    const FontManagerFace* face = d->face(like.fontName());
    FcPattern* pattern = FcPatternCreate();
    if (face) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face->family.toUtf8().constData()));
        FcPatternAddInteger(pattern, FC_WEIGHT, face->fcWeight);
        FcPatternAddInteger(pattern, FC_SLANT, face->italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    }
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    Ref<Font> found;
    if (sorted) {
        for (int i = 0; i < sorted->nfont && !found; ++i) {
            FcCharSet* charset = nullptr;
            if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch || !charset
                || !FcCharSetHasChar(charset, character))
                continue;
            const QString name = fontManagerString(sorted->fonts[i], FC_POSTSCRIPT_NAME);
            if (!name.isEmpty())
                found = Font::make(name, like.pointSize());
        }
        FcFontSetDestroy(sorted);
    }
    return found;
}

int FontManager::legacyFamilyCount() const
{
    std::lock_guard lock(d->mutex);
    d->load();
    return int(std::min<qsizetype>(d->families.size(), 0x7FFF));
}

QByteArray FontManager::legacyFamilyName(int familyNumber) const
{
    std::lock_guard lock(d->mutex);
    d->load();
    if (familyNumber < 0 || familyNumber >= std::min<qsizetype>(d->families.size(), 0x7FFF))
        return QByteArray();
    QByteArray name = d->families.at(familyNumber).toUtf8();
    // At most 255 bytes, never splitting a character.
    if (name.size() > 255) {
        qsizetype end = 255;
        while (end > 0 && (static_cast<unsigned char>(name.at(end)) & 0xC0) == 0x80)
            --end;
        name.truncate(end);
    }
    return name;
}

int FontManager::legacyFamilyEncoding(int familyNumber) const
{
    std::lock_guard lock(d->mutex);
    d->load();
    if (familyNumber < 0 || familyNumber >= d->families.size())
        return LegacyRoman;
    const std::vector<const FontManagerFace*> members = d->members(d->families.at(familyNumber));
    return !members.empty() && members.front()->symbolTable && !members.front()->unicodeTable ? LegacySymbol
                                                                                              : LegacyRoman;
}

int FontManager::legacyFamilyNumber(const QByteArray& name) const
{
    const int count = legacyFamilyCount();
    for (int number = 0; number < count; ++number)
        if (legacyFamilyName(number) == name)
            return number;
    return -1;
}

unsigned FontManager::legacyStyleOfTraits(unsigned traits) noexcept
{
    unsigned style = 0;
    if (traits & Bold)
        style |= LegacyBold;
    if (traits & Italic)
        style |= LegacyItalic;
    if (traits & Condensed)
        style |= LegacyCondense;
    if (traits & Expanded)
        style |= LegacyExtend;
    return style;
}

bool FontManager::legacyFont(int familyNumber, unsigned style, QString* postScriptName, unsigned* intrinsicStyle) const
{
    std::lock_guard lock(d->mutex);
    d->load();
    if (familyNumber < 0 || familyNumber >= d->families.size())
        return false;
    const std::vector<const FontManagerFace*> members = d->members(d->families.at(familyNumber));
    if (members.empty())
        return false;
    // The face that gives the most of the asked bits by itself and none that were not asked;
    // among equals the one nearest the regular weight.
    const FontManagerFace* best = nullptr;
    int bestBits = -1;
    int bestWeight = 1 << 30;
    for (const FontManagerFace* face : members) {
        const unsigned own = legacyStyleOfTraits(face->traits);
        if ((own & ~style) != 0)
            continue;
        const int bits = std::popcount(own);
        const int weight = std::abs(face->weight - ((own & LegacyBold) ? 9 : 5));
        if (bits > bestBits || (bits == bestBits && weight < bestWeight)) {
            best = face;
            bestBits = bits;
            bestWeight = weight;
        }
    }
    if (!best)
        best = members.front();
    if (postScriptName)
        *postScriptName = best->postScriptName;
    if (intrinsicStyle)
        *intrinsicStyle = legacyStyleOfTraits(best->traits);
    return true;
}

bool FontManager::legacyFamilyAndStyle(const QString& postScriptName, int* familyNumber, unsigned* style) const
{
    std::lock_guard lock(d->mutex);
    const FontManagerFace* face = d->face(postScriptName);
    if (!face)
        return false;
    const qsizetype number = d->families.indexOf(face->family);
    if (number < 0 || number >= 0x7FFF)
        return false;
    if (familyNumber)
        *familyNumber = int(number);
    if (style)
        *style = legacyStyleOfTraits(face->traits);
    return true;
}
