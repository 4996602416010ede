#include "KRCAudioWell.h"
#include "KRCColorWell.h"
#include "KRCImageButton.h"
#include "KRCImageView.h"

#include "Accessibility.h"
#include "Application.h"
#include "ColorPanel.h"
#include "ColorPasteboard.h"
#include "DraggingSource.h"
#include "Event.h"
#include "Image.h"
#include "Window.h"

#include "Array.h"
#include "Bundle.h"
#include "Color.h"
#include "KRUImageAdditions.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "Pasteboard.h"
#include "RunLoop.h"
#include "String.h"
#include "Timer.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Counts the actions it receives and remembers their senders.
class WellsTestTarget : public Object {
    TV_OBJECT(WellsTestTarget)
public:
    WellsTestTarget()
    {
        static const bool added = [] {
            staticClass().addMethod(Selector("wellsTestAction:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
                auto& target = static_cast<WellsTestTarget&>(self);
                ++target.count;
                target.lastSender = arguments.empty() ? nullptr : arguments[0].get();
                return nullptr;
            });
            return true;
        }();
        (void)added;
    }
    int count = 0;
    Object* lastSender = nullptr;

protected:
    ~WellsTestTarget() override = default;
};
TV_DEFINE_CLASS(WellsTestTarget, Object)

const Selector kWellsTestAction("wellsTestAction:");

Ref<Image> wellsTestPicture(int w, int h)
{
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::blue);
    return Image::make(pixels);
}

DraggingInfo wellsTestColorDrop(Color* color)
{
    Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    if (color)
        writeColorToPasteboard(*color, *pasteboard);
    return DraggingInfo{pasteboard, Point{}, DragOperation::Every};
}

DraggingInfo wellsTestFileDrop(const QStringList& paths, unsigned mask = DragOperation::Every)
{
    Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    pasteboard->declareTypes({PasteboardType::Filenames}, nullptr);
    pasteboard->setPropertyList(Array::fromStrings(paths).get(), PasteboardType::Filenames);
    return DraggingInfo{pasteboard, Point{}, mask};
}

// Puts the colour wells back to no activation between tests: the count is process-wide.
class KRCColorWellTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (ColorWell* well : ColorWell::activeWells())
            well->deactivate();
        while (KRCColorWell::colorWellIsActive())
            KRCColorWell::setColorWellIsActive(false);
        // Activation brings the colour panel forward; it must not stay the key window.
        ColorPanel::shared()->orderOut(nullptr);
    }
};

} // namespace

TEST_F(KRCColorWellTest, CountsActivationsAndRemembersTheLastWell)
{
    Ref<KRCColorWell> first = KRCColorWell::create(Rect::makeXYWH(0, 0, 40, 20));
    Ref<KRCColorWell> second = KRCColorWell::create(Rect::makeXYWH(0, 0, 40, 20));
    int notices = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(KRCColorWellActivationNotification, nullptr,
                                                                            [&](Notification&) { ++notices; });

    first->activate(false);
    second->activate(false);
    EXPECT_EQ(KRCColorWell::activationCount(), 2);
    EXPECT_EQ(KRCColorWell::activeColorWell(), second.get());
    EXPECT_EQ(ColorPanel::shared()->target(), second.get());

    second->deactivate();
    EXPECT_EQ(KRCColorWell::activeColorWell(), nullptr);
    EXPECT_EQ(ColorPanel::shared()->target(), nullptr);
    first->deactivate();
    first->deactivate(); // not active any more: nothing
    EXPECT_EQ(KRCColorWell::activationCount(), 0);
    EXPECT_FALSE(KRCColorWell::colorWellIsActive());
    EXPECT_EQ(notices, 4);

    // An exclusive activation lets the others go and leaves exactly one.
    first->activate(false);
    second->activate(false);
    Ref<KRCColorWell> third = KRCColorWell::create(Rect::makeXYWH(0, 0, 40, 20));
    third->activate(true);
    EXPECT_EQ(KRCColorWell::activationCount(), 1);
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(third->isActive());

    // Taking one away never goes below zero.
    KRCColorWell::setColorWellIsActive(false);
    KRCColorWell::setColorWellIsActive(false);
    EXPECT_EQ(KRCColorWell::activationCount(), 0);
}

