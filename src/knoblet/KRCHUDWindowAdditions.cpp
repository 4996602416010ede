#include "KRCHUDWindowAdditions.h"

#include "Image.h"
#include "ImageCell.h"
#include "ImageView.h"
#include "View.h"
#include "Window.h"

#include <QImage>

void replaceContentViewWithPictureOfContentView(Window& window)
{
    View* content = window.contentView();
    if (!content)
        return;
    QImage picture;
    content->cacheDisplayInRect(content->bounds(), picture);
    Ref<ImageView> still = ImageView::create(content->frame());
    if (Ref<Image> image = Image::make(picture))
        still->setImage(image.get());
    still->setImageScaling(ImageScaling::ProportionallyDown);
    window.setContentView(still.get());
}
