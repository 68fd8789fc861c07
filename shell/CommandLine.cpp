/*
 * Turns the parameters into a list of letters with values, read once in the constructor and then
 * served by index. Parse keeps two cursors, FIndex for the parameter and position for the letter
 * inside it, so that grouped letters and attached values share one loop. Reading stops at the
 * first parameter without a switch character and at an unknown letter; options after either are
 * not recorded.
 */
#include "shell/CommandLine.h"

#include <QCoreApplication>

TCommandLine::TCommandLine(const QString &optionString) : TCommandLine(optionString, ProcessParameters()) {}

TCommandLine::TCommandLine(const QString &optionString, const QStringList &parameters)
    : FOptionString(optionString), FParameters(parameters)
{
  Parse();
}

QStringList TCommandLine::ProcessParameters()
{
  return QCoreApplication::arguments().mid(1);
}

QChar TCommandLine::GetOption(quint16 index, QString &value) const
{
  // An index of OptionCount or more makes at throw std::out_of_range.
  value = FOptions.at(index).Value;
  return FOptions.at(index).Letter;
}

QChar TCommandLine::OptionLetter(quint16 index) const
{
  return FOptions.at(index).Letter;
}

void TCommandLine::OptionValue(quint16 index, QString &value) const
{
  value.clear();
  value = FOptions.at(index).Value;
}

int TCommandLine::Parse()
{
  FOptions.clear();
  QString argument;
  int position = 0; // 0: no argument is being read; else the 1-based position of the next letter
  while (FIndex <= ParamCount()) {
    if (position == 0) {
      argument = ParamStr(FIndex);
      if (argument.isEmpty() || (argument[0] != u'/' && argument[0] != u'-'))
        break;
      // A lone switch character, or "--" and the like, ends the options and is used up.
      if (argument.size() == 1 || argument[1] == u'/' || argument[1] == u'-') {
        ++FIndex;
        break;
      }
      position = 2;
    }
    const QChar letter = argument[position - 1];
    ++position;
    const qsizetype at = FOptionString.indexOf(letter);
    if (letter == u':' || at < 0) {
      Add(u'?', {});
      break;
    }
    const bool takesValue = at + 1 < FOptionString.size() && FOptionString[at + 1] == u':';
    if (takesValue) {
      // With the option string "ML:", "-MLabc" gives M, then L with "abc", the rest from position
      // 4. "-ML" followed by "abc" gives the same, taking the next parameter whole.
      ++FIndex;
      if (position > argument.size()) {
        if (FIndex > ParamCount()) {
          Add(u'?', {});
          break;
        }
        argument = ParamStr(FIndex);
        ++FIndex;
        position = 1;
      }
      Add(letter, argument.mid(position - 1));
      position = 0;
    } else {
      if (position > argument.size()) {
        ++FIndex;
        position = 0;
      }
      Add(letter, {});
    }
  }
  return static_cast<int>(FOptions.size());
}
