#include "ValueFormsTestSupport.h"

#include "KRAColorAdditions.h"
#include "KRACommon.h"
#include "KRAError.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KREData.h"
#include "KREDataManager.h"

#include "IccProfiles.h"
#include "TestSupport.h"

#include "Array.h"
#include "Color.h"
#include "ColorSpace.h"
#include "Exception.h"
#include "MutableArray.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace coffertest;

namespace {

/// A folder package: colours written with the package's data manager, the data files put where
/// the index says they are (the data archiver's part of a save), and read back with a fresh
/// manager.
class KRAColorFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureValueNames();
        ASSERT_TRUE(m_folder.isValid());
    }

    QByteArray write(Object* root, QString* errors = nullptr)
    {
        m_writeManager = KREDataManager::create();
        Ref<KRAXMLArchiver> archiver =
            KRAXMLArchiver::create(m_folder.path(), KRACurrentArchivedVersions, KRASaveAsType, 1);
        archiver->setDataManager(m_writeManager);
        archiver->encodeObjectAsRootNodeNamed(root, "document", KeyrackNamespace);
        m_writeErrors = archiver->errors();
        return serialize(archiver->xmlDocument(), false);
    }

    /// The root "document" element read as an object of the class.
    Ref<Object> read(const QByteArray& text, const Class& cls = MutableArray::staticClass())
    {
        m_document = parse(text);
        m_unarchiver = KRAXMLUnarchiver::create(m_folder.path(), m_document->doc);
        m_unarchiver->setDataManager(KREDataManager::create());
        return m_unarchiver->createObjectOfClass(&cls, m_unarchiver->rootNode());
    }

    QTemporaryDir m_folder;
    Ref<KREDataManager> m_writeManager;
    Ref<Array> m_writeErrors;
    std::unique_ptr<DocumentHolder> m_document;
    Ref<KRAXMLUnarchiver> m_unarchiver;
};

/// "%.17g" of the float widened, as the archive writes components.
QByteArray number(float value)
{
    return QByteArray::number(double(value), 'g', 17);
}

QByteArray rgbAttributes(const Ref<Color>& rgb)
{
    const std::vector<float> c = rgb->components();
    return " kra:r=\"" + number(c[0]) + "\" kra:g=\"" + number(c[1]) + "\" kra:b=\"" + number(c[2]) + "\" kra:a=\""
        + number(c[3]) + "\"";
}

Ref<KRAError> errorAt(Array* errors, std::size_t index)
{
    return objectCast<KRAError>(errors->objectAtIndex(index));
}

