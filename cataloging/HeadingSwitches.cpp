#include "cataloging/HeadingSwitches.h"

#include "core/DialogTexts.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>

namespace {

const QStringList noYes{QStringLiteral("No"), QStringLiteral("Yes")};

QStringList authorTitle(const QString &tags)
{
  return {QStringLiteral("Index only the author part of %1$a$t tags for AAP").arg(tags),
          QStringLiteral("Index both author/title parts of %1$a$t tags for AAP").arg(tags)};
}

} // namespace

TAuthorityMessageDlg::TAuthorityMessageDlg(QWidget *owner)
    : TToggleChoiceDlg(owner,
                       {.Name = "AuthorityMessageDlg",
                        .Caption = QStringLiteral("Authority Message"),
                        .Text = QStringLiteral("Report headings that do not have permanent authority record"),
                        .Items = {QStringLiteral("Off"), QStringLiteral("On")},
                        .ParameterId = 11,
                        .Missing = 0})
{}

THeadingReplacementFlagDlg::THeadingReplacementFlagDlg(QWidget *owner)
    : TToggleChoiceDlg(owner, {.Name = "HeadingReplacementFlagDlg",
                               .Caption = QStringLiteral("Heading Replacement Flag"),
                               .Text = QStringLiteral("Automatically correct possible duplicate headings   "),
                               .Items = noYes,
                               .ParameterId = 20,
                               .Missing = 0})
{}

TMARCHeadingConflictFlagDlg::TMARCHeadingConflictFlagDlg(QWidget *owner)
    : TToggleChoiceDlg(owner,
                       {.Name = "MARCHeadingConflictFlagDlg",
                        .Caption = QStringLiteral("MARC Heading Conflict Flag"),
                        .Text = QStringLiteral("Automatically replace 1xx bib headings that match existing "
                                               "4xx authority headings"),
                        .Items = noYes,
                        .ParameterId = 19,
                        .Missing = 0})
{}

TAdditionalAccessPointsDlg::TAdditionalAccessPointsDlg(QWidget *owner)
    : TSwitchDialog(owner, "SaveBtn", "CancelBtn"),
      Tag1xx240AAPComboBox(ui::Combo(this, "Tag1xx240AAPComboBox", noYes)),
      UniformTitleAAPComboBox(ui::Combo(this, "UniformTitleAAPComboBox", noYes)),
      AuthorTitleGroupBox(
          ui::Named(new QGroupBox(QStringLiteral("Author Title AAP"), this), "AuthorTitleGroupBox")),
      Tag1xxComboBox(ui::Combo(AuthorTitleGroupBox, "Tag1xxComboBox", authorTitle(QStringLiteral("1xx")))),
      Tag7xxComboBox(ui::Combo(AuthorTitleGroupBox, "Tag7xxComboBox", authorTitle(QStringLiteral("7xx")))),
      Tag4xx8xxComboBox(
          ui::Combo(AuthorTitleGroupBox, "Tag4xx8xxComboBox", authorTitle(QStringLiteral("4xx/8xx")))),
      SaveBtn(SaveButton), CancelBtn(CancelButton), StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("AdditionalAccessPointsDlg"));
  SetCaption(QStringLiteral("Additional Access Points (AAP)"));
  ui::SetHint(SaveBtn, QStringLiteral("Updates The Database"));
  SaveTexts = {.Other = DbNotUpdatedText()};
  BeepOnSaveFailure = true;
  Bindings.Add(ToggleChoice(Tag1xx240AAPComboBox, 12, 1));
  // The audit line is the first toggle's.
  ShowLastModifiedIn(StatusBar);
  Bindings.Add(ToggleChoice(UniformTitleAAPComboBox, 13, 1));
  Bindings.Add(ToggleChoice(Tag1xxComboBox, 14, 1));
  Bindings.Add(ToggleChoice(Tag7xxComboBox, 15, 1));
  Bindings.Add(ToggleChoice(Tag4xx8xxComboBox, 16, 1));

  auto *group = new QFormLayout(AuthorTitleGroupBox);
  group->addRow(QStringLiteral("1xx$a$t tag"), Tag1xxComboBox);
  group->addRow(QStringLiteral("7xx$a$t tag"), Tag7xxComboBox);
  group->addRow(QStringLiteral("4xx/8xx$a$t tag"), Tag4xx8xxComboBox);
  auto *controls = new QWidget(this);
  auto *layout = new QFormLayout(controls);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addRow(QStringLiteral("1xx/240 AAP"), Tag1xx240AAPComboBox);
  layout->addRow(QStringLiteral("Uniform Title AAP"), UniformTitleAAPComboBox);
  layout->addRow(AuthorTitleGroupBox);
  LayOut(controls);
}
