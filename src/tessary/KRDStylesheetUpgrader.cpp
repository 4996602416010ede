#include "KRDStylesheetUpgrader.h"

#include "KRDConnectionLineStyle.h"
#include "KRDGraphicStyle.h"

#include "KRSStylesheet.h"

#include "KRAXMLUnarchiver.h"

#include <mutex>

TV_DEFINE_CLASS(KRDStylesheetUpgrader, Object)

namespace {

/// The stylesheet sends its upgraders the message by name.
[[maybe_unused]] const bool gKRDStylesheetUpgraderMethodInstalled = [] {
    KRDStylesheetUpgrader::staticClass().addMethod(
        Selector("postUnarchiveUpgradeStylesheet:forUnarchiver:"), [](Object& self, const Arguments& a) -> Ref<Object> {
            auto* sheet = a.size() > 0 ? dynamic_cast<KRSStylesheet*>(a[0].get()) : nullptr;
            auto* unarchiver = a.size() > 1 ? dynamic_cast<KRAXMLUnarchiver*>(a[1].get()) : nullptr;
            if (sheet && unarchiver)
                static_cast<KRDStylesheetUpgrader&>(self).postUnarchiveUpgradeStylesheet(*sheet, *unarchiver);
            return nullptr;
        });
    return true;
}();

} // namespace

KRDStylesheetUpgrader& KRDStylesheetUpgrader::instance()
{
    static KRDStylesheetUpgrader* shared = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        shared = Ref<KRDStylesheetUpgrader>::adopt(new KRDStylesheetUpgrader).leak();
        KRSStylesheet::registerUpgrader(Ref<Object>::retain(shared));
    });
    return *shared;
}

void KRDStylesheetUpgrader::postUnarchiveUpgradeStylesheet(KRSStylesheet& stylesheet, KRAXMLUnarchiver&)
{
    const QString identifier = KRDGraphicStyle::defaultGraphicStyleIdentifier(KRDConnectionLineGraphicStyleKind);
    if (identifier.isNull())
        return;
    Ref<KRSStyle> old = Ref<KRSStyle>::retain(stylesheet.styleWithIdentifier(identifier));
    if (!old || old->isKindOfClass(KRDConnectionLineStyle::staticClass()))
        return;
    Ref<Dictionary> overrides = old->p_ownMap() && !old->p_ownMap()->isEmpty() ? Ref<Dictionary>(old->p_ownMap()) : nullptr;
    Ref<KRDConnectionLineStyle> style = KRSStyle::createAs<KRDConnectionLineStyle>(
        old->name(), old->identifier(), old->parentIdentifier(), overrides.get(), old->isLocked());
    if (!style)
        return;
    if (old->parentIdentifier().isNull()) {
        // A root style states its offsets outright, as every root style states its values.
        for (const QString& key : {KRDHeadOffsetProperty, KRDTailOffsetProperty})
            if (style->isValidProperty(key))
                style->setValue(style->defaultValueForProp(key), key);
    }
    stylesheet.removeStyle(old.get());
    stylesheet.addStyle(style.get());
}
