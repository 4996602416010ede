#pragma once

#include "Object.h"

#include <QString>

class Responder;

/// The input-method state of a responder that takes composed text: the marked text of a
/// composition the input method has not finished yet. A text view keeps one and sets the marked
/// text as the input method composes. Main thread only.
class TextInputContext : public Object {
    TV_OBJECT(TextInputContext)
public:
    static Ref<TextInputContext> create();

    bool hasMarkedText() const { return !mMarkedText.isEmpty(); }
    QString markedText() const { return mMarkedText; }
    void setMarkedText(const QString& text) { mMarkedText = text; }
    /// Drops the marked text without inserting it.
    void unmarkText() { mMarkedText.clear(); }
    /// Tells the input method that the client gave up the composition, so it starts afresh
    /// instead of going on with what it was composing.
    void markedTextAbandoned(Responder* client);
    /// How many compositions were abandoned through this context.
    int abandonedCount() const noexcept { return mAbandoned; }

protected:
    TextInputContext() = default;
    ~TextInputContext() override = default;

private:
    QString mMarkedText;
    int mAbandoned = 0;
};
