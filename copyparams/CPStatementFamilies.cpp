// The families with statements of their own. Their statements are not caught: the first that
// fails ends the family.
#include "copyparams/CPFamilyCopiers.h"

#include "cataloging/DeleteTagAttributesManager.h"
#include "cataloging/KeywordIndex.h"
#include "core/MainDataModule.h"
#include "platform/oracle/LOBLocator.h"
#include "platform/oracle/Query.h"

namespace {

// Carries a database NULL over as an invalid QVariant. The null test comes first, so the result
// does not depend on what Field would give for such a column.
QVariant nullable(const TOracleQuery &query, const QString &column)
{
  return query.FieldIsNull(column) ? QVariant() : query.Field(column);
}

// Gives several variables one type. The callers do this after setStatement, which clears the
// query, and before they set any value.
void declare(TOracleQuery &query, std::initializer_list<const char *> names, TOracleVariableType type)
{
  for (const char *name : names)
    query.DeclareVariable(QString::fromLatin1(name), type);
}

// The two queries of a family serve one statement after another. SQL().Add appends, so without the
// Clear the new text would run on from the last one.
void setStatement(TOracleQuery &query, const QString &sql)
{
  query.Clear();
  query.SQL().Add(sql);
}

// The statements of the users and groups family's first step, run as one script: the first that
// fails undoes the script and ends the family.
const char *const permissionDeletes[] = {"delete from user_groups;",
                                         "delete from State_Group_Permission;",
                                         "delete from State_User_Permission;",
                                         "delete from Searches;",
                                         "delete from Group_Allowed_Searches;",
                                         "delete from User_Allowed_Searches;",
                                         "delete from Group_Visual_Permission;",
                                         "delete from User_Visual_Permission;",
                                         "delete from Group_Permission;",
                                         "delete from User_Permission;",
                                         "delete from Visual_Permission;",
                                         "delete from Permission;",
                                         "delete from Groups;",
                                         "delete from User_Deny_Login_Location;"};

// Refilled after the users, their user columns mapped to the target's users.
const char *const permissionTables[] = {"Permission",
                                        "Visual_Permission",
                                        "Record_State",
                                        "State_Group_Permission",
                                        "State_User_Permission",
                                        "Searches",
                                        "Group_Allowed_Searches",
                                        "User_Allowed_Searches",
                                        "Group_Visual_Permission",
                                        "User_Visual_Permission",
                                        "Group_Permission",
                                        "User_Permission",
                                        "User_Groups",
                                        "User_Deny_Login_Location",
                                        "Tag_Permissions_User",
                                        "Tag_Permissions_Group"};

// The rule tables of the keyword indexes. They have no key: the target's rows are replaced.
const char *const keywordRuleTables[] = {"KW_Rule_Variable_Field", "KW_RULE_UNIMARC_VARIABLE_FIELD",
                                         "KW_Rule_Fixed_Field",    "KW_Rule_Other_Fixed_Field",
                                         "KW_Rule_Unimarc_Fixed",  "KW_Rule_Leader"};

// The tags of a user-defined search: the three statements and whether they bind the index name
// and IO.
struct TSearchTagTexts {
  // Has to yield LINE_NUMBER, TAG, IND1, IND2, SUBFIELDS and MODIFIED_BY, which the copy loop
  // reads by name.
  const char *select;
  // Needs the same condition as the select: a wider one would remove target rows that are not
  // written again, a narrower one would leave old rows beside the new.
  const char *remove;
  // Has to name :LineNumber, :Tag, :Ind1, :Ind2, :Subfield and :ModifiedBy, which the loop sets
  // for each row.
  const char *insert;
};

// Replaces the target's tags of one search by the source's. With an index name the three texts are
// expected to use :IndexName and :IO; with an empty one they hold both values as literals. A
// source without such rows leaves the target without them too.
void copySearchTags(const TSearchTagTexts &texts, const QString &indexName, TOracleQuery &sourceQuery,
                    TOracleQuery &targetQuery)
{
  // Called after each of the three setStatement calls, because each of them starts the query
  // afresh and the values have to be bound again.
  const auto bindIndex = [&indexName](TOracleQuery &query) {
    // The texts hold the name and IO themselves in this case, so there is no variable in them to
    // bind.
    if (indexName.isEmpty())
      return;
    declare(query, {"IndexName", "IO"}, otString);
    query.SetVariable(QStringLiteral("IndexName"), indexName);
    query.SetVariable(QStringLiteral("IO"), QStringLiteral("T"));
  };
  setStatement(sourceQuery, QString::fromLatin1(texts.select));
  bindIndex(sourceQuery);
  // The source is read before the target's rows are deleted, so a select that fails ends the
  // family with the target's tags still in place.
  sourceQuery.Execute();
  setStatement(targetQuery, QString::fromLatin1(texts.remove));
  bindIndex(targetQuery);
  targetQuery.Execute();
  setStatement(targetQuery, QString::fromLatin1(texts.insert));
  bindIndex(targetQuery);
  declare(targetQuery, {"LineNumber", "ModifiedBy"}, otInteger);
  declare(targetQuery, {"Tag", "Ind1", "Ind2", "Subfield"}, otString);
  // The insert is set up once and run again for each row with new values. Every variable is set in
  // every round, a NULL included, so no value of the row before is carried over.
  for (; !sourceQuery.Eof(); sourceQuery.Next()) {
    targetQuery.SetVariable(QStringLiteral("LineNumber"),
                            nullable(sourceQuery, QStringLiteral("LINE_NUMBER")));
    targetQuery.SetVariable(QStringLiteral("Tag"), nullable(sourceQuery, QStringLiteral("TAG")));
    targetQuery.SetVariable(QStringLiteral("Ind1"), nullable(sourceQuery, QStringLiteral("IND1")));
    targetQuery.SetVariable(QStringLiteral("Ind2"), nullable(sourceQuery, QStringLiteral("IND2")));
    targetQuery.SetVariable(QStringLiteral("Subfield"), nullable(sourceQuery, QStringLiteral("SUBFIELDS")));
    targetQuery.SetVariable(QStringLiteral("ModifiedBy"),
                            nullable(sourceQuery, QStringLiteral("MODIFIED_BY")));
    targetQuery.Execute();
  }
}

} // namespace

