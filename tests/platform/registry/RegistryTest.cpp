/*
 * Exercises TRegistry, which keeps each root key in an INI file of the configuration folder,
 * through its public calls and through the files it leaves behind. A typical test writes with one
 * object and reads with another, so that what is checked has been stored and not just remembered.
 * The two files, the switch that makes HKEY_LOCAL_MACHINE writable and the environment variable
 * naming the folder are shared by the whole process. The fixture therefore clears the files before
 * and after each test and turns the switch off afterwards. Tests in one process may follow each
 * other in any order, but two runs on the same folder at once would disturb each other.
 */
#include "platform/registry/Registry.h"
#include "platform/rtl/Paths.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test an empty registry. Tests that need a different folder create a
// ConfigFolderOverride on the stack.
class RegistryTest : public testing::Test {
protected:
  void SetUp() override { ClearRoots(); }
  // Runs also when an ASSERT ends a test early, so a switch left on by a failed test does not
  // reach the next one.
  void TearDown() override
  {
    TRegistry::SetLocalMachineWritable(false);
    ClearRoots();
  }

  static void ClearRoots()
  {
    // The folder is asked for on each call, so the files removed are those of the folder in force
    // at that moment.
    const QDir folder(ConfigurationFolder());
    for (const char *file : {"HKEY_CURRENT_USER.ini", "HKEY_LOCAL_MACHINE.ini"}) {
      const QString path = folder.filePath(QString::fromLatin1(file));
      // A test below puts a folder in the place of the file. QFile::remove does not delete
      // folders, so without this branch that folder would stay and block later tests.
      if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
      else
        QFile::remove(path);
    }
  }

  // Points the configuration folder elsewhere for the lifetime of the object.
  struct ConfigFolderOverride {
    // The old value is taken in the initializer list, before the body replaces it. Declare the
    // override before the registry objects that use it: they are then destroyed first, while the
    // variable still names their folder.
    explicit ConfigFolderOverride(const QString &folder) : FSaved(qgetenv("QUARNELL_CONFIG_DIR"))
    {
      qputenv("QUARNELL_CONFIG_DIR", folder.toUtf8());
    }
    ~ConfigFolderOverride() { qputenv("QUARNELL_CONFIG_DIR", FSaved); }
    QByteArray FSaved;
  };
};

// The name is UTF-8 text and is converted with fromUtf8 where it is used; it also labels the
// failing case in the test output.
struct StringCase {
  const char *name;
  QString value;
};

// Strings and names that an INI file could easily change. In Qt's INI format a bare comma
// separates list items, a semicolon starts a comment, and a leading @ marks an encoded type. "42"
// and "dword:7" must come back as strings although they look like numbers. Slashes, backslashes
// and percent signs in names must not be taken for key separators or escapes, and the empty name
// is a value of its own.
const std::vector<StringCase> &StringCases()
{
  static const std::vector<StringCase> cases = {
      {"Plain", QStringLiteral("English")},
      {"Empty", QString()},
      {"Comma", QStringLiteral("Drux, Inc")},
      {"List", QStringLiteral("a,b,c")},
      {"Semicolon", QStringLiteral("a;b # not a comment")},
      {"Quotes", QStringLiteral("\"quoted\" and 'single'")},
      {"Spaces", QStringLiteral("  padded  ")},
      {"Lines", QStringLiteral("line1\r\nline2\n")},
      {"At", QStringLiteral("@Variant(\\0\\0)")},
      {"Equals", QStringLiteral("a=b")},
      {"Backslashes", QStringLiteral("C:\\oracle\\product\\bin")},
      {"Number", QStringLiteral("42")},
      {"Prefix", QStringLiteral("dword:7")},
      {"Unicode", QStringLiteral("\u00dcn\u00efc\u00f8d\u00e9 \u20ac \u4e2d")},
      {"With/Slash", QStringLiteral("slash in the name")},
      {"With\\Backslash", QStringLiteral("backslash in the name")},
      {"%key", QStringLiteral("looks like the key marker")},
      {"%25", QStringLiteral("looks escaped")},
      {"Remember Connection Information", QStringLiteral("spaces in the name")},
      {"", QStringLiteral("the key's default value")},
  };
  return cases;
}

