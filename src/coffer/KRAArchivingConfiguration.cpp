#include "KRAArchivingConfiguration.h"

#include "KRACommon.h"

#include "UserDefaults.h"

TV_DEFINE_CLASS(KRAArchivingConfiguration, Object)

KRAArchivingConfiguration& KRAArchivingConfiguration::sharedConfiguration()
{
    // Never released: the configuration lives for the process.
    static KRAArchivingConfiguration* shared = new KRAArchivingConfiguration;
    return *shared;
}

int KRAArchivingConfiguration::defaultPackageType() const
{
    if (!m_supportsSingleFileFormat)
        return KRADirectoryPackageType;
    if (UserDefaults::standard().boolForKey(kKRADisableSingleFileFormat))
        return KRADirectoryPackageType;
    return KRASingleFilePackageType;
}
