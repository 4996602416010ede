#include "KRCIconPopUp.h"

#include "KRCPopUpItemMatrix.h"
#include "KRCPopUpMatrixItemCell.h"
#include "KeyWindow.h"

#include "KRUInterfaceUtilities.h"

#include "Application.h"
#include "Event.h"
#include "Image.h"
#include "Menu.h"
#include "MenuItem.h"
#include "Screen.h"
#include "StringDrawing.h"
#include "TextField.h"
#include "View.h"
#include "Window.h"

#include "AssertionHandler.h"
#include "Color.h"
#include "Font.h"
#include "RunLoop.h"
#include "Timer.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRCIconPopUp, Object)

namespace {

const Selector kIconPopUpItemAction("_popUpItemAction:");
constexpr double kIconPopUpFlashInterval = 0.07;
constexpr double kIconPopUpFadeInterval = 0.05;
constexpr float kIconPopUpFadeStep = 0.4f;
constexpr float kIconPopUpDragSlop = 3.0f;

Ref<Font> iconPopUpMenuFont()
{
    return Font::systemFont(11);
}

float iconPopUpLineHeight(const Font& font)
{
    return std::ceil(sizeOfStringInFont(QStringLiteral("Xg"), font).height);
}

KRCIconPopUp::CellFactory iconPopUpCellsWithFont(KRCIconPopUp::CellFactory cells)
{
    return [cells = std::move(cells)]() -> Ref<Cell> {
        Ref<Cell> cell = cells ? cells() : Ref<Cell>(KRCPopUpMatrixItemCell::create());
        if (cell)
            cell->setFont(iconPopUpMenuFont().get());
        return cell;
    };
}

// The screen point of a mouse event: its window's base coordinates on the screen.
Point iconPopUpScreenPoint(Event& event)
{
    Window* window = event.window();
    return window ? window->convertBaseToScreen(event.locationInWindow()) : event.locationInWindow();
}

bool iconPopUpIsMouseDown(const Event& event)
{
    return event.type() == EventType::LeftMouseDown || event.type() == EventType::RightMouseDown;
}

} // namespace

Ref<KRCIconPopUp> KRCIconPopUp::create(bool keyWindow, CellFactory cells)
{
    return makeRef<KRCIconPopUp>(keyWindow, std::move(cells));
}

KRCIconPopUp::KRCIconPopUp(bool keyWindow, CellFactory cells)
{
    const Rect content = Rect::makeXYWH(100, 100, 100, 100);
    m_menuWind = keyWindow ? Ref<Window>(KeyWindow::create(content, WindowStyle::Borderless, BackingStore::Buffered, false))
                           : Window::create(content, WindowStyle::Borderless, BackingStore::Buffered, false);
    m_menuWind->setReleasedWhenClosed(false);
    m_menuWind->setHasShadow(true);
    m_menuWind->setOpaque(false);
    m_menuWind->setBackgroundColor(Color::calibratedWhite(0.93f).get());
    m_menuWind->setLevel(WindowLevel::PopUpMenu);

    const CellFactory withFont = iconPopUpCellsWithFont(std::move(cells));
    m_menuMatrix = KRCPopUpItemMatrix::create(Rect::makeXYWH(0, 0, 100, 100), withFont);
    m_textMatrix = KRCPopUpItemMatrix::create(Rect::makeXYWH(0, 4, 100, 100), withFont);
    m_menuMatrix->setCellSize(Size{100, 100});
    m_textMatrix->setCellSize(Size{1000, iconPopUpLineHeight(*iconPopUpMenuFont()) + 3});
    m_menuWind->contentView()->addSubview(m_menuMatrix.get());
    m_menuWind->contentView()->addSubview(m_textMatrix.get());
}

KRCIconPopUp::~KRCIconPopUp()
{
    if (m_fadeTimer)
        m_fadeTimer->invalidate();
    if (m_flashTimer)
        m_flashTimer->invalidate();
}

Window* KRCIconPopUp::menuWindow() const
{
    return m_menuWind.get();
}