// Needs a key opened for writing. ExpectSample checks the same names, so a value added here needs
// its counterpart there.
void WriteSample(TRegistry &registry)
{
  for (const StringCase &c : StringCases())
    registry.WriteString(QString::fromUtf8(c.name), c.value);
  registry.WriteInteger(QStringLiteral("Zero"), 0);
  // The smallest int, written as a sum because 2147483648 does not fit into an int before the
  // minus sign is applied.
  registry.WriteInteger(QStringLiteral("Negative"), -2147483647 - 1);
  registry.WriteInteger(QStringLiteral("Large"), 2147483647);
  registry.WriteBool(QStringLiteral("Yes"), true);
  registry.WriteBool(QStringLiteral("No"), false);
}

void ExpectSample(const TRegistry &registry)
{
  for (const StringCase &c : StringCases()) {
    SCOPED_TRACE(c.name);
    // An empty string and a missing value both read as empty, so for the "Empty" case only
    // ValueExists shows that it was stored.
    EXPECT_TRUE(registry.ValueExists(QString::fromUtf8(c.name)));
    EXPECT_EQ(registry.ReadString(QString::fromUtf8(c.name)), c.value);
  }
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("Zero")), 0);
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("Negative")), -2147483647 - 1);
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("Large")), 2147483647);
  EXPECT_TRUE(registry.ReadBool(QStringLiteral("Yes")));
  EXPECT_FALSE(registry.ReadBool(QStringLiteral("No")));
  EXPECT_TRUE(registry.ValueExists(QStringLiteral("No")));
  // A Boolean is an integer 0 / 1, and an integer reads as a Boolean.
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("Yes")), 1);
  // Every integer but 0 reads as true, so even the negative limit does.
  EXPECT_TRUE(registry.ReadBool(QStringLiteral("Negative")));
  EXPECT_FALSE(registry.ReadBool(QStringLiteral("Zero")));
}

// The leading backslash makes the path start at the root, whatever key the object has open.
const QString kestrinKey = QStringLiteral("\\Software\\Drux\\Kestrin");

} // namespace

