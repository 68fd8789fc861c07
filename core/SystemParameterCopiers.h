// Copying one system parameter's rows from the source database of the parameter copy to its
// target: every source row updates the target row of the same parameter and institution, or is
// inserted with a new id when the target has none. Target rows of other institutions stay. The
// rows are written as TMainDM::SecondUserId; nothing is committed.
#pragma once

class TOracleQuery;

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
