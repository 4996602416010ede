#include "KRDGraphicStyle.h"

#include "KRDDrawableInfo.h"
#include "KRDStylePropertyValue.h"
#include "KRDTexturedImageFill.h"

#include "KRRFilterInfo.h"
#include "KRRFilteredImage.h"
#include "KRRGradient.h"
#include "KRRIXFilterDescriptor.h"
#include "KRRImageBinary.h"
#include "KRRReflection.h"
#include "KRRShadow.h"
#include "KRRStroke.h"

#include "KRSStyleChangeInfo.h"
#include "KRSStyleObserver.h"
#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "KRAXMLArchiver.h"
#include "KRArchivingUtils.h"
#include "KRSArchiving.h"
#include "KRWPArchivingAdditions.h"
#include "KRAXMLUnarchiver.h"
#include "KRUUndoManager.h"

#include "TessaryArchiveTestSupport.h"
#include "TestSupport.h"

#include "Array.h"
#include "Color.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <QBuffer>
#include <QImage>

#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

Ref<KRDGraphicStyle> graphicStyleTestStyle(const Dictionary* map = nullptr, const QString& identifier = QString(),
                                           const QString& parent = QString())
{
    return KRSStyle::createAs<KRDGraphicStyle>(QString(), identifier, parent, map);
}

Ref<KRRShadow> graphicStyleTestShadow(float offset, bool enabled = true)
{
    return KRRShadow::create(0, offset, 3, 0.5f, Color::black().get(), enabled);
}

Ref<Array> graphicStyleTestFilters(const KRSStyle& style)
{
    return objectCast<Array>(style.valueForProperty(KRDFiltersProperty));
}

Ref<KRRFilterInfo> graphicStyleTestFilter(KRRIXFilterDescriptor* descriptor)
{
    return KRRFilterInfo::filterInfoWithDescriptor(descriptor);
}

/// A document's owner of a stylesheet, so that styles count the uses of their fills.
class GraphicStyleTestHost : public Object, public KRSStylesheetHost {
    TV_OBJECT(GraphicStyleTestHost)
public:
    static Ref<GraphicStyleTestHost> make() { return Ref<GraphicStyleTestHost>::adopt(new GraphicStyleTestHost); }
    UndoManager* undoManager() const override { return undo.get(); }
    Object* document() const override { return const_cast<GraphicStyleTestHost*>(this); }
    Ref<KRUUndoManager> undo = KRUUndoManager::make();

protected:
    GraphicStyleTestHost() = default;
    ~GraphicStyleTestHost() override = default;
};

/// Hears what a style announces.
class GraphicStyleTestObserver : public Object, public KRSStyleObserver {
    TV_OBJECT(GraphicStyleTestObserver)
public:
    static Ref<GraphicStyleTestObserver> make() { return Ref<GraphicStyleTestObserver>::adopt(new GraphicStyleTestObserver); }
    void stylePropertiesChanged(KRSStyleChangeInfo& info) override
    {
        QStringList keys;
        if (info.changedProperties())
            for (Object* key : *info.changedProperties())
                keys << key->description();
        keys.sort();
        heard << keys.join(',');
    }
    QStringList heard;

protected:
    GraphicStyleTestObserver() = default;
    ~GraphicStyleTestObserver() override = default;
};

Ref<KRRImageBinary> graphicStyleTestPicture()
{
    QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::green);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return KRRImageBinary::unsharedImageBinaryWithData(buffer.data(), QStringLiteral("green.png"), 0, nullptr);
}

/// Stylesheets and the values inside their property maps get their element names from the style
/// and text libraries in the program.
void graphicStyleTestEnsureStylesheetArchiving()
{
    tessarytest::ensureTessaryArchiving();
    if (!kraxmlClassForName("stylesheet"))
        KRSInitArchivingClassToElementNameMappings();
    if (!kraxmlClassForName("number"))
        KRWPInitArchivingClassToElementNameMappings();
}

QStringList graphicStyleTestKeys(const Dictionary* map)
{
    QStringList keys;
    if (map)
        for (const auto& [key, value] : *map)
            keys << key->description();
    keys.sort();
    return keys;
}

