#include "KRDStylesheetDowngrader.h"
#include "KRDStylesheetUpgrader.h"

#include "KRDConnectionLineStyle.h"
#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"

#include "KRSArchiving.h"
#include "KRSStylesheet.h"

#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "TessaryArchiveTestSupport.h"

#include "MutableArray.h"
#include "Number.h"

#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

/// Installs the program's answer for the default connection-line style for one test.
class StylesheetUpgradeTestHook {
public:
    explicit StylesheetUpgradeTestHook(const QString& identifier)
    {
        KRDGraphicStyle::setDefaultGraphicStyleIdentifierHook(
            [identifier](int kind) { return kind == KRDConnectionLineGraphicStyleKind ? identifier : QString(); });
    }
    ~StylesheetUpgradeTestHook() { KRDGraphicStyle::setDefaultGraphicStyleIdentifierHook({}); }
};

Ref<KRSStylesheet> stylesheetUpgradeTestSheet(const Class& cls, const QString& parentIdentifier = QString())
{
    Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    if (!parentIdentifier.isNull())
        sheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), parentIdentifier, QString(), nullptr,
                                  false);
    sheet->createStyleOfClass(cls, QStringLiteral("Connection"), QStringLiteral("connection-line"), parentIdentifier,
                              Dictionary::make({{KRDOpacityProperty, Number::fromFloat(0.5f)}}).get(), true);
    return sheet;
}

} // namespace

TEST(KRDStylesheetUpgradeTest, ReadingMakesTheDefaultConnectionLineStyleOne)
{
    tessarytest::ensureTessaryArchiving();
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(xmlReadMemory("<a/>", 4, nullptr, nullptr, 0), xmlFreeDoc);
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QStringLiteral("/tmp/unused.tvpkg"), doc.get());
    StylesheetUpgradeTestHook hook(QStringLiteral("connection-line"));

    // A root style states its offsets outright; a style under a parent inherits them.
    for (const QString& parent : {QString(), QStringLiteral("graphic-parent")}) {
        SCOPED_TRACE(parent.isNull() ? "root" : "child");
        Ref<KRSStylesheet> sheet = stylesheetUpgradeTestSheet(KRDGraphicStyle::staticClass(), parent);
        Ref<KRSStyle> old = Ref<KRSStyle>::retain(sheet->styleWithIdentifier(QStringLiteral("connection-line")));
        ASSERT_TRUE(old);
        sheet->postUnarchiveUpgradeForUnarchiver(*unarchiver); // the vocabulary registered the upgrader
        KRSStyle* upgraded = sheet->styleWithIdentifier(QStringLiteral("connection-line"));
        ASSERT_TRUE(upgraded);
        EXPECT_NE(upgraded, old.get());
        EXPECT_TRUE(upgraded->isKindOfClass(KRDConnectionLineStyle::staticClass()));
        EXPECT_EQ(upgraded->name(), QStringLiteral("Connection"));
        EXPECT_EQ(upgraded->parentIdentifier(), parent);
        EXPECT_TRUE(upgraded->isLocked());
        EXPECT_FALSE(sheet->containsStyle(old.get()));

        Ref<Dictionary> overrides = upgraded->overridePropertyMap();
        ASSERT_TRUE(overrides);
        Ref<Number> opacity = overrides->objectForKeyAs<Number>(KRDOpacityProperty);
        ASSERT_TRUE(opacity);
        EXPECT_FLOAT_EQ(opacity->floatValue(), 0.5f);
        for (const QString& key : {KRDHeadOffsetProperty, KRDTailOffsetProperty}) {
            SCOPED_TRACE(key.toStdString());
            Ref<Number> offset = overrides->objectForKeyAs<Number>(key);
            if (parent.isNull()) {
                ASSERT_TRUE(offset);
                EXPECT_EQ(offset->floatValue(), 0.0f);
            } else {
                EXPECT_FALSE(offset);
            }
        }
        EXPECT_EQ(overrides->count(), parent.isNull() ? 3u : 1u);

        // Once it is one, reading again changes nothing.
        sheet->postUnarchiveUpgradeForUnarchiver(*unarchiver);
        EXPECT_EQ(sheet->styleWithIdentifier(QStringLiteral("connection-line")), upgraded);
    }
}

TEST(KRDStylesheetUpgradeTest, OlderDocumentsAreWrittenWithoutTheDefaultConnectionLineStyle)
{
    tessarytest::ensureTessaryArchiving();
    StylesheetUpgradeTestHook hook(QStringLiteral("connection-line"));
    Ref<KRSStylesheet> sheet = stylesheetUpgradeTestSheet(KRDConnectionLineStyle::staticClass());
    KRSStyle* live = sheet->styleWithIdentifier(QStringLiteral("connection-line"));
    ASSERT_TRUE(live);

    for (KRAVersion version : {72007061400ULL, 92008102400ULL}) {
        SCOPED_TRACE(version);
        Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(
            QStringLiteral("/tmp/unused.tvpkg"), KRAArchivedVersions{version, version}, KRASaveAsType, 0);
        sheet->preArchiveDowngradeForVersion(version, *archiver);
        auto* written = objectCast<KRSStylesheet>(archiver->encoderForObject(sheet.get()));
        if (version < KRA09MinimumDocumentVersion) {
            ASSERT_TRUE(written) << "the written stylesheet is a shadow";
            EXPECT_FALSE(written->styleWithIdentifier(QStringLiteral("connection-line")));
        } else {
            EXPECT_FALSE(written) << "newer readers get the stylesheet as it is";
        }
        EXPECT_EQ(sheet->styleWithIdentifier(QStringLiteral("connection-line")), live) << "the live one keeps it";

        // What goes into the document, where the stylesheet is written inside the document's root.
        if (!kraxmlClassForName("stylesheet"))
            KRSInitArchivingClassToElementNameMappings();
        const QByteArray text = tessarytest::writeArchivedObject(*MutableArray::make({sheet}), "array", version,
            [&](KRAXMLArchiver& writer) { sheet->preArchiveDowngradeForVersion(version, writer); });
        EXPECT_EQ(text.contains("\"connection-line\""), version >= KRA09MinimumDocumentVersion) << text.constData();
        EXPECT_EQ(sheet->styleWithIdentifier(QStringLiteral("connection-line")), live);
    }
}

TEST(KRDStylesheetUpgradeTest, WithoutAnIdentifierFromTheProgramNothingChanges)
{
    tessarytest::ensureTessaryArchiving();
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(xmlReadMemory("<a/>", 4, nullptr, nullptr, 0), xmlFreeDoc);
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QStringLiteral("/tmp/unused.tvpkg"), doc.get());
    Ref<KRSStylesheet> sheet = stylesheetUpgradeTestSheet(KRDGraphicStyle::staticClass());
    KRSStyle* style = sheet->styleWithIdentifier(QStringLiteral("connection-line"));
    sheet->postUnarchiveUpgradeForUnarchiver(*unarchiver);
    EXPECT_EQ(sheet->styleWithIdentifier(QStringLiteral("connection-line")), style);
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(
        QStringLiteral("/tmp/unused.tvpkg"), KRAArchivedVersions{72007061400ULL, 72007061400ULL}, KRASaveAsType, 0);
    sheet->preArchiveDowngradeForVersion(72007061400ULL, *archiver);
    EXPECT_FALSE(archiver->encoderForObject(sheet.get()));
}
