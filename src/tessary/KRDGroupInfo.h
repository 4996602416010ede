#pragma once

#include "KRDAbstractGroupInfo.h"
#include "KRDContainer.h"

#include "AffineTransform.h"

#include <cstdint>

class Array;
class KRRFilterInfo;
class KRUTextServices;
class MutableArray;

/// Posted on the storage's centre with the group as object when its members change.
extern const QString KRDGroupDrawablesChangedNotification;
/// Identity sets of the members added and removed; a key is left out when its side is empty by
/// construction (no old members, or no new ones).
extern const QString KRDGroupDrawablesAddedKey;
extern const QString KRDGroupDrawablesRemovedKey;

/// A group of drawables placed, turned and scaled as one.
///
/// The members' relative geometries are in the group's natural space, so moving, turning or
/// flipping the group carries them along untouched, while resizing the group scales them. The
/// group keeps its own box equal to the union of its members' boxes: when a member moves or grows
/// the group's geometry is recomputed around the members ("synchronised"), and no member moves
/// on the page. While the group itself corrects its members it is "syncing" and ignores their
/// change reports.
///
/// A group has no style. Its blend mode, filters and opacity apply to the composited group;
/// "opacity" is read and written only through `p_opacity`/`p_setOpacity` and the archive.
class KRDGroupInfo : public KRDAbstractGroupInfo, public KRDContainer {
    TV_OBJECT(KRDGroupInfo)
public:
    /// An empty group. A style is a programming error that raises an internal-inconsistency
    /// exception before anything is made.
    static Ref<KRDGroupInfo> create(const KRDAffineGeometry* geometry = nullptr, KRSStyle* style = nullptr);

    bool acceptsNilStyles() const override { return true; }
    /// `KRDGroupRep`.
    const Class& preferredRepClass() const override;

    // Members.
    Array* drawables() const override { return m_drawables.get(); }
    std::uint32_t drawablesCount() const;
    void setDrawables(const Array* drawables) { setDrawables(drawables, true, false, true); }
    void setDrawables(const Array* drawables, bool manageDocumentObjects, bool registerUndo)
    {
        setDrawables(drawables, manageDocumentObjects, false, registerUndo);
    }
    /// Replaces the members; each keeps its place on the page. Added members take the group's
    /// storage, layer and text services; removed ones lose them and become relative to the page.
    void setDrawables(const Array* drawables, bool manageDocumentObjects, bool unlink, bool registerUndo);
    /// Removes the direct members of the class; member groups are searched instead.
    void removeDrawablesOfClass(const Class& cls, bool manageDocumentObjects = true);
    /// Removes the direct members found (by identity) in the array; member groups are searched.
    void removeDrawables(const Array& drawables, bool manageDocumentObjects, bool unlink = false);
    /// Makes the members without touching their containers or geometries (reading and copying);
    /// the group must be empty.
    void setDrawablesWithNoContainment(const Array& drawables);

    // Flattening.
    /// Like `flattenGroupInfosInObjects` for groups of this class only.
    static Ref<Array> flattenGroupsInObjects(const Array& objects);
    Ref<MutableArray> flattenedDrawables() const;
    /// Every member that is not a group, descending into member groups.
    void flattenDrawablesIntoArray(MutableArray& array) const;
    void flattenDrawablesOfClass(const Class& cls, MutableArray& array) const;
    /// Every member in order, each followed by its own nested members; groups included.
    Ref<MutableArray> allNestedDrawables() const;
    bool containsObjectOfClass(const Class& cls) const;
    /// The outermost group containing this one; the group itself when it is in no group.
    KRDGroupInfo* topLevelGroup() const override;

    // Properties.
    Ref<Set> inspectableProperties() const override;
    Ref<Set> mutableProperties() const override;
    Ref<Set> styleProperties() const override { return nullptr; }
    Ref<Object> valueForProperty(const QString& key) const override;
    void setValue(Ref<Object> value, const QString& key) override;
    bool validateValue(const Object* value, const QString& key) const override;
    /// A changed copy of the filter takes its place in the group's filters and is answered; a
    /// filter not in the list (by identity) is reported and answered unchanged.
    KRRFilterInfo* setValueOnFilter(Ref<Object> value, const QString& key, KRRFilterInfo* filterInfo) override;
    KRRFilterInfo* setIsVisibleOnFilter(bool visible, KRRFilterInfo* filterInfo) override;

    std::int32_t p_blendMode() const noexcept { return m_blendMode; }
    void p_setBlendMode(std::int32_t blendMode);
    Array* p_filters() const { return m_filterInfos.get(); }
    void p_setFilters(const Array* filters);
    float p_opacity() const noexcept { return m_opacity; }
    void p_setOpacity(float opacity);