/// A stroke older readers do not know, which stands in as a plain stroke of width 7 for them.
class GraphicStyleTestNewStroke : public KRRStroke {
    TV_OBJECT(GraphicStyleTestNewStroke)
public:
    static Ref<GraphicStyleTestNewStroke> make() { return Ref<GraphicStyleTestNewStroke>::adopt(new GraphicStyleTestNewStroke); }
    Ref<KRRStroke> downgradedStrokeForVersion(std::uint64_t version) const override
    {
        return version < KRA09MinimumDocumentVersion ? KRRStroke::strokeWithColor(Color::black().get(), 7) : nullptr;
    }

protected:
    GraphicStyleTestNewStroke() = default;
    ~GraphicStyleTestNewStroke() override = default;
};

} // namespace

TV_DEFINE_CLASS(GraphicStyleTestNewStroke, KRRStroke)
TV_DEFINE_CLASS(GraphicStyleTestHost, Object)
TV_DEFINE_CLASS(GraphicStyleTestObserver, Object)

TEST(KRDGraphicStyleTest, ShadowLivesAsADropShadowFilter)
{
    Ref<KRDGraphicStyle> style = graphicStyleTestStyle();
    Ref<KRRShadow> shadow = KRRShadow::create(45, 10, 6, 0.5f, Color::calibratedRGB(0, 0, 1, 1).get(), true);
    style->setValue(shadow, KRDShadowProperty);

    Ref<Array> filters = graphicStyleTestFilters(*style);
    ASSERT_TRUE(filters);
    ASSERT_EQ(filters->count(), 1u);
    auto* filter = filters->objectAtIndexAs<KRRFilterInfo>(0).get();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->descriptor(), KRRIXFilterDescriptor::dropShadowDescriptor());
    EXPECT_TRUE(filter->isVisible());
    EXPECT_FALSE(style->p_overrideValueForProperty(KRDShadowProperty)) << "the style never stores a shadow";
    Ref<KRRShadow> read = objectCast<KRRShadow>(style->valueForProperty(KRDShadowProperty));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(shadow.get()));
    EXPECT_NE(read.get(), shadow.get());

    // The same shadow again changes nothing; a disabled one removes the filter.
    style->setValue(graphicStyleTestShadow(10, true), KRDShadowProperty);
    style->setValue(shadow, KRDShadowProperty);
    EXPECT_EQ(graphicStyleTestFilters(*style)->count(), 1u);
    style->setValue(graphicStyleTestShadow(10, false), KRDShadowProperty);
    filters = graphicStyleTestFilters(*style);
    ASSERT_TRUE(filters) << "an empty list, not none";
    EXPECT_EQ(filters->count(), 0u);
    EXPECT_FALSE(style->valueForProperty(KRDShadowProperty));

    // A hidden filter shows no shadow.
    style->setValue(shadow, KRDShadowProperty);
    graphicStyleTestFilters(*style)->objectAtIndexAs<KRRFilterInfo>(0)->setIsVisible(false);
    EXPECT_FALSE(style->valueForProperty(KRDShadowProperty));
}

