/*
 * Tests the text form of a hive: SerializeHive and ParseHive round-trip keys and typed values byte
 * for byte, ParseHive rejects malformed text with an error that begins with the line number, and
 * HiveData finds key paths in any case while keeping the first spelling. It also pins the exact
 * dword syntax, how a value named twice is merged, and the depth, name-length and type-number
 * limits past which text is no hive. Dword builds the little-endian four bytes a REG_DWORD holds.
 */
#include "registry/HiveData.h"
#include "registry/Registry.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>

static std::string Dword(uint32_t v)
{
    // Least significant byte first: Dword(10) gives the bytes 0A 00 00 00.
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

TEST(HiveFormat, RoundTripKeepsEveryTypeNameAndByte)
{
    HiveData hive;
    RegKey& agent = hive.Create("Software\\Kelvarion\\Agent");
    // The values cover escapes, an empty name, empty data, control and non-ASCII bytes, a type
    // given only as the number 7 and a one-byte dword, so the round trip must keep data the parser
    // would not build on its own.
    agent.Values = {
        {"noAgent", REG_DWORD, Dword(10)},
        {"AgentFromFileSystem", REG_SZ, "C:\\Chars\\\"Merlin\".acs"},
        {"", REG_SZ, "default"},
        {"Leer", REG_SZ, ""},
        {"Pfad", REG_EXPAND_SZ, "%TEMP%\\x"},
        {"Grüße\tund \x7F", REG_SZ, "Zeile 1\r\nZeile 2 \xE4\x01"},
        {"Blob", REG_BINARY, std::string("\x00\xFF\x10", 3)},
        {"LeerBlob", REG_BINARY, ""},
        {"Multi", 7, std::string("a\0b\0\0", 5)},
        {"Kurz", REG_DWORD, "\x01"},
        {"Minus", REG_DWORD, Dword(0xFFFFFFFF)},
    };
    hive.Create("CLSID\\{EEE78591-FE22-11D0-8BEF-0060081841DE}\\InprocServer32").Values = {
        {"", REG_SZ, "/root/windows/speech/xvoice.dll"}};
    hive.Create("Leerer Schlüssel [1]");
    // A key with an empty path must survive the round trip as well.
    hive.Create("").Values = {{"AmRoot", REG_DWORD, Dword(1)}};

    std::string text = SerializeHive(hive);
    // Each fragment is framed by newlines so it must be a whole line: quotes and backslashes
    // escaped, dwords as eight lowercase hex digits, expand strings with a str(2) prefix, binary
    // as comma-separated hex.
    for (const char* line :
         {"TONWICK REGISTRY Version 1\n", "\n[Software\\\\Kelvarion\\\\Agent]\n",
          "\n\"noAgent\"=dword:0000000a\n", "\n@=\"default\"\n", "\n\"Pfad\"=str(2):\"%TEMP%\\\\x\"\n",
          "\n\"AgentFromFileSystem\"=\"C:\\\\Chars\\\\\\\"Merlin\\\".acs\"\n", "\n\"Blob\"=hex:00,ff,10\n",
          "\n\"Minus\"=dword:ffffffff\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    // Tabs, CR, LF inside data, DEL and bytes above 0x7F from the values above must all be
    // escaped, leaving only printable lines.
    for (char c : text)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F))
            << "raw byte " << int(static_cast<unsigned char>(c));

    std::string error;
    auto parsed = ParseHive(text, error);
    ASSERT_TRUE(parsed) << error;
    // Equal key counts plus finding each original key by its path show that no key was lost or
    // added.
    ASSERT_EQ(parsed->Keys().size(), hive.Keys().size());
    for (const auto& [lower, key] : hive.Keys()) {
        const RegKey* back = parsed->Find(key.Path);
        ASSERT_NE(back, nullptr) << key.Path;
        EXPECT_EQ(back->Path, key.Path);
        ASSERT_EQ(back->Values.size(), key.Values.size()) << key.Path;
        // Values are compared by index, so their order within a key must survive too.
        for (size_t i = 0; i < key.Values.size(); ++i) {
            EXPECT_EQ(back->Values[i].Name, key.Values[i].Name);
            EXPECT_EQ(back->Values[i].Type, key.Values[i].Type) << key.Values[i].Name;
            EXPECT_EQ(back->Values[i].Data, key.Values[i].Data) << key.Values[i].Name;
        }
    }
}

TEST(HiveFormat, RejectsTextThatIsNoHive)
{
    const std::string header = "TONWICK REGISTRY Version 1\n";
    struct Case {
        std::string text;
        const char* line;
    };
    const Case cases[] = {
        {"", "line 1"},
        {"REGEDIT4\n[A]\n", "line 1"},
        {header + "\"x\"=dword:1\n", "line 2"},
        {header + "[A]\n\"x\"=dword:zz\n", "line 3"},
        {header + "[A]\n\"x\"=\"bad \\q escape\"\n", "line 3"},
        {header + "[A]\n\"x\"=\"unterminated\n", "line 3"},
        {header + "[A]\n\"x\"=\"a\" trailing\n", "line 3"},
        {header + "[A\n", "line 2"},
        {header + "[A]\nnoise\n", "line 3"},
        {header + "[A]\n\"x\"=hex:0g\n", "line 3"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseHive(c.text, error)) << c.text;
        // rfind with position 0 returns 0 only when error starts with the prefix.
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.text << " -> " << error;
    }
}

TEST(HiveFormat, KeysAreCaseInsensitiveAndKeepTheirCase)
{
    HiveData hive;
    hive.Create("Software\\Kelvarion");
    bool created = true;
    // Creating the key again in upper case reuses the existing Software and Kelvarion keys with
    // their first spelling, and adds only Agent.
    RegKey& agent = hive.Create("SOFTWARE\\KELVARION\\Agent", &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(agent.Path, "Software\\Kelvarion\\Agent");
    hive.Create("software\\kelvarion\\agent", &created);
    EXPECT_FALSE(created);
    hive.Create("Software\\Beta");
    // SubKeyNames takes its argument in any case and returns the kept names, Beta first although
    // it was created last.
    EXPECT_EQ(hive.SubKeyNames("software"), (std::vector<AnsiString>{"Beta", "Kelvarion"}));
    // DeleteTree removes the key and everything below it, matched in any case, and leaves its
    // siblings.
    hive.DeleteTree("SOFTWARE\\kelvarion");
    EXPECT_EQ(hive.Find("Software\\Kelvarion\\Agent"), nullptr);
    EXPECT_NE(hive.Find("Software\\Beta"), nullptr);
    // Leading, trailing and doubled backslashes collapse, so both forms name the same key.
    EXPECT_EQ(NormalizeKeyPath("\\Software\\\\Kelvarion\\"), "Software\\Kelvarion");
}

TEST(HiveFormat, DwordTakesExactlyEightHexDigits)
{
    struct Case {
        const char* value;
        std::optional<uint32_t> number;
    };
    // Only exactly eight hex digits after dword: parse, in either case; shorter, longer, signed,
    // spaced or non-hex forms all give the same error.
    const Case cases[] = {
        {"dword:0000000a", 10u},           {"dword:FFFFFFFE", 0xFFFFFFFEu},
        {"dword:0000", std::nullopt},      // cut short
        {"dword:0000000", std::nullopt},   // one digit missing
        {"dword:000000001", std::nullopt}, // one digit too many
        {"dword:0000000g", std::nullopt},  {"dword:+0000001", std::nullopt},
        {"dword: 0000001", std::nullopt},  {"dword:", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string error;
        auto hive = ParseHive(std::string("TONWICK REGISTRY Version 1\n[A]\n\"x\"=") + c.value + "\n", error);
        if (!c.number) {
            EXPECT_FALSE(hive) << c.value;
            EXPECT_EQ(error, "line 3: bad value line") << c.value;
            continue;
        }
        ASSERT_TRUE(hive) << c.value << ": " << error;
        const RegValue* value = hive->Find("A")->FindValue("x");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->Type, DWORD(REG_DWORD));
        EXPECT_EQ(value->Data, Dword(*c.number)) << c.value;
    }
}

TEST(HiveFormat, ARepeatedNameKeepsItsFirstPlaceAndTakesTheLastLine)
{
    // Names repeat in other case and in a second section of the same key.
    const std::string text = "TONWICK REGISTRY Version 1\n"
                             "[A]\n\"eins\"=dword:00000001\n\"zwei\"=\"2\"\n@=\"d1\"\n"
                             "[B]\n\"eins\"=\"b\"\n"
                             "[a]\n\"EINS\"=\"neu\"\n\"drei\"=hex:03\n@=\"d2\"\n\"Zwei\"=dword:00000002\n";
    std::string error;
    auto hive = ParseHive(text, error);
    ASSERT_TRUE(hive) << error;
    struct Row {
        const char* name;
        DWORD type;
        std::string data;
    };
    // EINS takes the place of eins with the last line's case and type, Zwei likewise turns zwei's
    // string into a dword, d2 replaces d1, and drei, new in the second section, comes last.
    const Row rows[] = {{"EINS", REG_SZ, "neu"},
                        {"Zwei", REG_DWORD, Dword(2)},
                        {"", REG_SZ, "d2"},
                        {"drei", REG_BINARY, "\x03"}};
    const RegKey* a = hive->Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Path, "A");
    ASSERT_EQ(a->Values.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(a->Values[i].Name, rows[i].name) << i;
        EXPECT_EQ(a->Values[i].Type, rows[i].type) << rows[i].name;
        EXPECT_EQ(a->Values[i].Data, rows[i].data) << rows[i].name;
    }
    // Section B is a key of its own, so its eins stays apart from A's.
    ASSERT_EQ(hive->Find("B")->Values.size(), 1u);
    EXPECT_EQ(hive->Find("B")->Values[0].Data, "b");
    // FindValue matches whole names in any case: zWEI finds the second value, zwe finds nothing.
    EXPECT_EQ(a->FindValue("zWEI"), &a->Values[1]);
    EXPECT_EQ(a->FindValue("zwe"), nullptr);
}

static std::string DeepPath(size_t levels)
{
    // DeepPath(3) gives k\\k\\k, the doubled backslash the file writes between levels.
    std::string path = "k";
    for (size_t i = 1; i < levels; ++i)
        path += "\\\\k";
    return path;
}

TEST(HiveFormat, KeysBeyondWindowsLimitsAndTypesBeyond32BitsAreNoHive)
{
    const std::string header = "TONWICK REGISTRY Version 1\n";
    struct Case {
        std::string text;
        const char* error; // nullptr: the text parses
    };
    // Each limit is tested at its edge and one past it: kMaxKeyDepth levels and kMaxKeyNameLength
    // characters parse, one more fails on the section line; a str type must fit in 32 bits, so
    // 4294967295 parses and 4294967296 fails.
    const Case cases[] = {
        {header + "[" + DeepPath(kMaxKeyDepth) + "]\n", nullptr},
        {header + "[" + DeepPath(kMaxKeyDepth + 1) + "]\n", "line 2"},
        {header + "[" + DeepPath(8000) + "]\n", "line 2"},
        {header + "[A\\\\" + std::string(kMaxKeyNameLength, 'n') + "]\n", nullptr},
        {header + "[A\\\\" + std::string(kMaxKeyNameLength + 1, 'n') + "]\n", "line 2"},
        {header + "[A]\n\"x\"=str(4294967295):\"t\"\n", nullptr},
        {header + "[A]\n\"x\"=str(4294967296):\"t\"\n", "line 3"},
        {header + "[A]\n\"x\"=str(4294967297):\"t\"\n", "line 3"},
        {header + "[A]\n\"x\"=hex(9999999999):01\n", "line 3"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Only 80 characters go into messages, since the deep cases are thousands of characters
        // long.
        const std::string shown = c.text.substr(0, 80);
        EXPECT_EQ(ParseHive(c.text, error).has_value(), c.error == nullptr) << shown << " -> " << error;
        if (c.error) {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << shown << " -> " << error;
        }
    }
}
