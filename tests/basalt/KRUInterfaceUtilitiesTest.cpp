#include "KRUInterfaceUtilities.h"

#include "Presenter.h"
#include "Screen.h"
#include "Window.h"

#include "Array.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "Range.h"
#include "RunLoop.h"
#include "String.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Two screens side by side for one test: the main one at the origin and one to its right.
class InterfaceUtilitiesTestScreens {
public:
    InterfaceUtilitiesTestScreens()
    {
        main = Screen::make(Rect::makeXYWH(0, 0, 1000, 800), Rect::makeXYWH(0, 0, 1000, 780));
        right = Screen::make(Rect::makeXYWH(1000, 0, 1000, 800), Rect::makeXYWH(1000, 0, 1000, 800));
        Screen::setScreens({main, right});
    }
    ~InterfaceUtilitiesTestScreens() { Screen::setScreens({}); }
    Ref<Screen> main;
    Ref<Screen> right;
};

Ref<Dictionary> interfaceUtilitiesSize(const QString& dimensions)
{
    return Dictionary::make({{str(QStringLiteral("Dimensions")), str(dimensions)}});
}

} // namespace

TEST(KRUInterfaceUtilitiesTest, ScreenForRectTakesTheLargerOverlapOrTheNearestCentre)
{
    InterfaceUtilitiesTestScreens screens;
    struct Case {
        const char* name;
        Rect rect;
        bool intersectingOnly;
        Screen* expected;
    };
    const Case cases[] = {
        {"inside the main screen", Rect::makeXYWH(10, 10, 100, 100), true, screens.main.get()},
        {"more on the right screen", Rect::makeXYWH(900, 100, 300, 100), true, screens.right.get()},
        {"more on the main screen", Rect::makeXYWH(700, 100, 350, 100), true, screens.main.get()},
        {"equal overlaps: the first", Rect::makeXYWH(900, 100, 200, 100), true, screens.main.get()},
        {"off every screen, intersecting only", Rect::makeXYWH(3000, 100, 50, 50), true, nullptr},
        {"off every screen: nearest centre", Rect::makeXYWH(3000, 100, 50, 50), false, screens.right.get()},
        {"below the main screen", Rect::makeXYWH(100, -500, 50, 50), false, screens.main.get()},
        {"empty rectangle inside a screen overlaps nothing", Rect::makeXYWH(10, 10, 0, 0), true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KRUScreenForRect(c.rect, c.intersectingOnly), c.expected);
    }
}

TEST(KRUInterfaceUtilitiesTest, MostDesirableMovieSizeFollowsThePreferenceList)
{
    EXPECT_EQ(FindMostDesirableMovieSize(nullptr), Range::NotFound);
    EXPECT_EQ(FindMostDesirableMovieSize(Array::make().get()), Range::NotFound);
    // No element with dimensions.
    Ref<Array> none = Array::make({Dictionary::make(), Dictionary::make()});
    EXPECT_EQ(FindMostDesirableMovieSize(none.get()), 0u);
    // None listed: the first one with dimensions.
    Ref<Array> unlisted = Array::make({Dictionary::make(), interfaceUtilitiesSize(QStringLiteral("{17, 3}")),
        interfaceUtilitiesSize(QStringLiteral("{19, 5}"))});
    EXPECT_EQ(FindMostDesirableMovieSize(unlisted.get()), 1u);
    // A listed size beats an unlisted one, and an earlier entry of the list a later one.
    Ref<Array> listed = Array::make({interfaceUtilitiesSize(QStringLiteral("{17, 3}")),
        interfaceUtilitiesSize(QStringLiteral("{320, 240}")), interfaceUtilitiesSize(QStringLiteral("{640, 480}")),
        interfaceUtilitiesSize(QStringLiteral("{1280, 720}"))});
    EXPECT_EQ(FindMostDesirableMovieSize(listed.get()), 2u);
}

TEST(KRUInterfaceUtilitiesTest, MovieSizesWithoutAPreferenceListGiveZero)
{
    Ref<Bundle> empty = Bundle::withPath(QStringLiteral(TOLVANE_TEST_DATA_DIR "/toolbars"));
    ASSERT_TRUE(empty);
    Ref<Array> listed = Array::make({interfaceUtilitiesSize(QStringLiteral("{17, 3}")),
        interfaceUtilitiesSize(QStringLiteral("{640, 480}"))});
    EXPECT_EQ(FindMostDesirableMovieSize(listed.get(), empty.get()), 0u);
}

TEST(KRUInterfaceUtilitiesTest, FileCorruptDialogTellsOfOneOrSeveralFiles)
{
    ScriptedPresenter presenter;
    Ref<Window> first = Window::create(Rect::makeXYWH(0, 0, 300, 200), WindowStyle::Titled);
    Ref<Window> second = Window::create(Rect::makeXYWH(0, 0, 300, 200), WindowStyle::Titled);
    presenter.answerNext(1);
    presenter.answerNext(1);
    presenter.answerNext(1);
    KRUFileCorruptDialogForWindow(first.get(), 0);
    KRUFileCorruptDialogForWindow(second.get(), 3);
    KRUFileCorruptDialogForWindow(nullptr, 1);
    for (int pass = 0; pass < 50 && (first->attachedSheet() || second->attachedSheet()); ++pass)
        RunLoop::current().runMode(RunLoopMode::Default, QDeadlineTimer(std::chrono::milliseconds(10)));
    EXPECT_FALSE(first->attachedSheet());
    EXPECT_FALSE(second->attachedSheet());
    ASSERT_EQ(presenter.shownAlerts().size(), 3u);
    const QString single = QStringLiteral("The file can’t be used because you don’t have access privileges, or because "
                                          "it contains no content or was corrupted.");
    EXPECT_EQ(presenter.shownAlerts()[0].messageText, single);
    EXPECT_EQ(presenter.shownAlerts()[0].informativeText, QStringLiteral("Your document has not been changed."));
    EXPECT_EQ(presenter.shownAlerts()[0].buttons, QStringList({QStringLiteral("OK")}));
    EXPECT_TRUE(presenter.shownAlerts()[0].asSheet);
    EXPECT_EQ(presenter.shownAlerts()[1].messageText,
        QStringLiteral("One or more of the image files can’t be used because you don’t have access privileges, or "
                       "because they have no content or are corrupted."));
    EXPECT_EQ(presenter.shownAlerts()[1].informativeText,
        QStringLiteral("Any usable files have been added to your slideshow."));
    EXPECT_FALSE(presenter.shownAlerts()[2].asSheet);
    EXPECT_EQ(presenter.shownAlerts()[2].messageText, single);
}