TCPUsersGroups::TCPUsersGroups(TCPCopyContext &form)
    : TCPFamilyCopier(form, QStringLiteral("Users and Groups"), 19)
{}

// Works from what is named to what names it: groups, then users, then the tables that refer to
// either. The group and permission tables are emptied first and refilled, whereas the users are
// written over and pruned near the end. Moving a step breaks this chain; the template links, for
// instance, have to be read before the script and can be written only once the groups are back.
void TCPUsersGroups::CopySteps()
{
  // How the two databases numbered the groups is decided while the target still holds its own:
  // each of them that the source holds too is written again under the target's id.
  Form.Numbering.Decide(QStringLiteral("GROUPS"), *SourceQuery->Session(), *TargetQuery->Session());
  // The templates' groups go with a deleted group, so the script below takes them all: the links
  // to the groups that the copy writes again are written again after them.
  struct TTemplateGroup {
    int templateId;
    int groupId;
    // Both names are kept for the report. Once the script has run, the name of a deleted group can
    // no longer be looked up on the target.
    QString templateName;
    QString groupName;
  };
  std::vector<TTemplateGroup> templateGroups;
  // The names come from subqueries and not from joins, so a link whose template or group row is
  // missing is still read, with an empty name.
  setStatement(
      *TargetQuery,
      QStringLiteral("select l.TEMPLATE_ID, l.GROUP_ID, (select t.TEMPLATE_NAME from USER_TEMPLATE t where "
                     "t.TEMPLATE_ID = l.TEMPLATE_ID) TEMPLATE_NAME, (select g.GROUP_NAME from GROUPS g "
                     "where g.GROUP_ID = l.GROUP_ID) GROUP_NAME from USER_GROUP_TEMPLATE l"));
  for (TargetQuery->Execute(); !TargetQuery->Eof(); TargetQuery->Next())
    templateGroups.push_back({TargetQuery->FieldAsInteger(QStringLiteral("TEMPLATE_ID")),
                              TargetQuery->FieldAsInteger(QStringLiteral("GROUP_ID")),
                              TargetQuery->FieldAsString(QStringLiteral("TEMPLATE_NAME")),
                              TargetQuery->FieldAsString(QStringLiteral("GROUP_NAME"))});
  QStringList script;
  for (const char *statement : permissionDeletes)
    script << QString::fromLatin1(statement);
  setStatement(*TargetQuery, script.join(QLatin1Char('\n')));
  TargetQuery->Execute();
  Form.StepIt();
  // The users are linked before the groups are written: their user columns are mapped too.
  Form.BuildEquivalentUsersTable(*SourceQuery, *TargetQuery);
  // The groups have to be in place before the template links, because the insert below takes its
  // group from GROUPS.
  UpsertTable(QStringLiteral("Groups"), *SourceQuery, *TargetQuery);
  // Selecting the group from GROUPS makes a missing one harmless: the insert then writes no row
  // instead of a link to nowhere. If template 3 was linked to group 7 and GROUPS no longer holds
  // 7, zero rows are processed and the link goes to the dropped list.
  setStatement(*TargetQuery, QStringLiteral("insert into USER_GROUP_TEMPLATE (TEMPLATE_ID, GROUP_ID) select "
                                            ":TemplateID, GROUP_ID from GROUPS where GROUP_ID = :GroupID"));
  declare(*TargetQuery, {"TemplateID", "GroupID"}, otInteger);
  QStringList dropped;
  for (const TTemplateGroup &link : templateGroups) {
    TargetQuery->SetVariable(QStringLiteral("TemplateID"), link.templateId);
    TargetQuery->SetVariable(QStringLiteral("GroupID"), link.groupId);
    TargetQuery->Execute();
    if (TargetQuery->RowsProcessed() == 0)
      dropped << QStringLiteral("template %1 (%2), group %3 (%4)")
                     .arg(link.templateName)
                     .arg(link.templateId)
                     .arg(link.groupName)
                     .arg(link.groupId);
  }
  // A dropped link does not end the family. The links are gathered and reported as one entry, and
  // nothing is logged where all were written again.
  if (!dropped.isEmpty())
    Form.LogError(QStringLiteral("The links of user templates to groups the source does not hold "
                                 "(USER_GROUP_TEMPLATE) were dropped with the groups: ") +
                  dropped.join(QStringLiteral("; ")) + QLatin1Char('.'));
  Form.StepIt();
  // Comes after the groups, since a user's PRIMARY_GROUP refers to one of them.
  UpsertTable(QStringLiteral("Users"), *SourceQuery, *TargetQuery);
  // Has to follow the users' copy, as it compares the passwords the target now holds with the
  // source's.
  reportUsersWithSourcePasswords();
  Form.StepIt();
  // Record_State and the two Tag_Permissions tables are not emptied by the script, so the upsert
  // may meet rows there that the target already holds. The other tables of the list start out
  // empty.
  for (const char *table : permissionTables) {
    UpsertTable(QString::fromLatin1(table), *SourceQuery, *TargetQuery);
    Form.StepIt();
  }
  // Pruning comes before clearGoneGroups, so that the latter looks at and reports only the users
  // who remain.
  PruneTable(QStringLiteral("Users"), *SourceQuery, *TargetQuery);
  clearGoneGroups();
  Form.StepIt();
}

