/*
 * Ties the fields of an options object to the rows of system parameters. Bind records for each
 * writable option how its row sets the field and how the field becomes a row value; loading and
 * Save both run through those bindings, so the two directions stay in step. CopyParameters uses
 * neither fields nor bindings: it works from the copied list alone. An option added here therefore
 * needs its entry in Bind and another in that list.
 */
#include "patrons/PatronEditorOptions.h"

#include <array>
#include <utility>

namespace {

constexpr int KeepUnencryptedPasswordsToggle = 67; // holds the negation
constexpr int KeepUnencryptedPinsToggle = 149;     // holds the negation
constexpr int PhoneNumberFormatString = 19;
constexpr int EditorInterfaceNumeric = SystemParameter::PatronEditorInterface;

// Every parameter in the order copied: the order written, with the editor interface after the
// registering library.
constexpr std::array<std::pair<TParameterKind, int>, 24> copied = {{
    {TParameterKind::Toggle, 108},
    {TParameterKind::Numeric, 11},
    {TParameterKind::Numeric, 12},
    {TParameterKind::Numeric, 130},
    {TParameterKind::Numeric, 131},
    {TParameterKind::Toggle, 112},
    {TParameterKind::Toggle, 113},
    {TParameterKind::Toggle, 97},
    {TParameterKind::Toggle, KeepUnencryptedPasswordsToggle},
    {TParameterKind::Toggle, 70},
    {TParameterKind::Toggle, 127},
    {TParameterKind::Numeric, EditorInterfaceNumeric},
    {TParameterKind::Toggle, 148},
    {TParameterKind::Toggle, KeepUnencryptedPinsToggle},
    {TParameterKind::Numeric, 137},
    {TParameterKind::Numeric, 138},
    {TParameterKind::Toggle, 179},
    {TParameterKind::Numeric, 147},
    {TParameterKind::Toggle, 182},
    {TParameterKind::Toggle, 183},
    {TParameterKind::Toggle, 98},
    {TParameterKind::String, PhoneNumberFormatString},
    {TParameterKind::Toggle, 195},
    {TParameterKind::Toggle, SystemParameter::AlternatePatronFields},
}};

} // namespace

TPatronEditorOptions::TPatronEditorOptions(TOracleSession *session)
{
  // Must come before Load, which fills the fields through the bindings made here.
  Bind();
  FBindings.Load(session);
  // Read apart from the bindings, so Save has nothing that could write it. Without a row the field
  // keeps its initial -1.
  if (const std::optional<QVariant> value =
          TSystemParameters::Value(session, TParameterKind::Numeric, EditorInterfaceNumeric))
    FPatronEditorInterface = value->toLongLong();
}

void TPatronEditorOptions::Bind()
{
  // Turns the stored value around in both directions: a stored 0 or a missing row gives true, a
  // stored 1 gives false, and on saving true goes back as 0 and false as 1.
  const auto negated = [this](bool &field, int id) {
    FBindings.Add({TParameterKind::Toggle, id, SystemParameter::GlobalRow,
                   [&field](const QVariant &value) { field = !value.isValid() || value.toLongLong() == 0; },
                   [&field]() -> std::optional<QVariant> { return field ? 0 : 1; }});
  };
  // A missing row gives 0 for the options bound this way.
  const auto numeric = [this](qint64 &field, int id) {
    FBindings.AddField(field, TParameterKind::Numeric, id, 0);
  };

  FBindings.AddField(ValidatePatronPassword, 108);
  numeric(PasswordCharacters, 11);
  numeric(MinimumPasswordLength, 12);
  numeric(DefaultEditorTab, 130);
  numeric(MaximumPasswordLength, 131);
  FBindings.AddField(RequirePrimaryPhone, 112);
  FBindings.AddField(RequirePassword, 113);
  FBindings.AddField(RequireValidBirthDate, 97);
  negated(KeepUnencryptedPasswords, KeepUnencryptedPasswordsToggle);
  FBindings.AddField(SupportControlledValues, 70);
  FBindings.AddField(EditRegisteringLibrary, 127);
  FBindings.AddField(ValidatePatronPin, 148);
  negated(KeepUnencryptedPins, KeepUnencryptedPinsToggle);
  numeric(MinimumPinLength, 137);
  numeric(MaximumPinLength, 138);
  FBindings.AddField(VerifyId, 179);
  numeric(DefaultCommunicationPreference, 147);
  FBindings.AddField(SyncPasswordsByFirstPrimaryBarcode, 182);
  FBindings.AddField(RequireZipCode, 183);
  FBindings.AddField(FormatPhoneNumbers, 98);
  // Bound by hand because a missing row has to give the default pattern.
  FBindings.Add({TParameterKind::String, PhoneNumberFormatString, SystemParameter::GlobalRow,
                 [this](const QVariant &value) {
                   PhoneNumberFormat = value.isValid() ? value.toString() : QStringLiteral("999-999-9999");
                 },
                 [this]() -> std::optional<QVariant> { return PhoneNumberFormat; }});
  // The last argument makes a missing row mean that the state is required, matching the field's
  // initial value.
  FBindings.AddField(RequireState, 195, true);
  FBindings.AddField(SupportAlternateControlledValues, SystemParameter::AlternatePatronFields);
}

void TPatronEditorOptions::Save(TOracleQuery &query, int currentUser) const
{
  FBindings.Save(query, currentUser);
}

void TPatronEditorOptions::CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  // Parameters go by kind and number, without passing through an options object, so no default or
  // negation is applied on the way.
  TParameterSet parameters;
  for (const auto &[kind, id] : copied)
    parameters.Add(kind, id);
  parameters.Copy(sourceQuery, targetQuery);
}