TEST_F(RegistryTest, ValuesAndTheirTypesSurviveANewObjectAndAFreshReadOfTheFile)
{
  {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Drux, Inc\\Drux Selvar\\Language"), true));
    // Checks the values first through the object that wrote them; the blocks below repeat the
    // check with less and less that could be remembered.
    WriteSample(registry);
    ExpectSample(registry);
  }
  {
    TRegistry registry;
    // A new object starts at the current user with full access; other tests rely on these defaults
    // when they write without setting either.
    EXPECT_EQ(registry.RootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(registry.Access(), KEY_ALL_ACCESS);
    // Create is false here, so the open succeeds only if the first object stored the key. The
    // comma in its name has to survive as well.
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Drux, Inc\\Drux Selvar\\Language"), false));
    ExpectSample(registry);
  }

  // A copy of the file in another folder is parsed afresh, so only what the file holds counts.
  QTemporaryDir other;
  ASSERT_TRUE(other.isValid());
  ASSERT_TRUE(QFile::copy(QDir(ConfigurationFolder()).filePath(QStringLiteral("HKEY_CURRENT_USER.ini")),
                          QDir(other.path()).filePath(QStringLiteral("HKEY_CURRENT_USER.ini"))));
  // Declared after the temporary folder and before the registry, so on leaving the test the
  // registry goes first, then the variable is restored, and the folder is deleted last.
  ConfigFolderOverride override(other.path());
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Drux, Inc\\Drux Selvar\\Language")));
  ExpectSample(registry);
}

// The registry's files hold the user's log-on and client settings: only their owner reads them,
// also a file that others could read before the tool wrote it.
TEST_F(RegistryTest, OnlyTheOwnerReadsTheFilesTheRegistryWrites)
{
  // Keeps just the read and write bits of group and others, so an empty result means neither has
  // them. The owner's rights and the execute bits are not looked at.
  const auto othersRights = [](const QString &file) {
    return QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther);
  };
  const QString user = QDir(ConfigurationFolder()).filePath(QStringLiteral("HKEY_CURRENT_USER.ini"));
  const QString machine = QDir(ConfigurationFolder()).filePath(QStringLiteral("HKEY_LOCAL_MACHINE.ini"));
  // Without the switch the key under HKEY_LOCAL_MACHINE could not be created, and there would be
  // no machine file to check.
  TRegistry::SetLocalMachineWritable(true);
  for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    TRegistry registry;
    registry.SetRootKey(root);
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Quarnell"), true));
    registry.WriteString(QStringLiteral("Username"), QStringLiteral("admin"));
  }
  EXPECT_EQ(othersRights(user), QFileDevice::Permissions{});
  EXPECT_EQ(othersRights(machine), QFileDevice::Permissions{});
  // Opens the file to others on purpose; the write that follows has to take the right away again.
  QFile::setPermissions(user, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Quarnell"), false));
  registry.WriteString(QStringLiteral("Username"), QStringLiteral("other"));
  EXPECT_EQ(othersRights(user), QFileDevice::Permissions{});
  // Widened a second time because deleting a value also rewrites the file and must tighten the
  // rights just as writing does.
  QFile::setPermissions(user, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  EXPECT_TRUE(registry.DeleteValue(QStringLiteral("Username")));
  EXPECT_EQ(othersRights(user), QFileDevice::Permissions{});
}

TEST_F(RegistryTest, KeyAndValueNamesAreCaseInsensitiveAndTheLeadingBackslashIsOptional)
{
  {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kestrinKey, true));
    registry.WriteString(QStringLiteral("Username"), QStringLiteral("first"));
    // Writes the same value in another case. It must replace "first" and not add a second entry,
    // or the reads below could find either.
    registry.WriteString(QStringLiteral("USERNAME"), QStringLiteral("second"));
    registry.WriteBool(QStringLiteral("Remember Connection Information"), true);
  }
  // Lower case, upper case, a trailing backslash and doubled backslashes all lead to the key
  // created above. Two of them also lack the leading backslash, which works because no key is open
  // yet.
  for (const QString &path :
       {QStringLiteral("software\\drux\\kestrin"), QStringLiteral("\\SOFTWARE\\DRUX\\KESTRIN"),
        QStringLiteral("Software\\Drux\\Kestrin\\"), QStringLiteral("\\\\Software\\\\Drux\\Kestrin")}) {
    SCOPED_TRACE(path.toStdString());
    TRegistry registry(KEY_READ);
    EXPECT_TRUE(registry.KeyExists(path));
    ASSERT_TRUE(registry.OpenKey(path, false));
    EXPECT_EQ(registry.ReadString(QStringLiteral("username")), QStringLiteral("second"));
    EXPECT_TRUE(registry.ReadBool(QStringLiteral("REMEMBER connection information")));
    EXPECT_TRUE(registry.ValueExists(QStringLiteral("uSeRnAmE")));
  }
}

TEST_F(RegistryTest, PathsWithoutLeadingBackslashStartAtTheOpenKey)
{
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software"), true));
  // Relative to \Software, so this opens \Software\Oracle\ALL_HOMES and creates both missing
  // levels.
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("Oracle\\ALL_HOMES"), true));
  registry.WriteString(QStringLiteral("LAST_HOME"), QStringLiteral("0"));

  EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\Software\\Oracle\\ALL_HOMES")));
  EXPECT_FALSE(registry.KeyExists(QStringLiteral("\\Oracle")));
  EXPECT_FALSE(registry.KeyExists(QStringLiteral("Oracle"))); // would be ...\ALL_HOMES\Oracle
  // Creating a key creates the keys above it.
  EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\Software\\Oracle")));

  registry.CloseKey();
  EXPECT_FALSE(registry.ValueExists(QStringLiteral("LAST_HOME")));
  // After CloseKey a relative path starts at the root again; the next open then continues from
  // \Software\Oracle.
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\Oracle"), false));
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("ALL_HOMES"), false));
  EXPECT_EQ(registry.ReadString(QStringLiteral("LAST_HOME")), QStringLiteral("0"));
}

