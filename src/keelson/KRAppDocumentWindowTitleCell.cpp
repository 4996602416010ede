#include "KRAppDocumentWindowTitleCell.h"

#include "KRAppBundle.h"

#include "GraphicsContext.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "View.h"
#include "Window.h"

#include "AttributedString.h"
#include "Bundle.h"
#include "Color.h"

#include <cmath>

TV_DEFINE_CLASS(KRAppDocumentWindowTitleCell, TextFieldCell)

namespace {

Ref<Image> titleCellLockImage()
{
    Bundle* bundle = KRAppBundle();
    const QString path = bundle ? bundle->pathForResource(QStringLiteral("locked"), QStringLiteral("tiff")) : QString();
    return path.isEmpty() ? Ref<Image>() : Image::fromFile(path);
}

bool titleCellImageIsValid(const Image* image)
{
    return image && !image->bitmap().isNull() && image->size().width > 0 && image->size().height > 0;
}

// Windows make their title cell from its class.
[[maybe_unused]] const bool titleCellFactoryRegistered = [] {
    KRAppDocumentWindowTitleCell::staticClass().setFactory([] { return Ref<Object>(KRAppDocumentWindowTitleCell::create()); });
    return true;
}();

} // namespace

Ref<KRAppDocumentWindowTitleCell> KRAppDocumentWindowTitleCell::create()
{
    return makeRef<KRAppDocumentWindowTitleCell>();
}

KRAppDocumentWindowTitleCell::KRAppDocumentWindowTitleCell()
    : mBaseTitle(AttributedString::make(QString(QLatin1String("")))), mShownTitle(mBaseTitle), mLockImage(titleCellLockImage())
{
    setEditable(false);
    setSelectable(false);
    setBezeled(false);
    setBordered(false);
    setDrawsBackground(false);
    setAlignment(TextAlignment::Center);
}

KRAppDocumentWindowTitleCell::~KRAppDocumentWindowTitleCell() = default;

void KRAppDocumentWindowTitleCell::setAttributedStringValue(const AttributedString* title)
{
    if (title == mBaseTitle.get())
        return;
    mBaseTitle = title ? objectCast<AttributedString>(title->copy()) : AttributedString::make(QString(QLatin1String("")));
    updateTitle();
}

void KRAppDocumentWindowTitleCell::setTitleTextColor(Color* color)
{
    Color* current = textColor();
    if (color == current || (color && current && color->isEqual(current)))
        return;
    setTextColor(color);
    updateTitle();
}

Ref<AttributedString> KRAppDocumentWindowTitleCell::suffixString() const
{
    return nullptr;
}

void KRAppDocumentWindowTitleCell::updateTitle()
{
    Ref<AttributedString> suffix = suffixString();
    if (!suffix) {
        mShownTitle = mBaseTitle;
    } else {
        Ref<MutableAttributedString> shown = objectCast<MutableAttributedString>(mBaseTitle->mutableCopy());
        Ref<Color> ink = textColor() ? Ref<Color>::retain(textColor()) : Color::black();
        shown->addAttribute(AttributeName::ForegroundColor, ink, Range{0, shown->length()});
        shown->appendAttributedString(*suffix);
        mShownTitle = shown;
    }
    setStringValue(mShownTitle->string());
    if (View* view = controlView())
        view->setNeedsDisplay(true);
}

void KRAppDocumentWindowTitleCell::setIsDocumentPassphraseProtected(bool isProtected)
{
    if (isProtected == mIsDocumentPassphraseProtected)
        return;
    mIsDocumentPassphraseProtected = isProtected;
    if (View* view = controlView())
        view->setNeedsDisplay(true);
}

bool KRAppDocumentWindowTitleCell::shouldDrawLockIcon() const
{
    return mIsDocumentPassphraseProtected && titleCellImageIsValid(mLockImage.get());
}

Size KRAppDocumentWindowTitleCell::cellSizeForBounds(const Rect& bounds) const
{
    Size size = TextFieldCell::cellSizeForBounds(bounds);
    if (shouldDrawLockIcon())
        size.width += mLockImage->size().width;
    return size;
}

Rect KRAppDocumentWindowTitleCell::imageRectForBounds(const Rect& bounds) const
{
    if (!shouldDrawLockIcon())
        return Rect();
    const Size lock = mLockImage->size();
    return Rect::makeXYWH(bounds.maxX() - lock.width, bounds.minY() + std::ceil((bounds.size.height - lock.height) / 2),
        lock.width, lock.height);
}

void KRAppDocumentWindowTitleCell::drawWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    if (!shouldDrawLockIcon()) {
        TextFieldCell::drawWithFrame(cellFrame, controlView);
        return;
    }
    const Size lock = mLockImage->size();
    const Rect lockPart = Rect::makeXYWH(cellFrame.maxX() - lock.width, cellFrame.minY(), lock.width, cellFrame.size.height);
    const Rect textPart = Rect::makeXYWH(cellFrame.minX(), cellFrame.minY(), cellFrame.size.width - lock.width, cellFrame.size.height);
    GraphicsContext* context = GraphicsContext::current();
    if (drawsBackground() && context) {
        context->saveGState();
        context->setFillColor(*backgroundColor());
        context->fillRect(lockPart);
        context->restoreGState();
    }
    const bool flipped = controlView ? controlView->isFlipped() : GraphicsContext::currentIsFlipped();
    // The lock sits upright on its lower edge in either kind of view.
    const float lowerEdge = flipped ? cellFrame.minY() + std::ceil((cellFrame.size.height + lock.height) / 2)
                                    : cellFrame.minY() + std::ceil((cellFrame.size.height - lock.height) / 2);
    Window* window = mTitledWindow ? mTitledWindow : (controlView ? controlView->window() : nullptr);
    const float opacity = window && window->isMainWindow() ? 1.0f : 0.5f;
    compositeImageToPoint(*mLockImage, Point{lockPart.minX(), lowerEdge}, Rect(), CompositingOperation::SourceOver, opacity);
    TextFieldCell::drawWithFrame(textPart, controlView);
}
