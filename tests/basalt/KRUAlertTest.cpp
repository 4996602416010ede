#include "KRUAlert.h"

#include "Button.h"
#include "Image.h"
#include "ImageView.h"
#include "Presenter.h"
#include "TextField.h"
#include "Window.h"

#include "AttributedString.h"
#include "Dictionary.h"
#include "Font.h"
#include "String.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// A button whose title fits a width the test chooses.
class AlertTestButton : public Button {
public:
    AlertTestButton(const Rect& frame, float fitted) : Button(frame), m_fitted(fitted) {}
    void sizeToFit() override { setFrame(Rect::make(frame().origin, Size::make(m_fitted, 21))); }

protected:
    ~AlertTestButton() override = default;

private:
    float m_fitted;
};

} // namespace

TEST(KRUAlertTest, ButtonsAreSizedFromTheirTitlesAndTouchFromTheRightEdge)
{
    Ref<KRUAlert> alert = KRUAlert::create();
    Ref<Button> narrow = makeRef<AlertTestButton>(Rect::makeXYWH(300, 12, 100, 32), 40.0f);
    Ref<Button> wide = makeRef<AlertTestButton>(Rect::makeXYWH(200, 12, 100, 32), 100.0f);
    alert->layoutButtons({narrow.get(), wide.get()});
    // 40 + 9 is below 79: the width is 91; the right edge (400) stays.
    EXPECT_EQ(narrow->frame(), Rect::makeXYWH(309, 12, 91, 32));
    // 100 + 9 + 12.
    EXPECT_EQ(wide->frame(), Rect::makeXYWH(188, 12, 121, 32));
    // Exactly at the limit: 70 + 9 = 79 is not below 79.
    Ref<Button> limit = makeRef<AlertTestButton>(Rect::makeXYWH(0, 0, 91, 20), 70.0f);
    alert->layoutButtons({limit.get()});
    EXPECT_EQ(limit->frame().size.width, 91);
    alert->layoutButtons({});
}

TEST(KRUAlertTest, MissingAlternateTitleHidesThatButtonAndTheDefaultKeepsItsEdge)
{
    ScriptedPresenter presenter;
    Ref<KRUAlert> alert = KRUAlert::create();
    ASSERT_TRUE(alert->panel());
    const float rightEdge = alert->defaultButton()->frame().maxX();
    alert->setMessageString(QStringLiteral("Publish the site?"));
    alert->setDefaultButtonTitle(QStringLiteral("Publish"));
    presenter.chooseButtonNext(0);
    EXPECT_EQ(alert->runModal(), 1000);
    EXPECT_TRUE(alert->alternateButton()->isHidden());
    EXPECT_EQ(alert->defaultButton()->title(), QStringLiteral("Publish"));
    EXPECT_EQ(alert->defaultButton()->frame().maxX(), rightEdge);
    EXPECT_GE(alert->defaultButton()->frame().size.width, 91);
    // No informative text at all gives the empty string.
    EXPECT_TRUE(alert->informativeTextTextField()->stringValue().isEmpty());
    EXPECT_EQ(alert->messageTextField()->stringValue(), QStringLiteral("Publish the site?"));
    EXPECT_FALSE(alert->panel()->isVisible());
}

TEST(KRUAlertTest, RunModalAnswersByButton)
{
    ScriptedPresenter presenter;
    Ref<KRUAlert> alert = KRUAlert::create();
    alert->setMessageString(QStringLiteral("Replace the file?"));
    alert->setInformativeTextString(QStringLiteral("A file of that name exists."));
    alert->setDefaultButtonTitle(QStringLiteral("Replace"));
    alert->setAlternateButtonTitle(QStringLiteral("Cancel"));
    presenter.chooseButtonNext(0);
    EXPECT_EQ(alert->runModal(), 1000);
    presenter.chooseButtonNext(1);
    EXPECT_EQ(alert->runModal(), 1001);
    EXPECT_FALSE(alert->alternateButton()->isHidden());
    EXPECT_EQ(alert->informativeTextTextField()->stringValue(), QStringLiteral("A file of that name exists."));
    // The buttons touch, the alternate one left of the default one.
    EXPECT_EQ(alert->alternateButton()->frame().maxX(), alert->defaultButton()->frame().minX());
    ASSERT_EQ(presenter.shownModalWindows().size(), 2u);
    EXPECT_EQ(presenter.shownModalWindows()[1].answer, 1001);
}

