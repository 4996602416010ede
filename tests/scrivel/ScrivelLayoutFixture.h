#pragma once

// What the layout tests build the same way: a document that hosts the stylesheet and hands out
// the test's text services, a stylesheet holding the styles layout needs, with the test fonts
// pinned, and paragraph styles in a named font and size.

#include "KRWPCharacterStyle.h"
#include "KRWPLayoutStyle.h"
#include "KRWPListStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "TextLayoutFonts.h"

#include "Class.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <initializer_list>
#include <utility>

namespace scriveltest {

/// A document with an undo manager whose text services are a `Services` it owns.
template <class Services = KRUTextServices>
class LayoutTestDocument : public Object, public KRSStylesheetHost, public KRUTextServicesHolder {
public:
    static const ::Class& staticClass()
    {
        static ::Class record("LayoutTestDocument", &Object::staticClass());
        return record;
    }
    const ::Class& objectClass() const override { return staticClass(); }

    static Ref<LayoutTestDocument> make() { return Ref<LayoutTestDocument>::adopt(new LayoutTestDocument); }
    UndoManager* undoManager() const override { return manager.get(); }
    Object* document() const override { return const_cast<LayoutTestDocument*>(this); }
    KRUTextServices* textServices() const override { return const_cast<Services*>(&services); }

    Ref<KRUUndoManager> manager = KRUUndoManager::make();
    Services services;

protected:
    LayoutTestDocument() = default;
    ~LayoutTestDocument() override = default;
};

/// The styles a layout stylesheet holds besides the paragraph and character styles.
enum LayoutStyleKinds : unsigned {
    WithLayoutStyles = 1u << 0,
    WithListStyles = 1u << 1,
};

/// Pins the test fonts, registers the style classes and answers a stylesheet of the host holding
/// the default paragraph and character styles and the other kinds asked for.
inline Ref<KRSStylesheet> makeLayoutStylesheet(Object* host, unsigned kinds = WithLayoutStyles)
{
    testsupport::pinTextLayoutFonts();
    KRWPParagraphStyle::registerClass();
    KRWPCharacterStyle::registerClass();
    if (kinds & WithLayoutStyles)
        KRWPLayoutStyle::registerClass();
    if (kinds & WithListStyles)
        KRWPListStyle::registerClass();
    Ref<KRSStylesheet> sheet = KRSStylesheet::make(host);
    KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    KRWPCharacterStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    if (kinds & WithLayoutStyles)
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    if (kinds & WithListStyles)
        KRWPListStyle::ensureStylesInStylesheet(sheet.get(), true, false);
    return sheet;
}

/// A paragraph style of the sheet under the identifier (also its name), in the font and size with
/// the further properties.
inline KRWPParagraphStyle* makeFontParagraphStyle(KRSStylesheet* sheet, const QString& identifier,
                                                  const QString& fontName, float size,
                                                  std::initializer_list<std::pair<QString, Ref<Object>>> more = {})
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(String::make(fontName), KRWPFontNameProperty());
    map->setObject(Number::fromFloat(size), KRWPFontSizeProperty());
    for (const auto& [key, value] : more)
        map->setObject(value, key);
    return objectCast<KRWPParagraphStyle>(sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), identifier,
                                                                    identifier, QString(), map.get(), false))
        .get();
}

} // namespace scriveltest