TEST_F(RegistryTest, AFailedOpenLeavesTheKeyOpenedLast)
{
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Oracle"), true));
  registry.WriteString(QStringLiteral("NLS_LANG"), QStringLiteral("AMERICAN_AMERICA.AL32UTF8"));

  // Create is false, so the missing key is not made, as the KeyExists check below confirms. The
  // value read at the end is found only if \Software\Oracle is still the open key.
  EXPECT_FALSE(registry.OpenKey(QStringLiteral("\\Software\\Oracle\\ALL_HOMES"), false));
  EXPECT_FALSE(registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Oracle\\HOME0")));
  EXPECT_FALSE(registry.KeyExists(QStringLiteral("\\Software\\Oracle\\ALL_HOMES")));
  EXPECT_EQ(registry.ReadString(QStringLiteral("NLS_LANG")), QStringLiteral("AMERICAN_AMERICA.AL32UTF8"));
}

TEST_F(RegistryTest, MissingValuesReadAsEmptyFalseAndZero)
{
  TRegistry registry;
  // No key open: the reads find nothing.
  EXPECT_EQ(registry.ReadString(QStringLiteral("NLS_LANG")), QString());
  EXPECT_FALSE(registry.ReadBool(QStringLiteral("EnglishEnabled")));
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("Count")), 0);
  EXPECT_FALSE(registry.ValueExists(QStringLiteral("NLS_LANG")));

  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Empty"), true));
  // A key without values still exists, so creating it has to leave a trace in the file.
  EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\Software\\Empty")));
  EXPECT_EQ(registry.ReadString(QStringLiteral("NLS_LANG")), QString());
  EXPECT_FALSE(registry.ReadBool(QStringLiteral("EnglishEnabled")));
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("Count")), 0);
  EXPECT_FALSE(registry.ValueExists(QStringLiteral("NLS_LANG")));
}

TEST_F(RegistryTest, ReadingAValueOfTheOtherTypeRaises)
{
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Types"), true));
  registry.WriteInteger(QStringLiteral("Count"), 5);
  registry.WriteString(QStringLiteral("Flag"), QStringLiteral("1"));

  try {
    // The message repeats the name as the caller spelled it, COUNT, and not as it was stored,
    // Count.
    registry.ReadString(QStringLiteral("COUNT"));
    FAIL() << "no exception";
  } catch (const ERegistryException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid data type for 'COUNT'"));
  }
  // The string "1" is not converted to a number or a Boolean; the stored type decides, not the
  // text.
  EXPECT_THROW(registry.ReadInteger(QStringLiteral("Flag")), ERegistryException);
  EXPECT_THROW(registry.ReadBool(QStringLiteral("Flag")), ERegistryException);

  // Rewriting with the other type replaces the type.
  registry.WriteBool(QStringLiteral("Flag"), true);
  EXPECT_TRUE(registry.ReadBool(QStringLiteral("Flag")));
}

TEST_F(RegistryTest, DeleteValueRemovesOnlyThatValue)
{
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kestrinKey, true));
  registry.WriteString(QStringLiteral("Username"), QStringLiteral("admin"));
  registry.WriteString(QStringLiteral("Database"), QStringLiteral("demo"));

  EXPECT_TRUE(registry.DeleteValue(QStringLiteral("USERNAME")));
  EXPECT_FALSE(registry.ValueExists(QStringLiteral("Username")));
  // A value that is already gone gives false and no exception.
  EXPECT_FALSE(registry.DeleteValue(QStringLiteral("Username")));
  EXPECT_EQ(registry.ReadString(QStringLiteral("Database")), QStringLiteral("demo"));

  // This was the last value. The key has to outlive it, so a key's existence must not depend on
  // its values.
  ASSERT_TRUE(registry.DeleteValue(QStringLiteral("Database")));
  EXPECT_TRUE(registry.KeyExists(kestrinKey));
}

