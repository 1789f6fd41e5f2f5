// Every example's numbers as the result tables print them (the report's result tables print
// theirs through the same texts): no zero with a sign, and no value that is not zero printed as
// zero.
#include "framework/core/DialogHost.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelFEM/ResultTableSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>

namespace {

// slab_outline is an outline to mesh, not a model to analyse.
const char* const Examples[] = {"block", "frame3d", "modal_frame", "plate", "slab", "slab_rc", "steel_frame"};

bool ReadsAsZero(const std::string& text)
{
    static const std::regex zero("-?0*\\.?0*([eE][-+]?[0-9]+)?%?");
    return !text.empty() && std::regex_match(text, zero) && text.find('0') != std::string::npos;
}

void Analyse(CpqStruct& m, const std::string& name)
{
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    std::ifstream in(std::string(EXAMPLES_DIR) + "/" + name + ".trv");
    ReadModelFile(in, m, extras, hooks);
    m.ExecuteStatic();
}

}  // namespace

TEST(ExampleNumbers, ResultTablesShowNoSignedZeroAndNoValueAsZero)
{
    HeadlessDialogHost host;
    ScopedDialogHost scope(host);
    for (const char* name : Examples) {
        SCOPED_TRACE(name);
        CpqStruct m;
        Analyse(m, name);
        // What the round-off makes zero prints as zero.
        const double roundOff = m.DataOptions.RoundOffValue;
        std::size_t cells = 0;
        for (const ResultTableLayout& layout : ResultTableLayouts()) {
            for (const ResultRowKey& key : MakeResultRows(m, layout, {})) {
                const std::vector<double> values = ResultRowValues(m, layout, key);
                for (std::size_t c = 0; c < layout.Columns.size(); ++c) {
                    const ResultColumn& column = layout.Columns[c];
                    if (column.UnitSlot == RESULT_TEXT || column.Source < 0
                        || static_cast<std::size_t>(column.Source) >= values.size())
                        continue;
                    const std::string text = ResultCellText(m, layout, key, c);
                    ++cells;
                    if (!ReadsAsZero(text))
                        continue;
                    const double v = values[static_cast<std::size_t>(column.Source)];
                    EXPECT_NE(text[0], '-') << layout.Title << " " << column.Heading << " " << v;
                    EXPECT_TRUE(v == 0.0 || std::fabs(v) < roundOff || column.UnitSlot == RESULT_RATIO)
                        << layout.Title << " " << column.Heading << ": " << v << " shown as " << text;
                }
            }
        }
        EXPECT_GT(cells, 100u);
    }
}
