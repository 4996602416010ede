#include "KRSArchiving.h"

#include "KRSStylesheet.h"

#include "KRArchivingUtils.h"

#include "UserDefaults.h"

const char* const kElementName_StyleSheet = "stylesheet";
const QString kKRSStyleDelayedStyleSaveNodeDict = QStringLiteral("KRSStyleDelayedStyleSaveNodeDict");
const QString kKRSStyleDelayedStyleSavedSet = QStringLiteral("KRSStyleDelayedStyleSavedSet");
const QString kKRSUseStyleIdentifierShortcuts = QStringLiteral("UseStyleIdentifierShortcuts");

void KRSInitArchivingClassToElementNameMappings()
{
    kraxmlRegisterClassNamePair(KRSStylesheet::staticClass(), kElementName_StyleSheet);
}

bool KRSUseStyleIdentifierShortcuts()
{
    static const bool value = UserDefaults::standard().boolForKey(kKRSUseStyleIdentifierShortcuts);
    return value;
}