TEST_F(RegistryTest, AKeyOpenedForReadingRefusesWrites)
{
  {
    // The key has to exist before the read-only part, since that opens it without creating it.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kestrinKey, true));
    registry.WriteString(QStringLiteral("Username"), QStringLiteral("admin"));
  }
  TRegistry registry(KEY_READ);
  ASSERT_TRUE(registry.OpenKey(kestrinKey, false));
  try {
    registry.WriteString(QStringLiteral("Username"), QStringLiteral("other"));
    FAIL() << "no exception";
  } catch (const ERegistryException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Failed to set data for 'Username'"));
  }
  // Refused deletes return false, whereas refused writes throw. Callers have to check the result
  // here.
  EXPECT_FALSE(registry.DeleteValue(QStringLiteral("Username")));

  // The key keeps the rights it was opened with; a new open uses the new Access.
  registry.SetAccess(KEY_ALL_ACCESS);
  EXPECT_THROW(registry.WriteBool(QStringLiteral("Flag"), true), ERegistryException);
  ASSERT_TRUE(registry.OpenKey(kestrinKey, false));
  registry.WriteString(QStringLiteral("Username"), QStringLiteral("other"));
  EXPECT_EQ(registry.ReadString(QStringLiteral("Username")), QStringLiteral("other"));

  registry.CloseKey();
  // Writing with no key open throws, although reading in the same state just gives empty, 0 or
  // false.
  EXPECT_THROW(registry.WriteInteger(QStringLiteral("Count"), 1), ERegistryException);
}

TEST_F(RegistryTest, LocalMachineIsReadOnlyUnlessSwitchedWritable)
{
  const QString homeKey = QStringLiteral("\\Software\\Oracle\\KEY_OraClient11g_home1");
  {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // The object has full access by default, yet creating under this root fails while the switch
    // is off. It must also leave no key behind, which the next line checks.
    EXPECT_FALSE(registry.OpenKey(homeKey, true));
    EXPECT_FALSE(registry.KeyExists(homeKey));

    TRegistry::SetLocalMachineWritable(true);
    ASSERT_TRUE(registry.OpenKey(homeKey, true));
    registry.WriteString(QStringLiteral("NLS_LANG"), QStringLiteral("AMERICAN_AMERICA.WE8MSWIN1252"));
    // Switched off again so that the rest of the test sees an existing key that cannot be changed.
    TRegistry::SetLocalMachineWritable(false);
  }

  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(registry.KeyExists(homeKey));
  // The key exists, but full access includes writing, so the open fails with or without create.
  // KeyExists needs no such right and succeeds above.
  EXPECT_FALSE(registry.OpenKey(homeKey, false));
  EXPECT_FALSE(registry.OpenKey(homeKey, true));
  EXPECT_FALSE(registry.ValueExists(QStringLiteral("NLS_LANG"))); // still no key open

  // Opens with read rights whatever Access was, and leaves Access at KEY_READ, so later opens
  // through this object ask for reading only until SetAccess is called.
  ASSERT_TRUE(registry.OpenKeyReadOnly(homeKey));
  EXPECT_EQ(registry.Access(), KEY_READ);
  EXPECT_EQ(registry.ReadString(QStringLiteral("nls_lang")), QStringLiteral("AMERICAN_AMERICA.WE8MSWIN1252"));
  EXPECT_THROW(registry.WriteString(QStringLiteral("NLS_LANG"), QStringLiteral("x")), ERegistryException);
  EXPECT_FALSE(registry.DeleteValue(QStringLiteral("NLS_LANG")));

  // Full access, as when the administrator confirms a change: refused without an exception.
  registry.CloseKey();
  // Needed because the read-only open above lowered Access; with KEY_READ the next open would
  // succeed.
  registry.SetAccess(KEY_ALL_ACCESS);
  EXPECT_FALSE(registry.OpenKey(homeKey, false));
  // Reading with create allowed needs no rights when the key exists.
  registry.SetAccess(KEY_READ);
  EXPECT_TRUE(registry.OpenKey(homeKey, true));

  // The roots are separate.
  registry.SetRootKey(HKEY_CURRENT_USER);
  EXPECT_FALSE(registry.ValueExists(QStringLiteral("NLS_LANG"))); // changing the root closed the key
  EXPECT_FALSE(registry.KeyExists(homeKey));
}

