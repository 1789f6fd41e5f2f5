// The .s2k and DXF keywords in any letter case, read the same under a locale whose case rules
// are not ASCII's (tr_TR.UTF-8: toupper keeps 'i', tolower keeps 'I') as under "C".
#include "exchange/DxfFile.h"
#include "libs/zelFEM/CSap2000Importer.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "tests/support/TurkishLocale.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using trelvo::test::ScopedTurkishLocale;

// Checks that keyword matching does not depend on the locale's case rules. ImportS2k turns one
// import into plain strings, and the first test compares those from a run before the Turkish
// locale is set with those from a run under it. The second test reads one small drawing in two
// spellings, both under the Turkish locale, and expects the same entities from each.
struct S2kImport {
    bool Done = false;
    std::string Error;
    std::string Model;  // as the model file has it
    std::string Notes;
};

S2kImport ImportS2k(const std::string& path)
{
    CpqStruct model;
    CSap2000Importer importer(path, model);
    S2kImport out;
    out.Done = importer.Process();
    out.Error = importer.Error();
    std::ostringstream text;
    pqModelFileHooks hooks;
    // The text is written under whatever locale is active, so the second run covers the writer as
    // well as the importer.
    WriteModelFile(text, model, pqModelFileExtras {}, hooks);
    out.Model = text.str();
    for (const std::string& note : importer.Notes())
        out.Notes += note + "\n";
    return out;
}

TEST(CaseRules, S2kGravityLoadsAndLinearAddCombinationsUnderTurkishRules)
{
    // Dir=Gravity on frame and area loads, ComboType="Linear Add" and one Envelope.
    const std::string path = TRELVO_SOURCE_DIR "/tests/exchange/Sap2000Data/Sap2000Import.s2k";
    // This reference run has to come before the Turkish locale is set, or both runs would share
    // the same rules.
    const S2kImport c = ImportS2k(path);
    ASSERT_TRUE(c.Done) << c.Error;
    ScopedTurkishLocale turkish;
    ASSERT_TRUE(turkish.Ok()) << "the tests' Turkish locale could not be had";
    const S2kImport tr = ImportS2k(path);
    ASSERT_TRUE(tr.Done) << tr.Error;
    EXPECT_TRUE(tr.Model == c.Model) << "the imported model differs from the \"C\" locale's";
    EXPECT_EQ(tr.Notes, c.Notes);
    // Equal results could also come from two runs that misread the file alike, so the expected
    // note and combination are looked for as well.
    EXPECT_NE(tr.Notes.find("(not Linear Add)\" (1 record)"), std::string::npos) << tr.Notes;
    EXPECT_NE(tr.Model.find("COMB1"), std::string::npos);
}

TEST(CaseRules, DxfKeywordsInAnyLetterCaseUnderTurkishRules)
{
    // The same drawing with its keywords in capitals and in small letters.
    const std::string capitals = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n"
                                 "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
                                 "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n"
                                 "13\n0\n23\n1\n33\n0\n0\nCIRCLE\n10\n0\n20\n0\n30\n0\n40\n1\n0\nENDSEC\n0\nEOF\n";
    std::string small = capitals;
    // Lowers just the listed words, by ASCII arithmetic that no locale affects; digits and signs
    // stay, so 3DFACE becomes 3dface.
    for (const char* word : {"SECTION", "HEADER", "$INSUNITS", "ENDSEC", "ENTITIES", "LINE", "3DFACE", "CIRCLE", "EOF"})
        for (std::size_t at = small.find(word); at != std::string::npos; at = small.find(word, at + 1))
            for (std::size_t i = 0; word[i]; ++i)
                small[at + i] = static_cast<char>(word[i] >= 'A' && word[i] <= 'Z' ? word[i] - 'A' + 'a' : word[i]);

    ScopedTurkishLocale turkish;
    ASSERT_TRUE(turkish.Ok());
    for (const std::string& text : {capitals, small}) {
        // The first 12 characters reach past the first SECTION, so a failure shows which spelling
        // was being read.
        SCOPED_TRACE(text.substr(0, 12));
        std::istringstream in(text);
        const DxfImport read = ReadDxfEntities(in);
        EXPECT_EQ(read.InsUnits, 6);
        ASSERT_EQ(read.Entities.size(), 2u);
        EXPECT_EQ(read.Entities[0].EntityType, ImportedEntity::Line);
        EXPECT_EQ(read.Entities[1].EntityType, ImportedEntity::Face);
        // Stops here if the map is empty, since begin() is dereferenced next. The key is in
        // capitals for both spellings.
        ASSERT_EQ(read.PassedOver.size(), 1u);
        EXPECT_EQ(read.PassedOver.begin()->first, "CIRCLE");
    }
}

}  // namespace
