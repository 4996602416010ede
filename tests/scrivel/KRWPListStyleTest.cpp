#include "KRWPListStyle.h"

#include "KRWPCharacterStyle.h"
#include "KRWPController.h"
#include "KRWPListLabelGeometry.h"
#include "KRWPListLabelTypeInfo.h"
#include "KRWPListLevel.h"
#include "KRWPListLevelProperties.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStyles.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPTextStyleProperties.h"

#include "ScrivelArchiveSupport.h"
#include "ScrivelTestSupport.h"

#include "KRRImageBinary.h"

#include "KRSStyleChangeInfo.h"
#include "KRSStyleObserver.h"
#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KREData.h"

#include "TestSupport.h"

#include "Array.h"
#include "Exception.h"
#include "Font.h"
#include "FontPanel.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using scriveltest::ValueDocument;

float listFloat(const Ref<Object>& value)
{
    const Ref<Number> number = objectCast<Number>(value);
    EXPECT_TRUE(number);
    return number ? number->floatValue() : -1;
}

Ref<Array> nineFloats(std::initializer_list<float> values)
{
    std::vector<Ref<Object>> entries;
    for (float value : values)
        entries.push_back(Number::fromFloat(value));
    while (entries.size() < 9)
        entries.push_back(Number::fromFloat(0));
    return Array::make(std::move(entries));
}

Ref<Array> nineTypes(int textLevel, Ref<KRWPTextLabelFormat> format)
{
    std::vector<Ref<Object>> entries;
    for (int level = 0; level < 9; ++level) {
        if (level == textLevel)
            entries.push_back(KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::Text, nullptr, format.get()));
        else
            entries.push_back(KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::None, nullptr, nullptr));
    }
    return Array::make(std::move(entries));
}

/// Hears the changes a list style passes on.
class ListStyleObserver : public Object, public KRSStyleObserver {
    TV_OBJECT(ListStyleObserver)
public:
    static Ref<ListStyleObserver> make() { return Ref<ListStyleObserver>::adopt(new ListStyleObserver); }
    void stylePropertiesChanged(KRSStyleChangeInfo& info) override
    {
        styles.append(info.style());
        QStringList keys;
        if (info.changedProperties()) {
            const Ref<Array> all = info.changedProperties()->allObjects();
            for (const Ref<Object>& key : *all)
                keys.append(key->description());
        }
        changed.append(keys.join(u','));
    }
    QList<KRSStyle*> styles;
    QStringList changed;

protected:
    ListStyleObserver() = default;
    ~ListStyleObserver() override = default;
};

TV_DEFINE_CLASS(ListStyleObserver, Object)

class KRWPListStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRWPListStyle::registerClass();
        KRWPCharacterStyle::registerClass();
        KRWPParagraphStyle::registerClass();
        sheet = scriveltest::makeStylesheet();
        KRWPCharacterStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        KRWPListStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    }

    KRWPListStyle* defaultListStyle() const
    {
        return objectCast<KRWPListStyle>(sheet->styleWithIdentifier(KRWPListStyle::defaultStyleIdentifier()));
    }

    KRWPListStyle* makeStyle(const QString& identifier, std::initializer_list<std::pair<QString, Ref<Object>>> entries,
                             const QString& parent = QString())
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        Ref<KRSStyle> style = sheet->createStyleOfClass(KRWPListStyle::staticClass(), QString(), identifier, parent,
                                                        map.get(), false);
        return objectCast<KRWPListStyle>(style.get());
    }

    KRSStyle* makeParagraphStyle(std::initializer_list<std::pair<QString, Ref<Object>>> entries)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        Ref<KRSStyle> style = sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("Body"),
                                                        QStringLiteral("para-body"), QString(), map.get(), false);
        return style.get();
    }

    Ref<KRSStylesheet> sheet;
};

} // namespace

