#pragma once

// Text in DejaVu Sans 12 laid out into one text-box container, for the tests that ask a container
// where things are: hit tests, carets and rectangles of ranges.

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"

#include "KRRCanvas.h"

#include "KRSStylesheet.h"

#include "ScrivelLayoutFixture.h"

#include <gtest/gtest.h>

namespace scriveltest {

/// An owner that shows the containers on a canvas (none unless set) and converts by an offset.
struct GeometryTestOwner : KRWPLayoutManagerOwner {
    Window* window() override { return nullptr; }
    View* viewForWPContainers() override { return view; }
    Object* canvasForWPContainers() override { return canvas.get(); }
    View* dragView() override { return nullptr; }
    KRWPContainer* findClosestContainerForEvent(Event*, KRWPLayoutManager*) override { return nullptr; }
    Point convertPointToContainer(Point point, KRWPContainer*) override { return {point.x - dx, point.y - dy}; }
    Point convertPointFromContainer(Point point, KRWPContainer*) override { return {point.x + dx, point.y + dy}; }
    Rect convertRectToContainer(const Rect& rect, KRWPContainer*) override { return offsetRect(rect, -dx, -dy); }
    Rect convertRectFromContainer(const Rect& rect, KRWPContainer*) override { return offsetRect(rect, dx, dy); }
    Responder* nextResponderForController(KRWPController*) override { return nullptr; }

    Ref<KRRCanvas> canvas;
    View* view = nullptr;
    float dx = 0;
    float dy = 0;
};

/// Text services whose program kind the test sets.
class GeometryTestServices : public KRUTextServices {
public:
    std::uint32_t applicationKind() const override { return kind; }
    KRUTextWrapController* textWrapController() const override { return wrap; }

    std::uint32_t kind = 0;
    /// None unless a test sets one.
    KRUTextWrapController* wrap = nullptr;
};

class ContainerGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { sheet = makeLayoutStylesheet(document.get(), WithLayoutStyles | WithListStyles); }

    void TearDown() override
    {
        if (manager)
            manager->cleanup();
        if (storage)
            storage->setController(nullptr);
    }

    /// The storage's controller (made the storage's own).
    virtual Ref<KRWPController> makeController(KRWPStorage* text) { return KRWPController::create(text); }

    /// The text in one container of the frame, laid out; the paragraph style has the further
    /// properties.
    KRWPContainer* layOut(const QString& text, const Rect& frame,
                          std::initializer_list<std::pair<QString, Ref<Object>>> more = {})
    {
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKind(storageKind), text);
        controller = makeController(storage.get());
        controller->setServices(&document->services);
        manager = KRWPLayoutManager::create(controller.get());
        manager->setOwner(&owner);
        storage->setVisibleParagraphStyle(
            makeFontParagraphStyle(sheet.get(), QStringLiteral("geometry-%1").arg(++made), QStringLiteral("DejaVuSans"),
                                   12, more),
            {0, storage->length() + 1});
        Ref<KRWPContainer> box = KRWPContainer::create(frame, manager.get(), 0);
        manager->addContainer(box.get());
        manager->layoutAll(0);
        container = box.get();
        return container;
    }

    const KRWPLineFragment& line(std::uint32_t index) const { return *container->lineFragmentAtIndex(index); }

    Ref<LayoutTestDocument<GeometryTestServices>> document = LayoutTestDocument<GeometryTestServices>::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> manager;
    KRWPContainer* container = nullptr;
    GeometryTestOwner owner;
    int made = 0;
    /// The kind of storage `layOut` makes.
    int storageKind = KRWPStorageKindTextBox;
};

} // namespace scriveltest