TEST(KRDGraphicStyleTest, ReplacingShadowOrReflectionTouchesOnlyItsFilter)
{
    Ref<KRRFilterInfo> reflection = graphicStyleTestFilter(KRRIXFilterDescriptor::reflectionDescriptor());
    Ref<KRRFilterInfo> first = graphicStyleTestFilter(KRRIXFilterDescriptor::dropShadowDescriptor());
    Ref<KRRFilterInfo> last = graphicStyleTestFilter(KRRIXFilterDescriptor::dropShadowDescriptor());
    last->setValueForKey(Number::fromFloat(7), QStringLiteral("inputDistance"));
    Ref<KRDGraphicStyle> style = graphicStyleTestStyle(
        Dictionary::make({{KRDFiltersProperty, Ref<Object>(MutableArray::make({reflection, first, last}))}}).get());

    Ref<KRRShadow> shadow = objectCast<KRRShadow>(style->valueForProperty(KRDShadowProperty));
    ASSERT_TRUE(shadow);
    EXPECT_FLOAT_EQ(shadow->offset(), 7) << "the later drop shadow is the shadow";

    style->setValue(graphicStyleTestShadow(20), KRDShadowProperty);
    Ref<Array> filters = graphicStyleTestFilters(*style);
    ASSERT_EQ(filters->count(), 3u);
    EXPECT_EQ(filters->objectAtIndex(0).get(), reflection.get());
    EXPECT_EQ(filters->objectAtIndex(1).get(), first.get());
    EXPECT_NE(filters->objectAtIndex(2).get(), last.get());
    EXPECT_FLOAT_EQ(objectCast<KRRShadow>(style->valueForProperty(KRDShadowProperty))->offset(), 20);

    style->setValue(nullptr, KRDReflectionProperty);
    filters = graphicStyleTestFilters(*style);
    ASSERT_EQ(filters->count(), 2u);
    EXPECT_EQ(filters->objectAtIndex(0).get(), first.get()) << "the others keep their order";
    EXPECT_FALSE(style->valueForProperty(KRDReflectionProperty));

    style->setValue(KRRReflection::create(0.25f), KRDReflectionProperty);
    Ref<KRRReflection> made = objectCast<KRRReflection>(style->valueForProperty(KRDReflectionProperty));
    ASSERT_TRUE(made);
    EXPECT_FLOAT_EQ(made->opacity(), 0.25f);
    EXPECT_EQ(graphicStyleTestFilters(*style)->count(), 3u) << "appended";

    style->removeValueForProperty(KRDShadowProperty);
    EXPECT_EQ(graphicStyleTestFilters(*style)->count(), 2u) << "removing the shadow removes the later drop shadow only";
    EXPECT_EQ(graphicStyleTestFilters(*style)->objectAtIndex(0).get(), first.get());
}

TEST(KRDGraphicStyleTest, ReplacingFiltersDirectly)
{
    Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    Ref<KRRFilterInfo> inherited = graphicStyleTestFilter(KRRIXFilterDescriptor::reflectionDescriptor());
    Ref<KRDGraphicStyle> parent = graphicStyleTestStyle(
        Dictionary::make({{KRDFiltersProperty, Ref<Object>(MutableArray::make({inherited}))}}).get(),
        QStringLiteral("parent"));
    Ref<KRDGraphicStyle> child = graphicStyleTestStyle(nullptr, QStringLiteral("child"), QStringLiteral("parent"));
    sheet->addStyle(parent.get());
    sheet->addStyle(child.get());
    ASSERT_EQ(graphicStyleTestFilters(*child)->count(), 1u) << "inherited";
    ASSERT_TRUE(child->valueForProperty(KRDReflectionProperty));

    // Neither filter: the child stops inheriting.
    EXPECT_FALSE(child->replaceFilterInfo(nullptr, nullptr));
    ASSERT_TRUE(child->overrideValueForProperty(KRDFiltersProperty));
    EXPECT_EQ(graphicStyleTestFilters(*child)->count(), 0u);
    EXPECT_FALSE(child->valueForProperty(KRDReflectionProperty));
    Ref<Object> own = child->overrideValueForProperty(KRDFiltersProperty);
    child->replaceFilterInfo(nullptr, nullptr);
    EXPECT_EQ(child->overrideValueForProperty(KRDFiltersProperty).get(), own.get()) << "an own list stays";

    Ref<KRRFilterInfo> added = graphicStyleTestFilter(KRRIXFilterDescriptor::dropShadowDescriptor());
    EXPECT_EQ(child->replaceFilterInfo(nullptr, added.get()), added.get());
    Ref<KRRFilterInfo> replacement = objectCast<KRRFilterInfo>(added->copy());
    replacement->setIsVisible(false);
    EXPECT_EQ(child->replaceFilterInfo(added.get(), replacement.get()), replacement.get());
    EXPECT_EQ(graphicStyleTestFilters(*child)->objectAtIndex(0).get(), replacement.get());

    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        EXPECT_FALSE(child->replaceFilterInfo(added.get(), replacement.get())) << "the old one is gone";
        EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("couldn't find filterInfo")));
        EXPECT_EQ(graphicStyleTestFilters(*child)->count(), 1u);
    }
    EXPECT_FALSE(child->replaceFilterInfo(replacement.get(), nullptr));
    EXPECT_EQ(graphicStyleTestFilters(*child)->count(), 0u);
    EXPECT_EQ(graphicStyleTestFilters(*parent)->count(), 1u) << "the parent keeps its own";
}