TEST_F(KRWPListStyleTest, DefaultAndNullStyles)
{
    KRWPListStyle* standard = defaultListStyle();
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard->name(), QStringLiteral("None"));
    EXPECT_FALSE(standard->parent());
    EXPECT_EQ(standard->levelCount(), 9u);
    Ref<KRWPListLevel> third = standard->listLevelForLevel(3);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->labelType(), KRWPListLevel::None);
    EXPECT_EQ(third->textPosition(), 108.0f);
    EXPECT_EQ(third->labelPosition(), 0.0f);
    EXPECT_EQ(third->scale(), 1.0f);
    EXPECT_TRUE(third->scaleWithText());
    EXPECT_EQ(third->listStyle(), standard);
    EXPECT_EQ(third->level(), 3u);
    EXPECT_EQ(standard->adjustedTextIndentForLevel(3), 108.0f);
    EXPECT_FALSE(standard->anyLevelNeedsLabel());
    EXPECT_FALSE(standard->shouldWarnForRemovedListStyleWithLevel(0)) << "no label, indents 0 at level 0";
    EXPECT_TRUE(standard->shouldWarnForRemovedListStyleWithLevel(1)) << "a text indent of 36";

    Ref<KRWPListStyle> null = KRWPListStyle::nullStyle();
    EXPECT_EQ(null->identifier(), QStringLiteral("list-style-null"));
    EXPECT_FALSE(null->overridesAnyProperty());
    EXPECT_FALSE(null->listLevelForLevel(0)) << "a style without label types has no levels";
    EXPECT_EQ(null->adjustedTextIndentForLevel(4), 0.0f);

    for (const char* identifier : {"list-style-default", "list-style-null"}) {
        SCOPED_TRACE(identifier);
        Ref<KRSStyle> rebuilt = KRSStyle::makeOfClass(KRWPListStyle::staticClass());
        ASSERT_TRUE(rebuilt->canConstructStyleFromIdentifier(QString::fromUtf8(identifier)));
        ASSERT_TRUE(rebuilt->initWithIdentifier(QString::fromUtf8(identifier)));
        EXPECT_EQ(rebuilt->identifier(), QString::fromUtf8(identifier));
    }
    Ref<KRSStyle> other = KRSStyle::makeOfClass(KRWPListStyle::staticClass());
    EXPECT_FALSE(other->canConstructStyleFromIdentifier(QStringLiteral("list-style-mine")));
    try {
        other->initWithIdentifier(QStringLiteral("list-style-mine"));
        ADD_FAILURE() << "an identifier the class cannot build raises";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.reason(),
                  QStringLiteral("-[KRWPListStyle initWithIdentifier:] called for identifier list-style-mine which is unsupported"));
    }
}

TEST_F(KRWPListStyleTest, LevelsPlaceTextFromTheLabelUnlessThereIsNoLabel)
{
    KRWPListStyle* style = makeStyle(QStringLiteral("list-steps"),
                                     {{KRWPListTextIndentsProperty(), nineFloats({0, 20, 20})},
                                      {KRWPListLabelIndentsProperty(), nineFloats({0, 10, 10})},
                                      {KRWPListLabelTypesProperty(), nineTypes(1, KRWPTextLabelFormat::defaultNumberLabel())},
                                      {KRWPListLabelGeometriesProperty(), KRWPListStyle::p_normalLabelGeometries()}});
    ASSERT_TRUE(style);
    Ref<KRWPListLevel> labelled = style->listLevelForLevel(1);
    ASSERT_TRUE(labelled);
    EXPECT_EQ(labelled->labelType(), KRWPListLevel::Text);
    EXPECT_EQ(labelled->textPosition(), 30.0f);
    EXPECT_EQ(labelled->labelPosition(), 10.0f);
    Ref<KRWPListLevel> bare = style->listLevelForLevel(2);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->textPosition(), 20.0f) << "without a label the label indent is not added";
    EXPECT_EQ(style->adjustedTextIndentForLevel(2), 30.0f);

    // The stored values under the level's own keys, text measured from the label.
    Ref<MutableDictionary> values = style->pseudoPropertiesForLevel(1);
    EXPECT_EQ(listFloat(values->objectForKey(KRWPLLTextPositionProperty())), 20.0f);
    EXPECT_EQ(listFloat(values->objectForKey(KRWPLLLabelPositionProperty())), 10.0f);
    EXPECT_EQ(listFloat(values->objectForKey(KRWPLLLabelTypeProperty())), float(KRWPListLevel::Text));
    EXPECT_TRUE(isNullObject(values->objectForKey(KRWPLLBulletImageProperty()).get()));
    EXPECT_FALSE(values->containsKey(KRWPListLevelFontSizeProperty())) << "the level has no label style";
}

