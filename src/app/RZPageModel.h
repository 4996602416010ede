#pragma once

#include "RZNodeModel.h"

class KRDDrawableInfo;

/// One page of a site: a leaf of the site tree. So far the page is its node's name, GUID and
/// metadata, written inside its container's element; its contents, their loading and its own
/// file in the package come with the page model's own work.
class RZPageModel : public RZNodeModel {
    TV_OBJECT(RZPageModel)
public:
    static Ref<RZPageModel> createWithName(const QString& name);

    bool isLeaf() const override { return true; }
    RZPageModel* asPageModel() override { return this; }

    /// The tagged-drawable key of a drawable of the page: its name, when that names a tagged
    /// drawable of a theme page; a null string otherwise.
    QString taggedDrawableKeyForDrawable(const KRDDrawableInfo& drawable) const;
    bool isTaggedDrawable(const KRDDrawableInfo& drawable) const { return !taggedDrawableKeyForDrawable(drawable).isNull(); }

protected:
    explicit RZPageModel(const QString& name);
    RZPageModel();
    ~RZPageModel() override = default;
};
