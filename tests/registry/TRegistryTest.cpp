/*
 * Tests TRegistry and the Reg*A functions over hive files planted or written in a fresh root:
 * which value types each typed read accepts and the messages it raises, the exact text typed
 * writes produce, read-only and unopened objects refusing writes, paths relative to the open key,
 * deleting and enumerating subkeys, key-depth and name-length limits on creation, and
 * RegQueryValueExA's buffer-size replies. kHeader and kAgentKey begin the hive texts the tests
 * plant and compare.
 */
#include "RegistryFixture.h"

#include "registry/HiveData.h"
#include "registry/TRegistry.h"

#include <optional>

namespace {

const std::string kHeader = "TONWICK REGISTRY Version 1\n";
// Backslashes in section lines are doubled in the file, hence four in the literal.
const std::string kAgentKey = "[Software\\\\Kelvarion\\\\Agent]\n";

using RegistryTest = RegistryFixture;

} // namespace

// A number is only a REG_DWORD, not a binary value of its size; key and value names are found in
// any case. Reading leaves the hive as it was.
TEST_F(RegistryTest, FlagReadsTakeNamesInAnyCaseAndNoBinaryValue)
{
    struct Case {
        const char* what;
        std::string hive;
        std::optional<bool> flag; // nullopt: ReadBool raises
    };
    const Case cases[] = {
        {"binary of a number's size", kHeader + "[Software\\\\Probe]\n\"Schalter\"=hex:01,00,00,00\n",
         std::nullopt},
        {"names in other case", kHeader + "[software\\\\PROBE]\n\"SCHALTER\"=dword:00000002\n", true},
    };
    // Each case plants its own hive over the last, so the cases do not see each other's keys.
    for (const Case& c : cases) {
        PlantUserHive(c.hive);
        // KEY_READ is enough to open and read; the final comparison shows a read never rewrites
        // the file.
        TRegistry reg(KEY_READ);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Probe", false)) << c.what;
        if (c.flag)
            EXPECT_EQ(reg.ReadBool("Schalter"), *c.flag) << c.what;
        else
            EXPECT_THROW(reg.ReadBool("Schalter"), ERegistryException) << c.what;
        EXPECT_EQ(ReadFile(UserHive()), c.hive) << c.what;
    }
}

TEST_F(RegistryTest, ReadsRaiseOnMissingAndMistypedValuesNamingThem)
{
    // dword:ffffffff reads through ReadInteger as -1, the 32-bit pattern taken as signed.
    PlantUserHive(kHeader + kAgentKey +
                  "\"Zahl\"=dword:ffffffff\n\"Text\"=\"Grüße\"\n\"Erweitert\"=str(2):\"%TEMP%\"\n"
                  "\"Leer\"=\"\"\n\"Blob\"=hex:01\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Kelvarion\\Agent", false));
    // value, ReadInteger result (nullopt: raises with the message), ReadString result (nullopt: raises)
    struct Case {
        const char* name;
        std::optional<int> number;
        const char* numberError;
        std::optional<std::string> text;
    };
    // Only the dword reads as a number; plain, expand and empty strings read only as text, binary
    // as neither, and a missing value raises its own message on ReadBool yet reads as an empty
    // string.
    const Case cases[] = {
        {"Zahl", -1, nullptr, std::nullopt},
        {"Text", std::nullopt, "Ungültiger Datentyp für 'Text'", "Grüße"},
        {"Erweitert", std::nullopt, "Ungültiger Datentyp für 'Erweitert'", "%TEMP%"},
        {"Leer", std::nullopt, "Ungültiger Datentyp für 'Leer'", ""},
        {"Blob", std::nullopt, "Ungültiger Datentyp für 'Blob'", std::nullopt},
        {"Fehlt", std::nullopt, "Fehler beim Lesen des Wertes 'Fehlt'", ""},
    };
    for (const Case& c : cases) {
        if (c.number) {
            EXPECT_EQ(reg.ReadInteger(c.name), *c.number) << c.name;
            // ReadBool is true for any nonzero dword, so -1 reads as true.
            EXPECT_EQ(reg.ReadBool(c.name), *c.number != 0) << c.name;
        } else {
            try {
                // The failure messages are checked through ReadBool and name the value in quotes.
                reg.ReadBool(c.name);
                ADD_FAILURE() << c.name << " read as a flag";
            } catch (const ERegistryException& e) {
                EXPECT_EQ(e.Message, c.numberError);
            }
        }
        if (c.text)
            EXPECT_EQ(reg.ReadString(c.name), *c.text) << c.name;
        else
            EXPECT_THROW(reg.ReadString(c.name), ERegistryException) << c.name;
    }
    // ValueExists matches names in any case: text finds Text.
    EXPECT_TRUE(reg.ValueExists("text"));
    EXPECT_FALSE(reg.ValueExists("Fehlt"));
}

