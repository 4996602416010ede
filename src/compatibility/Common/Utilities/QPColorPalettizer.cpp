#include "QPColorPalettizer.h"

#include "Color.h"

#include <array>
#include <cmath>
#include <vector>

TV_DEFINE_CLASS(QPColorPalettizer, Object)

namespace {

// Average colours are kept in 8.8 fixed point (component × 256).
struct PalettizerTriple {
    std::uint32_t blue = 0;
    std::uint32_t green = 0;
    std::uint32_t red = 0;
};

struct PalettizerNode {
    PalettizerNode* parent = nullptr;
    std::array<std::unique_ptr<PalettizerNode>, 8> children;
    std::uint32_t pixelCount = 0;
    PalettizerTriple color;
    std::uint16_t paletteIndex = 0;

    bool hasChildren() const
    {
        for (const auto& child : children)
            if (child)
                return true;
        return false;
    }
};

constexpr std::uint16_t palettizerDefaultTreeColors = 54;
// Above this count a leaf's average stops moving: n × component would overflow 32 bits.
constexpr std::uint32_t palettizerAveragingLimit = 39320;

int palettizerChildIndex(_tagRgbQuad color, int bit)
{
    return ((color.rgbRed >> bit) & 1) << 2 | ((color.rgbGreen >> bit) & 1) << 1 | ((color.rgbBlue >> bit) & 1);
}

bool palettizerIsBlack(_tagRgbQuad c)
{
    return c.rgbRed == 0 && c.rgbGreen == 0 && c.rgbBlue == 0;
}

bool palettizerIsWhite(_tagRgbQuad c)
{
    return c.rgbRed == 255 && c.rgbGreen == 255 && c.rgbBlue == 255;
}

bool palettizerQuadOfColor(const Color* color, _tagRgbQuad* quad)
{
    if (!color)
        return false;
    const Ref<Color> rgb = color->usingColorSpace(Color::Space::CalibratedRGB);
    if (!rgb)
        return false;
    auto byte = [](float component) -> std::uint8_t {
        const float scaled = std::trunc(component * 255.0f);
        return !(scaled > 0.0f) ? 0 : scaled >= 255.0f ? 255 : std::uint8_t(scaled);
    };
    quad->rgbRed = byte(rgb->redComponent());
    quad->rgbGreen = byte(rgb->greenComponent());
    quad->rgbBlue = byte(rgb->blueComponent());
    quad->rgbReserved = 0;
    return true;
}

} // namespace

struct _tagOctree {
    std::unique_ptr<PalettizerNode> root = std::make_unique<PalettizerNode>();
    std::uint16_t maximumColors = 0;
    std::uint16_t colorCount = 0;
    std::vector<_tagRgbQuad> palette;
    // List d holds the leaves at depth d, the last pushed at the back (the front of the list).
    std::array<std::vector<PalettizerNode*>, 9> levels;

    bool addPixel(_tagRgbQuad color)
    {
        PalettizerNode* node = root.get();
        int depth = 0;
        while (node->pixelCount == 0) {
            if (depth == 8) {
                node->pixelCount = 1;
                node->color = {std::uint32_t(color.rgbBlue) * 256, std::uint32_t(color.rgbGreen) * 256,
                               std::uint32_t(color.rgbRed) * 256};
                ++colorCount;
                levels[8].push_back(node);
                return true;
            }
            const int index = palettizerChildIndex(color, 7 - depth);
            if (!node->children[std::size_t(index)]) {
                node->children[std::size_t(index)] = std::make_unique<PalettizerNode>();
                node->children[std::size_t(index)]->parent = node;
            }
            node = node->children[std::size_t(index)].get();
            ++depth;
        }
        const std::uint32_t n = node->pixelCount;
        if (n <= palettizerAveragingLimit) {
            node->color.blue = (n * node->color.blue + std::uint32_t(color.rgbBlue) * 256) / (n + 1);
            node->color.green = (n * node->color.green + std::uint32_t(color.rgbGreen) * 256) / (n + 1);
            node->color.red = (n * node->color.red + std::uint32_t(color.rgbRed) * 256) / (n + 1);
        }
        node->pixelCount = n + 1;
        return true;
    }

    bool reduce()
    {
        int depth = 8;
        while (depth >= 1 && levels[std::size_t(depth)].empty())
            --depth;
        if (depth < 1)
            return false;
        PalettizerNode* parent = levels[std::size_t(depth)].back()->parent;
        if (!parent)
            return false;
        std::uint32_t sum = 0;
        for (const auto& child : parent->children) {
            if (!child)
                continue;
            if (child->pixelCount == 0)
                return false;
            sum += child->pixelCount;
        }
        std::uint64_t blue = 0, green = 0, red = 0;
        std::vector<std::unique_ptr<PalettizerNode>> merged;
        for (auto& child : parent->children) {
            if (!child)
                continue;
            const std::uint64_t weight = std::uint64_t(child->pixelCount) * 256 / sum;
            blue += weight * child->color.blue;
            green += weight * child->color.green;
            red += weight * child->color.red;
            child->parent = nullptr;
            merged.push_back(std::move(child));
        }
        parent->pixelCount = sum;
        parent->color = {std::uint32_t(blue >> 8), std::uint32_t(green >> 8), std::uint32_t(red >> 8)};
        ++colorCount;
        levels[std::size_t(depth - 1)].push_back(parent);
        auto& list = levels[std::size_t(depth)];
        for (auto it = list.begin(); it != list.end();) {
            if ((*it)->parent == nullptr) {
                it = list.erase(it);
                --colorCount;
            } else {
                ++it;
            }
        }
        return true; // the merged children are freed here, with anything below them
    }

