#include "KRAppSaveAccessoryViewController.h"

#include "KeelsonTestSupport.h"

#include "KRCDisclosableView.h"

#include "Button.h"
#include "MenuItem.h"
#include "PopUpButton.h"
#include "Presenter.h"
#include "SavePanel.h"
#include "View.h"

#include "Array.h"
#include "Dictionary.h"
#include "RunLoop.h"
#include "String.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

using namespace keelsontest;

namespace {

Ref<Dictionary> saveAccessoryFormat(const QString& title, const QString& type, const QString& extension)
{
    return Dictionary::make({{kKRAppExportDocumentFormatTitleKey, String::make(title)},
        {kKRAppExportDocumentFormatDocumentTypeKey, String::make(type)},
        {kKRAppExportDocumentFormatFileExtensionKey, String::make(extension)},
        {kKRAppExportDocumentFormatDocumentVersionKey, String::make(QStringLiteral("1"))}});
}

// A program's accessory: an older native format and the office format.
class TestSaveAccessory : public KRAppSaveAccessoryViewController {
public:
    static Ref<TestSaveAccessory> make()
    {
        Ref<TestSaveAccessory> accessory = makeRef<TestSaveAccessory>();
        accessory->load();
        return accessory;
    }
    Ref<Array> exportDocumentFormats() override
    {
        if (!formats) {
            formats = Array::make({saveAccessoryFormat(QStringLiteral("Sites 1"), kKRAppExportDocumentTypeLorvik, QStringLiteral("sites")),
                saveAccessoryFormat(QStringLiteral("Office"), kKRAppExportDocumentTypeMSOffice, QStringLiteral("docx"))});
        }
        return formats;
    }
    QString nativeDocumentFileExtension() override { return QStringLiteral("sites2"); }
    void saveCopyAsReallyDidChange() override { ++changes; }

    Ref<Array> formats;
    int changes = 0;

protected:
    ~TestSaveAccessory() override = default;
};

class SaveAccessoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_accessory = TestSaveAccessory::make();
        ASSERT_TRUE(m_accessory->view());
        m_panel = SavePanel::create();
        m_panel->setAccessoryView(m_accessory->view());
        m_panel->setRequiredFileType(QStringLiteral("sites2"));
    }
    void click(Button* box, bool on)
    {
        box->setState(on ? CellState::On : CellState::Off);
        m_accessory->saveCopyAsCheckboxDidChange(box);
    }
    void choose(int index)
    {
        m_accessory->documentFormatPopupButton()->selectItemAtIndex(index);
        m_accessory->saveDocumentFormatDidChange(m_accessory->documentFormatPopupButton());
    }
    static void letSheetsAnswer() { RunLoop::current().runUntilDate(QDeadlineTimer(0)); }

    ScopedTestApplication m_application;
    Ref<TestSaveAccessory> m_accessory;
    Ref<SavePanel> m_panel;
};

TEST_F(SaveAccessoryTest, StartsWithTheFormatsAndAdvancedOptionsHidden)
{
    PopUpButton* popUp = m_accessory->documentFormatPopupButton();
    ASSERT_EQ(popUp->numberOfItems(), 2u);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    EXPECT_FALSE(popUp->isEnabled());
    EXPECT_EQ(m_accessory->disclosureButton()->title(), QStringLiteral("Advanced Options:"));
    EXPECT_FALSE(m_accessory->disclosableView()->isShown());
    m_accessory->disclosureTriangleDidChange(m_accessory->disclosureButton());
    EXPECT_TRUE(m_accessory->disclosableView()->isShown());
}