TEST_F(RegistryTest, WritesStoreTypedValuesAndOpenKeyWithoutCreateNeverCreates)
{
    TRegistry reg;
    // Without create a missing key is refused and, as the next check shows, no hive file is made.
    EXPECT_FALSE(reg.OpenKey("\\Software\\Kelvarion\\Agent", false));
    EXPECT_FALSE(std::filesystem::exists(UserHive()));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Kelvarion\\Agent", true));
    reg.WriteBool("noAgent", true);
    reg.WriteBool("useStandardMode", false);
    // -20 is stored as the 32-bit pattern ffffffec.
    reg.WriteInteger("AgentLastPositionX", -20);
    // Non-ASCII text is written as \x escapes of its UTF-8 bytes: ä becomes \xc3\xa4.
    reg.WriteString("ModeID", "de+m1 \"ä\"");
    reg.WriteExpandString("Pfad", "%TEMP%");
    reg.WriteBool("NOAGENT", false); // the same value, keeping its name and place
    // Creating the key also made its two parents as empty sections, each after a blank line;
    // noAgent shows 0 from the NOAGENT write but keeps its first name and place.
    EXPECT_EQ(ReadFile(UserHive()),
              kHeader + "\n[Software]\n\n[Software\\\\Kelvarion]\n\n" + kAgentKey +
                  "\"noAgent\"=dword:00000000\n\"useStandardMode\"=dword:00000000\n"
                  "\"AgentLastPositionX\"=dword:ffffffec\n\"ModeID\"=\"de+m1 \\\"\\xc3\\xa4\\\"\"\n"
                  "\"Pfad\"=str(2):\"%TEMP%\"\n");
    TRegistry other;
    // A second object opens the same key without a leading backslash and in other case.
    ASSERT_TRUE(other.OpenKey("Software\\KELVARION\\agent", false));
    EXPECT_EQ(other.ReadInteger("AgentLastPositionX"), -20);
    EXPECT_EQ(other.ReadString("ModeID"), "de+m1 \"ä\"");
    // DeleteValue reports whether a value was removed, so the second call on the same name is
    // false.
    EXPECT_TRUE(other.DeleteValue("Pfad"));
    EXPECT_FALSE(other.DeleteValue("Pfad"));
    // reg sees the deletion made through other; a missing value reads as an empty string.
    EXPECT_EQ(reg.ReadString("Pfad"), "");
}

TEST_F(RegistryTest, ReadOnlyKeysAndClosedKeysRefuseWrites)
{
    TRegistry setup;
    ASSERT_TRUE(setup.OpenKey("\\Software\\Kelvarion\\Agent", true));
    setup.WriteBool("noAgent", true);

    // A KEY_READ object refuses writes with an exception naming the value.
    TRegistry reader(KEY_READ);
    ASSERT_TRUE(reader.OpenKey("\\Software\\Kelvarion\\Agent", false));
    EXPECT_TRUE(reader.ReadBool("noAgent"));
    try {
        reader.WriteBool("noAgent", false);
        ADD_FAILURE() << "a read-only key took a write";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message, "Fehler beim Schreiben des Wertes 'noAgent'");
    }
    // An object that never opened a key throws on writes and integer reads but gives an empty
    // string from ReadString.
    TRegistry closed;
    EXPECT_THROW(closed.WriteInteger("x", 1), ERegistryException);
    EXPECT_THROW(closed.ReadInteger("x"), ERegistryException);
    EXPECT_EQ(closed.ReadString("x"), "");
    // The refused write left the value as it was.
    EXPECT_TRUE(setup.ReadBool("noAgent"));
}