TEST_F(KRAColorFormsTest, CustomSpaceColoursWriteTheirApproximationComponentsAndProfile)
{
    const QByteArray profile = testsupport::sRGBProfile();
    const Ref<Color> blue = Color::withColorSpace(ColorSpace::withICCProfileData(profile), {0.2f, 0.4f, 0.6f, 0.5f});
    const Ref<Color> black = Color::withColorSpace(ColorSpace::withICCProfileData(profile), {0, 0, 0, 1});
    Ref<MutableArray> colours = MutableArray::make();
    colours->addObject(blue);
    colours->addObject(black);

    const QByteArray text = write(colours.get());
    // The approximation is the colour in calibrated RGB, the first space that an RGB profile's
    // colours go to.
    const Ref<Color> approximation = blue->usingColorSpace(Color::Space::CalibratedRGB);
    ASSERT_TRUE(approximation);
    EXPECT_NEAR(approximation->redComponent(), 0.2f, 1e-3);
    const QByteArray expected =
        "<kr:document xmlns:kra=\"urn:tolvane:archive:kra\" xmlns:kr=\"urn:tolvane:archive:kr\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" kr:version=\"92008102400\" kra:ID=\"MutableArray-0\">"
        "<kr:color xsi:type=\"kra:calibrated-rgb-color-type\"" + rgbAttributes(approximation) + ">"
        "<kra:custom-space-color>"
        "<kra:components kra:component=\"0.20000000298023224\"/><kra:components kra:component=\"0.40000000596046448\"/>"
        "<kra:components kra:component=\"0.60000002384185791\"/><kra:components kra:component=\"0.5\"/>"
        "<kra:profile-data kra:ID=\"KREData-0\" kr:path=\"color-profile\" kr:displayname=\"color-profile\" "
        "kr:hfs-type=\"1229144909\" kr:size=\"" + QByteArray::number(profile.size()) + "\"/>"
        "</kra:custom-space-color></kr:color>"
        // The same profile is one shared data file.
        "<kr:color xsi:type=\"kra:calibrated-rgb-color-type\" kra:r=\"0\" kra:g=\"0\" kra:b=\"0\" kra:a=\"1\">"
        "<kra:custom-space-color>"
        "<kra:components kra:component=\"0\"/><kra:components kra:component=\"0\"/>"
        "<kra:components kra:component=\"0\"/><kra:components kra:component=\"1\"/>"
        "<kra:profile-data-ref kra:IDREF=\"KREData-0\"/>"
        "</kra:custom-space-color></kr:color></kr:document>\n";
    EXPECT_EQ(text, "<?xml version=\"1.0\"?>\n" + expected);
    EXPECT_EQ(m_writeErrors->count(), 0u);
    ASSERT_EQ(m_writeManager->allDatas().size(), 1u);
    EXPECT_EQ(m_writeManager->allDatas()[0]->data(), profile);

    Ref<Array> back = objectCast<Array>(read(text));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->count(), 2u);
    EXPECT_TRUE(back->objectAtIndex(0)->isEqual(blue.get())) << back->objectAtIndex(0)->description().toStdString();
    EXPECT_TRUE(back->objectAtIndex(1)->isEqual(black.get()));
    EXPECT_EQ(m_unarchiver->errors()->count(), 0u);
}

TEST_F(KRAColorFormsTest, WithoutADataManagerACustomSpaceColourIsRefused)
{
    const Ref<Color> color = Color::withColorSpace(ColorSpace::withICCProfileData(testsupport::sRGBProfile()), {1, 0, 0, 1});
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(m_folder.path(), KRACurrentArchivedVersions, KRASaveAsType, 1);
    Ref<MutableArray> colours = MutableArray::make();
    colours->addObject(color);
    EXPECT_THROW(archiver->encodeObjectAsRootNodeNamed(colours.get(), "document", KeyrackNamespace), Exception);
}

TEST_F(KRAColorFormsTest, UnusableProfilesReadAsTheApproximationWithOneWarning)
{
    const QByteArray profile = testsupport::linearRGBProfile();
    Ref<MutableArray> colours = MutableArray::make();
    colours->addObject(Color::withColorSpace(ColorSpace::withICCProfileData(profile), {0.5f, 0.5f, 0.5f, 1}));
    colours->addObject(Color::withColorSpace(ColorSpace::withICCProfileData(profile), {0, 0, 0, 0.5f}));
    const QByteArray text = write(colours.get());
    const Ref<Color> firstApproximation =
        objectCast<Color>(colours->objectAtIndex(0))->usingColorSpace(Color::Space::CalibratedRGB);

    // The profile file of the package is damaged.
    QFile file(QDir(m_folder.path()).filePath(QStringLiteral("color-profile")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no colour profile");
    file.close();

    Ref<Array> back = objectCast<Array>(read(text));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->count(), 2u);
    EXPECT_TRUE(back->objectAtIndex(0)->isEqual(firstApproximation.get())) << back->objectAtIndex(0)->description().toStdString();
    EXPECT_TRUE(back->objectAtIndex(1)->isEqual(Color::calibratedRGB(0, 0, 0, 0.5f).get()));
    Ref<Array> errors = m_unarchiver->errors();
    ASSERT_EQ(errors->count(), 1u);
    EXPECT_EQ(errorAt(errors.get(), 0)->name(),
              QStringLiteral("One or more colors could not be properly read, and may not display correctly on some systems."));
    EXPECT_EQ(errorAt(errors.get(), 0)->severity(), 0);
    EXPECT_TRUE(m_unarchiver->boolValueOfMetadataForKey(QStringLiteral("NSCFAReportedColorIssue")));
}

TEST_F(KRAColorFormsTest, ComponentsThatDoNotFitTheProfileReadAsTheApproximation)
{
    const QByteArray profile = testsupport::sRGBProfile();
    const Ref<Color> color = Color::withColorSpace(ColorSpace::withICCProfileData(profile), {0, 0, 0, 1});
    QByteArray text = write(color.get());
    const QByteArray component = "<kra:components kra:component=\"0\"/>";
    ASSERT_TRUE(text.contains(component));
    text.replace(text.indexOf(component), component.size(), QByteArray());

    testsupport::CapturedLog log;
    Ref<Object> back = read(text, Color::staticClass());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(Color::calibratedRGB(0, 0, 0, 1).get())) << back->description().toStdString();
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Could not create color from components.")));
    EXPECT_EQ(m_unarchiver->errors()->count(), 1u);

    text.replace("kra:component=\"1\"", "kra:component=\"opaque\"");
    testsupport::CapturedLog unreadable;
    EXPECT_TRUE(read(text, Color::staticClass()));
    EXPECT_TRUE(unreadable.messages().contains(QStringLiteral("NSColor: Couldn't get component data from node 2")));
}