// Treats templates and users alike: reads the rows concerned for the report, then sets their
// primary group to 0. The order matters, because after the update nothing tells these rows from
// those that had no group before. It relies on GROUPS being final, so it runs at the end of the
// family.
void TCPUsersGroups::clearGoneGroups()
{
  // The target's own templates and the users the copy kept may name as their primary group one of
  // the target's groups that the source does not hold: they name none now, and the report says so.
  const struct {
    const char *table;
    const char *key;
    const char *name;
  } namers[] = {{"USER_TEMPLATE", "TEMPLATE_ID", "TEMPLATE_NAME"}, {"USERS", "USER_ID", "USER_NAME"}};
  for (const auto &namer : namers) {
    // Shared by the select and the update, so the rows reported are the rows changed. A
    // PRIMARY_GROUP of 0 already means no group and is left out; a NULL fails the comparison and
    // stays NULL.
    const QString gone = QStringLiteral(" where PRIMARY_GROUP <> 0 and PRIMARY_GROUP not in (select "
                                        "GROUP_ID from GROUPS)");
    // The column names differ between the two tables, so the fields are read by position: 0 is the
    // id, 1 the name, 2 the group. "order by 1" counts from one and sorts by the id.
    setStatement(*TargetQuery, QStringLiteral("select %1, %2, PRIMARY_GROUP from %3")
                                       .arg(QLatin1String(namer.key), QLatin1String(namer.name),
                                            QLatin1String(namer.table)) +
                                   gone + QStringLiteral(" order by 1"));
    QStringList names;
    // Template 12 named Clerk with group 40 reads "Clerk (12), group 40". The three texts go into
    // one arg call, so a "%1" inside a name stays text and is not filled in.
    for (TargetQuery->Execute(); !TargetQuery->Eof(); TargetQuery->Next())
      names << QStringLiteral("%1 (%2), group %3")
                   .arg(TargetQuery->FieldAsString(1), TargetQuery->FieldAsString(0),
                        TargetQuery->FieldAsString(2));
    // Without such rows the table needs neither the update nor an entry in the report.
    if (names.isEmpty())
      continue;
    setStatement(*TargetQuery,
                 QStringLiteral("update %1 set PRIMARY_GROUP = 0").arg(QLatin1String(namer.table)) + gone);
    TargetQuery->Execute();
    Form.LogError(QStringLiteral("Rows of %1 named as their primary group a group the source does not hold: "
                                 "they name none now: ")
                      .arg(QLatin1String(namer.table)) +
                  names.join(QStringLiteral("; ")) + QLatin1Char('.'));
  }
}

