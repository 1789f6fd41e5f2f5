// The keyword table's rows, look-ups by word, and the user's aliases from cmds.txt.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "document/CommandIds.h"
#include "document/CommandMap.h"
#include "framework/core/DialogHost.h"
#include "tests/support/Sandbox.h"

namespace {

// Derived from the table itself, so that a new row needs no edit here: every row is filled
// in, keywords and ids are unique, owners and groups are the known ones, and an alias never
// names another command's keyword.
TEST(CommandTable, EveryRowIsWholeAndUnique)
{
    std::set<std::string> keywords;
    std::set<std::uint32_t> ids;
    const std::set<std::string> knownOwners {"CMainApp", "CMainDoc", "CMainView", "CMainFrame"};
    const std::set<int> knownGroups {COMMAND_GROUP_ORDINARY, COMMAND_GROUP_RUN, COMMAND_GROUP_DRAW,
                                     COMMAND_GROUP_ASSIGN};
    for (const CommandRecord& r : CommandTable) {
        EXPECT_FALSE(r.Keyword.IsEmpty()) << "a row of COMMAND_TABLE_SIZE left empty";
        EXPECT_FALSE(r.Alias.IsEmpty()) << r.Keyword;
        EXPECT_NE(r.CommandId, 0u) << r.Keyword;
        // insert reports false in `second` when the value is already in the set, which is how a
        // duplicate is caught and named.
        EXPECT_TRUE(keywords.insert(r.Keyword.str()).second) << "keyword twice: " << r.Keyword;
        EXPECT_TRUE(ids.insert(r.CommandId).second) << "id twice: " << r.Keyword;
        EXPECT_TRUE(knownOwners.count(r.OwnerClass.str())) << r.Keyword << ": " << r.OwnerClass;
        EXPECT_TRUE(knownGroups.count(r.Group)) << r.Keyword;
        EXPECT_LE(r.CancelsInteraction, 1) << r.Keyword;
    }
    EXPECT_EQ(keywords.size(), static_cast<std::size_t>(COMMAND_TABLE_SIZE));
    std::set<std::string> sharedAliases;
    for (const CommandRecord& r : CommandTable) {
        // A row whose alias equals its own keyword has no short form, so only a differing alias
        // can clash with another command's keyword. The keywords must all be gathered first, hence
        // the second loop.
        if (r.Alias != r.Keyword)
            EXPECT_FALSE(keywords.count(r.Alias.str())) << r.Keyword << "'s alias is a keyword: " << r.Alias;
        // Every row is compared with every other, so both owners of a shared alias end up in the
        // set.
        for (const CommandRecord& other : CommandTable)
            if (&other != &r && other.Alias == r.Alias)
                sharedAliases.insert(r.Keyword.str());
    }
    // The one alias two commands share: "m&v" finds the first of them.
    EXPECT_EQ(sharedAliases, (std::set<std::string> {"momentshear", "qm&v"}));
}

// Records whose fields are easy to swap: owner, flag and group each differ between them.
TEST(CommandTable, RecordsKeepTheirFields)
{
    CommandKeywordMap map;
    BuildCommandMap(map);
    struct Case {
        const char* keyword;
        const char* alias;
        const char* owner;
        unsigned id;
        int flag;
        CommandGroup group;
    };
    const Case cases[] = {
        {"command", "command", "CMainApp", ID_CANCEL_COMMAND, 0, COMMAND_GROUP_ORDINARY},
        {"brun", "brun", "CMainApp", 33311, 1, COMMAND_GROUP_RUN},
        {"run", "run", "CMainDoc", 32783, 1, COMMAND_GROUP_RUN},
        {"srun", "srun", "CMainDoc", 33322, 0, COMMAND_GROUP_RUN},
        {"node", "n", "CMainView", 32864, 0, COMMAND_GROUP_DRAW},
        {"asupport", "asupport", "CMainView", 33331, 0, COMMAND_GROUP_ASSIGN},
        {"acceleration", "acceleration", "CMainFrame", 33299, 1, COMMAND_GROUP_ORDINARY},
        {"undo", "u", "CMainDoc", 57643, 1, COMMAND_GROUP_ORDINARY},
        {"delete", "del", "CMainView", 32830, 1, COMMAND_GROUP_ORDINARY},
        {"exit", "q", "CMainApp", 57665, 0, COMMAND_GROUP_ORDINARY},
        {"statusbar", "statusbar", "CMainFrame", 59393, 0, COMMAND_GROUP_ORDINARY},
    };
    for (const Case& c : cases) {
        // Asserted so that a missing keyword is reported by name and map.at below cannot throw.
        ASSERT_TRUE(map.count(c.keyword)) << c.keyword;
        const CommandRecord& r = map.at(c.keyword);
        EXPECT_EQ(r.Alias, c.alias) << c.keyword;
        EXPECT_EQ(r.OwnerClass, c.owner) << c.keyword;
        EXPECT_EQ(r.CommandId, c.id) << c.keyword;
        EXPECT_EQ(r.CancelsInteraction, c.flag) << c.keyword;
        EXPECT_EQ(r.Group, c.group) << c.keyword;
    }
    EXPECT_EQ(ID_SAVE, ID_FILE_SAVE);
    EXPECT_EQ(ID_RUN_COMMAND_LINE, 33200u);
    EXPECT_EQ(ID_REPEAT_LAST_COMMAND, 33205u);
    // These two ids have no row in the table, so the look-up by id must give null and not some
    // neighbouring record.
    EXPECT_EQ(FindCommandById(map, ID_RUN_COMMAND_LINE), nullptr);
    EXPECT_EQ(FindCommandById(map, ID_REPEAT_LAST_COMMAND), nullptr);
    // Asserted because the next line dereferences the result.
    ASSERT_NE(FindCommandById(map, ID_MOVE), nullptr);
    EXPECT_EQ(FindCommandById(map, ID_MOVE)->Keyword, "move");
}

TEST(CommandMap, BuildsInKeywordOrderWithoutMessages)
{
    HeadlessDialogHost host;
    ScopedDialogHost scope(host);
    CommandKeywordMap map;
    // An entry from before the build must disappear; if it stayed, the size would be
    // COMMAND_TABLE_SIZE + 1.
    map["stale"] = CommandRecord {"stale", "stale", "CMainApp", 1, 0, COMMAND_GROUP_ORDINARY};
    BuildCommandMap(map);
    EXPECT_EQ(map.size(), static_cast<std::size_t>(COMMAND_TABLE_SIZE));
    // The headless host records the dialogs shown, so an empty record means that the build raised
    // no message.
    EXPECT_TRUE(host.Records().empty());
    EXPECT_EQ(map.begin()->first, "+x");  // '+' sorts before letters and '-'
}

// Gives the id of the command found, or 0 for none. The two cannot be confused, since the table
// test demands a nonzero id in each row.
int Find(const CommandKeywordMap& map, const char* text)
{
    CommandRecord out;
    out.CommandId = 7;
    const int found = FindCommand(map, out, text);
    // 7 is a marker: a hit has to overwrite the record, and a miss has to leave it untouched.
    EXPECT_EQ(found ? out.CommandId != 7 : out.CommandId == 7, true) << text;
    return found ? static_cast<int>(out.CommandId) : 0;
}

TEST(CommandMap, FindsWholeWordsIgnoringCase)
{
    CommandKeywordMap map;
    BuildCommandMap(map);
    // Part of a word ("nod") and a word with a leading blank (" node") find nothing: the look-up
    // neither completes nor trims. "m&v" is shared by two commands and gives the first of them.
    const std::pair<const char*, int> cases[] = {
        {"NODE", 32864}, {"Node", 32864}, {"n", 32864}, {"N", 32864},  {"nod", 0},      {" node", 0}, {"m&v", 32837},
        {"qm&v", 32965}, {"?", 33209},    {"q", 57665}, {"mv", 32836}, {"Z.5X", 32800}, {"", 0},
    };
    for (const auto& [text, id] : cases)
        EXPECT_EQ(Find(map, text), id) << text;
}

// Each test starts from a newly built map and an empty folder of its own, writes cmds.txt there,
// loads it and compares the aliases.
class CommandAliases : public ::testing::Test {
protected:
    trelvo::test::Sandbox sandbox {"cmdalias", trelvo::test::Sandbox::SettingsOnly};
    CommandKeywordMap map;
    CString folder;

