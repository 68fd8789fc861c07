// The translation tables: every text of the interface keyed by its owner (form, frame or data
// module), component and property, with one column per language.
//
// Where the tables are. The file "languages.ini" in the configuration folder names, in its
// [languages] section, the translation file of each alias (a relative path is taken from the folder
// of languages.ini; alias names ignore case):
//
//   [languages]
//   SelvarLanguage15.1=translations.db
//   SelvarLanguage=/usr/share/quarnell/translations.db
//
// The alias looked for comes from the application title "<program> <version>": "SelvarLanguage"
// followed by the version's first three dot-separated fields when such an alias is listed, else by
// its first two ("SelvarLanguage15.1" for the version 15.1). When that alias is not listed, or its
// file or a table in it cannot be read, the alias "SelvarLanguage" is tried. With neither, a table
// is absent and every lookup in it answers its default, so the interface stays English.
//
// The translation file is an SQLite database holding the two tables PLANG and VLANG, each with the
// columns Form_Name, Component_Name, Property_Name, one column per language named exactly as the
// language ("English", "French (Switzerland)", ...), Native and Index_No, and an index on
// Form_Name. The tables are only read.
#pragma once

#include "foundation/Singleton.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace desktopdb {
class TTranslationTable;
}

class TLanguageTable : public TSingleton {
public:
  explicit TLanguageTable(TCreationKey key);
  ~TLanguageTable() override;

  // The text of (owner, component, property) in the current language: the row's Native text when
  // the language's is empty or has no column, Default when there is no row or no table. In
  // in-context mode a found text is preceded by the row's Index_No and " - ". Secondary chooses the
  // secondary table instead of the primary one. Keys are compared ignoring case.
  QString Lookup(const QString &ownerKey, const QString &componentKey, const QString &propertyKey,
                 const QString &defaultText, bool secondary = false);
  // Keeps the rows of one owner at hand for a run of lookups for it; an empty key drops them.
  void SetRange(const QString &ownerKey, bool secondary = false);

  QString Language() const { return FLanguage; }
  void SetLanguage(const QString &language) { FLanguage = language; }
  bool InContext() const { return FInContext; }
  void SetInContext(bool inContext) { FInContext = inContext; }

  // Opens the tables for the program at programPath (done for the running program at the first
  // use): a path containing "quarnell" (this tool and the staff client) reads PLANG as the primary
  // table and VLANG as the secondary one; any other program reads VLANG as its only table.
  void OpenTables(const QString &programPath);
  bool HasTable(bool secondary) const;

  // The alias-to-file list: "languages.ini" in the configuration folder.
  static QString AliasFile();
  // The alias of the translation file for an application title, before the "SelvarLanguage"
  // fallback.
  static QString AliasName(const QString &applicationTitle);

protected:
  void Initialize() override;
  void Finalize() override;

private:
  desktopdb::TTranslationTable *Chosen(bool secondary) const;
  static std::unique_ptr<desktopdb::TTranslationTable> OpenTable(const QString &alias,
                                                                 const QString &tableName);

  std::unique_ptr<desktopdb::TTranslationTable> FPrimary;
  std::unique_ptr<desktopdb::TTranslationTable> FSecondary;
  QString FRangeKey;
  bool FInContext = false;
  QString FLanguage = QStringLiteral("English");
};