TEST(KRDGraphicStyleTest, ValidatesValuesByProperty)
{
    Ref<KRDGraphicStyle> style = graphicStyleTestStyle();
    Ref<KRDTexturedImageFill> fill = KRDTexturedImageFill::create(
        KRRFilteredImage::create(graphicStyleTestPicture().get(), nullptr).get(), 0, nullptr);
    Object* null = KRSStyle::nullValue();
    const struct {
        const char* what;
        QString key;
        Ref<Object> value;
        bool valid;
    } cases[] = {
        {"blend mode 27", KRDBlendModeProperty, Number::fromInt(27), true},
        {"blend mode 28", KRDBlendModeProperty, Number::fromInt(28), false},
        {"blend mode -1", KRDBlendModeProperty, Number::fromInt(-1), false},
        {"blend mode text", KRDBlendModeProperty, String::make(QStringLiteral("0")), false},
        {"opacity 1", KRDOpacityProperty, Number::fromDouble(1.0), true},
        {"opacity 0", KRDOpacityProperty, Number::fromDouble(0.0), true},
        {"opacity 1.01", KRDOpacityProperty, Number::fromDouble(1.01), false},
        {"opacity NaN", KRDOpacityProperty, Number::fromDouble(std::numeric_limits<double>::quiet_NaN()), false},
        {"opacity none", KRDOpacityProperty, nullptr, false},
        {"shadow null", KRDShadowProperty, Ref<Object>::retain(null), false},
        {"shadow", KRDShadowProperty, graphicStyleTestShadow(1), true},
        {"reflection null", KRDReflectionProperty, Ref<Object>::retain(null), true},
        {"fill colour", KRDFillProperty, Color::white(), true},
        {"fill picture", KRDFillProperty, fill, true},
        {"fill gradient", KRDFillProperty, KRRGradient::linearGradientWithStartColor(Color::white().get(), Color::black().get()), true},
        {"fill null", KRDFillProperty, Ref<Object>::retain(null), true},
        {"fill text", KRDFillProperty, String::make(QStringLiteral("red")), false},
        {"stroke", KRDStrokeProperty, KRRStroke::stroke(), true},
        {"stroke null", KRDStrokeProperty, Ref<Object>::retain(null), false},
        {"line end null", KRDHeadLineEndProperty, Ref<Object>::retain(null), true},
        {"line end colour", KRDTailLineEndProperty, Color::white(), false},
        {"filters", KRDFiltersProperty, Array::make({graphicStyleTestFilter(KRRIXFilterDescriptor::reflectionDescriptor())}), true},
        {"filters with text", KRDFiltersProperty, Array::make({String::make(QStringLiteral("blur"))}), false},
        {"filters null", KRDFiltersProperty, Ref<Object>::retain(null), true},
        {"unknown key", QStringLiteral("colour"), Color::white(), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(style->validateValue(row.value.get(), row.key), row.valid);
    }

    EXPECT_TRUE(style->defaultValueForProp(KRDBlendModeProperty)->isEqual(Number::fromInt(0).get()));
    EXPECT_EQ(style->defaultValueForProp(KRDFiltersProperty).get(), null);
    EXPECT_FALSE(style->hasDefaultValueForProp(KRDBlendModeProperty)) << "no value at all";
    style->setValue(Number::fromInt(0), KRDBlendModeProperty);
    EXPECT_TRUE(style->hasDefaultValueForProp(KRDBlendModeProperty));
    style->setValue(Number::fromInt(2), KRDBlendModeProperty);
    EXPECT_FALSE(style->hasDefaultValueForProp(KRDBlendModeProperty));
}

TEST(KRDGraphicStyleTest, OlderDocumentsGetShadowsInsteadOfFilters)
{
    tessarytest::ensureTessaryArchiving();
    Ref<KRDGraphicStyle> root = graphicStyleTestStyle(
        Dictionary::make({{KRDBlendModeProperty, Number::fromInt(3)}}).get(), QStringLiteral("root"));
    root->setValue(graphicStyleTestShadow(10), KRDShadowProperty);
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(
        QStringLiteral("/tmp/unused.tvpkg"), KRAArchivedVersions{72007061400ULL, 72007061400ULL}, KRASaveAsType, 0);

    Ref<Dictionary> old = root->archivedPropertiesForVersion(72007061400ULL, *archiver);
    EXPECT_EQ(graphicStyleTestKeys(old.get()), QStringList{KRDShadowProperty});
    Ref<KRRShadow> written = old->objectForKeyAs<KRRShadow>(KRDShadowProperty);
    ASSERT_TRUE(written);
    EXPECT_FLOAT_EQ(written->offset(), 10);
    Ref<Dictionary> current = root->archivedPropertiesForVersion(92008102400ULL, *archiver);
    EXPECT_EQ(graphicStyleTestKeys(current.get()), (QStringList{KRDBlendModeProperty, KRDFiltersProperty}));

    // A root style without a shadow still says so to older readers; a child does not.
    Ref<KRDGraphicStyle> plainRoot = graphicStyleTestStyle(nullptr, QStringLiteral("plain"));
    Ref<Dictionary> plain = plainRoot->archivedPropertiesForVersion(72007061400ULL, *archiver);
    ASSERT_TRUE(plain && plain->objectForKeyAs<KRRShadow>(KRDShadowProperty));
    EXPECT_FALSE(plain->objectForKeyAs<KRRShadow>(KRDShadowProperty)->enabled());
    Ref<KRDGraphicStyle> child = graphicStyleTestStyle(nullptr, QStringLiteral("child"), QStringLiteral("plain"));
    Ref<Dictionary> childMap = child->archivedPropertiesForVersion(72007061400ULL, *archiver);
    EXPECT_FALSE(childMap && childMap->containsKey(KRDShadowProperty));

    // A stroke older readers do not know is written as the one they do.
    Ref<GraphicStyleTestNewStroke> stroke = GraphicStyleTestNewStroke::make();
    child->setValue(stroke, KRDStrokeProperty);
    Ref<KRRStroke> olderStroke = child->archivedPropertiesForVersion(72007061400ULL, *archiver)->objectForKeyAs<KRRStroke>(KRDStrokeProperty);
    ASSERT_TRUE(olderStroke);
    EXPECT_FALSE(olderStroke->isKindOfClass(GraphicStyleTestNewStroke::staticClass()));
    EXPECT_FLOAT_EQ(olderStroke->width(), 7);
    EXPECT_EQ(child->archivedPropertiesForVersion(92008102400ULL, *archiver)->objectForKey(KRDStrokeProperty).get(), stroke.get());

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    root->archivedPropertiesForVersion(62005110999ULL, *archiver);
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Unexpected version")));
}

TEST(KRDGraphicStyleTest, PlainShadowsAndReflectionsOfOlderDocumentsBecomeFilters)
{
    tessarytest::ensureTessaryArchiving();
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(xmlReadMemory("<a/>", 4, nullptr, nullptr, 0), xmlFreeDoc);
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QStringLiteral("/tmp/unused.tvpkg"), doc.get());

    const struct {
        KRAVersion version;
        bool logged;
    } versions[] = {{72007061400ULL, false}, {92008070999ULL, false}, {92008071000ULL, true}};
    for (const auto& row : versions) {
        SCOPED_TRACE(row.version);
        Ref<KRDGraphicStyle> root = graphicStyleTestStyle(nullptr, QStringLiteral("root"));
        root->p_setValue(KRRReflection::create(0.3f), KRDReflectionProperty);
        root->p_setValue(graphicStyleTestShadow(8), KRDShadowProperty);
        testsupport::CapturedLog log;
        root->upgradeStyleWithUnarchiver(*unarchiver, row.version);

        EXPECT_FALSE(root->p_overrideValueForProperty(KRDReflectionProperty)) << "no plain entry stays";
        EXPECT_FALSE(root->p_overrideValueForProperty(KRDShadowProperty));
        Ref<Array> filters = objectCast<Array>(root->p_overrideValueForProperty(KRDFiltersProperty));
        ASSERT_TRUE(filters);
        ASSERT_EQ(filters->count(), 2u);
        Ref<KRRReflection> reflection = objectCast<KRRReflection>(root->valueForProperty(KRDReflectionProperty));
        ASSERT_TRUE(reflection);
        EXPECT_FLOAT_EQ(reflection->opacity(), 0.3f);
        Ref<KRRShadow> shadow = objectCast<KRRShadow>(root->valueForProperty(KRDShadowProperty));
        ASSERT_TRUE(shadow);
        EXPECT_FLOAT_EQ(shadow->offset(), 8);
        EXPECT_TRUE(root->p_overrideValueForProperty(KRDBlendModeProperty)->isEqual(Number::fromInt(0).get()))
            << "a root style gets the default blend mode";
        EXPECT_EQ(log.messages().join('\n').contains(QStringLiteral("Unexpected value for property reflection found on KRDGraphicStyle")),
                  row.logged);
    }

    // A root style that said "no shadow": the filters it gets stay empty.
    Ref<KRDGraphicStyle> none = graphicStyleTestStyle(nullptr, QStringLiteral("none"));
    none->p_setValue(Ref<Object>::retain(KRSStyle::nullValue()), KRDShadowProperty);
    none->upgradeStyleWithUnarchiver(*unarchiver, 72007061400ULL);
    EXPECT_FALSE(none->p_overrideValueForProperty(KRDShadowProperty));
    EXPECT_FALSE(none->valueForProperty(KRDShadowProperty));
    EXPECT_FALSE(graphicStyleTestFilters(*none)) << "the default null filters";
}

