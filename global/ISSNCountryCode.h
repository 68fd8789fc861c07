// The global country code lists: the ISO countries and the LC countries, each row a plain record
// owned by the list that loaded it.
#pragma once

#include <QString>
#include <memory>
#include <vector>

class TOracleQuery;
class TOracleSession;

class TCountryCode {
public:
  int Id = 0;
  QString Code;
  QString Name;
  int ModifiedBy = 0; // staff user id
  QString Timestamp;  // the row's time as text in the default date-and-time format

protected:
  // From the query's current row: the id, code and name columns given, then "Modified_By" and
  // "timestamp".
  void ReadRow(const TOracleQuery &query, const QString &idField, const QString &codeField,
               const QString &nameField);
};

// One ISO_COUNTRY_CODE row.
class TISOCountryCode : public TCountryCode {
public:
  static std::unique_ptr<TISOCountryCode> CreateFromQuery(const TOracleQuery &query);
  static std::unique_ptr<TISOCountryCode> CreateCopy(const TISOCountryCode &source);
};

// One LC_COUNTRY_CODE row.
class TLCCountryCode : public TCountryCode {
public:
  static std::unique_ptr<TLCCountryCode> CreateFromQuery(const TOracleQuery &query);
};

// An owning list of country records in the order loaded, then appended.
template <class T> class TCountryCodeListOf {
public:
  int Count() const { return int(FItems.size()); }
  // Null when the index is outside the list.
  T *GetItem(int index) const
  {
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
  }
  int IndexOfId(int id) const
  {
    for (int i = 0; i < Count(); ++i)
      if (FItems[size_t(i)]->Id == id)
        return i;
    return -1;
  }
  void Add(std::unique_ptr<T> entry) { FItems.push_back(std::move(entry)); }
  // Removes (and frees) the entry with the id; nothing when there is none.
  void RemoveById(int id)
  {
    if (const int index = IndexOfId(id); index >= 0)
      FItems.erase(FItems.begin() + index);
  }

protected:
  std::vector<std::unique_ptr<T>> FItems;
};

// The ISO countries (the ISSN centres' countries), by upper-case code when loaded.
class TISSNCountryCodeList : public TCountryCodeListOf<TISOCountryCode> {
public:
  // Loads every ISO country on the session.
  explicit TISSNCountryCodeList(TOracleSession *session);
  // An empty list.
  static std::unique_ptr<TISSNCountryCodeList> CreateEmpty();
  TISOCountryCode *FindById(int id) const { return GetItem(IndexOfId(id)); }

private:
  TISSNCountryCodeList() = default;
};

// The LC countries, by their sort order when loaded.
class TLCCountryCodeList : public TCountryCodeListOf<TLCCountryCode> {
public:
  explicit TLCCountryCodeList(TOracleSession *session);
};
