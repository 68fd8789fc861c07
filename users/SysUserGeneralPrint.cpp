// The two print-outs of the staff user dialog: the user's data and his permissions.
#include "foundation/QuarnellFormatter.h"
#include "global/InstitutionLocationSelectionFrame.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Components.h"
#include "core/MainDataModule.h"
#include "platform/ui/DateEdit.h"
#include "users/LoginLocationFrame.h"
#include "users/PermissionModel.h"
#include "users/PermissionPages.h"
#include "users/SysUserGeneral.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>

namespace {

// One step of nesting, five spaces. The tree print-outs repeat it once per level, and the ISSN
// centre lines also use it as the gap between their two columns.
const QString Indent = QStringLiteral("     ");

QString yesNo(const QCheckBox *box)
{
  return box->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString shortDate(const ui::TDateEdit *edit)
{
  // The date is turned into a date and time at the start of that day because the conversion takes
  // a moment, not a plain date. DateToStr then leaves the time out of the text.
  return DateToStr(QDateTimeToTDateTime(edit->date().startOfDay()));
}

// One line per node, depth first: the indent of its level, the marker of a node without children,
// its text.
void addTreeLines(QStringList &lines, const TTreeNode *node, int level)
{
  // The loop goes along the siblings and the recursion goes down, so a call with a tree's first
  // node covers the whole tree. A null node ends both: an empty tree adds no line, and a node
  // without children costs one call that returns at once.
  for (; node; node = node->getNextSibling()) {
    // Level 0 has no indent; a node two levels down starts after ten spaces.
    QString line = Indent.repeated(level);
    if (node->Count() == 0)
      line += PermissionPrintMarker(node->ImageIndex());
    lines << line + node->Text();
    addTreeLines(lines, node->getFirstChild(), level + 1);
  }
}

// Prints the lines on the default printer, one wrapped line each.
void printLines(const QStringList &lines)
{
  // The formatter gets its font and page set-up once, so all the lines of a print-out look alike.
  const IPrintFormatterPtr formatter = TFormatterFactory::CreateFormatter(
      1, TFontManagerFactory::CreateManager(QStringLiteral("Tahoma"), 8, 0),
      TPrinterConfigurationFactory::CreateConfiguration(QString(), poPortrait, QString(), 0), false);
  formatter->SetPrintHeaders(false);
  formatter->BeginDocument();
  // Once the document is begun it must be either ended or aborted. A failure on any line aborts
  // it, so no half-filled document is ended as if complete, and the exception goes on to
  // printWithButton, which enables the button again.
  try {
    for (const QString &line : lines) {
      formatter->OutputWrappedString(line, paLeft, 0, 100);
      // Wrapping ends without a line feed of its own being relied on here; this call separates one
      // entry from the next.
      formatter->NewLine();
    }
  } catch (...) {
    formatter->Abort();
    throw;
  }
  formatter->EndDocument();
}

// Collects the lines and prints them when there are any, with the button disabled meanwhile (also
// when this fails).
void printWithButton(TButton *button, const std::function<QStringList()> &collect)
{
  // Disabled before collecting, not just before printing, because collecting can itself take time:
  // for the permissions it may load the pages first.
  button->setEnabled(false);
  try {
    // All lines are collected before a document is begun, so an error while collecting leaves no
    // started print job behind.
    const QStringList lines = collect();
    if (!lines.isEmpty())
      printLines(lines);
  } catch (...) {
    button->setEnabled(true);
    throw;
  }
  button->setEnabled(true);
}

} // namespace

// Takes the values from the controls and the log-in location frame, not from FRecord, which is why
// edits not yet saved are printed too. Headings and labels are printed even when nothing follows
// them.
QStringList TSysUserGeneralDlg::UserPrintLines()
{
  QStringList lines;
  lines << QStringLiteral("Username: ") + UserNameEdit->text()
        << QStringLiteral("Prefix: ") + PrefixEdit->text()
        << QStringLiteral("First Name: ") + FirstNameEdit->text()
        << QStringLiteral("Last Name: ") + LastNameEdit->text()
        << QStringLiteral("Description: ") + DescriptionEdit->text();
  // There may be no default location; the label is then printed with nothing after it.
  lines << QStringLiteral("Default Log-in Location: ") + (LoginLocationFrame->DefaultLocation
                                                              ? LoginLocationFrame->DefaultLocation->GetName()
                                                              : QString());

  // The ticked rows of the location tree; a ticked institution stands for all its locations.
  lines << QStringLiteral("Log-in Locations:");
  TInstitutionLocationSelection *selection = LoginLocationFrame->InstitutionLocationFrame;
  TVirtualStringTree *tree = selection->LocationTree;
  // The last institution whose name has been printed. It lets the name be written once, just
  // before its first ticked location, and not at all when none of its locations is ticked. With B
  // and C ticked under an unticked A, the lines are A, B, C.
  PVirtualNode lastInstitution = nullptr;
  for (PVirtualNode root = tree->GetFirst(); root; root = tree->GetNextSibling(root)) {
    if (tree->Selected(root)) {
      lines << Indent + tree->GetText(root, 0) + QStringLiteral(" [ALL LOCATIONS]");
      lastInstitution = root;
      // The locations below are skipped, since the line just added already covers them.
      continue;
    }
    for (PVirtualNode child = tree->GetFirstChild(root); child; child = tree->GetNextSibling(child)) {
      if (!tree->Selected(child))
        continue;
      if (lastInstitution != root)
        lines << Indent + tree->GetText(root, 0);
      lastInstitution = root;
      lines << Indent + Indent + tree->GetText(child, 0);
    }
  }

  lines << QStringLiteral("Member Groups:");
  // Being selected in this list is what makes a group a member group, so the rows not selected are
  // left out.
  for (int i = 0; i < MemberGroupsList->count(); ++i)
    if (MemberGroupsList->item(i)->isSelected())
      lines << Indent + MemberGroupsList->item(i)->text();
  lines << QStringLiteral("Type of access for primary group: ") + PrimaryGroupAcccessCB->currentText();

  lines << QStringLiteral("E-mail: ") + EmailEdit->text() << QStringLiteral("Title: ") + TitleEdit->text()
        << QStringLiteral("Institution: ") + InstitutionEdit->text()
        << QStringLiteral("Language: ") + LanguageEdit->text()
        << QStringLiteral("Address: ") + StreetAddressEdit->text()
        << QStringLiteral("City: ") + CityEdit->text() << QStringLiteral("State: ") + StateEdit->text()
        << QStringLiteral("Postal Code: ") + PostalCodeEdit->text()
        << QStringLiteral("ISO Country: ") + ISSNCountryComboBox->currentText()
        << QStringLiteral("Telephone: ") + TelephoneEdit->text() << QStringLiteral("Fax: ") + FaxEdit->text();

  lines << QStringLiteral("Hostnames:");
  for (int i = 0; i < HostnamesListView->topLevelItemCount(); ++i)
    lines << Indent + HostnamesListView->topLevelItem(i)->text(0);
  lines << QStringLiteral("Host IP Addresses:");
  for (int i = 0; i < HostsListView->topLevelItemCount(); ++i)
    lines << Indent + HostsListView->topLevelItem(i)->text(0);

  // Only the method is printed, never the password typed. PAM is the remaining case, so it is also
  // what is printed if none of the three buttons is checked.
  if (PasswordRadioButton->isChecked()) {
    lines << QStringLiteral("Authentication: Password");
  } else if (LDAPRadioButton->isChecked()) {
    lines << QStringLiteral("Authentication: LDAP") << QStringLiteral("LDAP Group: ") + LDAPGroupEdit->text();
  } else {
    lines << QStringLiteral("Authentication: PAM")
          << QStringLiteral("PAM Service: ") + PAMServiceComboBox->currentText();
  }
  lines << QStringLiteral("Valid From: ") + shortDate(ValidFromEdit)
        << QStringLiteral("Valid To: ") + shortDate(ValidToEdit);
  // Without a main data module this counts as not the ISSN version, and both the user type and the
  // member centres are left out.
  const bool issn = MainDM && MainDM->IsIssnVersion;
  if (issn)
    lines << QStringLiteral("User Type: ") + UserTypeComboBox->currentText();
  lines << QStringLiteral("Acquisitions Super User: ") + yesNo(AcqSuperUserCheckBox)
        << QStringLiteral("Account Locked: ") + yesNo(AccountLockedCheckBox)
        << QStringLiteral("Allow Password Change: ") + yesNo(UserCanChangePasswordCheckBox);
  lines << QStringLiteral("Authorized Modules:")
        << QStringLiteral("  External Z39.50: ") + yesNo(ExternalCheckBox);
  // Each pair is the count so far, then the limit: a count of 12 and a limit of 50 give "12 / 50".
  // An empty limit field leaves nothing after the slash.
  lines << QStringLiteral("Counters / Limits:")
        << QStringLiteral("  Interactions: ") + InteractionCountEdit->text() + QStringLiteral(" / ") +
               InteractionLimitEdit->text()
        << QStringLiteral("  Z39.50 Downloads: ") + Z3950DownloadCountEdit->text() + QStringLiteral(" / ") +
               Z3950DownloadLimitEdit->text()
        << QStringLiteral("  Max. Simultaneous Sessions: ") + MaxSessionsEdit->text();
  if (issn) {
    lines << QStringLiteral("Member ISSN Centers:");
    for (int i = 0; i < MemberISSNCentersListView->topLevelItemCount(); ++i) {
      const QTreeWidgetItem *center = MemberISSNCentersListView->topLevelItem(i);
      lines << Indent + center->text(0) + Indent + center->text(1);
    }
  }
  return lines;
}

QStringList TSysUserGeneralDlg::PermissionPrintLines()
{
  QStringList lines{QStringLiteral("Username: ") + UserNameEdit->text()};
  // Must come before the trees, tags and states are read: pages not yet shown have not been
  // loaded, and they would print as empty or for member groups since changed.
  LoadPermissionPages();

  // The heading is added even for a tree without nodes, so each section can be found in the
  // print-out.
  const auto treeLines = [&lines](const QString &heading, const TTreeView *tree) {
    lines << heading;
    addTreeLines(lines, tree->GetFirstNode(), 0);
  };
  treeLines(QStringLiteral("ACQUISITIONS PERMISSIONS:"), Pages->AcquisitionsTree);
  treeLines(QStringLiteral("CATALOGING PERMISSIONS:"), Pages->CatalogingTree);
  lines << QStringLiteral("CATALOGING TAG PERMISSIONS:");
  // An inherited tag 245 that denies adding and deleting gives "I  245  ", its record types, then
  // ":  Denied Add  Denied Delete". A tag of the user's own starts with three spaces instead of
  // the "I", which keeps the tags in line. With nothing denied the line ends after the colon.
  for (const ITagPermissionPtr &tag : Pages->TagPermissionRows()) {
    QString line = (tag->GetInherit() ? QStringLiteral("I  ") : QStringLiteral("   ")) + tag->GetTag() +
                   QStringLiteral("  ") + tag->GetRecordTypesText() + QStringLiteral(":  ");
    if (tag->GetDisallowAdd())
      line += QStringLiteral("Denied Add  ");
    if (tag->GetDisallowEdit())
      line += QStringLiteral("Denied Edit  ");
    if (tag->GetDisallowDelete())
      line += QStringLiteral("Denied Delete");
    lines << line;
  }
  treeLines(QStringLiteral("CIRCULATION PERMISSIONS:"), Pages->CirculationTree);
  treeLines(QStringLiteral("GENERAL PERMISSIONS:"), Pages->GeneralTree);
  treeLines(QStringLiteral("OPAC PERMISSIONS:"), Pages->OPACTree);
  treeLines(QStringLiteral("QUARNELL PERMISSIONS:"), Pages->QuarnellTree);
  treeLines(QStringLiteral("REPORTS PERMISSIONS:"), Pages->ReportsTree);
  treeLines(QStringLiteral("OPERATIONAL SECURITY PERMISSIONS:"), Pages->OperationalSecurityTree);
  lines << QStringLiteral("STATE PERMISSIONS:");
  for (const TStateEntry &state : Pages->States())
    lines << state.Name + QStringLiteral(" - ") + Pages->StatePermissionText(state.Value) +
                 (state.Inherit ? QStringLiteral(" (inherited)") : QString());
  return lines;
}

void TSysUserGeneralDlg::PrintUser()
{
  printWithButton(PrintButton, [this] { return UserPrintLines(); });
}

void TSysUserGeneralDlg::PrintPermissions()
{
  // The collecting is handed over as a function, not as ready lines, so that the loading of the
  // pages also runs while the button is disabled.
  printWithButton(Pages->PrintPermissionsButton, [this] { return PermissionPrintLines(); });
}
