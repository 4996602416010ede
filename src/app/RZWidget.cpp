#include "RZWidget.h"

TV_DEFINE_CLASS(RZWidget, Object)

RZWidget::RZWidget(const QString& identifier, Size defaultSize, bool requiresDotKestrel)
    : mIdentifier(identifier), mDefaultSize(defaultSize), mRequiresDotKestrel(requiresDotKestrel)
{
}

Ref<RZWidget> RZWidget::create(const QString& identifier, Size defaultSize, bool requiresDotKestrel)
{
    return Ref<RZWidget>::adopt(new RZWidget(identifier, defaultSize, requiresDotKestrel));
}
