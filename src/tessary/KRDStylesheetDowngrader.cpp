#include "KRDStylesheetDowngrader.h"

#include "KRDGraphicStyle.h"

#include "KRSStylesheet.h"

#include "KRAXMLArchiver.h"

#include "Number.h"

#include <mutex>

TV_DEFINE_CLASS(KRDStylesheetDowngrader, Object)

namespace {

/// The stylesheet sends its downgraders the message by name.
[[maybe_unused]] const bool gKRDStylesheetDowngraderMethodInstalled = [] {
    KRDStylesheetDowngrader::staticClass().addMethod(
        Selector("preArchiveDowngradeStylesheet:forVersion:archiver:"),
        [](Object& self, const Arguments& a) -> Ref<Object> {
            auto* sheet = a.size() > 0 ? dynamic_cast<KRSStylesheet*>(a[0].get()) : nullptr;
            auto* version = a.size() > 1 ? dynamic_cast<Number*>(a[1].get()) : nullptr;
            auto* archiver = a.size() > 2 ? dynamic_cast<KRAXMLArchiver*>(a[2].get()) : nullptr;
            if (sheet && version && archiver)
                static_cast<KRDStylesheetDowngrader&>(self).preArchiveDowngradeStylesheet(
                    *sheet, version->unsignedLongLongValue(), *archiver);
            return nullptr;
        });
    return true;
}();

} // namespace

KRDStylesheetDowngrader& KRDStylesheetDowngrader::instance()
{
    static KRDStylesheetDowngrader* shared = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        shared = Ref<KRDStylesheetDowngrader>::adopt(new KRDStylesheetDowngrader).leak();
        KRSStylesheet::registerDowngrader(Ref<Object>::retain(shared));
    });
    return *shared;
}

void KRDStylesheetDowngrader::preArchiveDowngradeStylesheet(KRSStylesheet& stylesheet, KRAVersion version,
                                                            KRAXMLArchiver& archiver)
{
    if (version >= KRA09MinimumDocumentVersion)
        return;
    const QString identifier = KRDGraphicStyle::defaultGraphicStyleIdentifier(KRDConnectionLineGraphicStyleKind);
    if (identifier.isNull())
        return;
    KRSStyle* style = stylesheet.styleWithIdentifier(identifier);
    if (!style)
        return;
    if (KRSStylesheet* written = stylesheet.overrideDowngradeStylesheetWithArchiver(archiver))
        written->removeStyle(style);
}
