// The enriched data field types an institution uses: a link names the type and whether the
// institution requires it. A link made in a dialog has no type until one is chosen.
#pragma once

#include "acquisitions/POEnrichedTypeManager.h"
#include "foundation/StdAlgorithms.h"

class TOracleSession;

class IPOEnrichedTypeLink : public IInterface {
public:
  // Null while no type is chosen.
  virtual IPOEnrichedTypePtr GetType() const = 0;
  virtual bool GetMandatory() const = 0;
  // Whether the institution's row leaves Required empty (another program's row) and the link
  // keeps it so: it is written empty again. Setting Required ends it.
  virtual bool GetMandatoryEmpty() const = 0;
  virtual void SetType(const IPOEnrichedTypePtr &value) = 0;
  virtual void SetMandatory(bool value) = 0;
  virtual void SetMandatoryEmpty(bool value) = 0;
};

using IPOEnrichedTypeLinkPtr = std::shared_ptr<IPOEnrichedTypeLink>;

class TPOEnrichedTypeLink : public IPOEnrichedTypeLink {
public:
  TPOEnrichedTypeLink(IPOEnrichedTypePtr type, bool mandatory) : FType(std::move(type)), FMandatory(mandatory)
  {}

  IPOEnrichedTypePtr GetType() const override { return FType; }
  bool GetMandatory() const override { return FMandatory; }
  bool GetMandatoryEmpty() const override { return FMandatoryEmpty; }
  void SetType(const IPOEnrichedTypePtr &value) override { FType = value; }
  void SetMandatory(bool value) override
  {
    FMandatory = value;
    FMandatoryEmpty = false;
  }
  void SetMandatoryEmpty(bool value) override { FMandatoryEmpty = value && !FMandatory; }

private:
  IPOEnrichedTypePtr FType;
  bool FMandatory;
  bool FMandatoryEmpty = false;
};

class TPOEnrichedTypeLinkFactory {
public:
  static IPOEnrichedTypeLinkPtr CreateLink(const IPOEnrichedTypePtr &type, bool mandatory);
};

// True for a link whose type is set and has the id.
class TPOEnrichedTypeLinkMatchTypeId : public IUnaryFunctor {
public:
  explicit TPOEnrichedTypeLinkMatchTypeId(int typeId) : FTypeId(typeId) {}
  bool Execute(const IInterfacePtr &item) override;

private:
  int FTypeId;
};

// The links of one institution on one session.
class IPOEnrichedTypeLinkManager : public IInterface {
public:
  // One link per type the institution uses, ordered by the type's description; each type with its
  // values.
  virtual IListPtr GetLinks() = 0;
  // Replaces the institution's links by the list's and commits, in one unit. A link without a
  // type is left out. A failure is undone and told here, after a beep; the answer says whether
  // the links were stored.
  virtual bool SaveLinks(const IListPtr &links) = 0;
  // The same replacement inside the caller's save scope, which commits it.
  virtual void WriteLinks(const IListPtr &links) = 0;
};

using IPOEnrichedTypeLinkManagerPtr = std::shared_ptr<IPOEnrichedTypeLinkManager>;

class TPOEnrichedTypeInstitutionManager : public IPOEnrichedTypeLinkManager {
public:
  // A type the links name that is missing comes as a new type made by `userId`.
  TPOEnrichedTypeInstitutionManager(int institutionId, TOracleSession *session, int userId);

  IListPtr GetLinks() override;
  bool SaveLinks(const IListPtr &links) override;
  void WriteLinks(const IListPtr &links) override;

private:
  int FInstitutionId;
  TOracleSession *FSession;
  std::shared_ptr<TPOEnrichedTypeManager> FTypes;
};

// What a failed save of an institution's links tells.
QString EnrichedTypeLinksNotSavedText();

class TPOEnrichedTypeLinkManagerFactory {
public:
  static IPOEnrichedTypeLinkManagerPtr CreateManager(int institutionId, TOracleSession *session, int userId);
};
