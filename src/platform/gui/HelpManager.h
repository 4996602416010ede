#pragma once

#include <QString>

#include <functional>

/// The help viewer: opens an anchor of a help book. A program shows help through the handler it
/// installs; without a help book (a null or empty name) there is nothing to open and the request
/// is dropped. Tests install a handler to see the requests.
class HelpManager {
public:
    using Handler = std::function<void(const QString& anchor, const QString& book)>;

    /// Hands the anchor and book to the handler, unless the book is missing.
    static void openHelpAnchor(const QString& anchor, const QString& book);
    /// Installs the handler and answers the one before (none by default).
    static Handler setHandler(Handler handler);
};
