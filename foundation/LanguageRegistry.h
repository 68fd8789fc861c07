// The interface language settings: the current language and, per language, whether the Language
// menu offers it (every flag is true when missing).
#pragma once

#include "foundation/RegistryWrapper.h"

// Typed access to the values of one registry subkey. Each getter passes the base class a value
// name and the default to answer when that value is missing, and this class keeps no copy of what
// it reads. Only the language name can be written here; the flags have getters alone.
class TLanguageRegistryInterface : public TRegistryInterface {
public:
  // Opens (creating it when missing) the subkey "Language".
  TLanguageRegistryInterface();

  // "English" is also the language TLanguageTable starts with, so the two agree as long as no
  // choice has been stored.
  QString GetLanguageName() const
  {
    return ReadString(QStringLiteral("LanguageName"), QStringLiteral("English"));
  }
  // Writes the value that GetLanguageName reads, so both literals must stay equal or a stored
  // choice is no longer found. The name is stored as given, without a look at the flags below.
  void SetLanguageName(const QString &name) { WriteString(QStringLiteral("LanguageName"), name); }

  // The literal is the stored value name. Renaming it would leave a stored false unread, and the
  // getter would answer true again.
  bool GetArabicEnabled() const { return ReadBool(QStringLiteral("ArabicEnabled"), true); }
  bool GetCatalanEnabled() const { return ReadBool(QStringLiteral("CatalanEnabled"), true); }
  bool GetChineseEnabled() const { return ReadBool(QStringLiteral("ChineseEnabled"), true); }
  // A value of its own beside ChineseEnabled: storing false in one leaves the other as it was.
  bool GetChineseTradEnabled() const { return ReadBool(QStringLiteral("ChineseTradEnabled"), true); }
  bool GetDanishEnabled() const { return ReadBool(QStringLiteral("DanishEnabled"), true); }
  bool GetDutchEnabled() const { return ReadBool(QStringLiteral("DutchEnabled"), true); }
  // English can be switched off like the others, yet GetLanguageName still falls back to "English"
  // when no name is stored.
  bool GetEnglishEnabled() const { return ReadBool(QStringLiteral("EnglishEnabled"), true); }
  bool GetFinnishEnabled() const { return ReadBool(QStringLiteral("FinnishEnabled"), true); }
  bool GetFrenchEnabled() const { return ReadBool(QStringLiteral("FrenchEnabled"), true); }
  bool GetGermanEnabled() const { return ReadBool(QStringLiteral("GermanEnabled"), true); }
  bool GetGreekEnabled() const { return ReadBool(QStringLiteral("GreekEnabled"), true); }
  bool GetHebrewEnabled() const { return ReadBool(QStringLiteral("HebrewEnabled"), true); }
  bool GetHindiEnabled() const { return ReadBool(QStringLiteral("HindiEnabled"), true); }
  bool GetIcelandicEnabled() const { return ReadBool(QStringLiteral("IcelandicEnabled"), true); }
  bool GetIndonesianEnabled() const { return ReadBool(QStringLiteral("IndonesianEnabled"), true); }
  bool GetInuktitutEnabled() const { return ReadBool(QStringLiteral("InuktitutEnabled"), true); }
  bool GetItalianEnabled() const { return ReadBool(QStringLiteral("ItalianEnabled"), true); }
  bool GetJapaneseEnabled() const { return ReadBool(QStringLiteral("JapaneseEnabled"), true); }
  bool GetKoreanEnabled() const { return ReadBool(QStringLiteral("KoreanEnabled"), true); }
  bool GetLatvianEnabled() const { return ReadBool(QStringLiteral("LatvianEnabled"), true); }
  bool GetMalayEnabled() const { return ReadBool(QStringLiteral("MalayEnabled"), true); }
  bool GetNorwegianEnabled() const { return ReadBool(QStringLiteral("NorwegianEnabled"), true); }
  bool GetPolishEnabled() const { return ReadBool(QStringLiteral("PolishEnabled"), true); }
  bool GetPortugueseEnabled() const { return ReadBool(QStringLiteral("PortugueseEnabled"), true); }
  bool GetPunjabiEnabled() const { return ReadBool(QStringLiteral("PunjabiEnabled"), true); }
  bool GetRomanianEnabled() const { return ReadBool(QStringLiteral("RomanianEnabled"), true); }
  bool GetRussianEnabled() const { return ReadBool(QStringLiteral("RussianEnabled"), true); }
  bool GetSlovakEnabled() const { return ReadBool(QStringLiteral("SlovakEnabled"), true); }
  bool GetSpanishEnabled() const { return ReadBool(QStringLiteral("SpanishEnabled"), true); }
  bool GetSwedishEnabled() const { return ReadBool(QStringLiteral("SwedishEnabled"), true); }
  bool GetTamilEnabled() const { return ReadBool(QStringLiteral("TamilEnabled"), true); }
  bool GetThaiEnabled() const { return ReadBool(QStringLiteral("ThaiEnabled"), true); }
  bool GetTurkishEnabled() const { return ReadBool(QStringLiteral("TurkishEnabled"), true); }
  // The value name must keep this exact spelling to match the getter's existing settings; another
  // spelling reads as missing and answers true.
  bool GetUkranianEnabled() const { return ReadBool(QStringLiteral("UkranianEnabled"), true); }
  bool GetUrduEnabled() const { return ReadBool(QStringLiteral("UrduEnabled"), true); }
  bool GetVietnameseEnabled() const { return ReadBool(QStringLiteral("VietnameseEnabled"), true); }
  // No flag depends on another, so nothing here keeps at least one language enabled.
  bool GetWelshEnabled() const { return ReadBool(QStringLiteral("WelshEnabled"), true); }
};
