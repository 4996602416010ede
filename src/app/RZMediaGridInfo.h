#pragma once

#include "KRDMediaGridInfo.h"

/// The program's picture grid on a page: a media grid whose new entries keep their pictures in
/// the data manager of the page's document. Its widgets, detail view and archive come with the
/// photo pages' own work.
class RZMediaGridInfo : public KRDMediaGridInfo {
    TV_OBJECT(RZMediaGridInfo)
public:
    /// A grid over the range of the stream at the geometry in the style; none without a stream.
    static Ref<RZMediaGridInfo> initWithStream(KRDMutableArrayMediaStream* stream, Range range,
                                               const KRDAffineGeometry* geometry, KRSStyle* style);

protected:
    RZMediaGridInfo();
    ~RZMediaGridInfo() override;
    KREDataManager* entriesDataManager() const override;
};