TEST(KRUAlertTest, PanelGrowsDownwardForLongTextsAndWidensToItsMinimum)
{
    Ref<KRUAlert> alert = KRUAlert::create();
    const Rect before = alert->panel()->frame();
    const Rect messageBefore = alert->messageTextField()->frame();
    QString longText;
    for (int i = 0; i < 40; ++i)
        longText += QStringLiteral("words that wrap ");
    alert->setMessageString(QStringLiteral("Short"));
    alert->setInformativeTextString(longText);
    // Laid out as a run lays it out, before the modal run places the panel on the screen.
    alert->setupControls();
    const Rect after = alert->panel()->frame();
    EXPECT_GT(after.size.height, before.size.height);
    // The top edge stays; the panel never narrows for short texts.
    EXPECT_EQ(after.maxY(), before.maxY());
    EXPECT_EQ(after.size.width, before.size.width);
    // The message keeps its distance from the top of the content.
    const float contentHeight = alert->panel()->contentView()->frame().size.height;
    EXPECT_EQ(contentHeight - alert->messageTextField()->frame().maxY(),
        alert->panel()->contentRectForFrameRect(before).size.height - messageBefore.maxY());

    Ref<KRUAlert> widened = KRUAlert::create();
    const float width = widened->panel()->frame().size.width;
    widened->setMessageString(longText);
    widened->setMinWidth(width + 80);
    widened->setupControls();
    EXPECT_GT(widened->panel()->frame().size.width, width);
    EXPECT_LE(widened->panel()->frame().size.width, width + 80);
}

TEST(KRUAlertTest, AttributedTextTakesTheFieldsFontAndKeepsItsOtherAttributes)
{
    ScriptedPresenter presenter;
    Ref<KRUAlert> alert = KRUAlert::create();
    Ref<MutableAttributedString> text = MutableAttributedString::make(QStringLiteral("See the help page."));
    text->addAttribute(AttributeName::Link, str(QStringLiteral("https://example.com/help")), Range{8, 4});
    text->addAttribute(AttributeName::Font, Font::make(QStringLiteral("Courier"), 20), Range{0, 3});
    alert->setAttributedInformativeTextString(text.get());
    // The alert keeps its own copy.
    text->addAttribute(AttributeName::Link, str(QStringLiteral("https://example.com/other")), Range{0, 3});

    EXPECT_FALSE(alert->informativeTextStringWithFontFromNib()->attributeAtIndex(AttributeName::Link, 0));
    alert->setUseFontFromNib(true);
    Ref<MutableAttributedString> shown = alert->informativeTextStringWithFontFromNib();
    Font* fieldFont = alert->informativeTextTextField()->font();
    ASSERT_TRUE(fieldFont);
    for (std::uint32_t index : {0u, 9u, 17u})
        EXPECT_TRUE(shown->attributeAtIndex(AttributeName::Font, index)->isEqual(fieldFont)) << index;
    EXPECT_EQ(shown->attributeAtIndex(AttributeName::Link, 9)->description(), QStringLiteral("https://example.com/help"));

    presenter.answerNext(1001);
    EXPECT_EQ(alert->runModal(), 1001);
    auto* value = objectCast<AttributedString>(alert->informativeTextTextField()->objectValue());
    ASSERT_TRUE(value);
    EXPECT_EQ(value->string(), QStringLiteral("See the help page."));
    EXPECT_TRUE(value->attributeAtIndex(AttributeName::Font, 0)->isEqual(fieldFont));
}

TEST(KRUAlertTest, IconIsTheOneSetOrTheApplicationsIcon)
{
    ScriptedPresenter presenter;
    Ref<KRUAlert> alert = KRUAlert::create();
    QImage bitmap(8, 8, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::green);
    Ref<Image> icon = Image::make(bitmap);
    alert->setIcon(icon.get());
    presenter.answerNext(1000);
    alert->runModal();
    EXPECT_EQ(alert->iconImageView()->image(), icon.get());
}
