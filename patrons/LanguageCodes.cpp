#include "patrons/LanguageCodes.h"

#include "core/DialogTexts.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"

#include <QVBoxLayout>

namespace {

const QString idField = QStringLiteral("PATRON_LANGUAGE_CODE_ID");
const QString codeField = QStringLiteral("CODE");
const QString nameField = QStringLiteral("LANGUAGE_NAME");
const QString visibleField = QStringLiteral("IS_VISIBLE");
const QString defaultField = QStringLiteral("IS_DEFAULT");

int flag(const TListRow &row, const QString &field)
{
  return row.Fields.value(field).toInt() != 0 ? 1 : 0;
}

} // namespace

std::vector<TListRow> TPatronLanguageCodeManager::Load()
{
  std::vector<TListRow> languages;
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select * from PATRON_LANGUAGE_CODE order by  Upper(LANGUAGE_NAME) "));
  for (query->Execute(); !query->Eof(); query->Next())
    languages.push_back({.Fields = {{idField, query->FieldAsInteger(idField)},
                                    {codeField, query->FieldAsString(codeField)},
                                    {nameField, query->FieldAsString(nameField)},
                                    {visibleField, query->FieldAsInteger(visibleField) != 0 ? 1 : 0},
                                    {defaultField, query->FieldAsInteger(defaultField) != 0 ? 1 : 0}}});
  return languages;
}

void TPatronLanguageCodeManager::Save(const std::vector<TListRow> &languages, TSaveScope &, int &current)
{
  auto query = SessionQuery(FSession);
  for (size_t i = 0; i < languages.size(); ++i) {
    current = int(i);
    SetStatement(*query,
                 QStringLiteral("begin update PATRON_LANGUAGE_CODE set  IS_VISIBLE = :Visible, IS_DEFAULT = "
                                ":Default  where PATRON_LANGUAGE_CODE_ID = :Id; end; "),
                 {{"Visible", flag(languages[i], visibleField)},
                  {"Default", flag(languages[i], defaultField)},
                  {"Id", languages[i].Fields.value(idField).toInt()}});
    query->Execute();
  }
}

void TPatronLanguageCodeManager::SetDefault(std::vector<TListRow> &languages, int id)
{
  for (TListRow &language : languages) {
    const int isDefault = language.Fields.value(idField).toInt() == id ? 1 : 0;
    if (flag(language, defaultField) != isDefault) {
      language.Fields.insert(defaultField, isDefault);
      language.Changed = true;
    }
  }
}

bool TPatronLanguageCodeManager::HasVisibleDefault(const std::vector<TListRow> &languages)
{
  return std::any_of(languages.begin(), languages.end(), [](const TListRow &language) {
    return flag(language, defaultField) && flag(language, visibleField);
  });
}

TPatronLanguageCodesForm::TPatronLanguageCodesForm(QWidget *owner)
    : TQuarnellForm(owner), Languages(new TListPane(*this)), LanguageCodeTree(Languages->Grid),
      SetDefaultBtn(ui::Named(new TButton(QStringLiteral("Set Default"), this), "SetDefaultBtn")),
      SaveBtn(
          ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default, [this] { save(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      CannotSaveLanguageCodes(new TMessageString(
          QStringLiteral("CannotSaveLanguageCodes"),
          QStringLiteral("The patron language codes could not be saved. Please verify that at least one "
                         "language code has been marked as visible."),
          this))
{
  SetName(QStringLiteral("PatronLanguageCodesForm"));
  SetCaption(QStringLiteral("Patron Language Codes"));
  LanguageCodeTree->setObjectName(QStringLiteral("LanguageCodeTree"));
  SetDefaultBtn->SetOnClick([this] { setDefault(); });
  LanguageCodeTree->SetMultiSelect(false);
  Languages->SetColumns(
      {{.Caption = "Description", .Field = nameField, .Width = 175, .Kind = TListColumnKind::ReadOnly},
       {.Caption = "Visible In Editor",
        .Field = visibleField,
        .Width = 110,
        .Kind = TListColumnKind::Check}});
  Languages->MarkRed([](const TListRow &row, int column) { return column == 0 && flag(row, defaultField); },
                     QStringLiteral("The language in red is the default language."));

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Languages, 1);
  layout->addLayout(ui::ButtonRow({SetDefaultBtn, SaveBtn, CancelBtn}));
}

void TPatronLanguageCodesForm::SyncWithDb()
{
  Languages->SetSource(std::make_shared<TPatronLanguageCodeManager>(GetSession()));
  Languages->Load();
}

void TPatronLanguageCodesForm::setDefault()
{
  const PVirtualNode node = LanguageCodeTree->GetFirstSelected();
  if (!node || int(node->Index()) >= Languages->RowCount())
    return;
  const int index = int(node->Index());
  std::vector<TListRow> rows = Languages->Rows();
  TPatronLanguageCodeManager::SetDefault(rows, rows[size_t(index)].Fields.value(idField).toInt());
  // Filled anew, so the red mark moves.
  Languages->SetRows(std::move(rows));
  Languages->FocusCell(index, 0);
}

void TPatronLanguageCodesForm::save()
{
  if (!TPatronLanguageCodeManager::HasVisibleDefault(Languages->Rows())) {
    TStringTranslator::ShowDialogMessage(this, CannotSaveLanguageCodes, mtError, mbOK, 0);
    return;
  }
  const bool saved = RunSave([this](TSaveScope &scope) { Languages->Save(scope); },
                             {.Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)}, true);
  Languages->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}
