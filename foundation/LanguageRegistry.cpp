/*
 * Ties the language settings to the registry subkey named "Language".
 */
#include "foundation/LanguageRegistry.h"

TLanguageRegistryInterface::TLanguageRegistryInterface() : TRegistryInterface(QStringLiteral("Language")) {}
