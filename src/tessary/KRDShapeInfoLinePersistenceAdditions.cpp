// Reading old line elements as line shapes, and writing straight lines as old lines for readers
// from before lines became shapes.

#include "KRDShapeInfo.h"

#include "KRDObsoleteLineInfo.h"

#include "KRSStyle.h"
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
    // A member read without a style (groups allow that) has no stylesheet to make text in; it gets
    // an empty frame rather than a storage without styles.
    KRSStylesheet* stylesheet = style() ? style()->stylesheet() : nullptr;
    p_setTextFrame(stylesheet ? KRWPFrame::createWithStylesheet(stylesheet) : KRWPFrame::make());
    return Ref<Object>::retain(this);
}

Ref<KRDObsoleteLineInfo> KRDShapeInfo::obsoleteLineForDowngrade() const
{
    Ref<KRDObsoleteLineInfo> line = KRDObsoleteLineInfo::lineWithHead(relativeTail(), relativeHead(), style());
    if (line)
        line->setIsLocked(isLocked(), false);
    return line;
}
