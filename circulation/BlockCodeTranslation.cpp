#include "circulation/BlockCodeTranslation.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Session.h"

namespace {

// Appends one entry per row of the query (code, text) to the list.
void appendRows(TOracleQuery &query, const IListPtr &list, const QString &languageCode, bool translated)
{
  for (query.Execute(); !query.Eof(); query.Next())
    list->Add(TBlockCodeTranslationFactory::Create(query.FieldAsString(0), query.FieldAsString(1),
                                                   languageCode, translated));
}

} // namespace

TBlockCodeTranslationManager::TBlockCodeTranslationManager()
    : FTranslations(TStdTypedListFactory::CreateList<IBlockCodeTranslation>())
{}

void TBlockCodeTranslationManager::LoadAll()
{
  FTranslations->Clear();
  auto query = SessionQuery(MainDM->MainSession);
  // The text is the column the language's own load and save use.
  SetStatement(*query, QStringLiteral("SELECT block_code_id, translation, language_code FROM "
                                      "block_code_translation ORDER BY block_code_id"));
  for (query->Execute(); !query->Eof(); query->Next())
    FTranslations->Add(TBlockCodeTranslationFactory::Create(query->FieldAsString(0), query->FieldAsString(1),
                                                            query->FieldAsString(2), true));
}

void TBlockCodeTranslationManager::LoadLanguage(const QString &languageCode)
{
  FTranslations->Clear();
  auto query = SessionQuery(MainDM->MainSession);
  SetStatement(
      *query,
      QStringLiteral("SELECT block_code_id, translation FROM block_code_translation WHERE language_code = "
                     ":LangCode ORDER BY block_code_id"),
      {{"LangCode", languageCode}});
  appendRows(*query, FTranslations, languageCode, true);
  SetStatement(*query,
               QStringLiteral("SELECT block_code_id, description FROM block_code WHERE block_code_id NOT IN "
                              "(SELECT block_code_id FROM block_code_translation WHERE language_code = "
                              ":LangCode) ORDER BY block_code_id"),
               {{"LangCode", languageCode}});
  appendRows(*query, FTranslations, languageCode, false);
}

void TBlockCodeTranslationManager::SaveLanguage(const QString &languageCode)
{
  SaveInScope(
      MainDM->MainSession, [&](TSaveScope &) { WriteLanguage(languageCode); },
      [&](const std::exception &error) {
        try {
          if (MainDM->MainSession->Connected())
            MainDM->MainSession->Rollback();
        } catch (const std::exception &) {
          // Only a lost connection fails here, and the work is gone with it.
        }
        TellSaveFailure(error, {.Other = DbNotUpdatedText()}, true);
      });
}

void TBlockCodeTranslationManager::WriteLanguage(const QString &languageCode)
{
  auto query = SessionQuery(MainDM->MainSession);
  SetStatement(*query, QStringLiteral("delete from block_code_translation WHERE language_code = :LangCode"),
               {{"LangCode", languageCode}});
  query->Execute();
  SetStatement(*query, QStringLiteral("insert into block_code_translation ( block_code_id, translation, "
                                      "language_code) values(:BlockCode, :Translation, :LangCode)"));
  for (const IBlockCodeTranslation &entry : TypedItems<IBlockCodeTranslation>(FTranslations)) {
    if (!entry.GetTranslated())
      continue;
    Bind(*query, {{"BlockCode", entry.GetBlockCodeId()},
                  {"Translation", entry.GetTranslation()},
                  {"LangCode", languageCode}});
    query->Execute();
  }
}
