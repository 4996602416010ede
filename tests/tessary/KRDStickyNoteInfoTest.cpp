#include "KRDStickyNoteInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDGraphicStyle.h"
#include "KRDPathSource.h"
#include "KRDStickyNoteRep.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRRFilteredImage.h"
#include "KRRShadow.h"
#include "KRSArchiving.h"
#include "KRSStylesheet.h"
#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextStyleProperties.h"

#include "TessaryArchiveTestSupport.h"

#include "Array.h"
#include "Exception.h"
#include "MutableArray.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

namespace {

struct NoteFixture {
    Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    Ref<KRSStyle> style;

    NoteFixture()
    {
        tessarytest::ensureTessaryArchiving();
        if (!kraxmlClassForName("stylesheet"))
            KRSInitArchivingClassToElementNameMappings();
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, false);
        style = sheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), QString(), QString(), nullptr, false);
    }

    Ref<KRDStickyNoteInfo> note(Ref<KRDAffineGeometry>* given = nullptr) const
    {
        Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(Size{100, 100}, Size{100, 100}, true, true,
                                                                    Point{40, 60}, 0, false, false);
        if (given)
            *given = geometry;
        return KRDStickyNoteInfo::stickyNoteInfoWithGeometry(geometry.get(), style.get(), nullptr, nullptr);
    }
};

Ref<KRAXMLArchiver> noteArchiver(KRAVersion version)
{
    return KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), KRAArchivedVersions{version, version},
                                  KRASaveAsType, 0);
}

bool containsKey(const Set* keys, const QString& key)
{
    return keys && keys->containsObject(str(key).get());
}

} // namespace

TEST(KRDStickyNoteInfoTest, ANoteTakesItsOutlinesSizeWhereItIsPlaced)
{
    NoteFixture fixture;
    Ref<KRDAffineGeometry> given;
    Ref<KRDStickyNoteInfo> note = fixture.note(&given);
    ASSERT_TRUE(note);
    EXPECT_NEAR(note->size().width, 210, 0.01);
    EXPECT_NEAR(note->size().height, 184.19, 0.01);
    EXPECT_EQ(note->position(), (Point{40, 60}));
    EXPECT_FALSE(note->aspectRatioLocked());
    EXPECT_EQ(given->size(), note->size()) << "the caller's geometry shows the size too";
    EXPECT_FALSE(given->aspectRatioLocked());

    EXPECT_EQ(note->minimumSize(), (Size{50, 50}));
    ASSERT_TRUE(note->textFrame());
    EXPECT_EQ(note->textFrame()->minimumSize(), (Size{50, 50}));
    EXPECT_EQ(&note->preferredRepClass(), &KRDStickyNoteRep::staticClass());
    EXPECT_TRUE(objectCast<KRDStickyNoteRep>(note->createDrawableRep().get()));
    KRWPController* controller = note->textFrame()->controller();
    ASSERT_TRUE(controller);
    Ref<Number> hyperlinks = objectCast<Number>(controller->valueForProperty(KRWPCanApplyHyperlinkProperty()));
    ASSERT_TRUE(hyperlinks);
    EXPECT_FALSE(hyperlinks->boolValue()) << "no hyperlinks in a note";
    for (bool can : {note->canMask(), note->canMakePathEditable(), note->canResetBoundingBox(), note->canBeGrouped(),
                     note->canBeConnected()})
        EXPECT_FALSE(can);

    Ref<KRRShadow> shadow = KRDStickyNoteInfo::defaultShadow();
    EXPECT_FLOAT_EQ(shadow->angle(), 90);
    EXPECT_FLOAT_EQ(shadow->offset(), 4);
    EXPECT_EQ(shadow->radius(), 6);
    EXPECT_FLOAT_EQ(shadow->opacity(), 0.5f);
}

