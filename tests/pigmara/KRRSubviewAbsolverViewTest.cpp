#include "KRRSubviewAbsolverView.h"

#include "Color.h"
#include "GraphicsContext.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class AbsolverTestCanvas : public KRRSubviewAbsolverView {
public:
    static Ref<AbsolverTestCanvas> make(const Rect& frame)
    {
        return Ref<AbsolverTestCanvas>::adopt(new AbsolverTestCanvas(frame));
    }
    bool isFlipped() const override { return true; }
    void layoutIfNeeded() override
    {
        ++layouts;
        subviewsSetAsideDuringLayout = subviewsSetAside();
    }
    void drawRect(const Rect& rect) override
    {
        drawn.push_back(rect);
        setAsideWhileDrawing = subviewsSetAside();
    }

    int layouts = 0;
    bool subviewsSetAsideDuringLayout = false;
    bool setAsideWhileDrawing = false;
    std::vector<Rect> drawn;

protected:
    explicit AbsolverTestCanvas(const Rect& frame) : KRRSubviewAbsolverView(frame) {}
    ~AbsolverTestCanvas() override = default;
};

class AbsolverTestSubview : public View {
public:
    static Ref<AbsolverTestSubview> make(const Rect& frame)
    {
        return Ref<AbsolverTestSubview>::adopt(new AbsolverTestSubview(frame));
    }
    void drawRect(const Rect&) override { ++draws; }
    int draws = 0;

protected:
    explicit AbsolverTestSubview(const Rect& frame) : View(frame) {}
    ~AbsolverTestSubview() override = default;
};

/// A canvas with one subview, shown on the offscreen screen and painted once.
struct ShownAbsolver {
    ShownAbsolver()
        : canvas(AbsolverTestCanvas::make(Rect::makeXYWH(0, 0, 100, 100)))
        , subview(AbsolverTestSubview::make(Rect::makeXYWH(10, 10, 20, 20)))
    {
        canvas->addSubview(subview.get());
        widget = canvas->widget();
        widget->show();
        waitUntilExposed(widget);
        settle();
        canvas->setNeedsDisplay(false);
        canvas->layouts = 0;
        canvas->drawn.clear();
    }
    ~ShownAbsolver() { widget->hide(); }

    /// On an X server the window is mapped and exposed some time after `show` returns, and Qt
    /// paints nothing before that; tests that paint must not start earlier.
    static void waitUntilExposed(QWidget* shownWidget)
    {
        QElapsedTimer waited;
        waited.start();
        while (shownWidget->windowHandle() && !shownWidget->windowHandle()->isExposed() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_TRUE(shownWidget->windowHandle() && shownWidget->windowHandle()->isExposed()) << "the window was never exposed";
    }

    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    Ref<AbsolverTestCanvas> canvas;
    Ref<AbsolverTestSubview> subview;
    QWidget* widget = nullptr;
};

bool absolverDrawnAreaCovers(const std::vector<Rect>& drawn, const Rect& area)
{
    for (const Rect& rect : drawn) {
        if (containsRect(rect, area))
            return true;
    }
    return false;
}

} // namespace

TEST(KRRSubviewAbsolverViewTest, ADirtySubviewIsLaidOutAndPaintedByTheViewAndNeverPaintsItself)
{
    ShownAbsolver shown;
    EXPECT_TRUE(shown.canvas->drawsOwnDescendants());
    EXPECT_EQ(shown.subview->draws, 0) << "not even when first shown";

    shown.subview->setNeedsDisplayInRect(shown.subview->bounds());
    ShownAbsolver::settle();
    EXPECT_EQ(shown.canvas->layouts, 1);
    EXPECT_FALSE(shown.canvas->subviewsSetAsideDuringLayout);
    EXPECT_TRUE(absolverDrawnAreaCovers(shown.canvas->drawn, Rect::makeXYWH(10, 10, 20, 20)));
    EXPECT_TRUE(shown.canvas->setAsideWhileDrawing);
    EXPECT_EQ(shown.subview->draws, 0);
    EXPECT_FALSE(shown.subview->needsDisplay()) << "the view drew the subview's area";
    EXPECT_FALSE(shown.canvas->subviewsSetAside());
    ASSERT_EQ(shown.canvas->subviews().size(), 1u);
    EXPECT_EQ(shown.canvas->subviews()[0].get(), shown.subview.get());
}