TEST_F(KRCColorWellTest, RefusingAlphaMakesColoursOpaqueAndShowsNoOpacity)
{
    Ref<KRCColorWell> well = KRCColorWell::create(Rect::makeXYWH(0, 0, 40, 20));
    well->setProhibitsAlpha(true);
    well->setColor(Color::calibratedRGB(0.2f, 0.4f, 0.6f, 0.5f).get());
    EXPECT_TRUE(well->color()->isEqual(Color::calibratedRGB(0.2f, 0.4f, 0.6f, 1).get()));

    well->activate(true);
    EXPECT_FALSE(ColorPanel::shared()->showsAlpha());
    well->deactivate();
    EXPECT_TRUE(ColorPanel::shared()->showsAlpha());

    // A well that allows alpha keeps it; a null colour changes nothing.
    Ref<KRCColorWell> clear = KRCColorWell::create(Rect::makeXYWH(0, 0, 40, 20));
    clear->setColor(Color::calibratedWhite(0, 0.25f).get());
    clear->setColor(nullptr);
    EXPECT_FLOAT_EQ(clear->color()->alphaComponent(), 0.25f);
}

TEST_F(KRCColorWellTest, TakesADroppedColourOnlyWhenItDiffers)
{
    Ref<KRCColorWell> well = KRCColorWell::create(Rect::makeXYWH(0, 0, 40, 20));
    Ref<WellsTestTarget> target = makeRef<WellsTestTarget>();
    well->setTarget(target.get());
    well->setAction(kWellsTestAction);
    well->setColor(Color::calibratedRGB(1, 0, 0).get());

    EXPECT_FALSE(well->performDragOperation(wellsTestColorDrop(Color::calibratedRGB(1, 0, 0).get())));
    EXPECT_EQ(target->count, 0);

    DraggingInfo green = wellsTestColorDrop(Color::calibratedRGB(0, 1, 0).get());
    EXPECT_EQ(well->draggingEntered(green), DragOperation::Copy);
    EXPECT_TRUE(well->performDragOperation(green));
    EXPECT_TRUE(well->color()->isEqual(Color::calibratedRGB(0, 1, 0).get()));
    EXPECT_EQ(target->count, 1);
    EXPECT_EQ(target->lastSender, well.get());

    // No colour, data of the colour type that is no colour (an archive, say), a disabled well.
    Ref<Pasteboard> archived = Pasteboard::pasteboardWithUniqueName();
    archived->declareTypes({PasteboardType::Color}, nullptr);
    archived->setData(QByteArray("bplist00\xd4\x01\x02\x03\x04", 13), PasteboardType::Color);
    Ref<Pasteboard> wrongCount = Pasteboard::pasteboardWithUniqueName();
    wrongCount->declareTypes({PasteboardType::Color}, nullptr);
    wrongCount->setPropertyList(Array::make({String::make(QStringLiteral("NSCalibratedRGBColorSpace")), Number::fromDouble(1)}).get(),
                                PasteboardType::Color);
    EXPECT_FALSE(well->performDragOperation(wellsTestColorDrop(nullptr)));
    EXPECT_FALSE(well->performDragOperation(DraggingInfo{archived, Point{}, DragOperation::Every}));
    EXPECT_FALSE(well->performDragOperation(DraggingInfo{wrongCount, Point{}, DragOperation::Every}));
    well->setEnabled(false);
    EXPECT_EQ(well->draggingEntered(wellsTestColorDrop(Color::calibratedRGB(0, 0, 1).get())), DragOperation::None);
    EXPECT_FALSE(well->performDragOperation(wellsTestColorDrop(Color::calibratedRGB(0, 0, 1).get())));
    EXPECT_EQ(target->count, 1);
}