TEST(KRDStickyNoteInfoTest, ANoteCanBeMovedResizedAndFilledButNotTurnedOrReshaped)
{
    NoteFixture fixture;
    Ref<KRDStickyNoteInfo> note = fixture.note();
    ASSERT_TRUE(note);
    Ref<Object> angle = note->valueForProperty(KRDAngleProperty);
    ASSERT_TRUE(objectCast<Number>(angle)) << "the angle is inspectable";
    Ref<Set> mutableKeys = note->mutableProperties();
    for (const QString& key : {KRDAngleProperty, KRDHorizontalFlipProperty, KRDVerticalFlipProperty, KRDStrokeProperty,
                               KRDShadowProperty, KRDShapePathSourceProperty, KRDAspectRatioLockedProperty,
                               KRDAutoSizeFlagsProperty}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(note->canInspectProperty(key));
        EXPECT_FALSE(containsKey(mutableKeys.get(), key));
    }
    for (const QString& key : {KRDWidthProperty, KRDHeightProperty, KRDPositionXProperty, KRDPositionYProperty,
                               KRDShearXAngleProperty, KRDFillProperty, KRDOpacityProperty,
                               KRWPExternalTextWrapProperty(), KRDLayoutStyleProperty, KRWPHyperlinkURLProperty()}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(containsKey(mutableKeys.get(), key));
    }
    for (const QString& key : {KRDHeadLineEndProperty, KRDTailLineEndProperty, KRDStarPointsProperty,
                               KRDPolygonSidesProperty, KRDReflectionProperty, KRDBlendModeProperty, KRDFiltersProperty})
        EXPECT_FALSE(note->canInspectProperty(key)) << key.toStdString();
    Ref<Set> imageKeys = KRRFilteredImage::filteredImageProperties();
    ASSERT_TRUE(imageKeys && imageKeys->count() > 0);
    Ref<Array> imageKeyList = imageKeys->allObjects();
    for (std::size_t i = 0; i < imageKeyList->count(); ++i)
        EXPECT_FALSE(note->canInspectProperty(objectCast<String>(imageKeyList->objectAtIndex(i))->string()));

    note->setCanAutoSizeVertically(true);
    EXPECT_FALSE(containsKey(note->mutableProperties().get(), KRDHeightProperty)) << "the text grows the note";
    EXPECT_TRUE(containsKey(note->mutableProperties().get(), KRDWidthProperty));
    note->setIsLocked(true, false);
    EXPECT_FALSE(note->mutableProperties());
}

TEST(KRDStickyNoteInfoTest, NotesAreWrittenOnlyForReadersThatKnowThem)
{
    NoteFixture fixture;
    Ref<KRDStickyNoteInfo> note = fixture.note();
    ASSERT_TRUE(note);

    Ref<KRAXMLArchiver> tooOld = noteArchiver(62005052000ULL);
    EXPECT_THROW(note->downgradePreprocessForArchiver(*tooOld, 62005052000ULL), Exception);
    xmlNodePtr root = tooOld->createRootNodeNamed("KRDStickyNoteInfo", KeyrackNamespace);
    EXPECT_THROW(note->encodeWithXMLArchiver(*tooOld, root, 62005052000ULL), Exception);
    EXPECT_FALSE(root->children) << "nothing is written for a reader without notes";

    for (KRAVersion version : {KRAVersion(62005061300ULL), KRAVersion(92008080400ULL)}) {
        SCOPED_TRACE(version);
        Ref<KRAXMLArchiver> archiver = noteArchiver(version);
        note->downgradePreprocessForArchiver(*archiver, version);
        EXPECT_FALSE(archiver->encoderForObject(note.get()));
        EXPECT_FALSE(archiver->encoderForObject(note->pathSource())) << "the outline is written as it is";
        EXPECT_TRUE(note->archivedGeometryForArchiver(*archiver, version)->isEqual(note->relativeGeometry().get()));
    }
}

TEST(KRDStickyNoteInfoTest, ANoteReadsBackAsANote)
{
    NoteFixture fixture;
    Ref<KRDStickyNoteInfo> note = fixture.note();
    ASSERT_TRUE(note);
    Ref<MutableArray> both = MutableArray::make({fixture.sheet, note});
    const QByteArray text = tessarytest::writeArchivedObject(*both, "array", 92008102400ULL);
    EXPECT_TRUE(text.contains("<kr:sticky-note "));
    Ref<Array> read = tessarytest::readArchived<Array>(text);
    ASSERT_TRUE(read && read->count() == 2);
    auto* back = objectCast<KRDStickyNoteInfo>(read->objectAtIndex(1).get());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->geometry()->isEqual(note->geometry().get()));
    EXPECT_EQ(back->minimumSize(), (Size{50, 50}));
}

TEST(KRDStickyNoteInfoTest, StylesByIdentifierAreFoundOrMade)
{
    NoteFixture fixture;
    Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create();
    Ref<KRDStickyNoteInfo> found = KRDStickyNoteInfo::stickyNoteInfoWithGeometry(
        geometry.get(), QString(), KRWPLayoutStyle::defaultStyleIdentifier(), KRWPParagraphStyle::defaultStyleIdentifier(),
        fixture.sheet.get());
    ASSERT_TRUE(found);
    EXPECT_TRUE(objectCast<KRDGraphicStyle>(found->style()));
    EXPECT_EQ(found->style()->stylesheet(), fixture.sheet.get());
    EXPECT_NEAR(geometry->size().width, 210, 0.01);

    Ref<KRDStickyNoteInfo> made = KRDStickyNoteInfo::stickyNoteInfoWithGeometry(
        KRDAffineGeometry::create().get(), QString(), QStringLiteral("no-such-layout"),
        QStringLiteral("no-such-paragraph"), fixture.sheet.get());
    EXPECT_TRUE(made) << "missing styles become anonymous children of the identifiers";
    EXPECT_FALSE(KRDStickyNoteInfo::stickyNoteInfoWithGeometry(KRDAffineGeometry::create().get(), QString(), QString(),
                                                               QString(), nullptr));
}
