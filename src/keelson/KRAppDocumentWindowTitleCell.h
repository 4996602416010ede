#pragma once

#include "TextFieldCell.h"

class AttributedString;
class Image;
class Window;

/// The title of a document window as the frame draws it: the title, and a lock at its right end
/// while the window's document is passphrase-protected. Subclasses may show a suffix after the
/// title. The lock is the frame's picture "locked.tiff"; it is drawn at half opacity while the
/// window is not the main window.
class KRAppDocumentWindowTitleCell : public TextFieldCell {
    TV_OBJECT(KRAppDocumentWindowTitleCell)
public:
    static Ref<KRAppDocumentWindowTitleCell> create();
    KRAppDocumentWindowTitleCell();

    /// The title as the window set it; empty at first.
    AttributedString* baseTitle() const noexcept { return mBaseTitle.get(); }
    /// What the cell shows: the base title, or a copy in the text colour with the suffix after it.
    AttributedString* shownTitle() const noexcept { return mShownTitle.get(); }
    /// A title that is another object than the base title becomes a copy of it.
    void setAttributedStringValue(const AttributedString* title);
    /// A colour that differs from the current one is set and the title made again.
    void setTitleTextColor(Color* color);
    /// Shown after the title; none here.
    virtual Ref<AttributedString> suffixString() const;
    void updateTitle();

    bool isDocumentPassphraseProtected() const noexcept { return mIsDocumentPassphraseProtected; }
    void setIsDocumentPassphraseProtected(bool isProtected);
    bool shouldDrawLockIcon() const;
    Image* lockImage() const noexcept { return mLockImage.get(); }

    /// The title's size, wider by the lock's width when the lock is drawn.
    Size cellSizeForBounds(const Rect& bounds) const override;
    /// The lock's place: at the right end of the bounds, centred vertically; empty without lock.
    Rect imageRectForBounds(const Rect& bounds) const override;
    void drawWithFrame(const Rect& cellFrame, View* controlView) override;

    /// The window whose title the cell draws, for the lock's opacity; by default the control
    /// view's window.
    void setTitledWindow(Window* window) noexcept { mTitledWindow = window; }

protected:
    ~KRAppDocumentWindowTitleCell() override;

private:
    bool mIsDocumentPassphraseProtected = false;
    Ref<AttributedString> mBaseTitle;
    Ref<AttributedString> mShownTitle;
    Ref<Image> mLockImage;
    Window* mTitledWindow = nullptr;
};
