#pragma once

#include "Geometry.h"
#include "Matrix.h"
#include "Object.h"
#include "Ref.h"
#include "WeakRef.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Event;
class Image;
class KRCIconPopUp;
class KRCPopUpItemMatrix;
class Menu;
class MenuItem;
class TextField;
class Timer;
class View;
class Window;

/// What the owner of an icon pop-up may hear: the pop-up is about to be shown, so the items can
/// be brought up to date.
class KRCIconPopUpDelegate {
public:
    virtual ~KRCIconPopUpDelegate() = default;
    virtual void iconPopUpNeedsUpdate(KRCIconPopUp* popUp) {}
};

/// A pop-up menu that shows its items as a grid of pictures, with a list of text items above the
/// grid, in a borderless window of its own under the view that opened it. The owner forwards
/// the opening mouse-down or key-down to `popUpWithEvent`, which tracks the mouse or the keyboard
/// in a loop of its own and answers the index of the chosen item or −1; the chosen item then
/// flashes and the window fades out on timers.
///
/// Items are menu items. Indices 0 … `numberOfImageItems()` − 1 are the picture items in grid
/// order (row by row), the rest the text items; an item without a picture before the last item
/// with one still stands in the grid.
class KRCIconPopUp : public Object {
    TV_OBJECT(KRCIconPopUp)
public:
    using CellFactory = Matrix::CellFactory;

    /// A pop-up whose window can become key (`KeyWindow`) or not, drawing items with
    /// `KRCPopUpMatrixItemCell` or the cells the factory makes.
    static Ref<KRCIconPopUp> create(bool keyWindow, CellFactory cells = nullptr);
    KRCIconPopUp(bool keyWindow, CellFactory cells);

    // Layout; each setter rebuilds the grid at once.
    Size itemSize() const;
    void setItemSize(Size size);
    Size itemSpacing() const;
    void setItemSpacing(Size spacing);
    /// Below 1 becomes 1; sets the least number of columns too.
    void setNumberOfItemsPerRow(int count);
    int numberOfItemsPerRow() const noexcept { return m_numItemsPerRow; }
    void setMinNumberOfRows(int rows);
    Size imageMatrixMargin() const noexcept { return m_menuMatrixMargin; }
    void setImageMatrixMargin(Size margin);
    /// The cells of the grid only; the text list keeps those given at creation.
    void setMenuCellClass(CellFactory cells);
    bool addsColumnsIfNecessary() const noexcept { return m_addsColumnsIfNecessary; }
    void setAddsColumnsIfNecessary(bool adds) { m_addsColumnsIfNecessary = adds; }
    KRCIconPopUpDelegate* delegate() const noexcept { return m_delegate; }
    /// Not retained.
    void setDelegate(KRCIconPopUpDelegate* delegate) { m_delegate = delegate; }
    /// Kept for the title slot above the text list; no title field is shown.
    void setTitle(const QString& title);

    // Items.
    MenuItem* addItemWithImage(Image* image);
    /// Inserting at 0 selects 0.
    MenuItem* insertItemWithImage(Image* image, int index);
    MenuItem* addItemWithImage(Image* image, int tag);
    void addItemsWithImages(const std::vector<Ref<Image>>& images);
    void addItemsWithImagesInReverseOrder(const std::vector<Ref<Image>>& images);
    MenuItem* addItemWithTitle(const QString& title);
    MenuItem* insertItemWithTitle(const QString& title, int index);
    void addItemsWithTitles(const QStringList& titles);
    /// Appends the item as it is.
    void addTextItem(MenuItem* item);
    /// Replaces the items, each now aimed at the pop-up.
    void setItems(const std::vector<Ref<MenuItem>>& items);
    /// The selected index stays as it was.
    void removeAllItems();
    const std::vector<Ref<MenuItem>>& itemArray() const noexcept { return m_menuItems; }
    int numberOfItems() const noexcept { return int(m_menuItems.size()); }
    int numberOfImageItems() const noexcept { return m_nIconItems; }

    // Selection.
    /// Negative selects 0, past the end the last (−1 without items).
    void selectItemAtIndex(int index);
    int indexOfSelectedItem() const noexcept { return m_selectedItem; }
    /// Null when the index is out of range.
    MenuItem* selectedItem() const;
    Image* imageOfSelectedItem() const;
    /// 0 without a selected item.
    int tagOfSelectedItem() const;
    void selectItemWithTag(int tag);
    void selectItemWithRepresentedObject(const Object* object);

    // Showing and tracking.
    /// Shows the pop-up under the view and tracks the event's mouse or keyboard; the chosen index
    /// or −1 (at once while a fade-out runs). A null view is a programming error.
    int popUpWithEvent(Event* event, View* view);
    /// Closes the window now.
    void fadePopUpWindowImmediately();
    /// A new menu with a copy of every item aimed at the target and action: the text items, then
    /// the picture items.
    Ref<Menu> textVersionOfMenu(Object* target, Selector action) const;

    /// Where a selection goes on an arrow key (others leave it).
    int selectionAfterKey(int selection, char16_t key) const;
    /// Places and shows the window under the view, with the grid widened to fit the screen.
    void popUpMenuFromView(View* view);

    // The flash and the fade, which run on timers; tests step them by hand.
    bool isFading() const noexcept { return m_isFading; }
    bool isFlashing() const noexcept { return m_isFlashing; }
    void flashTimerFired();
    void fadeTimerFired();
    /// Starts the flash of the selected item and the fade-out (what a choice does).
    void flashAndFade();

    Window* menuWindow() const;
    KRCPopUpItemMatrix* menuMatrix() const;
    KRCPopUpItemMatrix* textMatrix() const;

protected:
    ~KRCIconPopUp() override;

private:
    void updateMenuMatrix();
    void countImageItems();
    Ref<MenuItem> makeItem(const QString& title, Image* image);
    int trackMenuSelection(Point screenPoint);
    int trackMatrix(KRCPopUpItemMatrix& matrix, Point screenPoint, bool grid);
    void highlightSelection(int selection);
    int trackMouseEvent(Event* event, View* view);
    int trackKeyEvent(Event* event, View* view);
    int trackPress(int start);
    Cell* cellOfIndex(int index) const;
    void startFade();

    std::vector<Ref<MenuItem>> m_menuItems;
    Ref<KRCPopUpItemMatrix> m_menuMatrix;
    Ref<KRCPopUpItemMatrix> m_textMatrix;
    Ref<TextField> m_titleField;
    int m_nIconItems = 0;
    Ref<Window> m_menuWind;
    int m_numItemsPerRow = 3;
    int m_minNumItemsPerRow = 3;
    int m_minNumberOfRows = 0;
    int m_selectedItem = 0;
    Size m_menuMatrixMargin;
    Ref<Timer> m_fadeTimer;
    Ref<Timer> m_flashTimer;
    bool m_isFading = false;
    bool m_isFlashing = false;
    int m_flashCount = 0;
    KRCIconPopUpDelegate* m_delegate = nullptr;
    bool m_addsColumnsIfNecessary = true;
    QString m_title;
};