TEST(KRDGraphicStyleTest, StylesInADocumentCountTheUsesOfTheirFillsAndFilters)
{
    Ref<GraphicStyleTestHost> host = GraphicStyleTestHost::make();
    Ref<KRSStylesheet> sheet = KRSStylesheet::make(host.get());
    Ref<KRRFilteredImage> image = KRRFilteredImage::create(graphicStyleTestPicture().get(), nullptr);
    Ref<KRDTexturedImageFill> first = KRDTexturedImageFill::create(image.get(), 0, nullptr);
    Ref<KRDTexturedImageFill> second = KRDTexturedImageFill::create(image.get(), 2, nullptr);

    Ref<KRDGraphicStyle> style = graphicStyleTestStyle(Dictionary::make({{KRDFillProperty, first}}).get());
    EXPECT_EQ(first->usageCount(), 0u) << "outside a document nothing counts";
    sheet->addStyle(style.get());
    EXPECT_EQ(first->usageCount(), 1u);
    EXPECT_EQ(image->usageCount(), 1u);

    style->setValue(second, KRDFillProperty);
    EXPECT_EQ(first->usageCount(), 0u);
    EXPECT_EQ(second->usageCount(), 1u);
    EXPECT_EQ(image->usageCount(), 1u) << "the shared picture stays in use";
    style->setValue(second, KRDFillProperty);
    EXPECT_EQ(second->usageCount(), 1u) << "the same fill again counts nothing";
    style->setValue(Color::white(), KRDFillProperty);
    EXPECT_EQ(second->usageCount(), 0u);
    EXPECT_EQ(image->usageCount(), 0u);
    style->setValuesForProperties(*Dictionary::make({{KRDFillProperty, first}}));
    EXPECT_EQ(first->usageCount(), 1u);
    style->removeValueForProperty(KRDFillProperty);
    EXPECT_EQ(first->usageCount(), 0u);

    // A picture used as a filter parameter is counted through its filter.
    Ref<KRRImageBinary> parameter = graphicStyleTestPicture();
    Ref<KRRFilterInfo> filter = graphicStyleTestFilter(KRRIXFilterDescriptor::reflectionDescriptor());
    filter->setValueForKey(parameter, QStringLiteral("inputTexture"));
    style->setValue(Array::make({filter}), KRDFiltersProperty);
    EXPECT_EQ(parameter->usageCount(), 1u);
    style->setValue(first, KRDFillProperty);
    EXPECT_EQ(first->usageCount(), 1u);

    sheet->removeStyle(style.get());
    EXPECT_EQ(first->usageCount(), 0u) << "leaving the document gives every use back";
    EXPECT_EQ(parameter->usageCount(), 0u);
}

