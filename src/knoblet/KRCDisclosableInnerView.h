#pragma once

#include "KRCDisclosableView.h"

class KRCDisclosableInnerViewClient;

/// A disclosable view that hides itself and resizes a pane its client names (and the client's
/// window, when it has one) by its own height. The client is retained.
class KRCDisclosableInnerView : public KRCDisclosableView {
    TV_OBJECT(KRCDisclosableInnerView)
public:
    static Ref<KRCDisclosableInnerView> create(const Rect& frame);
    explicit KRCDisclosableInnerView(const Rect& frame);

    /// The client must be an object; one that is not is taken as none.
    void setClient(KRCDisclosableInnerViewClient* client);
    /// Shows a hidden view and hides a visible one.
    void toggleDisclosure(Object* sender) override;
    void show(Object* sender) override;
    void hide(Object* sender) override;

protected:
    ~KRCDisclosableInnerView() override;

private:
    void hideContents(bool hide);

    Ref<Object> m_client;
};
