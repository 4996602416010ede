#pragma once

/// The alert shown when files the program needs are missing from its installation: "Quit"
/// terminates the application (and the alert never shows again); "Run Anyway", offered when
/// asked, returns so the program goes on.
void KRAppHandleMissingInstallFiles(bool offerToRunAnyway);
