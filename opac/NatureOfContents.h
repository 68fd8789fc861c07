// "Nature Of Contents": the web catalogue's global list of codes and their descriptions. Nothing is
// written until Save, which replaces the whole table; a row keeps its id, a new row takes one from
// the sequence.
#pragma once

#include "core/CodeListDialog.h"

class TMessageString;

class TOPACNatureOfContentsForm : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TOPACNatureOfContentsForm(QWidget *owner = nullptr);

  TMessageString *const InvalidEntryMessage;
  TMessageString *const SelectEntry;

protected:
  // Add and Save stop at the first row whose description is blank, tell it and open its code.
  bool CanAdd() override;
  bool Validate() override;
  void PrepareNewRow(TRow &row) override;

private:
  bool descriptionsFilled();
  // Without a focused row the user is asked to choose one.
  void DeleteButtonClick();
};