TEST(KRRSubviewAbsolverViewTest, ARectDisplayLaysOutOnlyWhereSomethingIsDirty)
{
    ShownAbsolver shown;
    shown.widget->repaint();
    EXPECT_EQ(shown.canvas->layouts, 0) << "nothing dirty";
    EXPECT_FALSE(shown.canvas->drawn.empty());

    // Rendered off the screen, so that the update pending on screen does not join the rect.
    shown.canvas->setNeedsDisplayInRect(Rect::makeXYWH(60, 60, 10, 10));
    QImage picture(100, 100, QImage::Format_ARGB32_Premultiplied);
    shown.widget->render(&picture, QPoint(), QRegion(0, 0, 30, 30));
    EXPECT_EQ(shown.canvas->layouts, 0) << "the dirty area lies outside the rect displayed";
    shown.widget->render(&picture, QPoint(), QRegion(50, 50, 30, 30));
    EXPECT_EQ(shown.canvas->layouts, 1);
}

TEST(KRRSubviewAbsolverViewTest, SubviewsAddedBetweenDisplaysAreAbsolvedToo)
{
    ShownAbsolver shown;
    Ref<AbsolverTestSubview> later = AbsolverTestSubview::make(Rect::makeXYWH(50, 50, 10, 10));
    shown.canvas->addSubview(later.get());
    ShownAbsolver::settle();
    shown.canvas->layouts = 0;
    later->setNeedsDisplay(true);
    ShownAbsolver::settle();
    EXPECT_EQ(later->draws, 0);
    EXPECT_EQ(shown.canvas->layouts, 1);
    EXPECT_EQ(shown.canvas->subviews().size(), 2u);
}

TEST(KRRSubviewAbsolverViewTest, SettingAsideAndRestoringOutOfTurnAreReported)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<AbsolverTestCanvas> canvas = AbsolverTestCanvas::make(Rect::makeXYWH(0, 0, 10, 10));
    Ref<AbsolverTestSubview> subview = AbsolverTestSubview::make(Rect::makeXYWH(0, 0, 5, 5));
    canvas->pRestoreSubviews();
    canvas->pSetAsideSubviews();
    canvas->pSetAsideSubviews();
    canvas->pLayoutIfNeededInRect(canvas->bounds(), false);
    canvas->addSubview(subview.get());
    canvas->pRestoreSubviews();
    const QString all = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("called pRestoreSubviews incorrectly -- mSubviewsSetAside not set")));
    EXPECT_TRUE(all.contains(QStringLiteral("called pSetAsideSubviews incorrectly -- mSubviewsSetAside already set")));
    EXPECT_TRUE(all.contains(QStringLiteral("called pLayoutIfNeeded while subviews set aside; bad idea")));
    EXPECT_TRUE(all.contains(QStringLiteral("Adding a subview while the subviews are set aside")));
    EXPECT_EQ(canvas->layouts, 1) << "a wrong-state layout still lays out";
    EXPECT_EQ(canvas->subviews().size(), 1u) << "a wrong-state addition still adds";
    EXPECT_FALSE(canvas->subviewsSetAside());
}

namespace {

class AbsolverTestFillingSubview : public View {
public:
    static Ref<AbsolverTestFillingSubview> make(const Rect& frame)
    {
        return Ref<AbsolverTestFillingSubview>::adopt(new AbsolverTestFillingSubview(frame));
    }
    void drawRect(const Rect& rect) override
    {
        ++draws;
        GraphicsContext::current()->setFillColor(*Color::calibratedRGB(1, 0, 0));
        GraphicsContext::current()->fillRect(rect);
    }
    int draws = 0;

protected:
    explicit AbsolverTestFillingSubview(const Rect& frame) : View(frame) {}
    ~AbsolverTestFillingSubview() override = default;
};

} // namespace

TEST(KRRSubviewAbsolverViewTest, DrawingIntoABitmapLaysOutAndLeavesTheSubviewsToTheView)
{
    Ref<AbsolverTestCanvas> canvas = AbsolverTestCanvas::make(Rect::makeXYWH(0, 0, 40, 40));
    Ref<AbsolverTestFillingSubview> subview = AbsolverTestFillingSubview::make(Rect::makeXYWH(0, 0, 20, 20));
    canvas->addSubview(subview.get());
    QImage bitmap;
    canvas->cacheDisplayInRect(canvas->bounds(), bitmap);
    EXPECT_EQ(canvas->layouts, 1) << "laid out whether or not anything was marked";
    EXPECT_TRUE(canvas->setAsideWhileDrawing);
    EXPECT_EQ(subview->draws, 0);
    EXPECT_EQ(qAlpha(bitmap.pixel(5, 5)), 0);
    EXPECT_FALSE(canvas->subviewsSetAside());

    // An ordinary view draws the same subview.
    Ref<View> plain = View::create(Rect::makeXYWH(0, 0, 40, 40));
    plain->addSubview(subview.get());
    QImage plainBitmap;
    plain->cacheDisplayInRect(plain->bounds(), plainBitmap);
    EXPECT_EQ(subview->draws, 1);
}
