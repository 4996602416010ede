#pragma once

#include "KRAppApplication.h"

/// The program's application object: the frame's, with this program's kind.
class RZPageModel;

class RZApplication : public KRAppApplication {
    TV_OBJECT(RZApplication)
public:
    static Ref<RZApplication> create();
    RZApplication();

    std::uint32_t applicationKind() const override { return KRAppKindQVRN; }
    /// The page shown in the page editor of the current document, or none.
    RZPageModel* frontmostPageModel() const;

protected:
    ~RZApplication() override;
};