TEST_F(KRWPListStyleTest, LevelCacheFollowsChanges)
{
    KRWPListStyle* style = makeStyle(QStringLiteral("list-plain"),
                                     {{KRWPListLabelTypesProperty(), KRWPListStyle::p_normalLabelTypes()}});
    ASSERT_TRUE(style);
    for (bool needs : style->levelsNeedsLabel())
        EXPECT_FALSE(needs);
    EXPECT_FALSE(style->anyLevelNeedsLabel());
    style->setEntryForLevel(KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::Text, nullptr,
                                                        KRWPTextLabelFormat::defaultBulletLabel().get()),
                            KRWPListLabelTypesProperty(), 4);
    EXPECT_TRUE(style->levelsNeedsLabel()[4]);
    EXPECT_FALSE(style->levelsNeedsLabel()[3]);
    EXPECT_TRUE(style->anyLevelNeedsLabel());

    // A child's cache is emptied by its parent's change too.
    KRWPListStyle* child = makeStyle(QStringLiteral("list-child"), {}, QStringLiteral("list-plain"));
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->levelsNeedsLabel()[4]);
    style->setEntryForLevel(KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::None, nullptr, nullptr),
                            KRWPListLabelTypesProperty(), 4);
    EXPECT_FALSE(child->levelsNeedsLabel()[4]);
}

TEST_F(KRWPListStyleTest, MatchesATypedLabelAtLevelZero)
{
    struct Case {
        const char* format;
        int listType;
        QString typed;
        bool matches;
        long long start;
    } cases[] = {
        {"%L.", KRWPTextLabelFormat::Decimal, QStringLiteral("3."), true, 3},
        {"%L.", KRWPTextLabelFormat::Decimal, QStringLiteral("12."), true, 12},
        {"%L.", KRWPTextLabelFormat::Decimal, QStringLiteral("3)"), false, 0},
        {"%L.", KRWPTextLabelFormat::Decimal, QStringLiteral("iv."), false, 0},
        {"%L.", KRWPTextLabelFormat::Decimal, QStringLiteral("3.."), false, 0},
        {"(%L)", KRWPTextLabelFormat::LowerRoman, QStringLiteral("(iv)"), true, 4},
        {"(%L)", KRWPTextLabelFormat::LowerRoman, QStringLiteral("[iv)"), false, 0},
        {"(%L)", KRWPTextLabelFormat::LowerRoman, QStringLiteral("(iiii)"), false, 0},
        {"%P.%L", KRWPTextLabelFormat::Decimal, QStringLiteral("1.2"), false, 0},
        // A format that ends in its number takes the rest of what was typed.
        {"No. %L", KRWPTextLabelFormat::Decimal, QStringLiteral("No. 7"), true, 7},
        {"No. %L", KRWPTextLabelFormat::Decimal, QStringLiteral("No. "), false, 0},
        {"\xe2\x80\xa2", KRWPTextLabelFormat::Bullet, QString(QChar(0x2022)), true, 1},
        {"\xe2\x80\xa2", KRWPTextLabelFormat::Bullet, QStringLiteral("-"), false, 0},
    };
    int count = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed.toStdString() + " against " + test.format);
        Ref<KRWPTextLabelFormat> format =
            KRWPTextLabelFormat::make(QString::fromUtf8(test.format), test.listType, 1);
        KRWPListStyle* style = makeStyle(QStringLiteral("list-typed-%1").arg(++count),
                                         {{KRWPListLabelTypesProperty(), nineTypes(0, format)}});
        ASSERT_TRUE(style);
        unsigned level = 99;
        long long start = -1;
        EXPECT_EQ(style->autoStyleMatchesLabelString(test.typed, &level, &start), test.matches);
        if (test.matches) {
            EXPECT_EQ(level, 0u);
            EXPECT_EQ(start, test.start);
        }
    }
    // Only level 0 is matched, and only a text label.
    KRWPListStyle* deeper = makeStyle(QStringLiteral("list-typed-deeper"),
                                      {{KRWPListLabelTypesProperty(), nineTypes(1, KRWPTextLabelFormat::defaultNumberLabel())}});
    EXPECT_FALSE(deeper->autoStyleMatchesLabelString(QStringLiteral("1."), nullptr, nullptr));
    KRWPListStyle* empty = makeStyle(QStringLiteral("list-typed-empty"), {{KRWPListLabelTypesProperty(), Array::make()}});
    EXPECT_FALSE(empty->autoStyleMatchesLabelString(QStringLiteral("1."), nullptr, nullptr));
}

