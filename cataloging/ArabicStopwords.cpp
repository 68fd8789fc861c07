#include "cataloging/ArabicStopwords.h"

#include "cataloging/ListLayout.h"
#include "core/DialogTexts.h"
#include "core/QueryHelpers.h"
#include "core/SaveScope.h"
#include "foundation/GeneralModule.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"

namespace {

const QString wordField = QStringLiteral("WORD");

} // namespace

std::vector<TListRow> TArabicStopWordsManager::Load()
{
  TOracleQuery &query = *FForm.Query;
  SetStatement(query, QStringLiteral("select * from ARABIC_ARTICLE_SKIP_WORD"));
  query.Execute();
  std::vector<TListRow> rows;
  for (; !query.Eof(); query.Next())
    rows.push_back({.Fields = {{wordField, query.FieldAsString(wordField)}}});
  return rows;
}

std::optional<TListRow> TArabicStopWordsManager::NewRow()
{
  return TListRow{.Fields = {{wordField, QStringLiteral("DEFAULT")}}, .Changed = true};
}

void TArabicStopWordsManager::Save(const std::vector<TListRow> &rows, TSaveScope &, int &current)
{
  TOracleQuery &query = *FForm.Query;
  SetStatement(query, QStringLiteral("delete from ARABIC_ARTICLE_SKIP_WORD"));
  query.Execute();
  for (size_t r = 0; r < rows.size(); ++r) {
    current = int(r);
    SetStatement(query, QStringLiteral("insert into ARABIC_ARTICLE_SKIP_WORD (WORD) values (:StopWord)"),
                 {{"StopWord", rows[r].Fields.value(wordField).toString()}});
    query.Execute();
  }
}

TCatArabicStopwordsForm::TCatArabicStopwordsForm(QWidget *owner)
    : TQuarnellForm(owner), StopWords(new TListPane(*this)), StopwordTree(StopWords->Grid),
      AddBtn(ui::Button(this, "AddBtn", QStringLiteral("Add"), ui::TButtonKind::Default,
                        [this] { StopWords->AddRow(); })),
      DeleteBtn(ui::Button(this, "DeleteBtn", QStringLiteral("Delete"), ui::TButtonKind::Default,
                           [this] { StopWords->DeleteSelectedRows({}); })),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("CatArabicStopwordsForm"));
  SetCaption(QStringLiteral("Arabic Stop Words"));
  StopwordTree->setObjectName(QStringLiteral("StopwordTree"));
  StopwordTree->SetMultiSelect(false);
  StopWords->SetColumns({{.Caption = QStringLiteral("Stop Word"), .Field = wordField, .Width = 240}});
  LayOutListDialog(this, StopWords, {AddBtn, DeleteBtn}, {SaveBtn, CancelBtn}, StatusBar);
  resize(320, 360);
}

void TCatArabicStopwordsForm::SyncWithDb()
{
  StopWords->SetSource(std::make_shared<TArabicStopWordsManager>(*this));
  StopWords->Load();
}

QStringList TCatArabicStopwordsForm::Words() const
{
  QStringList words;
  for (const TListRow &row : StopWords->Rows())
    words << row.Fields.value(wordField).toString();
  return words;
}

void TCatArabicStopwordsForm::SaveBtnClick()
{
  StopWords->SaveEnded(RunSave([this](TSaveScope &scope) { StopWords->Save(scope); },
                               {.Duplicate = GeneralMessage(&TGeneralDataModule::UniquenessConstraintMessage),
                                .OracleOther = GeneralMessage(&TGeneralDataModule::OracleErrorMessage),
                                .Other = DbNotUpdatedText()}));
}