KRCPopUpItemMatrix* KRCIconPopUp::menuMatrix() const
{
    return m_menuMatrix.get();
}

KRCPopUpItemMatrix* KRCIconPopUp::textMatrix() const
{
    return m_textMatrix.get();
}

// Layout.

Size KRCIconPopUp::itemSize() const
{
    return m_menuMatrix->cellSize();
}

void KRCIconPopUp::setItemSize(Size size)
{
    m_menuMatrix->setCellSize(size);
    updateMenuMatrix();
}

Size KRCIconPopUp::itemSpacing() const
{
    return m_menuMatrix->intercellSpacing();
}

void KRCIconPopUp::setItemSpacing(Size spacing)
{
    m_menuMatrix->setIntercellSpacing(spacing);
    updateMenuMatrix();
}

void KRCIconPopUp::setNumberOfItemsPerRow(int count)
{
    count = std::max(1, count);
    m_numItemsPerRow = count;
    m_minNumItemsPerRow = count;
    updateMenuMatrix();
}

void KRCIconPopUp::setMinNumberOfRows(int rows)
{
    m_minNumberOfRows = std::max(0, rows);
    updateMenuMatrix();
}

void KRCIconPopUp::setImageMatrixMargin(Size margin)
{
    m_menuMatrixMargin = margin;
    updateMenuMatrix();
}

void KRCIconPopUp::setMenuCellClass(CellFactory cells)
{
    m_menuMatrix->setCellFactory(iconPopUpCellsWithFont(std::move(cells)));
    updateMenuMatrix();
}

void KRCIconPopUp::setTitle(const QString& title)
{
    m_title = title;
    if (m_titleField) {
        m_titleField->setStringValue(title);
        m_titleField->sizeToFit();
    }
    updateMenuMatrix();
}

// Items.

Ref<MenuItem> KRCIconPopUp::makeItem(const QString& title, Image* image)
{
    Ref<MenuItem> item = MenuItem::create(title, kIconPopUpItemAction, QString());
    item->setImage(image);
    item->setTarget(this);
    return item;
}

MenuItem* KRCIconPopUp::addItemWithImage(Image* image)
{
    return insertItemWithImage(image, numberOfItems());
}

MenuItem* KRCIconPopUp::insertItemWithImage(Image* image, int index)
{
    Ref<MenuItem> item = makeItem(QString(), image);
    index = std::clamp(index, 0, numberOfItems());
    m_menuItems.insert(m_menuItems.begin() + index, item);
    if (index == 0)
        m_selectedItem = 0;
    updateMenuMatrix();
    return item.get();
}

MenuItem* KRCIconPopUp::addItemWithImage(Image* image, int tag)
{
    MenuItem* item = addItemWithImage(image);
    item->setTag(tag);
    return item;
}

void KRCIconPopUp::addItemsWithImages(const std::vector<Ref<Image>>& images)
{
    for (const Ref<Image>& image : images)
        addItemWithImage(image.get());
}

void KRCIconPopUp::addItemsWithImagesInReverseOrder(const std::vector<Ref<Image>>& images)
{
    for (auto it = images.rbegin(); it != images.rend(); ++it)
        addItemWithImage(it->get());
}

MenuItem* KRCIconPopUp::addItemWithTitle(const QString& title)
{
    return insertItemWithTitle(title, numberOfItems());
}

MenuItem* KRCIconPopUp::insertItemWithTitle(const QString& title, int index)
{
    Ref<MenuItem> item = makeItem(title, nullptr);
    index = std::clamp(index, 0, numberOfItems());
    m_menuItems.insert(m_menuItems.begin() + index, item);
    if (index == 0)
        m_selectedItem = 0;
    updateMenuMatrix();
    return item.get();
}

void KRCIconPopUp::addItemsWithTitles(const QStringList& titles)
{
    for (const QString& title : titles)
        addItemWithTitle(title);
}

void KRCIconPopUp::addTextItem(MenuItem* item)
{
    if (!item)
        return;
    m_menuItems.push_back(Ref<MenuItem>::retain(item));
    updateMenuMatrix();
}

