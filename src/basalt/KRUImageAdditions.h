#pragma once

#include "Object.h"

#include <QString>

class Bundle;
class Image;
class QImage;

/// The image called name in the bundle, shared through the named-image registry: registered
/// under "<bundle identifier>.<name>" (the bare name when bundle is null), so that two bundles
/// can each have an image of the same name. Null when the bundle has no such image.
Ref<Image> imageNamedInBundle(const QString& name, const Bundle* bundle);

/// An image of the bitmap's pixel size in points, holding the bitmap; null for a null bitmap.
Ref<Image> kruInitWithCGImage(const QImage& bitmap);
