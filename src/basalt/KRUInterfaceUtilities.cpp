#include "KRUInterfaceUtilities.h"

#include "KRUBundle.h"

#include "Alert.h"
#include "Screen.h"
#include "Window.h"

#include "Array.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "PropertyList.h"
#include "Range.h"

#include <QHash>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace {

double interfaceRectArea(const Rect& rect)
{
    if (rect.isEmpty())
        return 0;
    return double(rect.size.width) * double(rect.size.height);
}

// The preference lists by bundle folder, read once each.
Ref<Array> interfacePreferredMediaSizes(const Bundle& bundle)
{
    static std::mutex mutex;
    static auto* lists = new QHash<QString, Ref<Array>>;
    std::lock_guard lock(mutex);
    if (Ref<Array> list = lists->value(bundle.bundlePath()))
        return list;
    const QString path = bundle.pathForResource(QStringLiteral("PreferredMediaSizes"), QStringLiteral("plist"));
    Ref<Array> list = path.isEmpty() ? nullptr : objectCast<Array>(PropertyList::readFile(path));
    if (list)
        lists->insert(bundle.bundlePath(), list);
    return list;
}

} // namespace

Screen* KRUScreenForRect(const Rect& rect, bool intersectingOnly)
{
    const std::vector<Ref<Screen>> screens = Screen::screens();
    Screen* best = nullptr;
    double bestArea = 0;
    for (const Ref<Screen>& screen : screens) {
        const double area = interfaceRectArea(intersectionRect(screen->frame(), rect));
        if (area > bestArea) {
            bestArea = area;
            best = screen.get();
        }
    }
    if (best || intersectingOnly || screens.empty())
        return best;
    const double midX = double(rect.origin.x) + double(rect.size.width) * 0.5;
    const double midY = double(rect.origin.y) + double(rect.size.height) * 0.5;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (const Ref<Screen>& screen : screens) {
        const Rect frame = screen->frame();
        const double dx = double(frame.origin.x) + double(frame.size.width) * 0.5 - midX;
        const double dy = double(frame.origin.y) + double(frame.size.height) * 0.5 - midY;
        const long long distance = std::llabs((long long)std::trunc(dx)) + std::llabs((long long)std::trunc(dy));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = screen.get();
        }
    }
    return best;
}

void KRUFileCorruptDialogForWindow(Window* window, int count)
{
    const Bundle* bundle = GetKRUBundle();
    QString message;
    QString information;
    if (count > 1) {
        message = QStringLiteral("One or more of the image files can\\U2019t be used because you don\\U2019t have access "
                                 "privileges, or because they have no content or are corrupted.");
        information = QStringLiteral("Any usable files have been added to your slideshow.");
    } else {
        message = QStringLiteral("The file can\\U2019t be used because you don\\U2019t have access privileges, or because "
                                 "it contains no content or was corrupted.");
        information = QStringLiteral("Your document has not been changed.");
    }
    // The information has no text of its own to fall back on: without an entry it is empty.
    const QString noEntry = QStringLiteral(" ");
    QString localizedInformation = bundle->localizedString(information, noEntry);
    if (localizedInformation == noEntry)
        localizedInformation.clear();
    Ref<Alert> alert = Alert::alertWithMessageText(bundle->localizedString(message, message), QString(), QString(),
        QString(), localizedInformation);
    alert->setAlertStyle(AlertStyle::Critical);
    // Without a window the alert runs application-modally; the sheet keeps itself alive.
    alert->beginSheetModalForWindow(window, Alert::CompletionHandler());
}

std::uint32_t FindMostDesirableMovieSize(const Array* sizes, const Bundle* bundle)
{
    if (!sizes || sizes->count() == 0)
        return Range::NotFound;
    Ref<Array> preferences = interfacePreferredMediaSizes(bundle ? *bundle : *GetKRUBundle());
    if (!preferences)
        return 0;
    std::uint32_t chosen = 0;
    std::uint32_t chosenPosition = Range::NotFound;
    bool found = false;
    for (std::size_t i = 0; i < sizes->count(); ++i) {
        Ref<Dictionary> entry = sizes->objectAtIndexAs<Dictionary>(i);
        Ref<Object> dimensions = entry ? entry->objectForKey(QStringLiteral("Dimensions")) : nullptr;
        if (!dimensions)
            continue;
        const std::uint32_t position = preferences->indexOfObject(dimensions.get());
        if (!found || position < chosenPosition) {
            found = true;
            chosen = std::uint32_t(i);
            chosenPosition = position;
        }
    }
    return chosen;
}
