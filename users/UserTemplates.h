// User templates: named sets of staff-user settings (ISO country, default log-in location, primary
// group and its access, limits, user type, authorized modules, the allowed log-in locations and
// the member groups) kept in USER_TEMPLATE and its two child tables, saved from the user being
// edited and applied to another.
#pragma once

#include <QString>
#include <memory>
#include <vector>

class TOracleQuery;
class TOracleSession;

class TUserTemplate {
public:
  // From the current row of a query on USER_TEMPLATE; the two lists are then read on the session.
  TUserTemplate(const TOracleQuery &row, TOracleSession *session);
  TUserTemplate() = default;

  int TemplateId = 0;
  QString TemplateName;
  int IsoCountryId = -1; // -1: none
  int LoginLocation = -1;
  int PrimaryGroup = 0;
  int PrimaryGroupAccess = 0;
  // NUMBER(10) limits, read, held and written in 64 bits.
  qint64 InteractionLimit = -1; // -1: no limit, as the other three
  qint64 PortalDownloadLimit = -1;
  qint64 Z3950DownloadLimit = -1;
  int UserType = 0;
  int AuthorizedModules = 0;
  qint64 MaxSessions = -1;
  // The locations allowed (ticked) when the template was saved, and the member groups; database
  // order.
  std::vector<int> Locations;
  std::vector<int> Groups;
};

// Every template, ordered by the upper-case name; the list owns them.
class TUserTemplateList {
public:
  explicit TUserTemplateList(TOracleSession *session);

  int Count() const { return int(FItems.size()); }
  // Null outside 0 to Count() - 1.
  TUserTemplate *GetItem(int index) const;
  TUserTemplate *FindById(int templateId) const;
  // Takes a template that was just saved, so that it can be applied without reading it again.
  void Add(std::unique_ptr<TUserTemplate> item) { FItems.push_back(std::move(item)); }

private:
  std::vector<std::unique_ptr<TUserTemplate>> FItems;
};