void KRCIconPopUp::setItems(const std::vector<Ref<MenuItem>>& items)
{
    m_menuItems.clear();
    for (const Ref<MenuItem>& item : items) {
        if (!item)
            continue;
        item->setTarget(this);
        item->setAction(kIconPopUpItemAction);
        m_menuItems.push_back(item);
    }
    updateMenuMatrix();
}

void KRCIconPopUp::removeAllItems()
{
    m_menuItems.clear();
    updateMenuMatrix();
}

// Selection.

void KRCIconPopUp::selectItemAtIndex(int index)
{
    if (index < 0)
        index = 0;
    if (index >= numberOfItems())
        index = numberOfItems() - 1;
    m_selectedItem = index;
}

MenuItem* KRCIconPopUp::selectedItem() const
{
    if (m_selectedItem < 0 || m_selectedItem >= numberOfItems())
        return nullptr;
    return m_menuItems[std::size_t(m_selectedItem)].get();
}

Image* KRCIconPopUp::imageOfSelectedItem() const
{
    MenuItem* item = selectedItem();
    return item ? item->image() : nullptr;
}

int KRCIconPopUp::tagOfSelectedItem() const
{
    MenuItem* item = selectedItem();
    return item ? item->tag() : 0;
}

void KRCIconPopUp::selectItemWithTag(int tag)
{
    for (int i = 0; i < numberOfItems(); ++i)
        if (m_menuItems[std::size_t(i)]->tag() == tag) {
            m_selectedItem = i;
            return;
        }
}

void KRCIconPopUp::selectItemWithRepresentedObject(const Object* object)
{
    for (int i = 0; i < numberOfItems(); ++i) {
        Object* represented = m_menuItems[std::size_t(i)]->representedObject();
        if (represented == object || (represented && object && represented->isEqual(object))) {
            m_selectedItem = i;
            return;
        }
    }
}

// Building the grid.

void KRCIconPopUp::countImageItems()
{
    m_nIconItems = 0;
    for (int i = numberOfItems() - 1; i >= 0; --i)
        if (m_menuItems[std::size_t(i)]->image()) {
            m_nIconItems = i + 1;
            return;
        }
}

void KRCIconPopUp::updateMenuMatrix()
{
    countImageItems();
    KRCPopUpItemMatrix& grid = *m_menuMatrix;
    KRCPopUpItemMatrix& text = *m_textMatrix;
    grid.renewRows(0, 0);
    for (int c = 0; c < m_numItemsPerRow; ++c)
        grid.addColumn();
    text.renewRows(0, 0);

    const int columns = m_numItemsPerRow;
    for (int r = 0; r <= m_nIconItems / columns; ++r) {
        if (r > 0 && r * columns < m_nIconItems)
            grid.addRow();
        for (int c = 0; c < columns; ++c) {
            const int index = r * columns + c;
            if (index >= m_nIconItems)
                break;
            if (auto* cell = objectCast<MenuItemCell>(grid.cellAtRow(r, c)))
                cell->setMenuItem(m_menuItems[std::size_t(index)].get());
        }
    }
    while (grid.numberOfRows() < m_minNumberOfRows)
        grid.addRow();
    grid.sizeToCells();

    text.setCellSize(Size{grid.frame().width() + 2 * m_menuMatrixMargin.width + 2, text.cellSize().height});
    for (int i = m_nIconItems; i < numberOfItems(); ++i) {
        if (i == m_nIconItems)
            text.addColumn();
        else
            text.addRow();
        if (auto* cell = objectCast<MenuItemCell>(text.cellAtRow(i - m_nIconItems, 0)))
            cell->setMenuItem(m_menuItems[std::size_t(i)].get());
    }
    text.sizeToCells();

    grid.setFrameOrigin(Point{m_menuMatrixMargin.width + 1, m_menuMatrixMargin.height + 1});
    text.setFrameOrigin(Point{text.frame().minX(), grid.frame().minY() + grid.frame().height() + 1 + m_menuMatrixMargin.height});
    if (m_titleField && !m_titleField->stringValue().isEmpty())
        m_titleField->setFrameOrigin(Point{text.frame().minX(), text.frame().maxY() + 1});
}

