// The texts of the block codes in the other interface languages: the entries of one language
// (the translated codes, then the others with their base description) and the writing back of a
// language. The patron messages dialog loads a language, lets the texts be typed and saves it.
#pragma once

#include "foundation/Interface.h"
#include "foundation/StdContainers.h"

#include <QString>
#include <memory>
#include <utility>

class IBlockCodeTranslation : public IInterface {
public:
  virtual QString GetBlockCodeId() const = 0;
  virtual QString GetTranslation() const = 0;
  virtual QString GetLanguageCode() const = 0;
  // Whether the entry is (or is to be) a stored translation.
  virtual bool GetTranslated() const = 0;
  virtual void SetBlockCodeId(const QString &value) = 0;
  virtual void SetTranslation(const QString &value) = 0;
  virtual void SetLanguageCode(const QString &value) = 0;
  virtual void SetTranslated(bool value) = 0;
};

using IBlockCodeTranslationPtr = std::shared_ptr<IBlockCodeTranslation>;

class TBlockCodeTranslation : public IBlockCodeTranslation {
public:
  TBlockCodeTranslation(QString blockCodeId, QString translation, QString languageCode, bool translated)
      : FBlockCodeId(std::move(blockCodeId)), FTranslation(std::move(translation)),
        FLanguageCode(std::move(languageCode)), FTranslated(translated)
  {}

  QString GetBlockCodeId() const override { return FBlockCodeId; }
  QString GetTranslation() const override { return FTranslation; }
  QString GetLanguageCode() const override { return FLanguageCode; }
  bool GetTranslated() const override { return FTranslated; }
  void SetBlockCodeId(const QString &value) override { FBlockCodeId = value; }
  void SetTranslation(const QString &value) override { FTranslation = value; }
  void SetLanguageCode(const QString &value) override { FLanguageCode = value; }
  void SetTranslated(bool value) override { FTranslated = value; }

private:
  QString FBlockCodeId;
  QString FTranslation;
  QString FLanguageCode;
  bool FTranslated;
};

class TBlockCodeTranslationFactory {
public:
  static IBlockCodeTranslationPtr Create(const QString &blockCodeId, const QString &translation,
                                         const QString &languageCode, bool translated)
  {
    return std::make_shared<TBlockCodeTranslation>(blockCodeId, translation, languageCode, translated);
  }
};

class IBlockCodeTranslationManager : public IInterface {
public:
  // Every stored translation of every language, in code order, each marked translated.
  virtual void LoadAll() = 0;
  // One entry per block code: the translated codes in code order, then the untranslated ones in
  // code order with their base description as the text.
  virtual void LoadLanguage(const QString &languageCode) = 0;
  // Replaces the language's stored translations by the entries marked translated, and commits; a
  // failure is undone and shown, not raised.
  virtual void SaveLanguage(const QString &languageCode) = 0;
  // What SaveLanguage writes, without committing; errors pass to the caller.
  virtual void WriteLanguage(const QString &languageCode) = 0;
  // The manager's own list (a typed list of IBlockCodeTranslation), not a copy.
  virtual IListPtr GetTranslations() const = 0;
  virtual void SetTranslations(const IListPtr &list) = 0;
};

using IBlockCodeTranslationManagerPtr = std::shared_ptr<IBlockCodeTranslationManager>;

// Works on the main session.
class TBlockCodeTranslationManager : public IBlockCodeTranslationManager {
public:
  TBlockCodeTranslationManager();

  void LoadAll() override;
  void LoadLanguage(const QString &languageCode) override;
  void SaveLanguage(const QString &languageCode) override;
  void WriteLanguage(const QString &languageCode) override;
  IListPtr GetTranslations() const override { return FTranslations; }
  void SetTranslations(const IListPtr &list) override { FTranslations = list; }

private:
  IListPtr FTranslations;
};

class TBlockCodeTranslationManagerFactory {
public:
  static IBlockCodeTranslationManagerPtr CreateManager()
  {
    return std::make_shared<TBlockCodeTranslationManager>();
  }
};