    // Geometry.
    /// A new size scales the members (turning their auto-sizing off); a new aspect lock goes to
    /// them too. One undo step restores the group and every member.
    void setRelativeGeometry(const KRDAffineGeometry& geometry, bool registerUndo) override;
    using KRDDrawableInfo::setRelativeGeometry;
    /// The smallest size at which every unturned or quarter-turned member keeps its own minimum.
    Size minimumSize() const override;
    /// A zero dimension stays zero and a non-zero one non-zero; every member must accept its
    /// scaled size.
    bool validateSize(Size size) const override;
    void drawablePropertiesChanged(KRDDrawableInfo& drawable, const Set& properties) override;
    /// Tells the members first (the group ignores their echoes), then the base.
    void sendChangeNotificationForProperties(const Set& properties) override;
    bool p_isSyncingDrawableGeometries() const noexcept { return m_syncingCount > 0; }
    void p_beginSyncingDrawableGeometries() { ++m_syncingCount; }
    /// Raises an internal-inconsistency exception when no sync was begun.
    void p_endSyncingDrawableGeometries();
    void p_undoableBeginSyncingDrawableGeometries();
    void p_undoableEndSyncingDrawableGeometries();
    void p_setRelativeGroupGeometry(const KRDAffineGeometry& geometry, bool registerUndo);
    /// Puts the group's box around its members.
    void p_syncGeometryWithDrawablesRegisterUndo(bool registerUndo);
    /// Scales the transform to the new size; answers whether a later sync is needed (a zero or
    /// NaN factor was replaced by 1).
    bool p_scaleTransform(AffineTransform& transform, Size newSize) const;
    bool needsGeometrySync() const noexcept { return m_needsGeometrySync; }

    // Editing, locking, style overrides.
    void beginEditing() override;
    void endEditing() override;
    void processEditing() override;
    void setIsLocked(bool locked, bool applyToStyle) override;
    using KRDDrawableInfo::setIsLocked;
    /// Members are locked with their group, never one by one.
    bool canSetIsLockedOnIndividualDrawables() const { return false; }
    bool canClearStyleOverrides() const override;
    void clearStyleOverrides() override;

    // Passed on to the members.
    void setLayer(KRDLayer* layer) override;
    void setStorage(KRDDrawableStorage* storage) override;
    void setTextServices(KRUTextServices* services) override;
    KRUTextServices* textServices() const noexcept { return m_textServices; }
    void willBeAddedToDocument(Object* document, Object* context) override;
    void wasAddedToDocument(Object* document, Object* context) override;
    void willBeRemovedFromDocument(Object* document) override;
    void wasRemovedFromDocument(Object* document) override;
    void willBeOrphanedFromDocument(Object* document) override;
    void wasOrphanedFromDocument(Object* document) override;
    void willBeUnorphanedToDocument(Object* document) override;
    void wasUnorphanedToDocument(Object* document) override;
    void addSearchPositionsToArray(MutableArray& array) const override;
    void addTextStoragesToArray(MutableArray& array) const override;
    void isOrContainsChart(bool* chart, bool* table) const override;
    bool syncChangeTrackingSessionsWithSessionManager(Object* manager) override;
    void addNonWPStorageLocalizableStringsToDictionary(Object& dictionary) const override;
    Ref<Object> searchPositions() const override;
    bool hasSearchPosition() const override;
    bool changeTrackingHasChanges() const override;
    Ref<Object> allChangesIncludingAttachments(bool includingAttachments) const override;
    KRSStylesheet* determineStylesheet() const override;

    bool isEqual(const Object* other) const override;
    QString description() const override;

    // The archive.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    void downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version) override;
    /// After the base, members follow a group that moved back to its archived place.
    void applyArchivedContainerGeometry() override;

protected:
    KRDGroupInfo() = default;
    ~KRDGroupInfo() override;

private:
    template <class F> void p_forEachMember(F&& f) const;
    /// The member's geometry bounded as the group unites it.
    static Ref<KRDAffineGeometry> p_relativeBoundingGeometry(const KRDDrawableInfo& member);

    Ref<Array> m_drawables;
    std::int32_t m_blendMode = 0;
    Ref<Array> m_filterInfos;
    float m_opacity = 1.0f;
    KRUTextServices* m_textServices = nullptr;
    std::uint32_t m_syncingCount = 0;
    bool m_needsGeometrySync = false;
    bool m_registerUndoOnDeferredSync = false;
};
