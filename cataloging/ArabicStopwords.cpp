#include "cataloging/ArabicStopwords.h"

#include "cataloging/ListLayout.h"
#include "core/ColumnWidths.h"
#include "core/DialogTexts.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/GeneralModule.h"
#include "foundation/StdTypedList.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"

IArabicStopWordPtr TArabicStopWordFactory::CreateStopWord(const QString &word)
{
  return std::make_shared<TArabicStopWord>(word);
}

IListPtr TArabicStopWordsManager::LoadStopWords(TOracleSession *session)
{
  IListPtr list = TStdTypedListFactory::CreateList<IArabicStopWord>();
  const auto query = SessionQuery(session);
  SetStatement(*query, QStringLiteral("select * from ARABIC_ARTICLE_SKIP_WORD"));
  query->Execute();
  for (; !query->Eof(); query->Next())
    list->Add(TArabicStopWordFactory::CreateStopWord(query->FieldAsString(QStringLiteral("WORD"))));
  return list;
}

void TArabicStopWordsManager::SaveStopWords(TOracleSession *session, const IListPtr &list)
{
  const auto query = SessionQuery(session);
  SetStatement(*query, QStringLiteral("delete from ARABIC_ARTICLE_SKIP_WORD"));
  query->Execute();
  for (const IArabicStopWord &word : TypedItems<IArabicStopWord>(list)) {
    SetStatement(*query, QStringLiteral("insert into ARABIC_ARTICLE_SKIP_WORD (WORD) values (:StopWord)"),
                 {{"StopWord", word.GetWord()}});
    query->Execute();
  }
}

TCatArabicStopwordsForm::TCatArabicStopwordsForm(QWidget *owner)
    : TQuarnellForm(owner), StopwordTree(ui::Named(new TVirtualStringTree(this), "StopwordTree")),
      AddBtn(ui::Button(this, "AddBtn", QStringLiteral("Add"), ui::TButtonKind::Plain,
                        [this] { AddBtnClick(); })),
      DeleteBtn(ui::Button(this, "DeleteBtn", QStringLiteral("Delete"), ui::TButtonKind::Plain,
                           [this] { DeleteBtnClick(); })),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      FStopWords(TStdTypedListFactory::CreateList<IArabicStopWord>())
{
  SetName(QStringLiteral("CatArabicStopwordsForm"));
  SetCaption(QStringLiteral("Arabic Stop Words"));
  StopwordTree->Header().AddColumn(QStringLiteral("Stop Word"), 240);
  StopwordTree->SetEditable(true);
  StopwordTree->SetFullRowSelect(true);
  StopwordTree->SetMultiSelect(false);
  // Each node holds a reference to its word, released with the node.
  StopwordTree->OnInitNode = [this](PVirtualNode, PVirtualNode node) {
    StopwordTree->SetNodeData(node, ItemAs<IArabicStopWord>(FStopWords->IteratorAt(int(node->Index()))));
  };
  StopwordTree->OnGetText = [this](PVirtualNode node, TColumnIndex, QString &text) {
    if (const auto *word = StopwordTree->GetNodeData<IArabicStopWordPtr>(node))
      text = (*word)->GetWord();
  };
  LimitTreeColumns(StopwordTree, [this] { return GetSession(); }, QStringLiteral("ARABIC_ARTICLE_SKIP_WORD"),
                   {{0, "WORD"}});
  StopwordTree->OnNewText = [this](PVirtualNode node, TColumnIndex, const QString &text) {
    if (const auto *word = StopwordTree->GetNodeData<IArabicStopWordPtr>(node))
      (*word)->SetWord(text);
  };
  LayOutListDialog(this, StopwordTree, {AddBtn, DeleteBtn}, {SaveBtn, CancelBtn}, StatusBar);
  resize(320, 360);
  FRowsRead->SetSelects({{QStringLiteral("ARABIC_ARTICLE_SKIP_WORD"),
                          QStringLiteral("select * from ARABIC_ARTICLE_SKIP_WORD")}});
}

void TCatArabicStopwordsForm::SyncWithDb()
{
  FRowsRead->Read(GetSession());
  StopwordTree->Clear();
  FStopWords = TArabicStopWordsManager::LoadStopWords(GetSession());
  StopwordTree->SetRootNodeCount(unsigned(FStopWords->Count()));
}

QStringList TCatArabicStopwordsForm::Words() const
{
  QStringList words;
  for (const IArabicStopWord &word : TypedItems<IArabicStopWord>(FStopWords))
    words << word.GetWord();
  return words;
}

void TCatArabicStopwordsForm::AddBtnClick()
{
  if (StopwordTree->IsEditing() && !StopwordTree->EndEditNode())
    return;
  FStopWords->Add(TArabicStopWordFactory::CreateStopWord(QStringLiteral("DEFAULT")));
  StopwordTree->SetRootNodeCount(unsigned(FStopWords->Count()));
  PVirtualNode last = StopwordTree->GetFirst();
  while (last && StopwordTree->GetNextSibling(last))
    last = StopwordTree->GetNextSibling(last);
  StopwordTree->EditNode(last, 0);
}

void TCatArabicStopwordsForm::DeleteBtnClick()
{
  if (StopwordTree->IsEditing())
    StopwordTree->CancelEditNode();
  const PVirtualNode node = StopwordTree->GetFirstSelected();
  if (!node)
    return;
  // Node i holds item i: both go, and the nodes after it keep their words.
  FStopWords->Erase(FStopWords->IteratorAt(int(node->Index())));
  StopwordTree->DeleteNode(node);
}

void TCatArabicStopwordsForm::SaveBtnClick()
{
  if (StopwordTree->IsEditing() && !StopwordTree->EndEditNode())
    return;
  // A failed save leaves the words as they are shown.
  RunSave(
      [this](TSaveScope &scope) {
        FRowsRead->Write(scope, [this] { TArabicStopWordsManager::SaveStopWords(GetSession(), FStopWords); });
      },
      {.Duplicate = GeneralMessage(&TGeneralDataModule::UniquenessConstraintMessage),
       .Other = DbNotUpdatedText()});
}