    void fillPalette(PalettizerNode* node, std::uint16_t& index)
    {
        if (!node->hasChildren()) {
            if (index < palette.size())
                palette[index] = {std::uint8_t(node->color.blue >> 8), std::uint8_t(node->color.green >> 8),
                                  std::uint8_t(node->color.red >> 8), 0};
            node->paletteIndex = index++;
            return;
        }
        for (auto& child : node->children)
            if (child)
                fillPalette(child.get(), index);
    }
};

QPColorPalettizer::QPColorPalettizer(std::uint16_t maxColors, bool isDefault)
    : m_pTree(std::make_unique<_tagOctree>()), m_isDefaultPaletteSize(isDefault)
{
    m_pTree->maximumColors = maxColors;
    m_pTree->palette.resize(maxColors);
}

QPColorPalettizer::~QPColorPalettizer() = default;

Ref<QPColorPalettizer> QPColorPalettizer::initWitMaxPaletteSize(std::uint32_t maxPaletteSize)
{
    return Ref<QPColorPalettizer>::adopt(new QPColorPalettizer(std::uint16_t(maxPaletteSize), false));
}

Ref<QPColorPalettizer> QPColorPalettizer::initWitDefaultPaletteSize()
{
    return Ref<QPColorPalettizer>::adopt(new QPColorPalettizer(palettizerDefaultTreeColors, true));
}

bool QPColorPalettizer::addQuadColor(_tagRgbQuad color)
{
    if (!m_pTree)
        return false;
    if (m_isDefaultPaletteSize && (palettizerIsBlack(color) || palettizerIsWhite(color)))
        return true;
    bool ok = m_pTree->addPixel(color);
    while (ok && m_pTree->colorCount > m_pTree->maximumColors)
        ok = m_pTree->reduce();
    if (!ok) {
        m_pTree.reset();
        return false;
    }
    return true;
}

bool QPColorPalettizer::addNSColor(const Color* color)
{
    _tagRgbQuad quad;
    if (!m_pTree || !palettizerQuadOfColor(color, &quad))
        return false;
    return addQuadColor(quad);
}

void QPColorPalettizer::createPalette()
{
    if (!m_pTree)
        return;
    std::uint16_t index = 0;
    m_pTree->fillPalette(m_pTree->root.get(), index);
    m_pTree->colorCount = index;
}

std::uint32_t QPColorPalettizer::paletteColorCount() const
{
    if (!m_pTree)
        return 0;
    return std::uint32_t(m_pTree->colorCount) + (m_isDefaultPaletteSize ? 2 : 0);
}

QByteArray QPColorPalettizer::paletteData(PaletteLayout layout) const
{
    if (!m_pTree || m_pTree->colorCount == 0)
        return QByteArray();
    QByteArray bytes;
    auto put = [&](std::initializer_list<int> values) {
        for (int value : values)
            bytes.append(char(value));
    };
    if (m_isDefaultPaletteSize) {
        switch (layout) {
        case PaletteLayout::Raw: put({0, 0, 0, 0, 255, 255, 255, 0}); break;
        case PaletteLayout::Png: put({0, 0, 0, 255, 255, 255}); break;
        case PaletteLayout::Zero: put({0, 0, 0, 0, 0, 255, 255, 255}); break;
        }
    }
    const std::size_t count = std::min<std::size_t>(m_pTree->colorCount, m_pTree->palette.size());
    for (std::size_t i = 0; i < count; ++i) {
        const _tagRgbQuad& entry = m_pTree->palette[i];
        switch (layout) {
        case PaletteLayout::Raw: put({entry.rgbBlue, entry.rgbGreen, entry.rgbRed, 0}); break;
        case PaletteLayout::Png: put({entry.rgbRed, entry.rgbGreen, entry.rgbBlue}); break;
        case PaletteLayout::Zero: put({0, entry.rgbBlue, entry.rgbGreen, entry.rgbRed}); break;
        }
    }
    return bytes;
}

QByteArray QPColorPalettizer::getPaletteDataRaw() const
{
    return paletteData(PaletteLayout::Raw);
}

QByteArray QPColorPalettizer::getPngPaletteData() const
{
    return paletteData(PaletteLayout::Png);
}

QByteArray QPColorPalettizer::getPaletteData() const
{
    return paletteData(PaletteLayout::Zero);
}

std::int32_t QPColorPalettizer::paletteIndexFromQuadColor(_tagRgbQuad color) const
{
    if (!m_pTree)
        return -1;
    if (m_isDefaultPaletteSize) {
        if (palettizerIsBlack(color))
            return 0;
        if (palettizerIsWhite(color))
            return 1;
    }
    const PalettizerNode* node = m_pTree->root.get();
    for (int bit = 7; bit >= 0 && node->hasChildren(); --bit) {
        node = node->children[std::size_t(palettizerChildIndex(color, bit))].get();
        if (!node)
            return -1;
    }
    if (node->pixelCount == 0)
        return -1;
    std::uint8_t index = std::uint8_t(node->paletteIndex);
    if (m_isDefaultPaletteSize)
        index = std::uint8_t(index + 2);
    return index;
}

std::int32_t QPColorPalettizer::paletteIndexFromNSColor(const Color* color) const
{
    _tagRgbQuad quad;
    if (!m_pTree || !palettizerQuadOfColor(color, &quad))
        return -1;
    return paletteIndexFromQuadColor(quad);
}