TEST_F(RegistryTest, RelativeKeysDeleteKeyAndEnumeration)
{
    TRegistry reg;
    reg.RootKey = HKEY_CLASSES_ROOT;
    ASSERT_TRUE(reg.OpenKey("\\CLSID", true));
    ASSERT_TRUE(reg.OpenKey("{B}\\InprocServer32", true)); // below the open key
    // CurrentPath holds the full path from the root key, without a leading backslash.
    EXPECT_EQ(reg.CurrentPath(), "CLSID\\{B}\\InprocServer32");
    ASSERT_TRUE(reg.OpenKey("\\CLSID\\{A}", true));
    EXPECT_TRUE(reg.KeyExists("\\CLSID\\{b}\\inprocserver32"));
    EXPECT_FALSE(TRegistry().KeyExists("\\CLSID")); // HKEY_CURRENT_USER is another hive

    HKEY clsid = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &clsid), ERROR_SUCCESS);
    // Eight bytes fit {A} with its terminator; size comes back as the name length without it, 3.
    char name[8];
    DWORD size = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(clsid, 0, name, &size), ERROR_SUCCESS);
    EXPECT_STREQ(name, "{A}");
    EXPECT_EQ(size, 3u);
    // A size of 3 leaves no room for {B} and its terminating zero, so the call answers
    // ERROR_MORE_DATA.
    size = 3;
    EXPECT_EQ(RegEnumKeyExA(clsid, 1, name, &size), ERROR_MORE_DATA);
    size = sizeof name;
    // Index 2 is past the two subkeys.
    EXPECT_EQ(RegEnumKeyExA(clsid, 2, name, &size), ERROR_NO_MORE_ITEMS);

    // DeleteKey removes the subtree, so InprocServer32 below {B} goes too; deleting the missing
    // key again is false.
    EXPECT_TRUE(reg.DeleteKey("\\CLSID\\{B}"));
    EXPECT_FALSE(reg.KeyExists("\\CLSID\\{B}\\InprocServer32"));
    EXPECT_FALSE(reg.DeleteKey("\\CLSID\\{B}"));
    size = sizeof name;
    // The open CLSID handle sees the removal: index 1 no longer exists.
    EXPECT_EQ(RegEnumKeyExA(clsid, 1, name, &size), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegCloseKey(clsid), ERROR_SUCCESS);
    // The handle is invalid after its first close, so a second close fails.
    EXPECT_EQ(RegCloseKey(clsid), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, CreateRefusesKeysBeyondWindowsLimits)
{
    // deep has kMaxKeyDepth levels, each named k.
    std::string deep = "k";
    for (size_t i = 1; i < kMaxKeyDepth; ++i)
        deep += "\\k";
    struct Case {
        HKEY parent;
        std::string subKey;
        LONG expected;
    };
    HKEY nearLimit = nullptr;
    // Dropping the first k and its backslash leaves kMaxKeyDepth minus one levels, so nearLimit
    // sits one level below the limit.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, deep.substr(2).c_str(), &nearLimit, nullptr), ERROR_SUCCESS);
    // Depth counts from the hive root even under an open handle: nearLimit plus one level is
    // allowed, plus two is not; a name of kMaxKeyNameLength characters is allowed, one more is
    // not.
    const Case cases[] = {
        {HKEY_CURRENT_USER, deep + "\\k", ERROR_INVALID_PARAMETER},
        {nearLimit, "k\\k", ERROR_INVALID_PARAMETER},
        {HKEY_CURRENT_USER, "A\\" + std::string(kMaxKeyNameLength + 1, 'n'), ERROR_INVALID_PARAMETER},
        {HKEY_CURRENT_USER, "A\\" + std::string(kMaxKeyNameLength, 'n'), ERROR_SUCCESS},
        {nearLimit, "k", ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(c.parent, c.subKey.c_str(), &key, nullptr), c.expected) << c.subKey.size();
        // Handles are closed only when the call filled one in.
        if (key) {
            EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        }
    }
    EXPECT_EQ(RegCloseKey(nearLimit), ERROR_SUCCESS);
}

TEST_F(RegistryTest, QueryValueHasWindowsBufferSemantics)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // A leading backslash is accepted here, and disposition reports that the key is new.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "\\Software\\T", &key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    const char text[] = "Hallo";
    // sizeof text is 6, counting the terminating zero; a null name writes the default value.
    ASSERT_EQ(RegSetValueExA(key, nullptr, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // A null data pointer asks only for type and size: 6 bytes.
    EXPECT_EQ(RegQueryValueExA(key, "", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, 6u);
    BYTE small[3] = {'#', '#', '#'};
    size = sizeof small;
    // A 3-byte buffer is too small: the call gives ERROR_MORE_DATA and sets size to the 6 needed.
    EXPECT_EQ(RegQueryValueExA(key, "", &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    BYTE buffer[16];
    size = sizeof buffer;
    // nullptr and "" both name the default value.
    EXPECT_EQ(RegQueryValueExA(key, nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "Hallo");
    EXPECT_EQ(RegQueryValueExA(key, "missing", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

    // Once another hand deletes the key, the open handle names a deleted key.
    ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\T"), ERROR_SUCCESS);
    // The handle outlives its key; reads and writes through it then report ERROR_KEY_DELETED.
    EXPECT_EQ(RegQueryValueExA(key, nullptr, &type, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueExA(key, "x", REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_KEY_DELETED);
    RegCloseKey(key);
}
