#pragma once

#include "Object.h"

/// The alignment-guide controller of a canvas. So far only its process-wide switches: whether
/// drawables offer guides at their centres and at their edges while others are dragged. Both start
/// off; the program sets them from its preferences, also by name through the class operations
/// "+setShouldAlignCenters:" and "+setShouldAlignEdges:" (a boxed boolean each) and reads them
/// through "+shouldAlignCenters" and "+shouldAlignEdges".
class KRDGuideController : public Object {
    TV_OBJECT(KRDGuideController)
public:
    static bool shouldAlignCenters() noexcept;
    static void setShouldAlignCenters(bool align) noexcept;
    static bool shouldAlignEdges() noexcept;
    static void setShouldAlignEdges(bool align) noexcept;

protected:
    KRDGuideController() = default;
    ~KRDGuideController() override = default;
};
