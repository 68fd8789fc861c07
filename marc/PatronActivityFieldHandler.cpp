/*
 * Looks up patron activity fields by number from two tables: one gives each known number its name,
 * the other lists the numbers that each group of view types supports. The constructor joins them
 * once into the supported list for its view type, and later questions are answered by a linear
 * search of that list or of the full one. To warn about a view, each column's number is checked
 * against the supported list and then named from the full list, so a field can be unsupported and
 * still have a name.
 */
#include "marc/PatronActivityFieldHandler.h"

#include "marc/MARCView.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int ColumnTag = 300;

// The list is built on the first call. Each handler then takes a QList copy, which shares the data
// until one of them is changed.
const QList<TPatronActivityField> &KnownFields()
{
  static const QList<TPatronActivityField> fields = {
      {"Title", 101},
      {"Call Number", 102},
      {"Second Call Number", 103},
      {"Item Number", 104},
      {"Checkout Type", 106},
      {"Units", 108},
      {"Holdings Id", 109},
      {"Request Level", 110},
      {"Checked Out Date", 150},
      {"Due Date", 151},
      {"Dispute Date", 152},
      {"Waive Date", 153},
      {"Date Placed (Req)", 154},
      {"Expiration Date (Req)", 155},
      {"Checked In Date", 156},
      {"Recallable Date", 157},
      {"Renewal Date", 158},
      {"Next Notice Date", 200},
      {"Next Notice Type", 201},
      {"Next Notice Count", 202},
      {"Last Notice Date", 203},
      {"Last Notice Type", 204},
      {"Last Notice Count", 205},
      {"Shelf Location", 251},
      {"Location Placed (Req)", 252},
      {"Pickup Location (Req)", 253},
      {"Return Location (Req)", 254},
      {"Checkout Location", 255},
      {"Renewal Count", 300},
      {"Dispute Count", 301},
      {"Request Type", 351},
      {"Request Status", 352},
      {"Position in Queue", 353},
      {"Booking Start Date/Time", 501},
      {"Booking End Date/Time", 502},
      {"Booking Prep Start Date/Time", 503},
      {"Booking Inspect End Date/Time", 504},
      {"ASR Request Id", 550},
      {"ASR Stack Location", 551},
      {"ASR Reading Room Location", 552},
      {"ASR Status", 553},
      {"ASR Lapse Date", 554},
      {"Active Status", 555},
      {"Available Notice Sent", 556},
  };
  return fields;
}

// One row of the table: the view types that share a list, and the field numbers in the order in
// which they are offered.
struct TSupportedFields {
  std::initializer_list<int> ViewTypes;
  std::initializer_list<int> Fields;
};

// Each field number here must also stand in KnownFields, because the constructor dereferences the
// lookup without a null test. The order within a row carries over to the field list.
const TSupportedFields SupportedFields[] = {
    {{20010, 30010},
     {102, 150, 106, 255, 151, 104, 205, 203, 204, 202, 200, 201, 157, 300, 158, 103, 251, 101, 108}},
    {{20011, 30011},
     {102, 150, 106, 255, 151, 104, 205, 203, 204, 202, 200, 201, 157, 300, 103, 251, 101, 108}},
    {{20012, 30012},
     {102, 150, 106, 255, 151, 104, 205, 203, 204, 202, 200, 201, 157, 300, 103, 251, 101, 108}},
    {{20013, 30013},
     {102, 150, 106, 255, 151, 104, 205, 203, 204, 202, 200, 201, 157, 300, 103, 251, 101, 108}},
    {{20014, 30014},
     {102, 150, 106, 255, 151, 104, 205, 203, 204, 202, 200, 201, 300, 157, 158, 103, 251, 101, 108}},
    {{20015, 20029, 30015}, {555, 102, 154, 155, 109, 104, 252, 253, 353, 110, 352, 351, 103, 251, 101, 108}},
    {{20016, 30016}, {556, 102, 154, 155, 109, 104, 252, 253, 110, 351, 103, 251, 101, 108}},
    {{20017, 30017}, {102, 150, 106, 255, 301, 152, 151, 104, 205, 203, 204,
                      202, 200, 201, 157, 300, 158, 103, 251, 101, 108}},
    {{20018, 30018}, {102, 150, 106, 255, 301, 152, 151, 104, 205, 203, 204,
                      202, 200, 201, 157, 300, 158, 103, 251, 101, 108, 153}},
    {{20021, 30021}, {502, 504, 503, 501, 102, 104, 103, 251, 101, 108}},
    {{20025}, {554, 552, 550, 551, 553, 102, 104, 101, 108}},
};

// Returns a pointer into the list passed in, so it is good only while that list lives unchanged;
// null when no field has the number.
const TPatronActivityField *FieldOf(const QList<TPatronActivityField> &fields, int number)
{
  for (const TPatronActivityField &field : fields)
    if (field.Number == number)
      return &field;
  return nullptr;
}

} // namespace

TPatronActivityFieldHandler::TPatronActivityFieldHandler(int viewType)
    : FViewType(viewType), FAllFields(KnownFields())
{
  // A view type found in no row leaves the supported list empty, and IsUnsupportedField then holds
  // for every number.
  for (const TSupportedFields &supported : SupportedFields)
    if (std::ranges::find(supported.ViewTypes, viewType) != supported.ViewTypes.end())
      for (const int number : supported.Fields)
        FSupportedFields.append(*FieldOf(FAllFields, number));
}

bool TPatronActivityFieldHandler::IsUnsupportedField(const QString &numberText) const
{
  return FieldOf(FSupportedFields, StrToInt(numberText)) == nullptr;
}

QString TPatronActivityFieldHandler::GetFieldName(const QString &numberText) const
{
  const TPatronActivityField *field = FieldOf(FAllFields, StrToInt(numberText));
  return field ? field->Name : QString();
}

bool TPatronActivityFieldHandler::GetUnsupportedFieldNames(const TMARCView &view, QString &names) const
{
  QStringList unsupported;
  // For view type 20025, columns with 554, 150 and 999 give "Checked Out Date" and true: 554 is
  // supported, 150 is not, and 999 has no name.
  for (int occurrence = 0, count = view.GetTagCount(ColumnTag); occurrence < count; ++occurrence) {
    const QString number = QString::fromLatin1(view.GetTag(ColumnTag, occurrence)->GetSubfield('b', 0));
    if (!IsUnsupportedField(number))
      continue;
    // An unknown number has no name to warn with.
    const QString name = GetFieldName(number);
    if (!name.isEmpty())
      unsupported.append(name);
  }
  names = unsupported.join(QStringLiteral(", "));
  return !names.isEmpty();
}