TEST_F(KRWPListStyleTest, ReadsTheLevelsOfOlderDocuments)
{
    ValueDocument document;
    const QByteArray text = ValueDocument::wrap(
        "kr:ident=\"list-old\" kr:name=\"Old\"><kr:property-map><kr:listLevels><kr:array kra:ID=\"a-1\">"
        "<kr:list-level kra:ID=\"l-1\" kr:type=\"none\" kr:text-pos=\"0\"/>"
        "<kr:list-level kra:ID=\"l-2\" kr:type=\"text\" kr:text-pos=\"54\" kr:label-pos=\"18\" kr:align=\"right\" "
        "kr:scale=\"2\"><kr:text-label kra:ID=\"t-1\" kr:type=\"decimal\" kr:format=\"%L.\" kr:first=\"3\"/>"
        "</kr:list-level>"
        "</kr:array></kr:listLevels></kr:property-map>");
    Ref<KRWPListStyle> style = objectCast<KRWPListStyle>(document.read(text, KRWPListStyle::staticClass()));
    ASSERT_TRUE(style);
    EXPECT_FALSE(style->overridesProperty(OldKRWPListLevelsProperty()));
    EXPECT_EQ(style->textIndentFromLabelForLevel(1), 36.0f);
    EXPECT_EQ(style->labelIndentForLevel(1), 18.0f);
    EXPECT_EQ(style->firstTopicForLevel(1), 3);
    Ref<KRWPListLabelGeometry> geometry =
        objectCast<KRWPListLabelGeometry>(style->entryForLevel(KRWPListLabelGeometriesProperty(), 1));
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->labelAlignment(), KRWPListLabelGeometry::Right);
    EXPECT_EQ(geometry->scale(), 2.0f);
    // Two levels were stored; the others answer their normal entries.
    EXPECT_EQ(style->levelCount(), 2u);
    EXPECT_EQ(style->textIndentFromLabelForLevel(5), 180.0f);
}

TEST_F(KRWPListStyleTest, ArchivesOnlyForVersionsThatKnowTheArrays)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"),
                                                          KRACurrentArchivedVersions, KRASaveAsType, 0);
    KRWPListStyle* standard = defaultListStyle();
    try {
        standard->archivedPropertiesForVersion(62005061099ULL, *archiver);
        ADD_FAILURE() << "an older version raises";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.reason(), QStringLiteral("Unexpected version"));
    }
    Ref<Dictionary> archived = standard->archivedPropertiesForVersion(62005061100ULL, *archiver);
    ASSERT_TRUE(archived);
    EXPECT_TRUE(archived->isEqual(standard->overridePropertyMap().get()));

    // A style written and read back keeps its arrays and a picture label its picture.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("dot.png"));
    testsupport::writeFile(path, QByteArray("PNG-dot"));
    Ref<KRRImageBinary> picture = KRRImageBinary::imageBinaryWithData(KREData::createWithPath(path).get());
    ASSERT_TRUE(picture);
    std::vector<Ref<Object>> types(9, KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::None, nullptr, nullptr));
    types[2] = KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::Image, picture.get(), nullptr);
    KRWPListStyle* pictured = makeStyle(QStringLiteral("list-pictured"),
                                        {{KRWPListTextIndentsProperty(), nineFloats({0, 5, 10})},
                                         {KRWPListLabelTypesProperty(), Array::make(types)}});
    ValueDocument document;
    const QByteArray text = document.write(pictured);
    EXPECT_TRUE(text.contains("<kr:binary")) << text.constData();
    Ref<KRWPListStyle> back = objectCast<KRWPListStyle>(document.read(text, KRWPListStyle::staticClass()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->textIndentFromLabelForLevel(2), 10.0f);
    Ref<KRWPListLevel> level = back->listLevelForLevel(2);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->labelType(), KRWPListLevel::Image);
    ASSERT_TRUE(level->bulletImage());
    ASSERT_TRUE(level->bulletImage()->data());
    EXPECT_EQ(level->bulletImage()->data()->displayName(), QStringLiteral("dot.png"));
}

