#include "global/ISSNArticles.h"

#include "foundation/CharMapper.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"
#include "core/MainWindowServices.h"

namespace {

const QString articleField = QStringLiteral("ARTICLE");
const QString normalizedField = QStringLiteral("ARTICLE_NORMALIZED");

} // namespace

TISSNArticlesForm::TISSNArticlesForm(QWidget *owner)
    : TCodeListDialog(owner), ArticlesGroupBox(PlaceInGroupBox(QString()))
{
  SetName(QStringLiteral("ISSNArticlesForm"));
  SetCaption(QStringLiteral("ISSN Validation Articles"));
  SetDefinition({
      .Select = QStringLiteral(" select * from ISSN_ARTICLE order by  Upper(ARTICLE_NORMALIZED) "),
      .NewRow = QStringLiteral("select '   ' as ARTICLE, '   ' as  ARTICLE_NORMALIZED, 0 as OPERATOR_ID, "
                               "sysdate as TIMESTAMP from dual "),
      .Save =
          QStringLiteral("insert into ISSN_ARTICLE  (ARTICLE, ARTICLE_NORMALIZED, OPERATOR_ID, TIMESTAMP) "
                         "values  (:Article, :ArticleNormal, :ModifiedBy, sysdate) "),
      .Delete = {},
      .SaveFirst = QStringLiteral(" delete from ISSN_ARTICLE "),
      .SaveBinds = {{"Article", articleField},
                    {"ArticleNormal", normalizedField},
                    {"ModifiedBy", "", otInteger}},
      .DeleteBinds = {},
      .Columns = {{.Caption = "Article", .Field = articleField, .Width = 200}},
      .ModifiedByField = QStringLiteral("OPERATOR_ID"),
      .CloseAfterSave = true,
  });
  Grid->setObjectName(QStringLiteral("ArticleTree"));
}

bool TISSNArticlesForm::Validate()
{
  for (int i = 0; i < RowCount(); ++i)
    if (Row(i).Fields.value(articleField).toString().trimmed().isEmpty()) {
      MessageDlg(QStringLiteral("Sorry, blank articles are not allowed.  Please make changes and resave."),
                 mtError, mbOK, 0);
      return false;
    }
  return true;
}

QVariant TISSNArticlesForm::BindValue(const TRow &row, const TFieldBind &bind) const
{
  if (bind.Field == normalizedField && MainWindowServices)
    if (TCharMapper *mapper = MainWindowServices->CharMapper()) {
      QByteArray key = mapper->MapString(row.Fields.value(articleField).toString());
      if (const qsizetype nul = key.indexOf('\0'); nul >= 0)
        key.truncate(nul);
      return QString::fromUtf8(key);
    }
  return TCodeListDialog::BindValue(row, bind);
}
