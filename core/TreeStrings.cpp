/*
 * Expands the caption list of the header twice: once into constructor initialisers that create one
 * message per entry, and once into the getter bodies. Each getter hands its own message to
 * translated(), which asks the translator for the text on every call, so no translated text is
 * kept here.
 */
#include "core/TreeStrings.h"

#include "foundation/Translator.h"
#include "platform/ui/Components.h"

TTreeStringsDataModule *TreeStringsDataModule = nullptr;

// The expansion begins with a comma because it continues the initialiser list after
// TDataModule(owner). The first entry becomes , System(new TMessageString("System", "SYSTEM",
// this)), so the message's stored name is always the member's own identifier.
#define QUARNELL_TREE_STRING_CREATE(name, caption)                                                           \
  , name(new TMessageString(QStringLiteral(#name), QStringLiteral(caption), this))

TTreeStringsDataModule::TTreeStringsDataModule(QObject *owner)
    : TDataModule(owner) QUARNELL_TREE_STRINGS(QUARNELL_TREE_STRING_CREATE)
{
  // Runs after every message has been created, since member initialisers come before the
  // constructor body.
  SetName(QStringLiteral("TreeStringsDataModule"));
}

#undef QUARNELL_TREE_STRING_CREATE

QString TTreeStringsDataModule::translated(const TMessageString *message) const
{
  return TStringTranslator::TranslateModuleMessage(this, message);
}

// The result replaces whatever text held before. GetCircMajors, for example, passes the CircMajors
// message, whose caption is "Major", to translated() and assigns the answer.
#define QUARNELL_TREE_STRING_GETTER(name, caption)                                                           \
  void TTreeStringsDataModule::Get##name(QString &text) const                                                \
  {                                                                                                          \
    text = translated(name);                                                                                 \
  }
QUARNELL_TREE_STRINGS(QUARNELL_TREE_STRING_GETTER)
#undef QUARNELL_TREE_STRING_GETTER