// Placing the window.

void KRCIconPopUp::popUpMenuFromView(View* view)
{
    if (!view)
        return;
    Ref<KRCIconPopUp> keep = Ref<KRCIconPopUp>::retain(this);
    if (m_delegate)
        m_delegate->iconPopUpNeedsUpdate(this);

    Window* owner = view->window();
    Screen* screen = owner ? KRUScreenForRect(owner->frame(), false) : nullptr;
    if (!screen)
        screen = Screen::mainScreen();
    const Rect visible = screen ? screen->visibleFrame() : Rect::makeXYWH(0, 0, 100000, 100000);

    if (m_addsColumnsIfNecessary) {
        const float cellHeight = m_menuMatrix->cellSize().height > 0 ? m_menuMatrix->cellSize().height : 1;
        int rows = int((visible.height() - m_textMatrix->frame().height() - 20) / cellHeight);
        int columns;
        if (rows < 0) {
            columns = m_minNumItemsPerRow;
        } else {
            rows = std::max(rows, m_minNumberOfRows);
            columns = rows > 0 ? (m_nIconItems + rows - 1) / rows : m_minNumItemsPerRow;
        }
        setNumberOfItemsPerRow(std::max(m_minNumItemsPerRow, columns));
    }

    const Rect widened = insetRect(m_menuMatrix->frame(), -m_menuMatrixMargin.width, -m_menuMatrixMargin.height);
    const float width = widened.maxX() + 1;
    float height = unionRect(widened, m_textMatrix->frame()).maxY() + 1;
    if (m_titleField && !m_titleField->stringValue().isEmpty())
        height = m_titleField->frame().maxY() + 1;
    m_textMatrix->setFrameSize(Size{width, m_textMatrix->frame().height()});
    m_menuWind->setContentSize(Size{width, height});

    const Point corner = view->convertPointToView(view->bounds().origin, nullptr);
    const Point anchor = owner ? owner->convertBaseToScreen(corner) : corner;
    float left = anchor.x + 1;
    float top = anchor.y - (view->isFlipped() ? view->bounds().height() : 0);
    m_menuWind->setFrameTopLeftPoint(Point{left, top});

    if (left < visible.minX() + 4)
        left = visible.minX() + 4;
    else if (left + width + 4 > visible.maxX())
        left = visible.maxX() - width - 4;
    if (top - height < visible.minY())
        top = visible.minY() + height + 10;
    if (top + 10 > visible.maxY())
        top = visible.maxY() - 10;
    m_menuWind->setFrameTopLeftPoint(Point{left, top});

    if (owner)
        owner->addChildWindow(m_menuWind.get(), int(WindowOrderingMode::Above));
    m_menuWind->orderFront(nullptr);
    m_menuMatrix->setNeedsDisplay(true);
    m_textMatrix->setNeedsDisplay(true);
}

// Tracking.

int KRCIconPopUp::popUpWithEvent(Event* event, View* view)
{
    if (!view)
        AssertionHandler::currentHandler().handleFailureInMethod(Selector("popUpWithEvent:inView:"), this, QStringLiteral(__FILE__),
                                                                 __LINE__, QStringLiteral("Invalid parameter not satisfying: controlView!=nil"));
    if (m_isFading)
        return -1;
    Ref<KRCIconPopUp> keep = Ref<KRCIconPopUp>::retain(this);
    const int chosen = event && iconPopUpIsMouseDown(*event) ? trackMouseEvent(event, view) : trackKeyEvent(event, view);
    if (chosen != -1) {
        m_selectedItem = chosen;
        flashAndFade();
    } else {
        startFade();
    }
    if (Window* parent = m_menuWind->parentWindow())
        parent->removeChildWindow(m_menuWind.get());
    return chosen;
}

