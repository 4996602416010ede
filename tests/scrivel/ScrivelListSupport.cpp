#include "ScrivelListSupport.h"

#include "ScrivelTestSupport.h"

#include "KRWPCharacterStyle.h"
#include "KRWPListLabelGeometry.h"
#include "KRWPListLabelTypeInfo.h"
#include "KRWPListLevelProperties.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextLabelFormat.h"

#include "KRRImageBinary.h"

#include "Array.h"
#include "MutableDictionary.h"
#include "Number.h"

namespace scriveltest {

Ref<KRSStylesheet> makeListStylesheet()
{
    KRWPListStyle::registerClass();
    KRWPCharacterStyle::registerClass();
    KRWPParagraphStyle::registerClass();
    Ref<KRSStylesheet> sheet = makeStylesheet();
    KRWPCharacterStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    KRWPListStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    return sheet;
}

KRWPListStyle* makeListStyle(KRSStylesheet* sheet, const QString& identifier, const std::vector<ListLevelSetup>& levels)
{
    std::vector<Ref<Object>> textIndents, labelIndents, types, geometries;
    for (unsigned level = 0; level < KRWPListStyle::kLevelCount; ++level) {
        const ListLevelSetup setup = level < levels.size() ? levels[level] : ListLevelSetup{};
        textIndents.push_back(Number::fromFloat(setup.textIndent));
        labelIndents.push_back(Number::fromFloat(setup.labelIndent));
        if (setup.image)
            types.push_back(KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::Image, setup.image.get(), nullptr));
        else if (setup.format)
            types.push_back(KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::Text, nullptr, setup.format.get()));
        else
            types.push_back(KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::None, nullptr, nullptr));
        geometries.push_back(KRWPListLabelGeometry::make(setup.scale, true, setup.baselineOffset, setup.alignment));
    }
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(Array::make(std::move(textIndents)), KRWPListTextIndentsProperty());
    map->setObject(Array::make(std::move(labelIndents)), KRWPListLabelIndentsProperty());
    map->setObject(Array::make(std::move(types)), KRWPListLabelTypesProperty());
    map->setObject(Array::make(std::move(geometries)), KRWPListLabelGeometriesProperty());
    Ref<KRSStyle> style =
        sheet->createStyleOfClass(KRWPListStyle::staticClass(), QString(), identifier, QString(), map.get(), false);
    return objectCast<KRWPListStyle>(style.get());
}

KRWPListStyle* makeUniformListStyle(KRSStylesheet* sheet, const QString& identifier, const QString& format,
                                    int listType)
{
    std::vector<ListLevelSetup> levels;
    for (unsigned level = 0; level < KRWPListStyle::kLevelCount; ++level)
        levels.push_back({KRWPTextLabelFormat::make(format, listType, 1)});
    return makeListStyle(sheet, identifier, levels);
}

} // namespace scriveltest
