#pragma once

#include "ImageSource.h"

#include "Object.h"

#include <QString>

/// The data source of one item of the image collection view: its picture, title and skimming
/// pictures. `createImageSource` and `createSkimmingImageSourceAtIndex` are called on the main
/// thread and on the view's update thread, so they must be safe to call from both; the others
/// are asked on the main thread. A null source means the picture is missing.
class KRCImageCollectionInfo {
public:
    virtual ~KRCImageCollectionInfo() = default;
    virtual Ref<ImageSource> createImageSource() = 0;
    virtual QString title() = 0;
    /// Whether a picture with fewer pixels than the item box may be scaled up to fill it.
    virtual bool shouldStretch() { return false; }
    /// Extra preview pictures shown as the mouse moves across the picture; 0 turns that off.
    virtual unsigned skimmingImageCount() { return 0; }
    virtual Ref<ImageSource> createSkimmingImageSourceAtIndex(unsigned index) { return nullptr; }
};
