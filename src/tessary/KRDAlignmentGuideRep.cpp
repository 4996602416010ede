#include "KRDAlignmentGuideRep.h"

#include "KRRUtility.h"

#include "Exception.h"

TV_DEFINE_CLASS(KRDAlignmentGuideRep, Object)

KRDAlignmentGuideRep::KRDAlignmentGuideRep(int type, int offset, int start, int end)
    : m_type(type)
    , m_offset(offset)
    , m_start(start)
    , m_end(end)
{
}

Ref<KRDAlignmentGuideRep> KRDAlignmentGuideRep::horizontalGuideWithOffset(int offset, int start, int end)
{
    return Ref<KRDAlignmentGuideRep>::adopt(new KRDAlignmentGuideRep(kHorizontal, offset, start, end));
}

Ref<KRDAlignmentGuideRep> KRDAlignmentGuideRep::verticalGuideWithOffset(int offset, int start, int end)
{
    return Ref<KRDAlignmentGuideRep>::adopt(new KRDAlignmentGuideRep(kVertical, offset, start, end));
}

Ref<KRDAlignmentGuideRep> KRDAlignmentGuideRep::dynamicGuideForRect(const Rect& rect, int edge)
{
    // Rounded positions are truncated to the whole numbers guides are kept in.
    const auto whole = [](float value) { return static_cast<int>(value); };
    switch (edge) {
    case 0:
        return verticalGuideWithOffset(whole(KRRRoundedMinX(rect)), whole(KRRRoundedMinY(rect)), whole(KRRRoundedMaxY(rect)));
    case 1:
        return verticalGuideWithOffset(whole(KRRRoundedMidX(rect)), whole(KRRRoundedMinY(rect)), whole(KRRRoundedMaxY(rect)));
    case 2:
        return verticalGuideWithOffset(whole(KRRRoundedMaxX(rect)), whole(KRRRoundedMinY(rect)), whole(KRRRoundedMaxY(rect)));
    case 3:
        return horizontalGuideWithOffset(whole(KRRRoundedMinY(rect)), whole(KRRRoundedMinX(rect)), whole(KRRRoundedMaxX(rect)));
    case 4:
        return horizontalGuideWithOffset(whole(KRRRoundedMidY(rect)), whole(KRRRoundedMinX(rect)), whole(KRRRoundedMaxX(rect)));
    case 5:
        return horizontalGuideWithOffset(whole(KRRRoundedMaxY(rect)), whole(KRRRoundedMinX(rect)), whole(KRRRoundedMaxX(rect)));
    default:
        throw Exception(ExceptionName::InvalidArgument,
                        QStringLiteral("+[KRDAlingmentGuideRep dynamicGuideForRect: edge:] given invalid edge argument."));
    }
}

void KRDAlignmentGuideRep::setDynamic(bool dynamic) noexcept
{
    m_dynamic = dynamic;
    if (!dynamic)
        m_infinite = true;
}