TEST_F(KRWPListStyleTest, MissingGeometriesAreLoggedAndNormal)
{
    KRWPListStyle* bare = makeStyle(QStringLiteral("list-bare"), {});
    testsupport::CapturedLog log;
    Ref<Array> geometries = objectCast<Array>(bare->valueForProperty(KRWPListLabelGeometriesProperty()));
    ASSERT_TRUE(geometries);
    EXPECT_EQ(geometries->count(), 9u);
    EXPECT_TRUE(log.messages().join(u'\n').contains(
        QStringLiteral("List Style \"list-bare\" is missing its label geometries property")))
        << log.messages().join(u'\n').toStdString();
}

TEST_F(KRWPListStyleTest, LabelStyleChangesArriveAsTheLevelsKey)
{
    Ref<MutableDictionary> bold = MutableDictionary::make();
    bold->setObject(Number::fromBool(true), KRWPFontBoldProperty());
    Ref<KRSStyle> label = sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), QStringLiteral("Label"),
                                                    QStringLiteral("char-label"), QString(), bold.get(), false);
    KRWPListStyle* style = makeStyle(QStringLiteral("list-labelled"),
                                     {{KRWPListLabelTypesProperty(), KRWPListStyle::p_normalLabelTypes()}});
    style->setCharacterStyleForLevel(label.get(), 2);
    EXPECT_EQ(style->allCharacterStyles()->objectAtIndex(2).get(), label.get());
    EXPECT_TRUE(isNullObject(style->allCharacterStyles()->objectAtIndex(0).get()));

    Ref<ListStyleObserver> observer = ListStyleObserver::make();
    style->addObserver(observer.get());
    label->setValue(Number::fromFloat(20), KRWPFontSizeProperty());
    style->removeObserver(observer.get());
    ASSERT_EQ(observer->styles.size(), 1);
    EXPECT_EQ(observer->styles.first(), style);
    EXPECT_EQ(observer->changed.first(), QStringLiteral("labelCharacterStyle3"));
}

