// Copying one system parameter's rows from the source database of the parameter copy to its
// target: every source row updates the target row of the same parameter and institution, or is
// inserted with a new id when the target has none. Target rows of other institutions stay. The
// rows are written as TMainDM::SecondUserId; nothing is committed.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class TOracleQuery;

// What the copy run says of a source row (standing on the query) before its parameter's copier
// writes it: the target's id of the institution the row names, or false where the row is not to be
// written (the run tells why). Without one every row is written with the source's institution.
using TCopiedInstitution =
    std::function<bool(const QString &tableName, const TOracleQuery &sourceRow, QVariant &institution)>;

// Installs the check for as long as it lives; the one before comes back after it.
class TCopiedInstitutionScope {
public:
  explicit TCopiedInstitutionScope(TCopiedInstitution check);
  ~TCopiedInstitutionScope();
  TCopiedInstitutionScope(const TCopiedInstitutionScope &) = delete;
  TCopiedInstitutionScope &operator=(const TCopiedInstitutionScope &) = delete;

private:
  TCopiedInstitution FBefore;
};

class TSystemToggleCopier {
public:
  TSystemToggleCopier() = delete;
  // SourceQuery runs on the source session, TargetQuery on the target session; both are cleared.
  static void Copy(int parameterId, TOracleQuery &sourceQuery, TOracleQuery &targetQuery);
};

class TSystemStringCopier {
public:
  TSystemStringCopier() = delete;
  static void Copy(int parameterId, TOracleQuery &sourceQuery, TOracleQuery &targetQuery);
};

class TSystemNumericCopier {
public:
  TSystemNumericCopier() = delete;
  static void Copy(int parameterId, TOracleQuery &sourceQuery, TOracleQuery &targetQuery);
};
