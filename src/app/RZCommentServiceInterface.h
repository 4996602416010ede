#pragma once

#include "Object.h"

#include <QString>

class Array;

/// What the site document asks of its client of the online comment store. The comment service
/// adopts it beside its object base; the document makes it through the maker registered for
/// "RZCommentService" and owns it.
class RZCommentServiceInterface {
public:
    virtual ~RZCommentServiceInterface() = default;

    /// Sends the deletions of comments that earlier sessions left unsent.
    virtual void commitCommentDeletes() = 0;
    virtual void startCheckForComments() = 0;
    virtual void cancelCheckForComments() = 0;
    virtual void startCheckForDotKestrelAlbums() = 0;
    virtual bool isCommentCheckInProgress() const = 0;
    /// The comments fetched for the subject since it was last asked, or null.
    virtual Ref<Array> newCommentsForSubject(const QString& subject) = 0;
};