TEST_F(KRWPListStyleTest, OneLevelChangesBecomeArraysAndALabelStyle)
{
    KRSStyle* paragraph = makeParagraphStyle({{KRWPFontSizeProperty(), Number::fromFloat(12)}});
    KRWPListStyle* standard = defaultListStyle();
    Ref<Array> before = objectCast<Array>(standard->valueForProperty(KRWPListLabelGeometriesProperty()));

    Ref<MutableDictionary> change = MutableDictionary::make();
    change->setObject(Number::fromFloat(50), KRWPLLTextPositionProperty());
    change->setObject(Number::fromFloat(1.5f), KRWPLLScaleProperty());
    change->setObject(Number::fromInt(KRWPListLabelGeometry::Center), KRWPLLLabelAlignmentProperty());
    change->setObject(Number::fromFloat(18), KRWPListLevelFontSizeProperty());
    Ref<MutableDictionary> map = standard->listStylePropertiesFromProperties(*change, 2, paragraph, sheet.get());

    Ref<Array> indents = objectCast<Array>(map->objectForKey(KRWPListTextIndentsProperty()));
    ASSERT_TRUE(indents);
    EXPECT_EQ(listFloat(indents->objectAtIndex(2)), 50.0f);
    EXPECT_EQ(listFloat(indents->objectAtIndex(3)), 108.0f);
    Ref<Array> geometries = objectCast<Array>(map->objectForKey(KRWPListLabelGeometriesProperty()));
    ASSERT_TRUE(geometries);
    Ref<KRWPListLabelGeometry> changed = geometries->objectAtIndexAs<KRWPListLabelGeometry>(2);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->scale(), 1.5f) << "both geometry keys change one copy";
    EXPECT_EQ(changed->labelAlignment(), KRWPListLabelGeometry::Center);
    EXPECT_EQ(geometries->objectAtIndex(1).get(), before->objectAtIndex(1).get()) << "other entries are shared";
    EXPECT_EQ(objectCast<KRWPListLabelGeometry>(before->objectAtIndex(2))->scale(), 1.0f) << "the style is unchanged";
    EXPECT_FALSE(map->containsKey(KRWPListLabelTypesProperty()));

    Ref<KRWPCharacterStyle> labelStyle =
        objectCast<KRWPCharacterStyle>(map->objectForKey(KRWPListStyle::nameOfCharacterStylePropertyForLevel(2)));
    ASSERT_TRUE(labelStyle) << "a label style variation for the font size";
    EXPECT_EQ(listFloat(labelStyle->valueForProperty(KRWPFontSizeProperty())), 18.0f);

    // A size the paragraph already has needs no label style.
    Ref<MutableDictionary> same = MutableDictionary::make();
    same->setObject(Number::fromFloat(12), KRWPListLevelFontSizeProperty());
    Ref<MutableDictionary> plain = standard->listStylePropertiesFromProperties(*same, 2, paragraph, sheet.get());
    EXPECT_TRUE(isNullObject(plain->objectForKey(KRWPListStyle::nameOfCharacterStylePropertyForLevel(2)).get()));

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<MutableDictionary> odd = MutableDictionary::make();
    odd->setObject(Number::fromInt(1), QStringLiteral("paragraphFill"));
    EXPECT_TRUE(standard->listStylePropertiesFromProperties(*odd, 2, paragraph, sheet.get())->isEmpty());
    EXPECT_TRUE(standard->listStylePropertiesFromProperties(*change, 9, paragraph, sheet.get())->isEmpty());
    const QString messages = log.messages().join(u'\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("Requested list style variation with value for unsupported property paragraphFill.")))
        << messages.toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("Illegal level value")));
}

TEST_F(KRWPListStyleTest, VariationsOfOneLevelAndOfAll)
{
    KRSStyle* paragraph = makeParagraphStyle({});
    KRWPListStyle* standard = defaultListStyle();
    Ref<MutableDictionary> change = MutableDictionary::make();
    change->setObject(Number::fromFloat(10), KRWPLLLabelPositionProperty());

    Ref<KRWPListStyle> one = objectCast<KRWPListStyle>(standard->variationWithProperties(*change, 4, paragraph, sheet.get()));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->parent(), standard);
    EXPECT_EQ(one->labelIndentForLevel(4), 10.0f);
    EXPECT_EQ(one->labelIndentForLevel(3), 0.0f);

    Ref<KRWPListStyle> all = objectCast<KRWPListStyle>(standard->variationWithProperties(*change, paragraph, sheet.get()));
    ASSERT_TRUE(all);
    for (unsigned level = 0; level < 9; ++level)
        EXPECT_EQ(all->labelIndentForLevel(level), 10.0f) << level;
    EXPECT_FALSE(all->overridesProperty(KRWPListTextIndentsProperty()));
}

