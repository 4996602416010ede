#include "KRDShapeDowngradeTextFrame.h"

TV_DEFINE_CLASS(KRDShapeDowngradeTextFrame, KRWPFrame)

Ref<KRDShapeDowngradeTextFrame> KRDShapeDowngradeTextFrame::initWithOriginal(KRWPFrame* original)
{
    Ref<KRDShapeDowngradeTextFrame> frame = Ref<KRDShapeDowngradeTextFrame>::adopt(new KRDShapeDowngradeTextFrame);
    frame->m_originalFrame = Ref<KRWPFrame>::retain(original);
    frame->setTransform(AffineTransform::identity());
    return frame;
}

void KRDShapeDowngradeTextFrame::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    if (m_originalFrame)
        m_originalFrame->encodeWithXMLArchiver(archiver, node, version);
}