TEST(KRDGraphicStyleTest, AChangeOfFiltersIsAlsoAChangeOfShadowAndReflection)
{
    Ref<GraphicStyleTestHost> host = GraphicStyleTestHost::make();
    Ref<KRSStylesheet> sheet = KRSStylesheet::make(host.get());
    Ref<KRDGraphicStyle> style = graphicStyleTestStyle();
    sheet->addStyle(style.get());
    Ref<GraphicStyleTestObserver> observer = GraphicStyleTestObserver::make();
    style->addObserver(observer.get());

    style->setValue(graphicStyleTestShadow(4), KRDShadowProperty);
    style->setValue(Number::fromFloat(0.5f), KRDOpacityProperty);
    EXPECT_EQ(observer->heard, (QStringList{QStringLiteral("filters,reflection,shadow"), QStringLiteral("opacity")}));
    style->removeObserver(observer.get());
}

TEST(KRDGraphicStyleTest, ASavedValueIsPutBack)
{
    Ref<KRDGraphicStyle> style = graphicStyleTestStyle(Dictionary::make({{KRDOpacityProperty, Number::fromFloat(0.5f)}}).get());
    Ref<KRDStylePropertyValue> opacity = KRDStylePropertyValue::create(style.get(), KRDOpacityProperty);
    Ref<KRDStylePropertyValue> shadow = KRDStylePropertyValue::create(style.get(), KRDShadowProperty);
    style->setValue(Number::fromFloat(1), KRDOpacityProperty);
    style->setValue(graphicStyleTestShadow(3), KRDShadowProperty);

    opacity->restoreValue();
    shadow->restoreValue();
    EXPECT_FLOAT_EQ(objectCast<Number>(style->valueForProperty(KRDOpacityProperty))->floatValue(), 0.5f);
    EXPECT_FALSE(style->valueForProperty(KRDShadowProperty)) << "a value the style did not have is removed again";
}

