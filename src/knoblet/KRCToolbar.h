#pragma once

#include "Toolbar.h"

/// A toolbar that validates nothing while its window shows no document, and that validates the
/// items hidden in its overflow menu too. It remembers whether its baseline separator is to be
/// hidden, for toolkits that lose that setting when the toolbar's view is made again.
class KRCToolbar : public Toolbar {
    TV_OBJECT(KRCToolbar)
public:
    static Ref<KRCToolbar> create(const QString& identifier);
    using Toolbar::Toolbar;

    bool wantsHiddenBaseline() const noexcept { return m_wantsHiddenBaseline; }
    void setShowsBaselineSeparator(bool shows) override;
    /// Applies the setting to the toolbar's own separator.
    void compatSetShowsBaselineSeparator(bool shows);
    void validateVisibleItems() override;

protected:
    ~KRCToolbar() override = default;

private:
    bool m_wantsHiddenBaseline = false;
};
