// Sort keys: a character mapper turns a text into the byte string by which captions, combo entries
// and normalised codes are compared. Its rules come from a mapping file and are applied left to right
// to the text's UTF-8 bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <string>
#include <vector>

class Exception;

// One rule of a mapping file.
class TCharMappingRule {
public:
  QByteArray SourceBytes;
  int SourceWildcard = 0; // 1-based place of "." among the source tokens, 0 for none
  QByteArray OutputBytes;
  int OutputWildcard = 0; // 1-based place of "." among the PUT tokens, 0 for none
  QString ChainName;      // ALT: the mapping to continue with
  enum class TAction { Put, Alt, Skip };
  TAction Action = TAction::Skip;

  int MatchLength() const { return SourceBytes.size() + (SourceWildcard > 0 ? 1 : 0); }

  // Whether the rule matches the start of the window.
  bool Matches(const QByteArray &window) const { return Matches(window.constData(), window.size()); }
  bool Matches(const char *window, qsizetype size) const;
  // The byte of the window that the source wildcard stands for (empty when there is none).
  QByteArray WildcardByte(const QByteArray &window) const;
  // Appends the rule's output for the window it matched to the key.
  void AppendOutput(std::string &key, const QByteArray &window) const;

  // Reads one trimmed, non-comment line of a mapping file; raises on an unreadable rule.
  static TCharMappingRule Parse(const QString &line);
};

class TCharMapper {
public:
  TCharMapper(const TCharMapper &) = delete;
  TCharMapper &operator=(const TCharMapper &) = delete;

  // Loads the mapper from the file at path; raises when the file is missing or a rule unreadable.
  static std::unique_ptr<TCharMapper> LoadFromFile(const QString &path);
  // As LoadFromFile, but a failure is shown as an error box and answers no mapper.
  static std::unique_ptr<TCharMapper> CreateFromFile(const QString &path);
  // A mapper of the rules in the text of a mapping file (with no file name); raises as LoadFromFile.
  static std::unique_ptr<TCharMapper> FromText(const QByteArray &contents)
  {
    return FromText(contents, {}, nullptr);
  }

  // The sort key of the text (its UTF-8 bytes mapped by the rules).
  QByteArray MapString(const QString &text);
  // The same key into a byte array of the caller's, whose room is used again.
  void MapString(const QString &text, QByteArray &key);
  QByteArray MapBytes(const QByteArray &text);

  const QString &Name() const { return FName; }
  const QString &FileName() const { return FFileName; }
  const std::vector<TCharMappingRule> &Rules() const { return FRules; }

  // Where a chained mapping of that name is looked for.
  static QString ChainedFileName(const QString &name);

  // The text of the error box shown when a mapping fails to load.
  static QString LoadErrorText(const Exception &error);

private:
  using TMapperList = std::vector<std::unique_ptr<TCharMapper>>;

  TCharMapper() = default;
  static std::unique_ptr<TCharMapper> Load(const QString &path, const QString &name, TMapperList *list);
  static std::unique_ptr<TCharMapper> FromText(const QByteArray &contents, const QString &name,
                                               TMapperList *list);
  const TCharMappingRule *ChooseRule(const QByteArray &window) const;
  TCharMapper *Chained(const QString &name);
  static void ShowLoadError(const Exception &error);

  QString FName;
  QString FFileName;
  // Keys of the mapping to MARC-21 have their combining marks collapsed.
  bool FCollapsesMarc21 = false;
  std::vector<TCharMappingRule> FRules;
  int FMaxMatchLength = 0;
  // By the window's first byte, the rules that can match there, in file order.
  std::array<std::vector<const TCharMappingRule *>, 256> FCandidates;
  // By a byte whose candidates all match that one byte alone (the rule chosen there does not
  // depend on the bytes after it): what the byte puts in the key, the rule having no wildcard in
  // its output. Null for a byte whose rule must be chosen in its window.
  std::array<const QByteArray *, 256> FSingleByteOutput{};
  // Declared after the rules: the chained mappers are freed first.
  // The mappers chained from the first mapper; owned by it, shared by every mapper it chains to.
  std::unique_ptr<TMapperList> FOwnedList;
  TMapperList *FLoaded = nullptr;
  // Set while the mapper maps a text, the rests it hands to its chain included.
  bool FMapping = false;
};

class IMARC21CollapsedString {
public:
  virtual ~IMARC21CollapsedString() = default;
  virtual void SetText(const QByteArray &text) = 0;
  virtual QByteArray GetText() const = 0;
};

// Collapses the MARC-8 escape sequences of a mapped text: one escape per run of characters of one
// character set, and a return to Basic Latin where the text needs it.
class TMARC21CollapsedString : public IMARC21CollapsedString {
public:
  void SetText(const QByteArray &text) override;
  QByteArray GetText() const override { return FOutput; }

private:
  void SwitchTo(int set);

  QByteArray FInput;
  QByteArray FOutput = " ";
  int FPosition = 0; // 0-based here
  int FCurrentSet = 0;
  bool FFirstDelimiter = true;
};