TEST_F(RegistryTest, CreatesAMissingConfigurationFolder)
{
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  // Both new and config are missing, so more than one level has to be created.
  ConfigFolderOverride override(QDir(base.path()).filePath(QStringLiteral("new/config")));
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kestrinKey, true));
  registry.WriteString(QStringLiteral("Database"), QStringLiteral("demo"));
  EXPECT_TRUE(QFile::exists(QDir(base.path()).filePath(QStringLiteral("new/config/HKEY_CURRENT_USER.ini"))));
}

TEST_F(RegistryTest, AFileThatCannotBeWrittenFailsOpenAndWriteVisibly)
{
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kestrinKey, true));
  // A folder in the file's place cannot be written, even by root.
  const QString file = QDir(ConfigurationFolder()).filePath(QStringLiteral("HKEY_CURRENT_USER.ini"));
  // The remove succeeds only because creating the key already wrote the file, before any value was
  // set.
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QDir().mkpath(file));

  // The key was opened while the file was still writable, so the failure first shows in the write,
  // as an exception. The new object below fails earlier, in OpenKey, which returns false.
  EXPECT_THROW(registry.WriteString(QStringLiteral("Database"), QStringLiteral("demo")), ERegistryException);
  TRegistry other;
  EXPECT_FALSE(other.OpenKey(QStringLiteral("\\Software\\Other"), true));
}

