#pragma once

#include "KRDMediaGridInfo.h"

/// The program's picture grid on a page: a media grid whose new entries keep their pictures in
/// the data manager of the page's document. Its widgets, detail view and archive come with the
/// photo pages' own work. It is what a "picture-matrix" element of a page reads as.
class RZMediaGridInfo : public KRDMediaGridInfo {
    TV_OBJECT(RZMediaGridInfo)
public:
    static constexpr const char* kElementName = "picture-matrix";
    /// Gives the class its factory and takes over the drawables' grid element, once however
    /// often asked; the drawables' library has registered its names before.
    static void registerClass();

    /// A grid over the range of the stream at the geometry in the style; none without a stream.
    static Ref<RZMediaGridInfo> initWithStream(KRDMutableArrayMediaStream* stream, Range range,
                                               const KRDAffineGeometry* geometry, KRSStyle* style);

protected:
    RZMediaGridInfo();
    ~RZMediaGridInfo() override;
    KREDataManager* entriesDataManager() const override;
};
