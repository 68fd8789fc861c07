// The fields of a patron's activity records (loans, requests, bookings, stack requests) that the
// patron display of an activity view can show in its columns, and which of them each activity
// view type supports, in the order the view editor offers them.
#pragma once

#include <QList>
#include <QString>

class TMARCView;

struct TPatronActivityField {
  QString Name;
  int Number = 0;
};

class TPatronActivityFieldHandler {
public:
  explicit TPatronActivityFieldHandler(int viewType);

  int ViewType() const { return FViewType; }
  // The fields the view type supports, in offering order; none for a type without activity fields.
  QList<TPatronActivityField> GetFieldList() const { return FSupportedFields; }
  // Number texts are converted strictly: a text that is no integer raises the conversion error.
  bool IsUnsupportedField(const QString &numberText) const;
  // The name of any known field, or "".
  QString GetFieldName(const QString &numberText) const;
  // The names of the fields of the view's items and patron columns (every format) that the type
  // does not support, in the columns' order and joined by ", "; a number no field has adds nothing.
  // True when there are names. A column whose field is no integer raises the conversion error.
  bool GetUnsupportedFieldNames(const TMARCView &view, QString &names) const;

private:
  int FViewType;
  QList<TPatronActivityField> FSupportedFields;
  QList<TPatronActivityField> FAllFields;
};