namespace {

// Held values read as the file held them when they were taken, whatever other objects write since,
// every type and name read as it reads from the file; a write or another open through the object
// reads the file again.
TEST_F(RegistryTest, HeldValuesReadAsTheFileHeldThemUntilTheObjectWritesOrOpens)
{
  TRegistry writer;
  ASSERT_TRUE(writer.OpenKey(QStringLiteral("\\Software\\Held"), true));
  writer.WriteString(QStringLiteral("Name"), QStringLiteral("first"));
  writer.WriteBool(QStringLiteral("Flag"), true);
  writer.WriteInteger(QStringLiteral("Count"), 7);
  writer.WriteString(QStringLiteral("a/b%c"), QStringLiteral("escaped"));
  // A key of its own below Held, with a value of the same name. Neither this value nor the name
  // Below may turn up among the values held for Held.
  ASSERT_TRUE(writer.OpenKey(QStringLiteral("\\Software\\Held\\Below"), true));
  writer.WriteString(QStringLiteral("Name"), QStringLiteral("below"));

  TRegistry reader;
  ASSERT_TRUE(reader.OpenKey(QStringLiteral("\\Software\\Held"), false));
  reader.HoldValues();
  // The writer still has Below open, so it must return to Held or its next writes would miss the
  // key the reader holds.
  ASSERT_TRUE(writer.OpenKey(QStringLiteral("\\Software\\Held"), false));
  writer.WriteString(QStringLiteral("Name"), QStringLiteral("second"));
  writer.WriteString(QStringLiteral("Added"), QStringLiteral("later"));

  EXPECT_EQ(reader.ReadString(QStringLiteral("NAME")), "first");
  EXPECT_TRUE(reader.ReadBool(QStringLiteral("Flag")));
  EXPECT_EQ(reader.ReadInteger(QStringLiteral("Count")), 7);
  EXPECT_EQ(reader.ReadString(QStringLiteral("a/b%c")), "escaped");
  EXPECT_FALSE(reader.ValueExists(QStringLiteral("Added")));
  EXPECT_FALSE(reader.ValueExists(QStringLiteral("Below")));
  // The type check applies to held values too.
  EXPECT_THROW(reader.ReadInteger(QStringLiteral("Name")), ERegistryException);

  // Writing through the object reads the file again.
  reader.WriteString(QStringLiteral("Own"), QStringLiteral("mine"));
  EXPECT_EQ(reader.ReadString(QStringLiteral("Name")), "second");
  EXPECT_EQ(reader.ReadString(QStringLiteral("Added")), "later");

  // So does opening a key, also the same one again.
  reader.HoldValues();
  // Written after the second HoldValues, so the reader stays at "second" until it opens the key
  // again.
  writer.WriteString(QStringLiteral("Name"), QStringLiteral("third"));
  EXPECT_EQ(reader.ReadString(QStringLiteral("Name")), "second");
  ASSERT_TRUE(reader.OpenKey(QStringLiteral("\\Software\\Held"), false));
  EXPECT_EQ(reader.ReadString(QStringLiteral("Name")), "third");

  // With no key open there is nothing to hold.
  reader.CloseKey();
  reader.HoldValues();
  EXPECT_FALSE(reader.ValueExists(QStringLiteral("Name")));
}

TEST_F(RegistryTest, TheStampChangesWithEveryWriteByThisProcessOrAnother)
{
  const QString userFile = QDir(ConfigurationFolder()).filePath(QStringLiteral("HKEY_CURRENT_USER.ini"));
  // Taken before any file exists, because SetUp removed it; a missing file has a stamp too.
  const TRegistry::TStamp absent = TRegistry::Stamp(HKEY_CURRENT_USER);
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kestrinKey, true));
  // No value has been written yet: creating the key alone changes the file and so the stamp.
  const TRegistry::TStamp created = TRegistry::Stamp(HKEY_CURRENT_USER);
  EXPECT_NE(created, absent);
  // Two stamps with no write between them are equal, so a caller can compare them to learn whether
  // to read again.
  EXPECT_EQ(TRegistry::Stamp(HKEY_CURRENT_USER), created);
  // Reading and the other root leave it as it was.
  EXPECT_EQ(registry.ReadString(QStringLiteral("Name")), "");
  TRegistry::SetLocalMachineWritable(true);
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.OpenKey(kestrinKey, true));
  machine.WriteString(QStringLiteral("Name"), QStringLiteral("machine"));
  EXPECT_EQ(registry.ReadString(QStringLiteral("Name")), "");

  // Written by this process, even within the file times' resolution.
  registry.WriteBool(QStringLiteral("Flag"), true);
  const TRegistry::TStamp written = TRegistry::Stamp(HKEY_CURRENT_USER);
  EXPECT_NE(written, created);
  // Follows the previous write at once, so the file time alone might not tell the two apart. Each
  // stamp is compared with the one just before it.
  registry.WriteBool(QStringLiteral("Flag"), false);
  const TRegistry::TStamp rewritten = TRegistry::Stamp(HKEY_CURRENT_USER);
  EXPECT_NE(rewritten, written);
  ASSERT_TRUE(registry.DeleteValue(QStringLiteral("Flag")));
  const TRegistry::TStamp deleted = TRegistry::Stamp(HKEY_CURRENT_USER);
  EXPECT_NE(deleted, rewritten);

  // Written by another program, which replaces the file as this one does.
  {
    // QSettings writes its changes at the latest when it is destroyed, so the block has to end
    // before the next stamp is taken.
    QSettings other(userFile, QSettings::IniFormat);
    other.setValue(QStringLiteral("elsewhere/%key"), 1);
  }
  const TRegistry::TStamp replaced = TRegistry::Stamp(HKEY_CURRENT_USER);
  EXPECT_NE(replaced, deleted);
  // Removing the file counts as a change as well, so the stamp must differ from that of the file
  // just replaced.
  ASSERT_TRUE(QFile::remove(userFile));
  EXPECT_NE(TRegistry::Stamp(HKEY_CURRENT_USER), replaced);
}

} // namespace