TEST_F(KRWPListStyleTest, MovingALevelCarriesItsOverrides)
{
    KRWPListStyle* standard = defaultListStyle();
    EXPECT_FALSE(standard->createVariationForNewLevel(2, 1)) << "no parent";

    Ref<KRSStyle> label = sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), QStringLiteral("Label"),
                                                    QStringLiteral("char-moving"), QString(), nullptr, false);
    std::vector<Ref<Object>> types(9, KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::None, nullptr, nullptr));
    types[1] = KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::Text, nullptr,
                                           KRWPTextLabelFormat::defaultNumberLabel().get());
    KRWPListStyle* variation = makeStyle(QString(), {{KRWPListLabelTypesProperty(), Array::make(types)},
                                                     {KRWPListLabelIndentsProperty(), nineFloats({0, 12})},
                                                     {KRWPListTextIndentsProperty(), nineFloats({0, 24, 72, 108})},
                                                     {QStringLiteral("labelCharacterStyle2"), label}},
                                         KRWPListStyle::defaultStyleIdentifier());
    ASSERT_TRUE(variation);
    EXPECT_FALSE(variation->createVariationForNewLevel(1, 1));

    Ref<KRWPListStyle> moved = objectCast<KRWPListStyle>(variation->createVariationForNewLevel(3, 1));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->parent(), standard);
    Ref<KRWPListLevel> level = moved->listLevelForLevel(3);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->labelType(), KRWPListLevel::Text) << "the label moves along";
    // The new level had no label and no label indent: it stands two steps of 24 from the old one.
    EXPECT_EQ(moved->labelIndentForLevel(3), 12.0f + 2 * 24.0f);
    EXPECT_EQ(moved->textIndentFromLabelForLevel(3), 24.0f);
    EXPECT_EQ(moved->characterStyleForLevel(3).get(), label.get());
    EXPECT_FALSE(moved->characterStyleForLevel(1)) << "an override that moves is not kept at the old level";
}

TEST_F(KRWPListStyleTest, DescribesItsOverrides)
{
    KRWPListStyle* standard = defaultListStyle();
    EXPECT_EQ(standard->overrideDescription(), QStringLiteral("None"));
    KRWPListStyle* variation = makeStyle(QString(), {{KRWPListLabelTypesProperty(), KRWPListStyle::p_normalLabelTypes()},
                                                     {KRWPListTextIndentsProperty(), nineFloats({1})},
                                                     {KRWPHotKeyProperty(), Number::fromInt(3)}},
                                         KRWPListStyle::defaultStyleIdentifier());
    QString expected = QStringLiteral("Label Types");
    KRWPAppendPropertyNameSeparator(expected);
    expected += QStringLiteral("Text Indents");
    EXPECT_EQ(variation->overrideDescription(), expected);
    EXPECT_TRUE(makeStyle(QString(), {}, KRWPListStyle::defaultStyleIdentifier())->overrideDescription().isEmpty());
}

TEST_F(KRWPListStyleTest, LabelFontSizeFollowsTheBodyWhenItScalesWithText)
{
    KRSStyle* paragraph = makeParagraphStyle({{KRWPFontSizeProperty(), Number::fromFloat(12)},
                                              {KRWPFontNameProperty(), str(QStringLiteral("Helvetica"))}});
    Ref<MutableDictionary> sized = MutableDictionary::make();
    sized->setObject(Number::fromFloat(30), KRWPFontSizeProperty());
    Ref<KRSStyle> label = sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), QStringLiteral("Big"),
                                                    QStringLiteral("char-big"), QString(), sized.get(), false);
    Ref<Object> textType = KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::Text, nullptr,
                                                       KRWPTextLabelFormat::defaultBulletLabel().get());
    std::vector<Ref<Object>> geometries{KRWPListLabelGeometry::make(1.5f, true, 0, 0),
                                        KRWPListLabelGeometry::make(1.5f, false, 0, 0)};
    KRWPListStyle* style = makeStyle(QStringLiteral("list-sized"),
                                     {{KRWPListLabelTypesProperty(), Array::make({textType, textType})},
                                      {KRWPListLabelGeometriesProperty(), Array::make(geometries)},
                                      {QStringLiteral("labelCharacterStyle1"), label},
                                      {QStringLiteral("labelCharacterStyle2"), label}});
    EXPECT_EQ(listFloat(style->valueForPseudoProperty(KRWPListLevelFontSizeProperty(), 0, paragraph, nullptr)), 18.0f);
    EXPECT_EQ(listFloat(style->valueForPseudoProperty(KRWPListLevelFontSizeProperty(), 1, paragraph, nullptr)), 30.0f);
    EXPECT_EQ(listFloat(style->valueForPseudoProperty(KRWPListBodyFontSizeProperty(), 1, paragraph, nullptr)), 12.0f);
    EXPECT_EQ(listFloat(style->valueForPseudoProperty(KRWPLLScaleProperty(), 1, paragraph, nullptr)), 1.5f);
    Ref<Font> body = objectCast<Font>(style->valueForPseudoProperty(KRWPListBodyFontProperty(), 0, paragraph, nullptr));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->pointSize(), 12.0f);
}

