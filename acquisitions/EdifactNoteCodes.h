// The note codes of the acquisitions EDIFACT messages, one list for the whole library system: a
// code and a qualifier of up to three characters and a description of up to 100, none empty. A
// save replaces the table by the list, each code keeping its id.
#pragma once

#include "core/CodeListDialog.h"

class TMessageString;

class TEdifactNoteCodes : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TEdifactNoteCodes(QWidget *owner = nullptr);

  void SyncWithDb() override;

  TMessageString *const InvalidCode;
  TMessageString *const InvalidQualifier;
  TMessageString *const InvalidDescription;

protected:
  void PrepareNewRow(TRow &row) override;

private:
  // An empty or too long text is refused with its column's message.
  bool acceptsText(int column, const QString &text);
};
