// The program's command-line options: single letters after "/" or "-", several letters in one
// argument, and letters that take a value (marked with ":" in the option string) from the rest of
// their argument or from the next one.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

// One option found; a letter that the option string does not know is recorded as "?".
struct TOneOption {
  QChar Letter;
  QString Value;
};

class TCommandLine {
public:
  // Parses the process's parameters at once.
  explicit TCommandLine(const QString &optionString);
  // Parses the given parameters (the first parameter first, without the program file).
  TCommandLine(const QString &optionString, const QStringList &parameters);

  quint16 OptionCount() const { return static_cast<quint16>(FOptions.size()); }
  // The letter of the Index-th option (from 0) and its value.
  QChar GetOption(quint16 index, QString &value) const;
  QChar OptionLetter(quint16 index) const;
  void OptionValue(quint16 index, QString &value) const;

  // The process's parameters, without the program file.
  static QStringList ProcessParameters();

private:
  int Parse();
  int ParamCount() const { return static_cast<int>(FParameters.size()); }
  // Parameters count from 1, as the program's parameters do.
  QString ParamStr(int index) const { return FParameters.value(index - 1); }
  void Add(QChar letter, const QString &value) { FOptions.push_back({letter, value}); }

  QString FOptionString;
  QStringList FParameters;
  quint16 FIndex = 1;
  std::vector<TOneOption> FOptions;
};
