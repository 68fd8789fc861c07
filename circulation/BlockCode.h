// Patron block codes: a read-only list of every code (what the location-patron-item rules offer),
// and the editable definitions behind the Block Codes dialog. The library system defines the
// numeric codes 1 to 27 itself; the library adds its own codes, numeric ones above 55.
#pragma once

#include "core/ListPane.h"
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

// Whether a code is one of the library system's own: digits only (an empty code counts) with a
// value from 1 to 27.
bool IsSystemDefinedBlockCode(const QString &code);

// The editable definitions behind the Block Codes dialog as the rows of a list: the code a row is
// stored under (OLD_BLOCK_CODE), the code as edited (BLOCK_CODE; each at most two characters, a
// longer text is cut), DESCRIPTION, whether the row came from the table (IN_DATABASE) and whether
// the patron editor offers the code (DISPLAY_BLOCK_CODE, 1 or 0).
class TBlockCodeDefinitionManager : public IListSource {
public:
  // The most characters a code keeps.
  static constexpr int MaxCodeLength = 2;

  // Works on the session as the user `userId`.
  TBlockCodeDefinitionManager(TOracleSession *session, int userId);

  static TListRow Row(const QString &oldBlockCode, const QString &blockCode, const QString &description,
                      bool inDatabase, bool display);
  // The stored definitions in code order.
  std::vector<TListRow> Load() override;
  // Loading keeps nothing for the save: the stored rows are read the same way.
  std::vector<TListRow> Stored() override { return Load(); }
  bool StoredReadsTables() const override { return true; }
  // An empty row that is not stored yet.
  std::optional<TListRow> NewRow() override;
  // A stored row is deleted under the code it was loaded with, without a commit.
  bool Delete(const TListRow &row) override;
  // Writes every row with a code, renaming rows whose code changed; the caller commits.
  void Save(const std::vector<TListRow> &rows, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("BLOCK_CODE"); }

private:
  TOracleSession *FSession;
  int FUserId;
};
