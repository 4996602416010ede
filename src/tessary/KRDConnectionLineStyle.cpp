#include "KRDConnectionLineStyle.h"

const QString KRDHeadOffsetProperty = QStringLiteral("headOffset");
const QString KRDTailOffsetProperty = QStringLiteral("tailOffset");

TV_DEFINE_CLASS(KRDConnectionLineStyle, KRDGraphicStyle)

namespace {

[[maybe_unused]] const bool gKRDConnectionLineStyleRegistered = [] {
    KRSStyle::registerStyleClass<KRDConnectionLineStyle>();
    return true;
}();

} // namespace