int KRCIconPopUp::trackMatrix(KRCPopUpItemMatrix& matrix, Point screenPoint, bool grid)
{
    int index = -1;
    if (pointInRect(screenPoint, m_menuWind->frame())) {
        const Point inMatrix = matrix.convertPointFromView(m_menuWind->convertScreenToBase(screenPoint), nullptr);
        int row = -1;
        int column = -1;
        if (matrix.getRowColumnForPoint(inMatrix, &row, &column)) {
            index = row * matrix.numberOfColumns() + column;
            if (grid && index >= m_nIconItems)
                index = -1;
            auto* cell = objectCast<MenuItemCell>(matrix.cellAtRow(row, column));
            if (index != -1 && (!cell || !cell->menuItem() || !cell->menuItem()->isEnabled()))
                index = -1;
        }
    }
    const int columns = matrix.numberOfColumns();
    for (int r = 0; r < matrix.numberOfRows(); ++r)
        for (int c = 0; c < columns; ++c) {
            Cell* cell = matrix.cellAtRow(r, c);
            const bool lit = r * columns + c == index;
            if (cell && cell->isHighlighted() != lit) {
                cell->setHighlighted(lit);
                matrix.setNeedsDisplayInRect(matrix.cellFrameAtRow(r, c));
            }
        }
    return index;
}

int KRCIconPopUp::trackMenuSelection(Point screenPoint)
{
    const int grid = trackMatrix(*m_menuMatrix, screenPoint, true);
    const int text = trackMatrix(*m_textMatrix, screenPoint, false);
    if (text != -1)
        return text + m_nIconItems;
    return grid;
}

int KRCIconPopUp::trackPress(int start)
{
    Application* application = Application::shared();
    int index = start;
    const std::uint32_t mask = EventMask::LeftMouseUp | EventMask::LeftMouseDragged | EventMask::RightMouseUp | EventMask::RightMouseDragged;
    for (;;) {
        Ref<Event> next = application->nextEventMatchingMask(mask, QDeadlineTimer(QDeadlineTimer::Forever), RunLoopMode::EventTracking, true);
        if (!next)
            return index;
        const Point at = iconPopUpScreenPoint(*next);
        application->setMouseLocation(at);
        if (next->type() == EventType::LeftMouseUp || next->type() == EventType::RightMouseUp)
            return index;
        index = trackMenuSelection(at);
    }
}

int KRCIconPopUp::trackMouseEvent(Event* event, View* view)
{
    Application* application = Application::shared();
    const Point click = iconPopUpScreenPoint(*event);
    application->setMouseLocation(click);
    const bool commandDown = event->modifierFlags() & ModifierFlag::Command;
    trackMenuSelection(click);
    popUpMenuFromView(view);

    // A press held for half a second or dragged away is a press into the menu; a quick release
    // is a click that leaves the menu open.
    bool clicked = false;
    application->startPeriodicEvents(0.5, 0.1);
    const std::uint32_t firstMask = EventMask::LeftMouseUp | EventMask::LeftMouseDragged | EventMask::RightMouseUp
        | EventMask::RightMouseDragged | EventMask::Periodic;
    for (;;) {
        Ref<Event> next = application->nextEventMatchingMask(firstMask, QDeadlineTimer(QDeadlineTimer::Forever), RunLoopMode::EventTracking, true);
        if (!next || next->type() == EventType::Periodic)
            break;
        const Point at = iconPopUpScreenPoint(*next);
        application->setMouseLocation(at);
        if (next->type() == EventType::LeftMouseUp || next->type() == EventType::RightMouseUp) {
            clicked = true;
            break;
        }
        if (std::fabs(at.x - click.x) > kIconPopUpDragSlop || std::fabs(at.y - click.y) > kIconPopUpDragSlop) {
            trackMenuSelection(at);
            break;
        }
    }
    application->stopPeriodicEvents();
    if (!clicked)
        return trackPress(-1);

    application->startPeriodicEvents(0, 0.1);
    int current = -1;
    const std::uint32_t openMask = EventMask::LeftMouseDown | EventMask::RightMouseDown | EventMask::Periodic | EventMask::AppKitDefined;
    for (;;) {
        Ref<Event> next = application->nextEventMatchingMask(openMask, QDeadlineTimer(QDeadlineTimer::Forever), RunLoopMode::EventTracking, false);
        if (!next) {
            application->stopPeriodicEvents();
            return -1;
        }
        if (!commandDown && !application->isActive()) {
            application->stopPeriodicEvents();
            return -1;
        }
        if (next->type() == EventType::Periodic)
            current = trackMenuSelection(application->mouseLocation());
        if (iconPopUpIsMouseDown(*next)) {
            const Point at = iconPopUpScreenPoint(*next);
            application->setMouseLocation(at);
            if (!pointInRect(at, m_menuWind->frame())) {
                fadePopUpWindowImmediately();
                application->nextEventMatchingMask(EventMask::of(next->type()), QDeadlineTimer(0), RunLoopMode::EventTracking, true);
                application->stopPeriodicEvents();
                return -1;
            }
        }
        application->nextEventMatchingMask(EventMask::of(next->type()), QDeadlineTimer(0), RunLoopMode::EventTracking, true);
        if (iconPopUpIsMouseDown(*next)) {
            application->stopPeriodicEvents();
            return trackPress(current);
        }
    }
}

