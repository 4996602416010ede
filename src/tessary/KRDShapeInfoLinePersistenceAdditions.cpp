// Reading old line elements as line shapes, and writing straight lines as old lines for readers
// from before lines became shapes.

#include "KRDShapeInfo.h"

#include "KRDObsoleteLineInfo.h"

#include "KRWPFrame.h"

Ref<KRDShapeInfo> KRDShapeInfo::makeForUnarchiving()
{
    return Ref<KRDShapeInfo>::adopt(new KRDShapeInfo);
}

Ref<Object> KRDShapeInfo::lineWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    // The drawable's own reader alone: an old line has no shape part to read.
    if (!KRDDrawableInfo::initWithXMLUnarchiver(unarchiver, node, version))
        return nullptr;
    convertFromObsoleteLine();
    p_setTextFrame(KRWPFrame::make());
    return Ref<Object>::retain(this);
}

Ref<KRDObsoleteLineInfo> KRDShapeInfo::obsoleteLineForDowngrade() const
{
    Ref<KRDObsoleteLineInfo> line = KRDObsoleteLineInfo::lineWithHead(relativeTail(), relativeHead(), style());
    if (line)
        line->setIsLocked(isLocked(), false);
    return line;
}
