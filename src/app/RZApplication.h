#pragma once

#include "KRAppApplication.h"

/// The program's application object: the frame's, with this program's kind.
class RZApplication : public KRAppApplication {
    TV_OBJECT(RZApplication)
public:
    static Ref<RZApplication> create();
    RZApplication();

    std::uint32_t applicationKind() const override { return KRAppKindQVRN; }

protected:
    ~RZApplication() override;
};