// Asks the target, for each source user with a password, whether a user of that name now has the
// same one. Users are matched by name and not by id. The passwords serve as bound values for the
// comparison, and the names alone go into the log. A user who had the same password on both sides
// before the copy is listed too.
void TCPUsersGroups::reportUsersWithSourcePasswords()
{
  // A user's password goes with his row: from now on he logs on to the target with the password he
  // has on the source, whatever he had there before. The report names whom that concerns.
  setStatement(*SourceQuery,
               QStringLiteral("select USER_NAME, PASSWORD from USERS where PASSWORD is not null order by USER_NAME"));
  SourceQuery->Execute();
  setStatement(*TargetQuery,
               QStringLiteral("select count(*) from USERS where USER_NAME = :UserName and PASSWORD = :Password"));
  declare(*TargetQuery, {"UserName", "Password"}, otString);
  QStringList names;
  for (; !SourceQuery->Eof(); SourceQuery->Next()) {
    const QString name = SourceQuery->FieldAsString(QStringLiteral("USER_NAME"));
    TargetQuery->SetVariable(QStringLiteral("UserName"), name);
    TargetQuery->SetVariable(QStringLiteral("Password"), SourceQuery->FieldAsString(QStringLiteral("PASSWORD")));
    TargetQuery->Execute();
    // A count gives one row even where nothing matches, so it can be read without testing for the
    // end.
    if (TargetQuery->FieldAsInteger(0) > 0)
      names << name;
  }
  if (!names.isEmpty())
    Form.LogNormalMessage(QStringLiteral("Staff users copied with their passwords, who now log on to the target "
                                         "database with the password they have on the source: ") +
                          names.join(QStringLiteral(", ")) + QLatin1Char('.'));
}

TCPOpacViews::TCPOpacViews(TCPCopyContext &form) : TCPFamilyCopier(form, QStringLiteral("Views"), 2) {}

// Empties the target's table and writes the source's views one by one. The record text goes in two
// moves: the insert stores an empty CLOB and hands back its locator, then the text is written
// through that locator.
void TCPOpacViews::CopySteps()
{
  setStatement(*SourceQuery, QStringLiteral("Select * from SELVAR_VIEW"));
  SourceQuery->Execute();
  setStatement(*TargetQuery, QStringLiteral("delete from SELVAR_VIEW"));
  TargetQuery->Execute();
  // "returning marc_record into :MarcRecord" is what ties the locator to the row just inserted;
  // without it there would be nothing to write the text through.
  setStatement(*TargetQuery,
               QStringLiteral("insert into SELVAR_VIEW (view_id, type, institution_id, name, marc_record, "
                              "modified_by, timestamp) values (:viewid, :Type, :InstitutionID, :Name,  "
                              "empty_clob(), :ModifiedBy, sysdate) returning marc_record into :MarcRecord"));
  declare(*TargetQuery, {"Type", "ViewID", "ModifiedBy", "InstitutionID"}, otInteger);
  declare(*TargetQuery, {"Name"}, otString);
  declare(*TargetQuery, {"MarcRecord"}, otCLOB);
  for (; !SourceQuery->Eof(); SourceQuery->Next()) {
    QVariant institution;
    // A false answer leaves the view out. As the table was emptied above, such a view is missing
    // from the target afterwards.
    if (!targetInstitution(*SourceQuery, QStringLiteral("SELVAR_VIEW"), institution))
      continue;
    TargetQuery->SetVariable(QStringLiteral("Type"), nullable(*SourceQuery, QStringLiteral("TYPE")));
    TargetQuery->SetVariable(QStringLiteral("ViewID"), nullable(*SourceQuery, QStringLiteral("VIEW_ID")));
    TargetQuery->SetVariable(QStringLiteral("Name"), nullable(*SourceQuery, QStringLiteral("NAME")));
    // The staff user of the run's user stamp.
    TargetQuery->SetVariable(QStringLiteral("ModifiedBy"), MainDM->SecondUserId);
    TargetQuery->SetVariable(QStringLiteral("InstitutionID"), institution);
    // Each row gets a locator of its own on the target's session. The query is given its address,
    // so it has to live through Execute and the Write that follows, which the loop body ensures.
    TLOBLocator marcRecord(TargetQuery->Session(), otCLOB);
    TargetQuery->SetComplexVariable(QStringLiteral("MarcRecord"), &marcRecord);
    TargetQuery->Execute();
    // Only after Execute does the locator point at the new row's CLOB, so this cannot move up.
    marcRecord.Write(SourceQuery->FieldAsString(QStringLiteral("MARC_RECORD")));
  }
  Form.StepIt();
}