    void SetUp() override
    {
        BuildCommandMap(map);
        // The folder is passed with its closing slash, the same form the shipped file's test uses.
        folder = CString((sandbox.Root().string() + "/").c_str());
    }
    // Binary mode keeps "\r\n" and odd bytes exactly as given. The temporary stream closes at the
    // end of the statement, so the file is complete before it is loaded.
    void Write(const std::string& text) { std::ofstream(sandbox.Root() / "cmds.txt", std::ios::binary) << text; }
    CString AliasOf(const char* keyword) { return map.at(keyword).Alias; }
};

TEST_F(CommandAliases, ALineReplacesTheBuiltInAlias)
{
    // The alias stands before the '%' and the keyword after it.
    Write("nn%node\n");
    EXPECT_TRUE(LoadCommandAliases(map, folder));
    EXPECT_EQ(Find(map, "nn"), 32864);
    // A command has a single alias, so taking "nn" gives up "n".
    EXPECT_EQ(Find(map, "n"), 0);
}

TEST_F(CommandAliases, BlanksAndTabsAroundBothWordsAreIgnored)
{
    // The second line ends in "\r\n", so the carriage return has to be dropped like the blanks and
    // tabs.
    Write("  zz %  move  \n\t yy\t%\tscale\t\r\n");
    EXPECT_TRUE(LoadCommandAliases(map, folder));
    EXPECT_EQ(AliasOf("move"), "zz");
    EXPECT_EQ(AliasOf("scale"), "yy");
}

TEST_F(CommandAliases, LinesThatCannotApplyAreSkipped)
{
    Write("n%member\n"    // "n" already names node
          "mv%scale\n"    // "mv" is move's alias
          "x%Node\n"      // the keyword is case-sensitive in the file
          "%node\n"       // no alias
          "just words\n"  // no '%'
          "ab%%node\n"    // the keyword would be "%node"
          "cd%nosuchcommand\n"
          "Move%rotate\n");  // a keyword ignoring case
    // True although no line applies: the result tells that the file was read, not that an alias
    // changed.
    EXPECT_TRUE(LoadCommandAliases(map, folder));
    CommandKeywordMap fresh;
    BuildCommandMap(fresh);
    // Comparing all rows with a fresh map also catches a change to a command the lines don't
    // mention.
    for (const auto& [keyword, record] : map)
        EXPECT_EQ(record.Alias, fresh.at(keyword).Alias) << keyword;
}

TEST_F(CommandAliases, ALaterFreeAliasReplacesAnEarlierOne)
{
    // Lines take effect in order: node gets a1, then a2, which releases a1 for member on the third
    // line.
    Write("a1%node\na2%node\na1%member\n");
    EXPECT_TRUE(LoadCommandAliases(map, folder));
    EXPECT_EQ(AliasOf("node"), "a2");
    EXPECT_EQ(AliasOf("member"), "a1");  // free again once node moved on
}

TEST_F(CommandAliases, AnOverlongLineIsSkippedAndReadingGoesOn)
{
    // The shell line is 5114 blanks and 8 characters, 5122 in all, one too many; the brick line is
    // 5113 + 8 = 5121 and still fits. Blanks around words are ignored, so length alone decides.
    // The member line shows that reading resumes right after a skipped line.
    Write("ll" + std::string(10000, ' ') + "%node\nkk%member\n" + std::string(5122 - 8, ' ') + "hh%shell\n"
          + std::string(5121 - 8, ' ') + "jj%brick");
    EXPECT_TRUE(LoadCommandAliases(map, folder));
    EXPECT_EQ(AliasOf("node"), "n");
    EXPECT_EQ(AliasOf("member"), "kk");
    EXPECT_EQ(AliasOf("shell"), "s");
    EXPECT_EQ(AliasOf("brick"), "jj");  // 5121 characters, no newline at the end: read whole
}

TEST_F(CommandAliases, BinaryAndInvalidTextEndsNormally)
{
    std::string binary;
    // 131 is odd, so the bytes run through all 256 values in every 256 steps, zero, newline and
    // '%' among them.
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>((i * 131) % 256);
    // The leading newline ends the last binary line, so the two readable lines stand on their own.
    Write(binary + "\n\xC3\xA9t\xFF%node\n\xE2\x82\xAC%member\n");
    EXPECT_TRUE(LoadCommandAliases(map, folder));
    // The two-byte UTF-8 letter is kept, while \xFF, which can't occur in UTF-8, becomes the
    // replacement character U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(AliasOf("node"), "\xC3\xA9t\xEF\xBF\xBD");
    EXPECT_EQ(AliasOf("member"), "\xE2\x82\xAC");
}

TEST_F(CommandAliases, NoFileLeavesEveryAliasAndShowsNothing)
{
    HeadlessDialogHost host;
    ScopedDialogHost scope(host);
    EXPECT_FALSE(LoadCommandAliases(map, folder));
    // A folder named cmds.txt exists but can't be read as a file, and must count as no file, again
    // without a message.
    std::filesystem::create_directory(sandbox.Root() / "cmds.txt");
    EXPECT_FALSE(LoadCommandAliases(map, folder));
    EXPECT_TRUE(host.Records().empty());
    CommandKeywordMap fresh;
    BuildCommandMap(fresh);
    for (const auto& [keyword, record] : map)
        EXPECT_EQ(record.Alias, fresh.at(keyword).Alias) << keyword;
}

TEST(CommandAliasesShipped, TheShippedFileOnlyAddsShortForms)
{
    CommandKeywordMap map;
    BuildCommandMap(map);
    ASSERT_TRUE(std::filesystem::exists(TRELVO_BIN_DIR "/cmds.txt"));
    ASSERT_TRUE(LoadCommandAliases(map, TRELVO_BIN_DIR "/"));
    EXPECT_EQ(Find(map, "sa"), static_cast<int>(ID_SAVEALL));
    CommandKeywordMap fresh;
    BuildCommandMap(fresh);
    // Rows whose alias is just the keyword may gain a short form from the file; those that already
    // have one must keep it.
    for (const auto& [keyword, record] : fresh)
        if (record.Alias != keyword) {
            EXPECT_EQ(map.at(keyword).Alias, record.Alias) << keyword;
        }
}

}  // namespace
