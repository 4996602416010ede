#include "KRWPPageBorders.h"

#include "KRWPlibxmlUtils.h"

#include "KRRStroke.h"

#include "Format.h"

TV_DEFINE_CLASS(KRWPPageBorders, Object)

namespace {

Ref<KRRStroke> copyOfStroke(const KRRStroke* stroke)
{
    if (!stroke)
        return nullptr;
    return KRRStroke::strokeWithColor(stroke->color().get(), stroke->width(), stroke->cap(), stroke->join(),
                                      stroke->pattern().get());
}

QString strokeText(const Ref<KRRStroke>& stroke)
{
    return stroke ? stroke->description() : QStringLiteral("(null)");
}

} // namespace

KRWPPageBorders::KRWPPageBorders() = default;
KRWPPageBorders::~KRWPPageBorders() = default;

Ref<KRWPPageBorders> KRWPPageBorders::pageBorders()
{
    return Ref<KRWPPageBorders>::adopt(new KRWPPageBorders);
}

Ref<KRWPPageBorders> KRWPPageBorders::make(const KRRStroke* top, const KRRStroke* left, const KRRStroke* bottom,
                                           const KRRStroke* right)
{
    Ref<KRWPPageBorders> borders = pageBorders();
    borders->setTop(top);
    borders->setLeft(left);
    borders->setBottom(bottom);
    borders->setRight(right);
    return borders;
}

Ref<KRRStroke> KRWPPageBorders::copyOfSide(Side side) const
{
    return copyOfStroke(m_sides[side].get());
}

void KRWPPageBorders::setSide(Side side, const KRRStroke* stroke)
{
    m_sides[side] = copyOfStroke(stroke);
}

bool KRWPPageBorders::isEqual(const Object* other) const
{
    const auto* borders = dynamic_cast<const KRWPPageBorders*>(other);
    if (!borders)
        return false;
    for (int side = 0; side < SideCount; ++side) {
        if (!objectsEqual(m_sides[side].get(), borders->m_sides[side].get()))
            return false;
    }
    return true;
}

std::size_t KRWPPageBorders::hash() const
{
    std::size_t hash = 0;
    for (int side = 0; side < SideCount; ++side)
        hash = (hash << 1) ^ (m_sides[side] ? m_sides[side]->hash() : 0);
    return hash;
}

Ref<Object> KRWPPageBorders::copy() const
{
    return make(m_sides[Top].get(), m_sides[Left].get(), m_sides[Bottom].get(), m_sides[Right].get());
}

QString KRWPPageBorders::description() const
{
    return formatted("<%@: top=%@; left=%@; bottom=%@; right=%@>", className(), strokeText(m_sides[Top]),
                     strokeText(m_sides[Left]), strokeText(m_sides[Bottom]), strokeText(m_sides[Right]));
}

void KRWPPageBorders::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    WriteBorderStrokesArray(m_sides, SideCount, archiver, node);
}

Ref<Object> KRWPPageBorders::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    Ref<KRRStroke> read[SideCount];
    ReadBorderStrokesArray(read, SideCount, unarchiver, node);
    for (int side = 0; side < SideCount; ++side)
        setSide(Side(side), read[side].get());
    return Ref<Object>::retain(this);
}