TEST(ColorPasteboardTest, ColoursTravelByTheirComponents)
{
    Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    const Ref<Color> colours[] = {Color::calibratedRGB(0.1f, 0.2f, 0.3f, 0.4f), Color::deviceWhite(0.5f, 1),
                                  Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f, 0.5f)};
    for (const Ref<Color>& colour : colours) {
        SCOPED_TRACE(colour->description().toStdString());
        ASSERT_TRUE(writeColorToPasteboard(*colour, *pasteboard));
        Ref<Color> back = colorFromPasteboard(*pasteboard);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->isEqual(colour.get()));
    }
}

namespace {

class KRCAudioWellTest : public ::testing::Test {
protected:
    QString file(const QString& name, const QByteArray& contents)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return path;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(KRCAudioWellTest, TakesAudioFilesAndRefusesPlaylistsAndEmptyFiles)
{
    const struct {
        const char* name;
        QByteArray contents;
        bool accepted;
    } cases[] = {
        {"song.wav", "RIFF....WAVE", true},
        {"song.mid", "MThd", true},
        {"list.m3u", "#EXTM3U\nsong.wav\n", false},
        {"list.pls", "[playlist]\n", false},
        {"empty.zzq", "", false},
        {"notes.zzq", "some bytes", false}, // no media layer to open it as a movie
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KRCAudioWell::isAudioFile(file(QString::fromLatin1(c.name), c.contents)), c.accepted);
    }
    EXPECT_FALSE(KRCAudioWell::isAudioFile(folder.filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(KRCAudioWell::isAudioFile(QString()));
}

TEST_F(KRCAudioWellTest, AsksTheMediaLayerAboutOtherFilesButNeverAboutPlaylistsOrEmptyOnes)
{
    std::vector<QString> asked;
    KRCAudioWell::setMediaProbe({{}, {}, [&](const QString& path) {
                                     asked.push_back(path);
                                     return true;
                                 }});
    const QString movie = file(QStringLiteral("clip.zzq"), "bytes");
    EXPECT_TRUE(KRCAudioWell::isAudioFile(movie));
    EXPECT_FALSE(KRCAudioWell::isAudioFile(file(QStringLiteral("empty.zzq"), "")));
    EXPECT_FALSE(KRCAudioWell::isAudioFile(file(QStringLiteral("list.m3u"), "#EXTM3U")));
    KRCAudioWell::setMediaProbe({});
    EXPECT_EQ(asked, std::vector<QString>{movie});
}

TEST_F(KRCAudioWellTest, ShowsAPlaylistPictureForSeveralFiles)
{
    Ref<KRCAudioWell> well = KRCAudioWell::create(Rect::makeXYWH(0, 0, 48, 48));
    EXPECT_TRUE(well->allowMultipleFiles());
    EXPECT_FALSE(KRCAudioWell::createFromInterface(Rect::makeXYWH(0, 0, 48, 48))->allowMultipleFiles());
    EXPECT_TRUE(well->audioFile().isNull());

    const QStringList three{file(QStringLiteral("a.wav"), "a"), file(QStringLiteral("b.wav"), "b"), file(QStringLiteral("c.wav"), "c")};
    well->setAudioFiles(three);
    Ref<Image> playlist = imageNamedInBundle(QStringLiteral("playlist32"), Bundle::forClass(KRCAudioWell::staticClass()).get());
    ASSERT_TRUE(playlist);
    EXPECT_EQ(well->image(), playlist.get());
    EXPECT_EQ(well->audioFile(), three[0]);

    well->setAudioFile(three[1]);
    EXPECT_EQ(well->audioFiles(), QStringList{three[1]});
    EXPECT_NE(well->image(), playlist.get());
    well->setAudioFiles({});
    EXPECT_EQ(well->image(), nullptr);
}

TEST_F(KRCAudioWellTest, TakesOnlyTheAudioFilesOfADrop)
{
    Ref<KRCAudioWell> well = KRCAudioWell::create(Rect::makeXYWH(0, 0, 48, 48));
    well->setEditable(true);
    well->setImageFrameStyle(ImageFrameStyle::GrayBezel);
    Ref<WellsTestTarget> target = makeRef<WellsTestTarget>();
    well->setTarget(target.get());
    well->setAction(kWellsTestAction);
    const QString song = file(QStringLiteral("song.wav"), "RIFF");
    const QString list = file(QStringLiteral("list.m3u"), "#EXTM3U");

    EXPECT_EQ(well->draggingEntered(wellsTestFileDrop({list})), DragOperation::None);
    EXPECT_EQ(well->draggingEntered(wellsTestFileDrop({song}, DragOperation::Move)), DragOperation::None);

    DraggingInfo drop = wellsTestFileDrop({list, song});
    EXPECT_EQ(well->draggingEntered(drop), DragOperation::Copy);
    EXPECT_TRUE(well->cell()->isHighlighted());
    ASSERT_TRUE(well->performDragOperation(drop));
    well->concludeDragOperation(drop);
    EXPECT_EQ(well->audioFiles(), QStringList{song});
    EXPECT_FALSE(well->cell()->isHighlighted());
    EXPECT_EQ(target->count, 1);

    well->setEditable(false);
    EXPECT_EQ(well->draggingEntered(wellsTestFileDrop({song})), DragOperation::None);
}

TEST_F(KRCAudioWellTest, DraggingThePictureOutRemovesTheFiles)
{
    Ref<Window> window = Window::create(Rect::makeXYWH(100, 100, 200, 200), WindowStyle::Titled);
    Ref<KRCAudioWell> well = KRCAudioWell::create(Rect::makeXYWH(20, 20, 48, 48));
    window->contentView()->addSubview(well.get());
    Ref<WellsTestTarget> target = makeRef<WellsTestTarget>();
    well->setTarget(target.get());
    well->setAction(kWellsTestAction);
    const QStringList files{file(QStringLiteral("a.wav"), "a"), file(QStringLiteral("b.wav"), "b")};
    well->setAudioFiles(files);

    std::optional<DragRequest> started;
    View::DragHandler before = View::setDragHandler([&](const DragRequest& request) { started = request; });
    const Point pressInWell{30, 30};
    well->mouseDown(Event::makeMouseEvent(EventType::LeftMouseDown, well->convertPointToView(pressInWell, nullptr), 0, 0,
                                          window->windowNumber(), 0, 1)
                        .get());
    View::setDragHandler(before);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->source, well.get());
    EXPECT_FALSE(started->slideBack);
    ASSERT_TRUE(started->pasteboard);
    EXPECT_EQ(started->pasteboard->types(), QStringList{KRCAudioWell::kDragType});
    EXPECT_FALSE(started->pasteboard->dataForType(KRCAudioWell::kDragType).isEmpty());
    // The picture is 32 wide in a 48-wide well: it sits 8 in.
    EXPECT_FLOAT_EQ(started->at.x, 8);

    // The end point is where the picture's corner went; the mouse was 22 points further in.
    auto endAt = [&](Point mouseInWell) {
        const Point corner{mouseInWell.x - (pressInWell.x - 8), mouseInWell.y - (pressInWell.y - 8)};
        well->draggedImageEndedAt(started->image, window->convertBaseToScreen(well->convertPointToView(corner, nullptr)),
                                  DragOperation::None);
    };
    endAt(Point{40, 40});
    EXPECT_EQ(well->audioFiles(), files);
    EXPECT_EQ(target->count, 0);
    endAt(Point{120, 30});
    EXPECT_TRUE(well->audioFiles().isEmpty());
    EXPECT_EQ(target->count, 1);

    // Without files there is nothing to drag.
    started.reset();
    before = View::setDragHandler([&](const DragRequest& request) { started = request; });
    well->mouseDown(Event::makeMouseEvent(EventType::LeftMouseDown, Point{30, 30}, 0, 0, window->windowNumber(), 0, 1).get());
    View::setDragHandler(before);
    EXPECT_FALSE(started);
}

namespace {

class KRCImageButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::create(Rect::makeXYWH(0, 0, 200, 100), WindowStyle::Titled);
        window->orderFront();
        window->makeKeyWindow();
        button = KRCImageButton::create(Rect::makeXYWH(10, 10, 20, 20));
        window->contentView()->addSubview(button.get());
        button->setTarget(target.get());
        button->setAction(kWellsTestAction);
    }
    void TearDown() override
    {
        window->orderOut();
        Application::shared()->discardEventsMatchingMask(EventMask::Any, nullptr);
    }

