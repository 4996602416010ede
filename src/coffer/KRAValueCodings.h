#pragma once

// The archive forms that the archiving library gives the platform's values and collections and
// Basalt's format models (classes that cannot adopt KRAXMLCoding themselves).

/// Gives every such class its coding addition and a factory for the instances that the
/// unarchiver fills. Run once by KRAInit.
void kraRegisterValueCodings();
