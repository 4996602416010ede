#include "RZSiteVisitorValidation.h"

#include "RZDotKestrelMemberAccount.h"
#include "RZDotKestrelState.h"
#include "RZStringAdditions.h"

#include "Dictionary.h"
#include "Error.h"
#include "String.h"

const QString RZErrorDomain = QStringLiteral("RZErrorDomain");

namespace rzvisitor {

QString localized(const char* key)
{
    return programLocalizedString(QString::fromUtf8(key));
}

bool refuse(Ref<Error>* error, const char* description, const char* reason)
{
    if (error) {
        const QString explanation = localized(reason);
        *error = Error::create(RZErrorDomain, 0,
                               Dictionary::make({{ErrorKey::LocalizedDescription, String::make(localized(description))},
                                                 {ErrorKey::LocalizedFailureReason, String::make(explanation)},
                                                 {ErrorKey::LocalizedRecoverySuggestion, String::make(explanation)}}));
    }
    return false;
}

} // namespace rzvisitor

using namespace rzvisitor;

bool RZValidateSiteVisitorUserName(const QString& name, Ref<Error>* error)
{
    if (name.isEmpty())
        return true;
    const char* const description = "Invalid User name";
    if (name.size() <= 2 || name.size() >= 21)
        return refuse(error, description, "User name must be between 3 and 20 characters");
    const QChar first = name.at(0);
    if (first < QLatin1Char('a') || first > QLatin1Char('z'))
        return refuse(error, description, "User name must start with a letter");
    if (name.contains(QLatin1String("..")))
        return refuse(error, description, "User name cannot contain two periods in a row.");
    if (name.endsWith(QLatin1Char('.')))
        return refuse(error, description, "User name cannot end in a period");
    const Ref<RZDotKestrelMemberAccount> account = RZDotKestrelState::defaultDotKestrelState().dotKestrelMemberAccount();
    if (account && account->name() == name)
        return refuse(error, description, "User name cannot match your Nimbara account");
    return true;
}

bool RZValidateSiteVisitorPassword(const QString& password, Ref<Error>* error)
{
    if (password.isEmpty() || (password.size() >= 6 && password.size() <= 20))
        return true;
    return refuse(error, "Invalid Password", "Password must be between 6 and 20 characters");
}