    Ref<Event> mouse(EventType type, Point inButton)
    {
        return Event::makeMouseEvent(type, button->convertPointToView(inButton, nullptr), 0, 0, window->windowNumber(), 0, 1);
    }

    // Presses the button and feeds the rest of the click from the tracking loop.
    void click(std::vector<Ref<Event>> rest, Point at = Point{5, 5})
    {
        Application* application = Application::shared();
        std::size_t next = 0;
        Ref<Timer> feeder = Timer::create(0, true, [&](Timer& timer) {
            if (next >= rest.size()) {
                timer.invalidate();
                return;
            }
            application->postEvent(rest[next++].get(), false);
        });
        RunLoop::current().addTimer(feeder, RunLoopMode::EventTracking);
        button->mouseDown(mouse(EventType::LeftMouseDown, at).get());
        feeder->invalidate();
    }

    Ref<Window> window;
    Ref<KRCImageButton> button;
    Ref<WellsTestTarget> target = makeRef<WellsTestTarget>();
};

} // namespace

TEST_F(KRCImageButtonTest, MomentaryChangeSendsAtPressReleaseAndClick)
{
    EXPECT_EQ(button->buttonType(), KRCImageButton::kMomentaryChange);
    click({mouse(EventType::LeftMouseUp, Point{5, 5})});
    EXPECT_EQ(target->count, 3);
    EXPECT_EQ(target->lastSender, button.get());
    EXPECT_FALSE(button->pressed());

    // Out and back in while held: each change sends; a release outside sends nothing more.
    target->count = 0;
    click({mouse(EventType::LeftMouseDragged, Point{50, 5}), mouse(EventType::LeftMouseUp, Point{50, 5})});
    EXPECT_EQ(target->count, 2);
}