int KRCIconPopUp::trackKeyEvent(Event* event, View* view)
{
    Application* application = Application::shared();
    popUpMenuFromView(view);
    int selection = -1;
    const std::uint32_t mask = EventMask::LeftMouseDown | EventMask::RightMouseDown | EventMask::KeyDown | EventMask::AppKitDefined;
    for (;;) {
        if (!application->isActive())
            return -1;
        Ref<Event> next = application->nextEventMatchingMask(mask, QDeadlineTimer(QDeadlineTimer::Forever), RunLoopMode::EventTracking, true);
        if (!next)
            return -1;
        if (!application->isActive())
            return -1;
        if (iconPopUpIsMouseDown(*next)) {
            application->setMouseLocation(iconPopUpScreenPoint(*next));
            return trackPress(selection);
        }
        if (next->type() != EventType::KeyDown)
            continue;
        const QString characters = next->charactersIgnoringModifiers();
        if (characters.size() != 1)
            continue;
        const char16_t key = characters.at(0).unicode();
        if (key == u' ' || key == u'\n' || key == u'\r')
            return selection;
        if (key == 0x1B)
            return -1;
        selection = selectionAfterKey(selection, key);
        highlightSelection(selection);
    }
}

int KRCIconPopUp::selectionAfterKey(int selection, char16_t key) const
{
    if (key != FunctionKey::UpArrow && key != FunctionKey::DownArrow && key != FunctionKey::LeftArrow
        && key != FunctionKey::RightArrow)
        return selection;
    if (selection == -1)
        selection = 0;
    const int columns = std::max(1, m_menuMatrix->numberOfColumns());
    const int count = numberOfItems();
    if (selection < m_nIconItems) {
        int row = selection / columns;
        int column = selection % columns;
        if (key == FunctionKey::UpArrow)
            --row;
        else if (key == FunctionKey::DownArrow)
            ++row;
        else if (key == FunctionKey::LeftArrow)
            --column;
        else
            ++column;
        if (row < 0 || column < 0 || column >= columns)
            return selection;
        int index = row * columns + column;
        if (index > m_nIconItems)
            index = m_nIconItems;
        // Past the grid with no text items below it there is nothing to go to.
        if (index >= count)
            return selection;
        return index;
    }
    int index = selection;
    if (key == FunctionKey::UpArrow)
        --index;
    else if (key == FunctionKey::DownArrow)
        ++index;
    if (index >= count)
        index = count - 1;
    if (index < m_nIconItems)
        index = (index / columns) * columns;
    return index;
}

