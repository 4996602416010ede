#include "KRDHelpTipController.h"

TV_DEFINE_CLASS(KRDHelpTipController, Object)

KRDHelpTipController& KRDHelpTipController::instance()
{
    static Ref<KRDHelpTipController> shared = Ref<KRDHelpTipController>::adopt(new KRDHelpTipController);
    return *shared;
}

void KRDHelpTipController::showHelpTipAtPoint(Point screenPoint)
{
    m_location = screenPoint;
    m_visible = true;
}

void KRDHelpTipController::updateHelpTipWithSimpleOffset(float offset)
{
    m_offset = offset;
    m_text = QStringLiteral("%1 pt").arg(double(offset), 0, 'f', 1);
}