TEST_F(KRCImageButtonTest, ToggleSendsOncePerClickAndFlipsItsState)
{
    button->setButtonType(KRCImageButton::kToggle);
    click({mouse(EventType::LeftMouseUp, Point{5, 5})});
    EXPECT_EQ(target->count, 1);
    EXPECT_EQ(button->state(), 1);
    click({mouse(EventType::LeftMouseUp, Point{5, 5})});
    EXPECT_EQ(target->count, 2);
    EXPECT_EQ(button->state(), 0);
    click({mouse(EventType::LeftMouseDragged, Point{50, 5}), mouse(EventType::LeftMouseUp, Point{50, 5})});
    EXPECT_EQ(target->count, 2);
    EXPECT_EQ(button->state(), 0);

    button->setEnabled(false);
    button->mouseDown(mouse(EventType::LeftMouseDown, Point{5, 5}).get());
    EXPECT_EQ(target->count, 2);
}

TEST_F(KRCImageButtonTest, ChoosesThePictureForItsStateAndWindow)
{
    for (int type = 0; type < KRCImageButton::kImageCount; ++type)
        button->setImage(wellsTestPicture(20, 20).get(), type);
    struct Case {
        int buttonType;
        int state;
        bool pressed;
        bool enabled;
        int expected;
    } cases[] = {
        {5, 0, false, true, 1}, {5, 0, true, true, 2}, {5, 0, false, false, 0},
        {2, 1, false, true, 4}, {2, 1, true, true, 5}, {2, 1, false, false, 3}, {2, 0, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buttonType << " " << c.state << " " << c.pressed << " " << c.enabled);
        button->setButtonType(c.buttonType);
        button->setState(c.state);
        button->setEnabled(c.enabled);
        // Pressing a type-5 button sends; the target is not wanted here.
        button->setTarget(nullptr);
        button->setPressed(c.pressed);
        EXPECT_EQ(button->imageTypeToDraw(), c.expected);
        button->setPressed(false);
    }
    // In a window that is neither key nor main, the pictures 6 and 7 — when both exist.
    window->resignKeyWindow();
    if (!window->isKeyWindow() && !window->isMainWindow()) {
        button->setEnabled(true);
        EXPECT_EQ(button->imageTypeToDraw(), 6);
        button->setEnabled(false);
        EXPECT_EQ(button->imageTypeToDraw(), 7);
        button->setImage(nullptr, 7);
        EXPECT_EQ(button->imageTypeToDraw(), 0);
    }
}