/// A profile that opens but converts to nothing: an input profile without any of its tags.
QByteArray profileWithoutConversions()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetDeviceClass(profile, cmsSigInputClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigXYZData);
    return testsupport::savedProfile(profile);
}

TEST_F(KRAColorFormsTest, ApproximationsFollowTheModelOfTheProfile)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(m_folder.path(), KRACurrentArchivedVersions, KRASaveAsType, 1);
    auto approximate = [&](const QByteArray& profile, std::vector<float> components) {
        Ref<Color> color = Color::withColorSpace(ColorSpace::withICCProfileData(profile), components);
        EXPECT_TRUE(color);
        return color ? p_createColorForBackwardsCompatibleEncodingWithArchiver(*color, *archiver) : nullptr;
    };

    // Preferred spaces: no warning.
    EXPECT_EQ(approximate(testsupport::grayProfile(), {0.5f, 1})->space(), Color::Space::CalibratedWhite);
    EXPECT_EQ(approximate(testsupport::labProfile(), {50, 0, 0, 1})->space(), Color::Space::CalibratedRGB);
    EXPECT_EQ(approximate(testsupport::blackOnlyCMYKProfile(), {0, 0, 0, 0.5f, 1})->space(), Color::Space::DeviceCMYK);
    EXPECT_EQ(archiver->errors()->count(), 0u);

    // An XYZ profile is of no model the platform names: straight to the fallback list, with the
    // warning once however many colours need it.
    const QByteArray xyz = testsupport::savedProfile(cmsCreateXYZProfile());
    EXPECT_EQ(approximate(xyz, {0.2f, 0.3f, 0.4f, 1})->space(), Color::Space::CalibratedRGB);
    EXPECT_EQ(approximate(xyz, {0.5f, 0.5f, 0.5f, 1})->space(), Color::Space::CalibratedRGB);
    ASSERT_EQ(archiver->errors()->count(), 1u);
    EXPECT_EQ(errorAt(archiver->errors().get(), 0)->name(),
              QStringLiteral("One or more colors could not be properly encoded, and may not display correctly on some "
                             "systems."));
    EXPECT_TRUE(archiver->boolValueOfMetadataForKey(kKRAColorConversionWarningKey));

    // Nothing converts: black, logged.
    testsupport::CapturedLog log;
    const Ref<Color> black = approximate(profileWithoutConversions(), {0.2f, 0.3f, 0.4f, 1});
    ASSERT_TRUE(black);
    EXPECT_TRUE(black->isEqual(Color::black().get()));
    EXPECT_TRUE(log.messages().contains(
        QStringLiteral("Color could not be converted to any backwards compatible color.  Using black.")));
    EXPECT_EQ(archiver->errors()->count(), 1u);
}

} // namespace