TCPKeywordIndex::TCPKeywordIndex(TCPCopyContext &form)
    : TCPFamilyCopier(form, QStringLiteral("Keyword Indexing Catalog"), 14)
{}

// The indexes are written before the rules that belong to them and pruned after the rules are
// replaced, so the rules of a departing index are gone before the index is. The searches are set
// last, since it is settled only then which indexes have rules.
void TCPKeywordIndex::CopySteps()
{
  UpsertTable(QStringLiteral("KW_Rule_Index"), *SourceQuery, *TargetQuery);
  Form.StepIt();
  for (const char *table : keywordRuleTables) {
    ReplaceTable(QString::fromLatin1(table), *SourceQuery, *TargetQuery);
    Form.StepIt();
  }
  PruneTable(QStringLiteral("KW_Rule_Index"), *SourceQuery, *TargetQuery);
  Form.StepIt();

  setStatement(*TargetQuery, KeywordSearchTexts::DisableWithoutRules());
  TargetQuery->Execute();
  // Rebuilt on every run: the indexes with rules, then the searches every database has.
  std::vector<TIndexRecord> indexes;
  // The rows are gathered in a list first, because the same query object runs the enabling
  // statement further down and cannot be read at the same time.
  setStatement(*TargetQuery, KeywordSearchTexts::IndexesWithRules());
  for (TargetQuery->Execute(); !TargetQuery->Eof(); TargetQuery->Next()) {
    TIndexRecord index;
    index.UseAttribute = TargetQuery->FieldAsInteger(QStringLiteral("USE_ATTRIBUTE"));
    // The name is cut to its first 31 characters, so a name of 40 loses its last nine; shorter
    // names stay whole.
    index.Name = TargetQuery->FieldAsString(QStringLiteral("NAME")).left(31);
    indexes.push_back(index);
  }
  // These three are added whatever the rules say, and without a test for doubles: an index that
  // was read above as well is simply enabled twice.
  for (const auto &[useAttribute, name] :
       {std::pair{1035, "aw"}, std::pair{8999, "loc"}, std::pair{8900, "full"}}) {
    TIndexRecord index;
    index.UseAttribute = useAttribute;
    index.Name = QString::fromLatin1(name);
    indexes.push_back(index);
  }
  // Set up and declared once, then run for every index in the list with its attribute and name.
  setStatement(*TargetQuery, KeywordSearchTexts::EnableNamed());
  declare(*TargetQuery, {"UseAttribute"}, otInteger);
  declare(*TargetQuery, {"SearchName"}, otString);
  for (const TIndexRecord &index : indexes) {
    TargetQuery->SetVariable(QStringLiteral("UseAttribute"), index.UseAttribute);
    TargetQuery->SetVariable(QStringLiteral("SearchName"), index.Name);
    TargetQuery->Execute();
  }
  Form.StepIt();
}

TCPCallNumberIndexAndPriority::TCPCallNumberIndexAndPriority(TCPCopyContext &form)
    : TCPFamilyCopier(form, QStringLiteral("Call Number Index and Priority"), 7)
{}

// Copies two whole tables, the rows of toggle 32 and one part of INDEX_RULES. The tables are
// upserted and then pruned; the rules are deleted and written again.
void TCPCallNumberIndexAndPriority::CopySteps()
{
  for (const QString &table :
       {QStringLiteral("Call_Number_Priority"), QStringLiteral("Index_Name_Attributes")}) {
    UpsertTable(table, *SourceQuery, *TargetQuery);
    Form.StepIt();
    PruneTable(table, *SourceQuery, *TargetQuery);
    Form.StepIt();
  }
  CopyToggleRows(32, *SourceQuery, *TargetQuery);
  Form.StepIt();

  // Limited to IO 'I' and 'O'. The rows with IO 'T' under the same ID_TYPE 101 belong to the user
  // defined and UDC searches, which are copied by families of their own, so the delete below must
  // keep this same condition.
  setStatement(*SourceQuery,
               QStringLiteral("select * from Index_Rules where ID_TYPE = 101 and  IO in ('I', 'O')"));
  SourceQuery->Execute();
  setStatement(*TargetQuery,
               QStringLiteral("delete from INDEX_RULES where ID_TYPE = 101 and  IO in ('I', 'O')"));
  TargetQuery->Execute();
  // lpad brings a tag to three characters: 50 becomes "050" and 245 stays as it is. Oracle's lpad
  // also cuts a longer text to the given length.
  setStatement(
      *TargetQuery,
      QStringLiteral("insert into INDEX_RULES (ID_TYPE, RULE_NUMBER,  LINE_NUMBER, INDEX_NAME, IO, TAG, "
                     "IND1, IND2, SUBFIELDS, Modified_By,  timestamp)  values  (101, :RuleNumber, "
                     ":LineNumber, :IndexName, :IO,  lpad(:Tag, 3, '0'), :Ind1, :Ind2, :Subfield, "
                     ":ModifiedBy, sysdate) "));
  declare(*TargetQuery, {"RuleNumber", "LineNumber", "ModifiedBy"}, otInteger);
  declare(*TargetQuery, {"IndexName", "IO", "Tag", "Ind1", "Ind2", "Subfield"}, otString);
  // Pairs each variable of the insert with its source column. A variable added to the insert needs
  // a declaration above and a pair here, or it goes out without a value.
  const std::pair<const char *, const char *> columns[] = {{"RuleNumber", "RULE_NUMBER"},
                                                           {"LineNumber", "LINE_NUMBER"},
                                                           {"IndexName", "INDEX_NAME"},
                                                           {"IO", "IO"},
                                                           {"Tag", "TAG"},
                                                           {"Ind1", "IND1"},
                                                           {"Ind2", "IND2"},
                                                           {"Subfield", "SUBFIELDS"},
                                                           {"ModifiedBy", "MODIFIED_BY"}};
  for (; !SourceQuery->Eof(); SourceQuery->Next()) {
    for (const auto &[variable, column] : columns)
      TargetQuery->SetVariable(QString::fromLatin1(variable),
                               nullable(*SourceQuery, QString::fromLatin1(column)));
    TargetQuery->Execute();
  }
}

