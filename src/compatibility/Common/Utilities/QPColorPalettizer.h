#pragma once

#include "Object.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

class Color;

/// A colour as the palettizer and the paletted bitmap writer take it: blue, green, red and a
/// reserved byte that every operation ignores.
struct _tagRgbQuad {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
};

struct _tagOctree;

/// Reduces the colours added to it to a palette of at most a given number of entries with an
/// octree, then answers the palette and the index of any added colour.
///
/// The default palettizer keeps pure black and pure white out of the tree, at indexes 0 and 1,
/// in front of at most 54 colours of the tree. A failure while adding deletes the tree for good:
/// later additions answer false, indexes −1, counts 0 and palette data nothing.
///
/// Use: add every colour, call `createPalette` once, then read the palette and indexes.
class QPColorPalettizer : public Object {
    TV_OBJECT(QPColorPalettizer)
public:
    /// A palettizer of at most `maxPaletteSize` entries (taken to 16 bits).
    static Ref<QPColorPalettizer> initWitMaxPaletteSize(std::uint32_t maxPaletteSize);
    static Ref<QPColorPalettizer> initWitDefaultPaletteSize();

    bool addQuadColor(_tagRgbQuad color);
    /// The colour in calibrated RGB, each component × 255 truncated; false for a colour that does
    /// not convert or without a tree.
    bool addNSColor(const Color* color);
    void createPalette();
    /// 0 without a tree; the colour count, plus 2 for the default palettizer.
    std::uint32_t paletteColorCount() const;
    /// Entries (blue, green, red, 0), the default prefix black and white first; a null array
    /// without a tree or colours.
    QByteArray getPaletteDataRaw() const;
    /// Entries (red, green, blue).
    QByteArray getPngPaletteData() const;
    /// Entries (0, blue, green, red).
    QByteArray getPaletteData() const;
    /// −1 when the colour's path leaves the tree or there is no tree.
    std::int32_t paletteIndexFromQuadColor(_tagRgbQuad color) const;
    std::int32_t paletteIndexFromNSColor(const Color* color) const;

    bool isDefaultPaletteSize() const noexcept { return m_isDefaultPaletteSize; }
    bool hasTree() const noexcept { return m_pTree != nullptr; }

protected:
    QPColorPalettizer(std::uint16_t maxColors, bool isDefault);
    ~QPColorPalettizer() override;

private:
    enum class PaletteLayout { Raw, Png, Zero };
    QByteArray paletteData(PaletteLayout layout) const;

    std::unique_ptr<_tagOctree> m_pTree;
    bool m_isDefaultPaletteSize;
};