TEST_F(KRCImageButtonTest, KeepsNoTargetAliveAndSendsNothingWithoutOne)
{
    {
        Ref<WellsTestTarget> passing = makeRef<WellsTestTarget>();
        button->setTarget(passing.get());
        EXPECT_EQ(button->target(), passing.get());
    }
    EXPECT_EQ(button->target(), nullptr);
    click({mouse(EventType::LeftMouseUp, Point{5, 5})});
    EXPECT_EQ(target->count, 0);
}

TEST_F(KRCImageButtonTest, AnswersAssistiveClientsAsAButton)
{
    EXPECT_FALSE(button->accessibilityIsIgnored());
    Ref<Object> role = button->accessibilityAttributeValue(AccessibilityAttribute::Role);
    ASSERT_TRUE(objectCast<String>(role.get()));
    EXPECT_EQ(objectCast<String>(role.get())->string(), AccessibilityRole::Button);
    EXPECT_TRUE(button->accessibilityActionNames().contains(AccessibilityAction::Press));
    EXPECT_EQ(button->accessibilityHitTest(Point{}).get(), button.get());

    // A type-5 button is pressed and let go, leaving it up; any other sends once.
    button->accessibilityPerformAction(AccessibilityAction::Press);
    EXPECT_EQ(target->count, 2);
    EXPECT_FALSE(button->pressed());
    button->setButtonType(KRCImageButton::kToggle);
    button->accessibilityPerformAction(AccessibilityAction::Press);
    EXPECT_EQ(target->count, 3);
}

TEST(KRCImageViewTest, RemembersTheDroppedFileAndSendsOnce)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    QImage pixels(4, 4, QImage::Format_ARGB32);
    pixels.fill(Qt::green);
    ASSERT_TRUE(pixels.save(path));

    Ref<KRCImageView> view = KRCImageView::create(Rect::makeXYWH(0, 0, 40, 40));
    view->setEditable(true);
    Ref<WellsTestTarget> target = makeRef<WellsTestTarget>();
    view->setTarget(target.get());
    view->setAction(kWellsTestAction);
    DraggingInfo drop = wellsTestFileDrop({path});
    EXPECT_EQ(view->draggingEntered(drop), DragOperation::Copy);
    ASSERT_TRUE(view->performDragOperation(drop));
    view->concludeDragOperation(drop);
    EXPECT_EQ(view->filename(), path);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size().width, 4);
    EXPECT_EQ(target->count, 1);
    EXPECT_EQ(view->target(), target.get());
}