TCPTagsIndexedForZSearch::TCPTagsIndexedForZSearch(TCPCopyContext &form)
    : TCPFamilyCopier(form, QStringLiteral("Tags Indexed for User Defined Search"), 2)
{}

// The index name and IO stand in the texts as literals, so no name is passed. The name is filled
// up with blanks to ten characters and has to be spelled alike in all three texts; otherwise the
// delete would miss the rows that an earlier insert wrote.
void TCPTagsIndexedForZSearch::CopySteps()
{
  copySearchTags(
      {"select * from INDEX_RULES where ID_TYPE = 101 and   RULE_NUMBER = 1 and INDEX_NAME = 'ZTAG      "
       "' and IO = 'T'",
       "delete from INDEX_RULES where ID_TYPE = 101 and  RULE_NUMBER = 1 and INDEX_NAME = 'ZTAG      ' "
       "and IO = 'T'",
       " insert into INDEX_RULES  (ID_TYPE, RULE_NUMBER, LINE_NUMBER, INDEX_NAME, IO, TAG, IND1,   IND2, "
       "SUBFIELDS, modified_by, timestamp) values (101, 1,  :LineNumber, 'ZTAG      ', 'T', :Tag, :Ind1, "
       ":Ind2, :Subfield,  :ModifiedBy, sysdate) "},
      QString(), *SourceQuery, *TargetQuery);
  Form.StepIt();
}

TCPTagsIndexedForUDCSearch::TCPTagsIndexedForUDCSearch(TCPCopyContext &form)
    : TCPFamilyCopier(form, QStringLiteral("Tags Indexed for UDC Search"), 2)
{}

// Differs from the user defined search in that the texts use :IndexName and :IO, which
// copySearchTags binds because a name is passed. This name too is filled up with blanks to ten
// characters.
void TCPTagsIndexedForUDCSearch::CopySteps()
{
  copySearchTags(
      {"select * from INDEX_RULES where ID_TYPE = 101 and   RULE_NUMBER = 1 and INDEX_NAME = "
       ":IndexName and IO = :IO",
       "delete from INDEX_RULES where ID_TYPE = 101 and  RULE_NUMBER = 1 and INDEX_NAME = :IndexName and "
       "IO = :IO",
       " insert into INDEX_RULES  (ID_TYPE, RULE_NUMBER, LINE_NUMBER, INDEX_NAME, IO, TAG, IND1,   IND2, "
       "SUBFIELDS, modified_by, timestamp) values (101, 1,  :LineNumber, :IndexName, :IO, :Tag, :Ind1, "
       ":Ind2, :Subfield,  :ModifiedBy, sysdate) "},
      QStringLiteral("UDC       "), *SourceQuery, *TargetQuery);
  Form.StepIt();
}

TCPTagsToBeDeleted::TCPTagsToBeDeleted(TCPCopyContext &form)
    : TCPFamilyCopier(form, QStringLiteral("Tags To Be Deleted"), 2)
{}

