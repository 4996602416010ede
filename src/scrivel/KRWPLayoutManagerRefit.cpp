// Refitting imported text: text that came with a known division into containers (a PDF page's
// columns) is nudged, container by container, until each container ends where the import says.

#include "KRWPLayoutManager.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFloatDelta.h"
#include "KRWPLineSpacing.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRULog.h"

namespace {

constexpr int kLineSpacingSteps = 2;
constexpr float kLineSpacingStep = 0.05f;
constexpr int kFontSizeSteps = 4;
constexpr float kFontSizeStep = -0.5f;
constexpr int kTrackingSteps = 4;
constexpr float kTrackingStep = -0.05f;

} // namespace

void KRWPLayoutManager::refitImportedTextWithHints(const std::vector<Range>& hints)
{
    KRWPStorage* text = storage();
    if (!text)
        return;
    layoutAll(0);
    for (std::uint32_t i = 0; i < hints.size() && i < containerCount(); ++i) {
        // Every change lays the text out again, and may replace containers: look it up afresh.
        const auto container = [this, i] { return containerAtIndex(i); };
        const auto end = [&] { return container() ? container()->range().max() : 0; };
        const std::uint32_t characterCount = text->length();
        std::uint64_t wanted = std::uint64_t(hints[i].location) + hints[i].length;
        if (wanted > characterCount) {
            KRULog(1, "Bad pdf import desired range");
            wanted = characterCount;
        }
        const std::uint32_t wantedEnd = std::uint32_t(wanted);
        const std::uint32_t start = container()->startCharIndex();
        if (end() >= wantedEnd || container()->endsInBreakChar() || !mController || wantedEnd <= start)
            continue;
        const Ref<KRWPSelection> scope = KRWPSelection::create(Range{start, wantedEnd - start}, mController);
        const auto shortOfHint = [&] { return container() && end() < wantedEnd; };
        // Once a step pulled text of the next container in, that text gets the same change, so
        // that the line holding the seam reads alike.
        const auto overshotScope = [&]() -> Ref<KRWPSelection> {
            if (!container() || end() <= wantedEnd)
                return nullptr;
            return KRWPSelection::create(Range{wantedEnd, end() - wantedEnd}, mController);
        };

        for (int step = 1; step <= kLineSpacingSteps && shortOfHint(); ++step)
            mController->setValueForPropertyWithScope(
                KRWPLineSpacing::make(KRWPLineSpacing::Relative, 1.0f - kLineSpacingStep * float(step)),
                KRWPLineSpacingProperty(), scope.get());
        float fontReduction = 0;
        for (int step = 0; step < kFontSizeSteps && shortOfHint(); ++step) {
            mController->setValueForPropertyWithScope(KRWPFloatDelta::numberWithFloat(kFontSizeStep),
                                                      KRWPFontSizeProperty(), scope.get());
            fontReduction += kFontSizeStep;
        }
        if (const Ref<KRWPSelection> beyond = overshotScope(); beyond && fontReduction != 0)
            mController->setValueForPropertyWithScope(KRWPFloatDelta::numberWithFloat(fontReduction),
                                                      KRWPFontSizeProperty(), beyond.get());
        float trackingReduction = 0;
        for (int step = 0; step < kTrackingSteps && shortOfHint(); ++step) {
            mController->setValueForPropertyWithScope(KRWPFloatDelta::numberWithFloat(kTrackingStep),
                                                      KRWPTrackingProperty(), scope.get());
            trackingReduction += kTrackingStep;
        }
        // Text pulled in by the tracking steps gets both changes; what the font steps pulled in
        // already has its share.
        if (const Ref<KRWPSelection> beyond = overshotScope(); beyond && trackingReduction != 0) {
            if (fontReduction != 0)
                mController->setValueForPropertyWithScope(KRWPFloatDelta::numberWithFloat(fontReduction),
                                                          KRWPFontSizeProperty(), beyond.get());
            mController->setValueForPropertyWithScope(KRWPFloatDelta::numberWithFloat(trackingReduction),
                                                      KRWPTrackingProperty(), beyond.get());
        }
        // A container still short of its hint now keeps what the steps made of it: every step is
        // bounded, so refitting always ends.
    }
}
