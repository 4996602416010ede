#pragma once

#include "KRWPUnderlineState.h"

#include "AffineTransform.h"
#include "Color.h"
#include "Geometry.h"
#include "Object.h"

#include <cstdint>
#include <vector>


class GraphicsContext;
class KRRCanvas;
class KRWPBaseSelection;
class KRWPContainer;
class KRWPController;
class KRWPLayoutManager;
class KRWPStorage;
class KRUTextServices;
class QString;


/// What a container sets up once for drawing all its lines, in the order the container fills it.
/// The last four fields belong to the line being drawn: it sets them for the duration of its
/// drawing. Nothing is owned but the invisibles colour and the underline states.
struct KRWPDrawingState {
    bool mValid = false;
    /// The four-character kind of the program ('QVRN' here).
    std::uint32_t mApplicationKind = 0;
    KRWPStorage* mStorage = nullptr;
    KRWPController* mController = nullptr;
    KRWPLayoutManager* mLayoutManager = nullptr;
    KRWPContainer* mContainer = nullptr;
    /// Its x is added to every glyph's x.
    Rect mContainerRect;
    /// Only text inside it is drawn; none draws everything.
    KRWPBaseSelection* mLimitingSelection = nullptr;
    KRRCanvas* mCanvas = nullptr;
    /// The toolkit's context and the 2-D one are the same object here.
    GraphicsContext* mGraphicsContext = nullptr;
    GraphicsContext* mContext = nullptr;
    AffineTransform mTransform = AffineTransform::identity();
    float mViewScale = 1;
    /// The deepest outline level shown; 0x7FFFFFFF when the services give none.
    int mOutlineFilterLevel = 0x7FFFFFFF;
    /// Character styles are ignored.
    bool mOverrideStyle = false;
    int mScalePercent = 100;
    Ref<Color> mInvisiblesColor;
    /// Glyphs of at most this size (view scale × point size) are drawn without antialiasing.
    float mAntialiasingLimit = 0;
    std::uint32_t mThumbnailFlags = 0;
    std::uint8_t mByte = 0;
    /// Not drawing on the screen (printing, or into an off-screen canvas).
    bool mPrinting = false;
    bool mBlackAndWhite = false;
    bool mInteractiveContainer = false;
    /// The controller is active in this view and not printing.
    bool mDrawSelection = false;
    /// The caret (or the drop caret) shows: as the selection, or the container is a drop target.
    bool mShowCaret = false;
    bool mShowInvisibles = false;
    bool mAnnotationsVisible = false;
    /// Drawing into a PDF.
    bool mNotToScreen = false;
    /// The container delegate's interaction flag 0x40.
    bool mInteractionFlag40 = false;
    /// The container delegate's interaction flag 0x2000.
    bool mInteractionFlag2000 = false;

    // Written by the line being drawn.
    bool mClip = false;
    Rect mClipRect;
    std::vector<Ref<KRWPUnderlineState>> mUnderlineStates;
    float mBaseline = 0;
};

/// Whether the services hold a true number for the drawing switch; false without services.
bool KRWPBoolServiceProperty(const KRUTextServices* services, const QString& key);
