#include "LayerTransaction.h"

#include "View.h"

#include "WeakRef.h"

#include <algorithm>

namespace {

struct LayerTransactionState {
    std::vector<bool> disableActions; // one entry per open transaction, innermost last
    std::vector<WeakRef<View>> pendingViews;
};

LayerTransactionState& layerTransactionState()
{
    static LayerTransactionState state;
    return state;
}

} // namespace

void LayerTransaction::begin()
{
    layerTransactionState().disableActions.push_back(false);
}

void LayerTransaction::commit()
{
    LayerTransactionState& state = layerTransactionState();
    if (state.disableActions.empty())
        return;
    state.disableActions.pop_back();
    if (!state.disableActions.empty())
        return;
    std::vector<WeakRef<View>> views = std::move(state.pendingViews);
    state.pendingViews.clear();
    for (const WeakRef<View>& weak : views) {
        if (Ref<View> view = weak.lock())
            view->setNeedsDisplay(true);
    }
}

int LayerTransaction::depth()
{
    return int(layerTransactionState().disableActions.size());
}

bool LayerTransaction::disableActions()
{
    const LayerTransactionState& state = layerTransactionState();
    return !state.disableActions.empty() && state.disableActions.back();
}

void LayerTransaction::setDisableActions(bool disable)
{
    LayerTransactionState& state = layerTransactionState();
    if (!state.disableActions.empty())
        state.disableActions.back() = disable;
}

void LayerTransaction::noteChanged(View* hostView)
{
    if (!hostView)
        return;
    LayerTransactionState& state = layerTransactionState();
    if (state.disableActions.empty()) {
        hostView->setNeedsDisplay(true);
        return;
    }
    const bool known = std::any_of(state.pendingViews.begin(), state.pendingViews.end(),
                                   [hostView](const WeakRef<View>& weak) { return weak.lock().get() == hostView; });
    if (!known)
        state.pendingViews.emplace_back(hostView);
}
