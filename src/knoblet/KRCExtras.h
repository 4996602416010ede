#pragma once

// The controls library's additions to the toolkit's images and colours, and its proportional-size
// and flipping functions.

#include "Geometry.h"
#include "Object.h"

#include <QByteArray>
#include <QString>

class BitmapImageRep;
class Bundle;
class Color;
class Image;
class View;
enum class CompositingOperation : unsigned;

/// The size scaled down so that its larger side equals `largestSide`, when either side exceeds
/// it; each side rounded to the nearest whole number, halves away from zero. Otherwise unchanged.
Size ShrinkProportionally(Size size, float largestSide);
/// The size scaled so that its larger side equals `largestSide`, when either side is below it
/// (so a size with one side above and one below the limit gets smaller); rounded as above.
Size GrowProportionally(Size size, float largestSide);
/// Flips the current graphics context upside down about the rectangle's horizontal centre line.
void FlipContextAboutRect(const Rect& rect);

/// The image file of that name in the bundle's resources, "tiff" added to a name without
/// extension, kept in a process-wide cache by name: a name asked for before answers the cached
/// image whatever bundle is asked. A file that cannot be read logs a warning and answers null.
Ref<Image> KRCImageNamed(const QString& name, const Bundle* bundle);

/// The largest size among the image's representations (the later one wins a tie).
Size largestRepSize(const Image& image);
/// Draws the whole image into the rectangle, shrunk proportionally to the rectangle's width when
/// it is larger (never enlarged), centred on whole points, at high interpolation quality.
void drawNicelyScaledInRect(const Image& image, const Rect& rect, CompositingOperation operation, float fraction);
/// The same for a view: in a flipped view the context is flipped about the rectangle first, so
/// the picture stands upright.
void drawNicelyScaledInRect(const Image& image, const Rect& rect, View* view, CompositingOperation operation,
                            float fraction);
/// Draws the image stretched across the frame from three pieces: the left and right caps of
/// `capWidth` unscaled and the middle stretched between them, each at the image's height, over
/// what is there with the opacity. In a flipped view the context is flipped about the frame first.
void drawStretchedInFrame(const Image& image, const Rect& frame, View* view, float capWidth, float alpha);
/// A copy shrunk proportionally to the largest side, with an empty transparent pad on the left;
/// the image itself when neither shrinking nor padding is asked for.
Ref<Image> imageWithMaxSize(Image& image, int largestSide, int leftPad = 0);
/// JPEG data of the image shrunk proportionally to the largest side, drawn over white; empty when
/// it cannot be encoded.
QByteArray JPEGDataWithMaxSize(const Image& image, float largestSide, float compressionFactor);
/// Writes the image as a JPEG file at the path, atomically. A flipped image raises an
/// internal-inconsistency exception before anything is written. Answers whether it was written.
bool writeJPEGDataWithCompression(const Image& image, float compressionFactor, const QString& path);
/// Writes the image as JPEG to a new file "Parlix Image(…).jpeg" of the temporary folder, made
/// exclusively and readable by its owner only before anything goes into it. Answers its path, or
/// a null string when it could not be made or written (nothing is left behind then).
QString temporaryJPEGFileWithCompression(const Image& image, float compressionFactor);
/// The image's first bitmap representation (a flipped image raises as for JPEG files).
Ref<BitmapImageRep> bitmapImageRep(const Image& image);

/// The striped background of menu windows: a pattern of an 8 × 8 picture of 1-point rows of grey
/// at opacity 0.9, the rows from the top taking 250/255, 1, 250/255 and 233/255 in turn.
Ref<Color> menuWindowBackgroundColor();
