#pragma once

#include "Object.h"

class KRWPController;
class KRWPPrintInfo;
class KRWPRulerView;

/// Keeps the ruler in step with the text being edited: the editing controller of that text, the
/// ruler view that shows it and the document's print settings.
class KRWPRulerController : public Object {
    TV_OBJECT(KRWPRulerController)
public:
    /// None of the three is retained: the editor, the view and the document outlive the ruler.
    static Ref<KRWPRulerController> create(KRWPController* controller, KRWPRulerView* rulerView,
                                           const KRWPPrintInfo* printInfo);

    KRWPController* wpController() const { return mController; }
    void setWPController(KRWPController* controller) { mController = controller; }
    KRWPRulerView* rulerView() const { return mRulerView; }
    const KRWPPrintInfo* printInfo() const { return mPrintInfo; }
    void setPrintInfo(const KRWPPrintInfo* printInfo) { mPrintInfo = printInfo; }
    /// Where the current column of the text at the page ends on the ruler.
    float rightEdgeOfColumnOnPage(unsigned pageIndex) const;

protected:
    KRWPRulerController() = default;
    ~KRWPRulerController() override = default;

private:
    KRWPController* mController = nullptr;
    KRWPRulerView* mRulerView = nullptr;
    const KRWPPrintInfo* mPrintInfo = nullptr;
};
