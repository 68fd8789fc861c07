// Patron block codes: a read-only list of every code (what the location-patron-item rules offer),
// and the editable definitions behind the Block Codes dialog. The library system defines the
// numeric codes 1 to 27 itself; the library adds its own codes, numeric ones above 55.
#pragma once

#include "foundation/Interface.h"
#include "foundation/StdContainers.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TOracleSession;

class IBlockCode : public IInterface {
public:
  virtual QString GetCode() const = 0;
  virtual QString GetDescription() const = 0;
  virtual void SetCode(const QString &value) = 0;
  virtual void SetDescription(const QString &value) = 0;
};

using IBlockCodePtr = std::shared_ptr<IBlockCode>;

class TBlockCode : public IBlockCode {
public:
  TBlockCode(QString code, QString description) : FCode(std::move(code)), FDescription(std::move(description))
  {}

  QString GetCode() const override { return FCode; }
  QString GetDescription() const override { return FDescription; }
  void SetCode(const QString &value) override { FCode = value; }
  void SetDescription(const QString &value) override { FDescription = value; }

private:
  QString FCode;
  QString FDescription;
};

class TBlockCodeFactory {
public:
  static IBlockCodePtr CreateBlockCode(const QString &code, const QString &description)
  {
    return std::make_shared<TBlockCode>(code, description);
  }
};

class IBlockCodeManager : public IInterface {
public:
  // Every stored code in code order (a typed list of IBlockCode).
  virtual IListPtr GetBlockCodes() = 0;
};

using IBlockCodeManagerPtr = std::shared_ptr<IBlockCodeManager>;

// Reads on the main session.
class TBlockCodeManager : public IBlockCodeManager {
public:
  IListPtr GetBlockCodes() override;
};

class TBlockCodeManagerFactory {
public:
  static IBlockCodeManagerPtr CreateManager() { return std::make_shared<TBlockCodeManager>(); }
};

// One editable definition: the code it is stored under, the code as edited (each at most two
// characters: a longer text is cut when stored), the description, whether the row came from the
// table, and whether the patron editor offers the code.
class IBlockCodeRecord : public IInterface {
public:
  virtual QString GetOldBlockCode() const = 0;
  virtual QString GetBlockCode() const = 0;
  virtual QString GetDescription() const = 0;
  virtual bool GetInDatabase() const = 0;
  virtual bool GetDisplay() const = 0;
  virtual void SetOldBlockCode(const QString &value) = 0;
  virtual void SetBlockCode(const QString &value) = 0;
  virtual void SetDescription(const QString &value) = 0;
  virtual void SetInDatabase(bool value) = 0;
  virtual void SetDisplay(bool value) = 0;
};

using IBlockCodeRecordPtr = std::shared_ptr<IBlockCodeRecord>;

class TBlockCodeRecord : public IBlockCodeRecord {
public:
  // The most characters a code keeps.
  static constexpr int MaxCodeLength = 2;

  TBlockCodeRecord(const QString &oldBlockCode, const QString &blockCode, QString description,
                   bool inDatabase, bool display)
      : FOldBlockCode(oldBlockCode.left(MaxCodeLength)), FBlockCode(blockCode.left(MaxCodeLength)),
        FDescription(std::move(description)), FInDatabase(inDatabase), FDisplay(display)
  {}

  QString GetOldBlockCode() const override { return FOldBlockCode; }
  QString GetBlockCode() const override { return FBlockCode; }
  QString GetDescription() const override { return FDescription; }
  bool GetInDatabase() const override { return FInDatabase; }
  bool GetDisplay() const override { return FDisplay; }
  void SetOldBlockCode(const QString &value) override { FOldBlockCode = value.left(MaxCodeLength); }
  void SetBlockCode(const QString &value) override { FBlockCode = value.left(MaxCodeLength); }
  void SetDescription(const QString &value) override { FDescription = value; }
  void SetInDatabase(bool value) override { FInDatabase = value; }
  void SetDisplay(bool value) override { FDisplay = value; }

private:
  QString FOldBlockCode;
  QString FBlockCode;
  QString FDescription;
  bool FInDatabase;
  bool FDisplay;
};

class TBlockCodeRecordFactory {
public:
  static IBlockCodeRecordPtr CreateBlockCodeRecord(const QString &oldBlockCode, const QString &blockCode,
                                                   const QString &description, bool inDatabase, bool display)
  {
    return std::make_shared<TBlockCodeRecord>(oldBlockCode, blockCode, description, inDatabase, display);
  }
};

// Whether a code is one of the library system's own: digits only (an empty code counts) with a
// value from 1 to 27.
bool IsSystemDefinedBlockCode(const QString &code);

class IBlockCodeDefinitionManager : public IInterface {
public:
  // Replaces the list with the stored definitions in code order.
  virtual void Load() = 0;
  // The first row stored under the code, else nullptr.
  virtual IBlockCodeRecordPtr FindByOldBlockCode(const QString &code) const = 0;
  // The row at the index, nullptr outside the list.
  virtual IBlockCodeRecordPtr GetRecord(int index) const = 0;
  virtual int Count() const = 0;
  // Appends an empty row that is not stored yet.
  virtual void AddNew() = 0;
  // Takes the row out of the list; a stored row is deleted under the code it was loaded with,
  // without a commit (the next Save commits it, a rollback undoes it). A failed delete is shown,
  // undoes the deletions not yet saved (their rows come back into the list) and answers false.
  virtual bool Delete(const IBlockCodeRecordPtr &row) = 0;
  // Writes every row with a code, renaming rows whose code changed, and commits with the
  // deletions; a failure is undone (the deleted rows come back into the list), shown, and
  // answered with false.
  virtual bool Save() = 0;
  virtual bool IsUserDefined(int index) const = 0;
};

using IBlockCodeDefinitionManagerPtr = std::shared_ptr<IBlockCodeDefinitionManager>;

class TBlockCodeDefinitionManager : public IBlockCodeDefinitionManager {
public:
  // Works on the session (the main session when none is given) as the user `userId`.
  explicit TBlockCodeDefinitionManager(TOracleSession *session = nullptr, int userId = -1);

  void Load() override;
  IBlockCodeRecordPtr FindByOldBlockCode(const QString &code) const override;
  IBlockCodeRecordPtr GetRecord(int index) const override;
  int Count() const override;
  void AddNew() override;
  bool Delete(const IBlockCodeRecordPtr &row) override;
  bool Save() override;
  bool IsUserDefined(int index) const override;

private:
  int indexOf(const IBlockCodeRecordPtr &row) const;
  void rollBack();
  void restoreDeleted();

  TOracleSession *FSession;
  int FUserId;
  IListPtr FRows;
  // Rows whose stored rows were deleted since the last commit, with the positions they had.
  std::vector<std::pair<int, IBlockCodeRecordPtr>> FDeleted;
};
