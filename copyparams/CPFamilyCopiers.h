// The copiers of parameter families that span several tables or need steps of their own. Each
// logs its report name, opens a query on either session and runs its steps, a progress step after
// each; a failing statement of its own ends it, and the copy run rolls it back to its savepoint.
// A parameter node copies a family through FamilyCopy<TCP...>().
#pragma once

#include "copyparams/CPGenericParam.h"
#include "copyparams/CPMainForm.h"

#include <QString>
#include <vector>

// The frame every family shares.
class TCPFamilyCopier : public TCPGenericParam {
public:
  TCPFamilyCopier(TCPCopyContext &form, const QString &name, int range);
  void Copy(TOracleSession &sourceSession, TOracleSession &targetSession) final;

protected:
  // The family's steps, with SourceQuery and TargetQuery open.
  virtual void CopySteps() = 0;

private:
  int FRange;
};

template <class TFamily> TCPCopy FamilyCopy(bool counts = true)
{
  return {[](TCPCopyContext &form) { return std::make_unique<TFamily>(form); }, counts};
}

// A family made of the generic copier's operations and of single-parameter copies.
class TCPTableFamily : public TCPFamilyCopier {
public:
  struct TStep {
    enum TKind { Upsert, Prune, ToggleRows, Toggle, String, Numeric };
    TKind Kind;
    QString TableName;
    int ParameterId = 0;
  };
  TCPTableFamily(TCPCopyContext &form, const QString &name, int range, std::vector<TStep> steps);

protected:
  void CopySteps() override;

private:
  std::vector<TStep> FSteps;
};

// A family whose parameters the subsystem that owns them copies.
class TCPDelegatingFamily : public TCPFamilyCopier {
public:
  using TCopyParameters = void (*)(TOracleQuery &sourceQuery, TOracleQuery &targetQuery);
  TCPDelegatingFamily(TCPCopyContext &form, const QString &name, TCopyParameters copyParameters);

protected:
  void CopySteps() override;

private:
  TCopyParameters FCopyParameters;
};

#define QUARNELL_CP_FAMILY(Class, Base)                                                                      \
  class Class : public Base {                                                                                \
  public:                                                                                                    \
    explicit Class(TCPCopyContext &form);                                                                    \
  };

QUARNELL_CP_FAMILY(TCPLocationNames, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPCheckOutLimits, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPRequestGroups, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPDistributionGroups, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPAcqLibraries, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPTaxes, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPSAPCodes, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPLanguageCodes, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPLCCountryCodes, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPRecordValidation, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPacqEdifactNoteCodes, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPacqEnrichedType, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPacqShippingMethods, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPacqSourceOfSelection, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPDeleteReasons, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPCircAcctNotes, TCPTableFamily)
// The subject thesauri and their switch; the searches of the thesauri are not written.
QUARNELL_CP_FAMILY(TCPMultipleSubjectHeadings, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPAdditionalAccessPoints, TCPTableFamily)
QUARNELL_CP_FAMILY(TCPacqBasicOptions, TCPTableFamily)

QUARNELL_CP_FAMILY(TCPCircBasicOptions, TCPDelegatingFamily)
QUARNELL_CP_FAMILY(TCPCatBasicOptions, TCPDelegatingFamily)
QUARNELL_CP_FAMILY(TCPOpacBasicOptions, TCPDelegatingFamily)
QUARNELL_CP_FAMILY(TCPASRGlobalOptions, TCPDelegatingFamily)
QUARNELL_CP_FAMILY(TCPglobPasswordManagement, TCPDelegatingFamily)
QUARNELL_CP_FAMILY(TCPPatronCatalogingOptions, TCPDelegatingFamily)
QUARNELL_CP_FAMILY(TCPCircNotificationOptions, TCPDelegatingFamily)
QUARNELL_CP_FAMILY(TCPAcqBindingOptions, TCPDelegatingFamily)

#undef QUARNELL_CP_FAMILY

// Families with statements of their own.
#define QUARNELL_CP_FAMILY(Class)                                                                            \
  class Class : public TCPFamilyCopier {                                                                     \
  public:                                                                                                    \
    explicit Class(TCPCopyContext &form);                                                                    \
                                                                                                             \
  protected:                                                                                                 \
    void CopySteps() override;                                                                               \
  };

// Staff users, groups and every permission. Runs with user ids mapped by name.
class TCPUsersGroups : public TCPFamilyCopier {
public:
  explicit TCPUsersGroups(TCPCopyContext &form);

protected:
  void CopySteps() override;

private:
  // Names in the report the users who now have on the target the password they have on the source.
  void reportUsersWithSourcePasswords();
  // Sets to none the primary group of the target's templates and kept users that names a group
  // the copy did not write, and tells it.
  void clearGoneGroups();
};
// The display views with their MARC text, written as the run's staff user.
QUARNELL_CP_FAMILY(TCPOpacViews)
// The keyword index rules, then the keyword searches switched on by whether their index has rules.
QUARNELL_CP_FAMILY(TCPKeywordIndex)
QUARNELL_CP_FAMILY(TCPCallNumberIndexAndPriority)
QUARNELL_CP_FAMILY(TCPTagsIndexedForZSearch)
QUARNELL_CP_FAMILY(TCPTagsIndexedForUDCSearch)
// The rules of MARC tags deleted from incoming records, with ids of the target's own sequence.
QUARNELL_CP_FAMILY(TCPTagsToBeDeleted)
QUARNELL_CP_FAMILY(TCPNewHeadingMessage)
QUARNELL_CP_FAMILY(TCPLDAPOptions)
// The current institution's purchase request categories; none is removed.
QUARNELL_CP_FAMILY(TCPACQPurchaseRequestCategories)
QUARNELL_CP_FAMILY(TCPopacFormatFilters)

#undef QUARNELL_CP_FAMILY

// The ISO 2709 parameter rows of one id and id type.
class TISO2709LongParamsCopier {
public:
  TISO2709LongParamsCopier() = delete;
  // Replaces the target's rows of the id and id type by the source's; nothing is caught.
  static void Copy(int id, int idType, TOracleQuery &sourceQuery, TOracleQuery &targetQuery);
};
