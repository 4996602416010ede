#pragma once

#include "Button.h"
#include "KRCIconPopUp.h"
#include "KRCPopUpButtonDelegate.h"
#include "KRCToolbarItemView.h"

#include "NotificationToken.h"
#include "WeakRef.h"

#include <QString>
#include <QStringList>

class Event;
class Image;
class Menu;
class MenuItem;
class Notification;
class Timer;
class ToolbarItem;

/// A button that shows a picture (the current choice or a fixed one) with a small triangle in
/// its corner and, when pressed, opens an icon pop-up under itself. A choice sends the button's
/// action half a second later, once the pop-up has flashed it and faded. In a toolbar it
/// validates itself against its action's receiver and gives its item a text-only menu form.
class KRCPopUpMatrixButton : public Button, public KRCToolbarItemView {
    TV_OBJECT(KRCPopUpMatrixButton)
public:
    static constexpr double kActionDelay = 0.5;

    static Ref<KRCPopUpMatrixButton> create(const Rect& frame);
    explicit KRCPopUpMatrixButton(const Rect& frame);

    /// The pop-up, made on first use.
    KRCIconPopUp* iconPopUp();
    bool menuWindowCanBecomeKey() const noexcept { return m_menuWindowCanBecomeKey; }
    /// A pop-up that exists already is made again with the other kind of window, keeping its
    /// layout, items and selection.
    void setMenuWindowCanBecomeKey(bool canBecomeKey);

    Image* disclosureGlyph() const { return m_disclosureGlyph.get(); }
    void setDisclosureGlyph(Image* glyph);
    /// "pulldown_arrow_small" of the library's bundle.
    static Image* defaultDisclosureGlyph();
    /// Where the glyph's lower-left corner goes; the zero point without a glyph.
    Point disclosureGlyphPosition() const;

    /// The unscaled picture; the button shows it scaled down to fit its frame.
    void setImage(Image* image);
    void setButtonImage(Image* image) { setImage(image); }
    Image* originalImage() const { return m_originalImage.get(); }
    /// What the button shows: the picture or its scaled copy.
    Image* shownImage() const { return Button::image(); }

    /// 0 regular (32 high), otherwise small (24 high, the toolbar item 0.82 of the full width).
    unsigned controlSize() const noexcept { return m_controlSize; }
    void setControlSize(unsigned size);
    /// The frame size the button was made with.
    Size fullSize() const noexcept { return m_fullSize; }

    ToolbarItem* toolbarItem() const;
    /// Not retained.
    void setToolbarItem(ToolbarItem* item);
    KRCPopUpButtonDelegate* delegate() const noexcept { return m_delegate; }
    void setDelegate(KRCPopUpButtonDelegate* delegate) { m_delegate = delegate; }
    QString accessibilityTitle() const;
    void setAccessibilityTitle(const QString& title);
    Event* lastMouseDownEvent() const { return m_lastMouseDownEvent.get(); }
    void setLastMouseDownEvent(Event* event);

    // The pop-up's items.
    MenuItem* addItemWithTitle(const QString& title) { return iconPopUp()->addItemWithTitle(title); }
    void addItemsWithTitles(const QStringList& titles) { iconPopUp()->addItemsWithTitles(titles); }
    MenuItem* insertItemWithTitle(const QString& title, int index) { return iconPopUp()->insertItemWithTitle(title, index); }
    void addTextItem(MenuItem* item) { iconPopUp()->addTextItem(item); }
    MenuItem* addItemWithImage(Image* image) { return iconPopUp()->addItemWithImage(image); }
    void addItemsWithImages(const std::vector<Ref<Image>>& images) { iconPopUp()->addItemsWithImages(images); }
    MenuItem* insertItemWithImage(Image* image, int index) { return iconPopUp()->insertItemWithImage(image, index); }
    MenuItem* addItemWithImage(Image* image, int tag) { return iconPopUp()->addItemWithImage(image, tag); }
    void setItems(const std::vector<Ref<MenuItem>>& items) { iconPopUp()->setItems(items); }
    void removeAllItems() { iconPopUp()->removeAllItems(); }
    int indexOfSelectedItem() { return iconPopUp()->indexOfSelectedItem(); }
    void selectItemAtIndex(int index) { iconPopUp()->selectItemAtIndex(index); }
    void selectItemWithTag(int tag) { iconPopUp()->selectItemWithTag(tag); }
    void selectItemWithRepresentedObject(const Object* object) { iconPopUp()->selectItemWithRepresentedObject(object); }
    MenuItem* selectedItem() { return iconPopUp()->selectedItem(); }
    int tagOfSelectedItem() { return iconPopUp()->tagOfSelectedItem(); }
    const std::vector<Ref<MenuItem>>& itemArray() { return iconPopUp()->itemArray(); }
    int numberOfItems() { return iconPopUp()->numberOfItems(); }
    int numberOfItemsPerRow() { return iconPopUp()->numberOfItemsPerRow(); }
    void setNumberOfItemsPerRow(int count) { iconPopUp()->setNumberOfItemsPerRow(count); }
    Size itemSize() { return iconPopUp()->itemSize(); }
    void setItemSize(Size size) { iconPopUp()->setItemSize(size); }

    /// The selected item's tag.
    int tag() const override;

    /// Enables the button, or its toolbar item, as its action's receiver allows; without an
    /// action, when any item is enabled.
    void update() override;
    bool hasTextOnlyMenu() const override { return true; }
    /// The pop-up's items as a submenu of a new item titled with the toolbar item's label, which
    /// becomes the toolbar item's menu form; nothing for a null item.
    void addTextOnlyMenuToToolbarItem(ToolbarItem* item) override;

    /// The timer that sends the action of the last choice, until it has fired.
    Timer* pendingActionTimer() const { return m_actionTimer.get(); }

    void setFrameSize(Size size) override;
    void drawRect(const Rect& dirtyRect) override;
    void mouseDown(Event* event) override;
    void mouseUp(Event* event) override;

protected:
    ~KRCPopUpMatrixButton() override;

private:
    void updateImage();
    void sendActionNow();
    void cellWillPopUp(Notification& notification);

    bool m_menuWindowCanBecomeKey = false;
    Ref<Image> m_disclosureGlyph;
    Ref<Image> m_scaledImage;
    Ref<Image> m_originalImage;
    Ref<KRCIconPopUp> m_popUp;
    KRCPopUpButtonDelegate* m_delegate = nullptr;
    WeakRef<ToolbarItem> m_toolbarItem;
    unsigned m_controlSize = 0;
    Size m_fullSize;
    Ref<Event> m_lastMouseDownEvent;
    NotificationToken m_cellWillPopUpToken;
    Ref<Timer> m_actionTimer;
};

/// A picture's copy scaled to fit a frame (by the smaller of the two ratios) when it is wider or
/// taller than the frame; the cached copy is reused while it has that size. Null when the
/// picture fits, which is then shown as it is.
Ref<Image> KRCScaledPictureForFrame(Image* picture, Size frame, Image* cached);

/// Gives the button the picture scaled to its frame (keeping the scaled copy in `scaled` for the
/// next change), the picture itself when it fits, or none.
void KRCShowPictureScaledToFrame(Button& button, Image* picture, Ref<Image>& scaled);
