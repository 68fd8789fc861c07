#include "cataloging/RecordValidationRules.h"

#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/VirtualTree.h"

#include <QVBoxLayout>

namespace {

const QString idField = QStringLiteral("RULE_ID");
const QString descriptionField = QStringLiteral("RULE_DESCRIPTION");
const QString actionField = QStringLiteral("ACTION");
const QStringList actionNames{QStringLiteral("Off"), QStringLiteral("Warn"), QStringLiteral("Error")};

// The rules as stored; none is added or deleted.
class TValidationRuleSource : public IListSource {
public:
  TValidationRuleSource(TRecordValidationRulesDlg &form) : FForm(form) {}

  std::vector<TListRow> Load() override
  {
    TOracleQuery &query = *FForm.Query;
    select(query);
    FForm.StatusBar->SetSimpleText(AuditLineOf(query));
    return rowsOf(query);
  }

  std::vector<TListRow> Stored() override
  {
    const auto query = SessionQuery(FForm.GetSession());
    select(*query);
    return rowsOf(*query);
  }

  std::optional<TListRow> NewRow() override { return std::nullopt; }
  bool DeleteWrites() const override { return false; }
  bool Delete(const TListRow &) override { return false; }

  void Save(const std::vector<TListRow> &rows, TSaveScope &, int &current) override
  {
    for (size_t r = 0; r < rows.size(); ++r) {
      current = int(r);
      SetStatement(
          *FForm.Query,
          QStringLiteral("update record_validation_rule set Action = :Action,  modified_by = :UserId, "
                         "timestamp = sysdate where rule_id = :RuleId"),
          {actionBind(rows[r]),
           {"UserId", FForm.Context().UserId},
           {"RuleId", rows[r].Fields.value(idField).toInt()}});
      FForm.Query->Execute();
    }
  }

private:
  // An action read empty and left so is written empty.
  static TBind actionBind(const TListRow &row)
  {
    const QVariant action = row.Fields.value(actionField);
    return action.isNull() ? TBind("Action", Null(otInteger)) : TBind("Action", action.toInt());
  }

  static void select(TOracleQuery &query)
  {
    SetStatement(query, QStringLiteral("select * from record_validation_rule order by rule_id "));
    query.Execute();
  }

  static std::vector<TListRow> rowsOf(TOracleQuery &query)
  {
    std::vector<TListRow> rows;
    for (; !query.Eof(); query.Next())
      rows.push_back({.Fields = {{idField, query.FieldAsInteger(idField)},
                                 {descriptionField, query.FieldAsString(descriptionField)},
                                 {actionField, query.Field(actionField)}}});
    return rows;
  }

  TRecordValidationRulesDlg &FForm;
};

} // namespace

TRecordValidationRulesDlg::TRecordValidationRulesDlg(QWidget *owner)
    : TQuarnellForm(owner), Rules(new TListPane(*this)), ValidationRulesGrid(Rules->Grid),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      HelpBtn(ui::Named(new TButton(QStringLiteral("Help"), this), "HelpBtn")),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("RecordValidationRulesDlg"));
  // Help only shows the topic: Enter saves.
  HelpBtn->SetOnClick([this] { ui::ShowHelpContextPopup(ui::HelpContext(HelpBtn)); });
  SetCaption(QStringLiteral("Record Validation Rules"));
  ValidationRulesGrid->setObjectName(QStringLiteral("ValidationRulesGrid"));
  ValidationRulesGrid->SetMultiSelect(false);
  Rules->SetColumns({
      {.Caption = QStringLiteral("Rule ID"),
       .Field = idField,
       .Width = 60,
       .Kind = TListColumnKind::ReadOnly},
      {.Caption = QStringLiteral("Validation Rule"),
       .Field = descriptionField,
       .Width = 300,
       .Kind = TListColumnKind::ReadOnly},
      {.Caption = QStringLiteral("Action"),
       .Field = actionField,
       .Width = 90,
       .Kind = TListColumnKind::Choice,
       .Choices = actionNames},
  });
  // The action is its entry's position.
  Rules->TextOf = [](const TListRow &row, int column) {
    if (column == 2)
      return actionNames.value(row.Fields.value(actionField).toInt());
    return row.Fields.value(column == 0 ? idField : descriptionField).toString();
  };
  Rules->StoreText = [](TListRow &row, int column, const QString &text) {
    if (column == 2 && actionNames.contains(text))
      row.Fields.insert(actionField, int(actionNames.indexOf(text)));
  };
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Rules);
  layout->addLayout(ui::ButtonRow({SaveBtn, CancelBtn, HelpBtn}));
  layout->addWidget(StatusBar);
  resize(520, 340);
}

TRecordValidationRulesDlg::~TRecordValidationRulesDlg() = default;

void TRecordValidationRulesDlg::SyncWithDb()
{
  Query->SetConnectOnExecute(true);
  Rules->SetSource(std::make_shared<TValidationRuleSource>(*this));
  Rules->Load();
}

void TRecordValidationRulesDlg::SaveBtnClick()
{
  const bool saved = RunSave([this](TSaveScope &scope) { Rules->Save(scope); },
                             {.Other = DialogText::DatabaseNotUpdated}, true);
  Rules->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}