// Replaces the whole table. The source's TAG_ID is not carried over: each row gets a new id, so
// the ids differ from the source's and from those of the run before.
void TCPTagsToBeDeleted::CopySteps()
{
  // The ids come from the target's own sequence, the one its other rules were numbered by.
  TDeleteTagAttributesManager ids(TargetQuery->Session(), TCPCopyContext::NoUserId);
  setStatement(*SourceQuery, QStringLiteral("select * from TAGS_TO_BE_DELETED"));
  SourceQuery->Execute();
  setStatement(*TargetQuery, QStringLiteral("delete from TAGS_TO_BE_DELETED"));
  TargetQuery->Execute();
  setStatement(
      *TargetQuery,
      QStringLiteral("insert into TAGS_TO_BE_DELETED  (TAG_ID, TAG, FIRST_INDICATOR, SECOND_INDICATOR, "
                     "SUBFIELDS,  INCOMING_003, MODIFIED_BY, TIMESTAMP)  values (:TagId, :Tag, "
                     ":FirstIndicator, :SecondIndicator, :Subfields,  :Source, :UserID, sysdate) "));
  declare(*TargetQuery, {"TagId", "Tag", "UserID"}, otInteger);
  declare(*TargetQuery, {"FirstIndicator", "SecondIndicator", "Subfields", "Source"}, otString);
  // The column names are held as QString because most come from DeleteTagField. Two pairs differ
  // in name from the column they fill: Source goes to INCOMING_003 and UserID to MODIFIED_BY.
  const std::pair<const char *, const QString> columns[] = {
      {"Tag", DeleteTagField::Tag},
      {"FirstIndicator", DeleteTagField::FirstIndicator},
      {"SecondIndicator", DeleteTagField::SecondIndicator},
      {"Subfields", DeleteTagField::Subfields},
      {"Source", DeleteTagField::Source},
      {"UserID", QStringLiteral("MODIFIED_BY")}};
  for (; !SourceQuery->Eof(); SourceQuery->Next()) {
    // Taken inside the loop, one id for each row, since TagId identifies the rule on the target.
    TargetQuery->SetVariable(QStringLiteral("TagId"), ids.GetNextId());
    for (const auto &[variable, column] : columns)
      TargetQuery->SetVariable(QString::fromLatin1(variable), nullable(*SourceQuery, column));
    TargetQuery->Execute();
  }
  Form.StepIt();
}

// The message's rows are those of its string parameter (its row ids differ between databases).
TCPNewHeadingMessage::TCPNewHeadingMessage(TCPCopyContext &form)
    : TCPFamilyCopier(form, QStringLiteral("New Heading Message"), 2)
{}

void TCPNewHeadingMessage::CopySteps()
{
  CopyStringRows(3, *SourceQuery, *TargetQuery);
  Form.StepIt();
}

// The server URL, base DN and user name: string parameters 12, 13 and 14 of every institution.
TCPLDAPOptions::TCPLDAPOptions(TCPCopyContext &form)
    : TCPFamilyCopier(form, QStringLiteral("LDAP Options"), 2)
{}

void TCPLDAPOptions::CopySteps()
{
  // The three parameters are copied one after another, so a failure at 12 leaves 13 and 14 as they
  // were on the target.
  for (int parameterId : {12, 13, 14})
    CopyStringRows(parameterId, *SourceQuery, *TargetQuery);
  Form.StepIt();
}

TCPACQPurchaseRequestCategories::TCPACQPurchaseRequestCategories(TCPCopyContext &form)
    : TCPFamilyCopier(form, QStringLiteral("Purchase Request Categories"), 2)
{}