Cell* KRCIconPopUp::cellOfIndex(int index) const
{
    if (index < 0)
        return nullptr;
    if (index < m_nIconItems)
        return m_menuMatrix->cellAtRow(index / m_numItemsPerRow, index % m_numItemsPerRow);
    return m_textMatrix->cellAtRow(index - m_nIconItems, 0);
}

void KRCIconPopUp::highlightSelection(int selection)
{
    Cell* lit = cellOfIndex(selection);
    for (KRCPopUpItemMatrix* matrix : {m_menuMatrix.get(), m_textMatrix.get()}) {
        for (const Ref<Cell>& cell : matrix->cells())
            cell->setHighlighted(cell.get() == lit);
        matrix->setNeedsDisplay(true);
    }
}

// Flash and fade.

void KRCIconPopUp::flashAndFade()
{
    m_isFlashing = true;
    m_flashCount = 0;
    if (m_flashTimer)
        m_flashTimer->invalidate();
    WeakRef<KRCIconPopUp> weak(this);
    m_flashTimer = Timer::create(kIconPopUpFlashInterval, true, [weak](Timer&) {
        if (Ref<KRCIconPopUp> popUp = weak.lock())
            popUp->flashTimerFired();
    });
    RunLoop::current().addTimer(m_flashTimer, RunLoopMode::Default);
    startFade();
}

void KRCIconPopUp::flashTimerFired()
{
    if (!m_isFlashing)
        return;
    if (m_flashCount >= 3) {
        if (m_flashTimer)
            m_flashTimer->invalidate();
        m_flashTimer = nullptr;
        m_isFlashing = false;
        return;
    }
    if (Cell* cell = cellOfIndex(m_selectedItem)) {
        cell->setHighlighted(!cell->isHighlighted());
        m_menuMatrix->setNeedsDisplay(true);
        m_textMatrix->setNeedsDisplay(true);
    }
    ++m_flashCount;
}

void KRCIconPopUp::startFade()
{
    m_isFading = true;
    if (m_fadeTimer)
        m_fadeTimer->invalidate();
    WeakRef<KRCIconPopUp> weak(this);
    m_fadeTimer = Timer::create(kIconPopUpFadeInterval, true, [weak](Timer&) {
        if (Ref<KRCIconPopUp> popUp = weak.lock())
            popUp->fadeTimerFired();
    });
    RunLoop::current().addTimer(m_fadeTimer, RunLoopMode::Default);
}

void KRCIconPopUp::fadeTimerFired()
{
    if (m_isFlashing)
        return;
    if (m_menuWind->alphaValue() < 0) {
        fadePopUpWindowImmediately();
        return;
    }
    m_menuWind->setAlphaValue(m_menuWind->alphaValue() - kIconPopUpFadeStep);
}

void KRCIconPopUp::fadePopUpWindowImmediately()
{
    if (Window* parent = m_menuWind->parentWindow())
        parent->removeChildWindow(m_menuWind.get());
    m_menuWind->orderOut(nullptr);
    m_menuWind->setAlphaValue(1.0f);
    // The pop-up may be closed from its own timer; it lives until the current event is done.
    Ref<KRCIconPopUp> keep = Ref<KRCIconPopUp>::retain(this);
    RunLoop::current().performAfterDelay([keep] {}, 0);
    if (m_fadeTimer)
        m_fadeTimer->invalidate();
    m_fadeTimer = nullptr;
    m_isFading = false;
}

// The text form.

Ref<Menu> KRCIconPopUp::textVersionOfMenu(Object* target, Selector action) const
{
    Ref<Menu> menu = Menu::create();
    auto append = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            Ref<MenuItem> copy = objectCast<MenuItem>(m_menuItems[std::size_t(i)]->copy());
            if (!copy)
                continue;
            copy->setTarget(target);
            copy->setAction(action);
            menu->addItem(copy.get());
        }
    };
    int images = 0;
    for (int i = numberOfItems() - 1; i >= 0; --i)
        if (m_menuItems[std::size_t(i)]->image()) {
            images = i + 1;
            break;
        }
    append(images, numberOfItems());
    append(0, images);
    return menu;
}