TEST(KRWPControllerTest, ConvertsOnlyPanelChanges)
{
    Ref<Dictionary> plain = Dictionary::make({{KRWPFontSizeProperty(), Number::fromFloat(9)}});
    EXPECT_EQ(KRWPController::convertSpecialCharacterProperties(*plain, nullptr, 0, false).get(), plain.get());

    Ref<FontPanel> panel = makeRef<FontPanel>();
    panel->chooseFont(Font::make(QStringLiteral("Courier"), 17).get());
    Ref<Dictionary> fromPanel = Dictionary::make({{KRWPChangeFont(), panel},
                                                  {KRWPFontBoldProperty(), Number::fromBool(true)},
                                                  {KRWPChangeAttributes(), Null::ref()}});
    Ref<Dictionary> converted = KRWPController::convertSpecialCharacterProperties(*fromPanel, nullptr, 0, false);
    EXPECT_FALSE(converted->containsKey(KRWPChangeFont()));
    EXPECT_FALSE(converted->containsKey(KRWPChangeAttributes()));
    EXPECT_EQ(converted->stringForKey(KRWPFontNameProperty()), QStringLiteral("Courier"));
    EXPECT_EQ(listFloat(converted->objectForKey(KRWPFontSizeProperty())), 17.0f);
    EXPECT_TRUE(converted->numberForKey(KRWPFontBoldProperty())->boolValue());
}

TEST_F(KRWPListStyleTest, DamagedArraysAnswerNormalEntriesAndNothingReadsPastThem)
{
    Ref<KRSStyle> label = sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), QStringLiteral("Label"),
                                                    QStringLiteral("char-damaged"), QString(), nullptr, false);
    KRWPListStyle* style = makeStyle(
        QStringLiteral("list-damaged"),
        {{KRWPListTextIndentsProperty(), Array::make()},
         {KRWPListLabelIndentsProperty(), Array::make({Number::fromFloat(4)})},
         {KRWPListLabelTypesProperty(),
          Array::make({KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::Text, nullptr,
                                                   KRWPTextLabelFormat::defaultNumberLabel().get()),
                       str(QStringLiteral("no type info"))})},
         {KRWPListLabelGeometriesProperty(), Array::make({Number::fromInt(3)})},
         {QStringLiteral("labelCharacterStyle4"), label}});
    ASSERT_TRUE(style);
    EXPECT_EQ(style->levelCount(), 0u);
    EXPECT_EQ(style->characterStyleForLevel(3).get(), label.get()) << "an empty array lowers no level";

    Ref<KRWPListLevel> first = style->listLevelForLevel(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->labelType(), KRWPListLevel::Text);
    EXPECT_EQ(first->labelPosition(), 4.0f);
    EXPECT_EQ(first->textPosition(), 4.0f) << "text indent 0 (normal entry of level 0)";
    EXPECT_EQ(first->scale(), 1.0f) << "a geometry of the wrong class reads as the normal one";

    for (unsigned level : {1u, 6u, 8u}) {
        SCOPED_TRACE(level);
        Ref<KRWPListLevel> missing = style->listLevelForLevel(level);
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->labelType(), KRWPListLevel::None);
        EXPECT_EQ(missing->textPosition(), 36.0f * float(level));
        EXPECT_FALSE(style->levelsNeedsLabel()[level]);
    }
    EXPECT_TRUE(style->levelsNeedsLabel()[0]);

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_FALSE(style->listLevelForLevel(9));
    KRWPListStyle* variation = makeStyle(QString(), {{KRWPListTextIndentsProperty(), nineFloats({1})}},
                                         KRWPListStyle::defaultStyleIdentifier());
    EXPECT_FALSE(variation->createVariationForNewLevel(9, 0));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Illegal list level")));
}