TEST(KRDGraphicStyleTest, AShadowWrittenForAnOlderReaderComesBackAsAFilter)
{
    graphicStyleTestEnsureStylesheetArchiving();
    Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    Ref<KRDGraphicStyle> root = graphicStyleTestStyle(nullptr, QStringLiteral("root"));
    sheet->addStyle(root.get());
    root->setValue(KRRShadow::create(30, 6, 2, 0.75f, Color::black().get(), true), KRDShadowProperty);
    root->setValue(Number::fromInt(5), KRDBlendModeProperty);

    const QByteArray old = tessarytest::writeArchivedObject(*sheet, "stylesheet", 72007061400ULL);
    EXPECT_TRUE(old.contains("<kr:property-map><kr:shadow><kr:shadow ")) << old.constData();
    EXPECT_FALSE(old.contains("filters")) << old.constData();
    EXPECT_FALSE(old.contains("blendMode")) << old.constData();
    EXPECT_TRUE(tessarytest::writeArchivedObject(*sheet, "stylesheet", 92008102400ULL).contains("filters"));

    Ref<KRSStylesheet> read = tessarytest::readArchived<KRSStylesheet>(old);
    ASSERT_TRUE(read) << old.constData();
    auto* style = dynamic_cast<KRDGraphicStyle*>(read->styleWithIdentifier(QStringLiteral("root")));
    ASSERT_TRUE(style);
    EXPECT_FALSE(style->p_overrideValueForProperty(KRDShadowProperty)) << "no plain shadow after reading";
    Ref<KRRShadow> shadow = objectCast<KRRShadow>(style->valueForProperty(KRDShadowProperty));
    ASSERT_TRUE(shadow);
    EXPECT_FLOAT_EQ(shadow->offset(), 6);
    EXPECT_FLOAT_EQ(shadow->angle(), 30);
    EXPECT_TRUE(style->p_overrideValueForProperty(KRDBlendModeProperty)->isEqual(Number::fromInt(0).get()))
        << "older readers knew no blend modes";
}