TEST_F(SaveAccessoryTest, ProtectedCopyAsksFirst)
{
    struct Case {
        const char* name;
        int answer;
        bool saveCopy;
        QString extension;
    };
    const Case cases[] = {
        {"Cancel", 1001, false, QStringLiteral("sites2")},
        {"OK", 1000, true, QStringLiteral("sites")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ScriptedPresenter presenter;
        presenter.answerNext(c.answer);
        m_accessory->setIsDocumentPassphraseProtected(true);
        click(m_accessory->saveCopyAsCheckbox(), true);
        ASSERT_TRUE(m_accessory->passwordAlert());
        letSheetsAnswer();
        ASSERT_EQ(presenter.shownAlerts().size(), 1u);
        EXPECT_TRUE(presenter.shownAlerts()[0].asSheet);
        EXPECT_EQ(presenter.shownAlerts()[0].buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
        EXPECT_FALSE(m_accessory->passwordAlert());
        EXPECT_EQ(m_accessory->saveExportOrDowngradeDocument(), c.saveCopy);
        EXPECT_EQ(m_accessory->saveCopyAsCheckbox()->state() == CellState::On, c.saveCopy);
        EXPECT_EQ(m_accessory->documentFormatPopupButton()->isEnabled(), c.saveCopy);
        EXPECT_EQ(m_panel->requiredFileType(), c.extension);
        EXPECT_EQ(m_accessory->changes, c.saveCopy ? 1 : 0);
    }
}

TEST_F(SaveAccessoryTest, ChosenFormatDecidesTheExtensionAndKind)
{
    EXPECT_EQ(m_accessory->downgradedDocumentType(), kKRAppExportDocumentTypeLorvik);
    EXPECT_FALSE(m_accessory->saveDowngradedDocument());
    choose(1);
    EXPECT_FALSE(m_accessory->saveAsOfficeDocument());
    EXPECT_EQ(m_panel->requiredFileType(), QStringLiteral("sites2"));

    click(m_accessory->saveCopyAsCheckbox(), true);
    EXPECT_TRUE(m_accessory->saveAsOfficeDocument());
    EXPECT_EQ(m_panel->requiredFileType(), QStringLiteral("docx"));
    choose(0);
    EXPECT_TRUE(m_accessory->saveDowngradedDocument());
    EXPECT_EQ(m_panel->requiredFileType(), QStringLiteral("sites"));
    // The same choice again leaves the panel alone.
    m_panel->setRequiredFileType(QStringLiteral("untouched"));
    choose(0);
    EXPECT_EQ(m_panel->requiredFileType(), QStringLiteral("untouched"));

    click(m_accessory->saveCopyAsCheckbox(), false);
    EXPECT_FALSE(m_accessory->saveDowngradedDocument());
    EXPECT_EQ(m_panel->requiredFileType(), QStringLiteral("sites2"));
    EXPECT_EQ(m_accessory->changes, 2);
}

TEST_F(SaveAccessoryTest, DisabledTypesLeaveThePopUp)
{
    struct Case {
        const char* name;
        QStringList disabled;
        QStringList titles;
    };
    const Case cases[] = {
        {"office off", {QStringLiteral("MSOffice")}, {QStringLiteral("Sites 1")}},
        {"all off", {QStringLiteral("Lorvik"), QStringLiteral("MSOffice")}, {}},
        {"none", {}, {QStringLiteral("Sites 1"), QStringLiteral("Office")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(int(m_accessory->documentFormatPopupButton()->numberOfItems()) - 1);
        m_accessory->setDisabledDocumentTypes(Array::fromStrings(c.disabled).get());
        PopUpButton* popUp = m_accessory->documentFormatPopupButton();
        QStringList titles;
        for (std::size_t i = 0; i < popUp->numberOfItems(); ++i)
            titles.append(popUp->itemAtIndex(int(i))->title());
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(m_accessory->documentFormatSelectedIndex(), 0);
    }
}

TEST_F(SaveAccessoryTest, NativeControlsGetTheirEnabledStateBack)
{
    m_accessory->setIncludePreviewInDocumentChecked(true, true);
    m_accessory->setCopyMoviesChecked(false, false);
    m_accessory->setCopyTemplateAssetsChecked(true, true);
    m_accessory->setEnabledNativeDocumentControls(false);
    EXPECT_FALSE(m_accessory->includePreviewInDocumentCheckbox()->isEnabled());
    EXPECT_FALSE(m_accessory->copyTemplateAssetsCheckbox()->isEnabled());
    m_accessory->setEnabledNativeDocumentControls(true);
    EXPECT_TRUE(m_accessory->includePreviewInDocumentCheckbox()->isEnabled());
    EXPECT_FALSE(m_accessory->copyMoviesCheckbox()->isEnabled());
    EXPECT_TRUE(m_accessory->copyTemplateAssetsCheckbox()->isEnabled());

    Button* movies = m_accessory->copyMoviesCheckbox();
    movies->setState(CellState::On);
    m_accessory->copyMoviesCheckboxDidChange(movies);
    EXPECT_TRUE(m_accessory->copyMoviesChecked());
    EXPECT_TRUE(m_accessory->includePreviewInDocumentChecked());
}

} // namespace
