// The report of a parameter copy run: an HTML page of headings, one line per copied parameter and
// the rows or copies that failed, saved where the person chooses and opened with its program.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class TCPParameterReport {
public:
  static const QString Black;
  static const QString Blue;
  static const QString Red;

  TCPParameterReport();

  // Starts the page afresh: the header lines only, an empty index.
  void Restart();

  // A section heading, linked from the index at the top of the page.
  void AddHeading(const QString &heading);
  // A list line.
  void AddParameter(const QString &text, const QString &colour);
  // A line below the last list line.
  void AddSubItem(const QString &text, const QString &colour);
  void AddMessage(const QString &text, const QString &colour);

  // The page as it is saved: the index filled in and the closing line added. Texts are escaped,
  // so a value read from a database that holds "<" or "&" stays text.
  QStringList PageLines() const;

  // "ParameterCopyReport_dd_mmm_yyyy_hh_nn_ss.html" for the time.
  static QString DefaultFileName(const QDateTime &time);

  // Asks where to save the page (the current folder and the default name; Cancel keeps them),
  // replaces a file of that name and opens the page with its program where the machine has one.
  // A file that cannot be replaced is said so and the place asked for again; a file that cannot be
  // written raises. Answers where the page was saved and whether it was opened.
  struct TSaved {
    QString Path;
    bool Opened = false;
  };
  TSaved ShowReport();

private:
  void add(const QString &line) { FLines << line; }

  QStringList FLines;
  int FIndexLine = 1;
  QString FIndexText;
};