// Merges and does not replace: nothing is deleted, so categories that the target alone holds stay.
// Only the source's categories of the institution in MainDM are read.
void TCPACQPurchaseRequestCategories::CopySteps()
{
  setStatement(*SourceQuery, QStringLiteral(" select * from PURCHASE_REQUEST_CAT where INSTITUTION_ID =  "
                                            ":InstitutionId order by Upper(CATEGORY_NAME) "));
  declare(*SourceQuery, {"InstitutionId"}, otInteger);
  SourceQuery->SetVariable(QStringLiteral("InstitutionId"), MainDM->InstitutionId);
  SourceQuery->Execute();
  // One block does both cases. The update runs first, and SQL%NOTFOUND is true when it met no row,
  // so the insert follows for a new category alone. If id 4 exists it is renamed; if not, it is
  // added. The id bound has to be the target's, or the update would rename another category.
  setStatement(
      *TargetQuery,
      QStringLiteral("begin update PURCHASE_REQUEST_CAT set  CATEGORY_NAME = :CategoryName, Modified_By = "
                     ":ModifiedBy, timestamp  = sysdate, INSTITUTION_ID = :InstitutionId where  "
                     "CATEGORY_ID = :CategoryId;  if SQL%NOTFOUND then insert into PURCHASE_REQUEST_CAT  "
                     "(CATEGORY_ID, CATEGORY_NAME, Modified_By, timestamp,  INSTITUTION_ID) values  "
                     "(:CategoryId, :CategoryName, :ModifiedBy, sysdate,  :InstitutionId); end if; end; "));
  declare(*TargetQuery, {"CategoryId", "ModifiedBy", "InstitutionId"}, otInteger);
  declare(*TargetQuery, {"CategoryName"}, otString);
  for (; !SourceQuery->Eof(); SourceQuery->Next()) {
    // The target's id of the category: the same one, or its own where it numbered them apart.
    TargetQuery->SetVariable(QStringLiteral("CategoryId"),
                             Form.Numbering.Map(QStringLiteral("PURCHASE_REQUEST_CAT"),
                                                nullable(*SourceQuery, QStringLiteral("CATEGORY_ID")),
                                                *SourceQuery->Session(), *TargetQuery->Session()));
    // Blanks around the name are dropped, so "Travel " is stored as "Travel".
    TargetQuery->SetVariable(QStringLiteral("CategoryName"),
                             SourceQuery->FieldAsString(QStringLiteral("CATEGORY_NAME")).trimmed());
    TargetQuery->SetVariable(QStringLiteral("ModifiedBy"),
                             nullable(*SourceQuery, QStringLiteral("MODIFIED_BY")));
    TargetQuery->SetVariable(QStringLiteral("InstitutionId"),
                             nullable(*SourceQuery, QStringLiteral("INSTITUTION_ID")));
    TargetQuery->Execute();
  }
  Form.StepIt();
}

TCPopacFormatFilters::TCPopacFormatFilters(TCPCopyContext &form)
    : TCPFamilyCopier(form, QStringLiteral("OPAC Format Filters"), 2)
{}

void TCPopacFormatFilters::CopySteps()
{
  // The first number is the record's ID, the second its IDTYPE. Both are integers, so a swapped
  // pair would compile and replace another record.
  TISO2709LongParamsCopier::Copy(8000, 300, *SourceQuery, *TargetQuery);
  Form.StepIt();
}

// Replaces one record, that is, all rows that share the given ID and IDTYPE; other records in the
// table are not touched. The source is read before the delete, and if it holds no such rows the
// target ends up without the record.
void TISO2709LongParamsCopier::Copy(int id, int idType, TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  // Binds the same two values to the select, the delete and the insert. It has to be called again
  // after each setStatement, which clears the query.
  const auto bindRecord = [id, idType](TOracleQuery &query) {
    declare(query, {"Id", "IdType"}, otInteger);
    query.SetVariable(QStringLiteral("Id"), id);
    query.SetVariable(QStringLiteral("IdType"), idType);
  };
  setStatement(sourceQuery,
               QStringLiteral("select * from ISO_2709_LONG_PARAMS where Id = :Id and IdType = :IdType"));
  bindRecord(sourceQuery);
  sourceQuery.Execute();
  setStatement(targetQuery,
               QStringLiteral("delete from ISO_2709_LONG_PARAMS  where ID = :Id and IDTYPE = :IdType "));
  bindRecord(targetQuery);
  targetQuery.Execute();
  setStatement(targetQuery,
               QStringLiteral("insert into ISO_2709_LONG_PARAMS (ID, IDTYPE,  FIELD_SEQUENCE, "
                              "SUBFIELD_SEQUENCE, FIELD_TAG, SUBFIELD_CODE, SUBFIELD_DATA) values (:Id, "
                              ":IdType, :FieldSequence, :SubfieldSequence,  :FieldTag, :SubfieldCode, "
                              ":SubfieldData)"));
  bindRecord(targetQuery);
  declare(targetQuery, {"FieldSequence", "SubfieldSequence"}, otInteger);
  declare(targetQuery, {"FieldTag", "SubfieldCode"}, otString);
  // Declared as a long and apart from the two short texts, because the subfield's data can be
  // longer than an ordinary string variable holds.
  declare(targetQuery, {"SubfieldData"}, otLong);
  const std::pair<const char *, const char *> columns[] = {{"FieldSequence", "FIELD_SEQUENCE"},
                                                           {"SubfieldSequence", "SUBFIELD_SEQUENCE"},
                                                           {"FieldTag", "FIELD_TAG"},
                                                           {"SubfieldCode", "SUBFIELD_CODE"},
                                                           {"SubfieldData", "SUBFIELD_DATA"}};
  // Both sequence numbers are carried over unchanged, so the fields and subfields keep their order
  // on the target whatever order the select yields them in.
  for (; !sourceQuery.Eof(); sourceQuery.Next()) {
    for (const auto &[variable, column] : columns)
      targetQuery.SetVariable(QString::fromLatin1(variable),
                              nullable(sourceQuery, QString::fromLatin1(column)));
    targetQuery.Execute();
  }
}
