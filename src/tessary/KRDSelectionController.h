#pragma once

#include "Object.h"

#include <vector>

class Array;
class KRDDrawableRep;

/// The selection of a canvas: its reps in the order they were selected. Changes bracketed by
/// `beginMultipleSelectionChanges` and `endMultipleSelectionChanges` count as one.
class KRDSelectionController : public Object {
    TV_OBJECT(KRDSelectionController)
public:
    static Ref<KRDSelectionController> make();

    const std::vector<Ref<KRDDrawableRep>>& selectedReps() const noexcept { return m_selectedReps; }
    /// The drawables of the selected reps that are not locked, in selection order; a new array.
    Ref<Array> unlockedSelectedInfos() const;

    void beginMultipleSelectionChanges() noexcept { ++m_multipleChangesLevel; }
    void endMultipleSelectionChanges() noexcept
    {
        if (m_multipleChangesLevel > 0)
            --m_multipleChangesLevel;
    }
    bool isInMultipleSelectionChanges() const noexcept { return m_multipleChangesLevel > 0; }
    void deselectAll() { m_selectedReps.clear(); }
    /// Appends the rep unless it is selected already; none is ignored.
    void addToSelection(KRDDrawableRep* rep);
    void removeFromSelection(KRDDrawableRep* rep);

protected:
    KRDSelectionController() = default;
    ~KRDSelectionController() override = default;

private:
    std::vector<Ref<KRDDrawableRep>> m_selectedReps;
    int m_multipleChangesLevel = 0;
};
