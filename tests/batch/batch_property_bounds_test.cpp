// Material and section values outside physical bounds, or whose stiffness over- or underflows,
// leave the example models unstable: the batch program's message names the record and field
// beside the node and DOF. Values that are only unusual still solve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/BatchMode.h"
#include "batch_fixture.h"

namespace {

struct Variant {
    const char* example;
    const char* from;  // a record line of the example
    const char* to;
    int exitCode;
    const char* message;  // on standard error; none for a run that succeeds
};

TEST(BatchPropertyBounds, AValueThatLeavesTheStructureUnstableIsNamed)
{
    const std::string steel = "\n1 Steel 2e+08 0.3 78.5 ";
    const std::string column = "\n1 Column 12000 4000 6000 1.6e+08 6e+07 1500000 ";
    const std::string concrete = "\n1 Concrete 2.5e+07 0.2 ";
    const std::string slab = "\n1 \"Slab 200\" 200\n";
    const std::vector<Variant> variants = {
        {"frame3d.trv", "\n1 Steel 2e+08 0.3 ", "\n1 Steel 2e+08 -1 ", BatchRunFailed,
         "Material 1: Poisson's ratio = -1 is not above -1 and makes the stiffness of member"},
        {"frame3d.trv", "\n1 Steel 2e+08 0.3 ", "\n1 Steel 2e+08 1e308 ", BatchRunFailed,
         "material 1 has no shear modulus: its Poisson's ratio 1e+308 is not below 0.5"},
        {"frame3d.trv", "\n1 Steel 2e+08 0.3 ", "\n1 Steel 2e+08 -1.5 ", BatchRunFailed,
         "material 1 has no shear modulus: its Poisson's ratio -1.5 is not above -1"},
        {"frame3d.trv", "\n1 Steel 2e+08 ", "\n1 Steel 1e-308 ", BatchRunFailed,
         "Material 1: E = 1e-308 makes the stiffness of member"},
        {"frame3d.trv", column.c_str(), "\n1 Column 1e308 4000 6000 1.6e+08 6e+07 1500000 ", BatchRunFailed,
         "Section 1: A = 1e+308 makes the stiffness of member"},
        {"frame3d.trv", column.c_str(), "\n1 Column 12000 4000 6000 1e308 6e+07 1500000 ", BatchRunFailed,
         "Section 1: Iz = 1e+308 makes the stiffness of member"},
        {"plate.trv", concrete.c_str(), "\n1 Concrete 1e-308 0.2 ", BatchRunFailed,
         "Material 1: E = 1e-308 makes the stiffness of"},
        {"plate.trv", concrete.c_str(), "\n1 Concrete 2.5e+07 0.5 ", BatchRunFailed,
         "Poisson's ratio 0.5 of material 1 must lie in (-1, 0.5)"},
        {"plate.trv", slab.c_str(), "\n1 \"Slab 200\" 1e-200\n", BatchRunFailed,
         "Thickness 1: the thickness = 1e-200 makes the stiffness of Shell4"},
        // Unusual, and sound: a rubber-like or auxetic material, a stiff or slender column, a
        // column without torsional stiffness that the beams hold against turning.
        {"frame3d.trv", "\n1 Steel 2e+08 0.3 ", "\n1 Steel 2e+08 0.5 ", 0, nullptr},
        {"frame3d.trv", "\n1 Steel 2e+08 0.3 ", "\n1 Steel 2e+08 -0.9 ", 0, nullptr},
        {"frame3d.trv", column.c_str(), "\n1 Column 1e12 4000 6000 1e20 6e+07 1500000 ", 0, nullptr},
        {"frame3d.trv", steel.c_str(), "\n1 Steel 2e-4 0.3 78.5 ", 0, nullptr},
        {"frame3d.trv", column.c_str(), "\n1 Column 12000 4000 6000 1.6e+08 6e+07 1e-300 ", 0, nullptr},
    };
    BatchFolder folder;
    int n = 0;
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.to);
        std::string text = ReadFile(fs::path(TRELVO_SOURCE_DIR) / "examples" / v.example);
        const std::size_t at = text.find(v.from);
        ASSERT_NE(at, std::string::npos) << v.from;
        text.replace(at, std::string(v.from).size(), v.to);
        const fs::path model = folder.Dir / "m" / ("bounds" + std::to_string(n++) + ".trv");
        std::ofstream(model, std::ios::binary) << text;
        const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", model.string()});
        EXPECT_EQ(run.exitCode & 0xFF, v.exitCode & 0xFF) << run.err;
        if (!v.message)
            continue;
        EXPECT_NE(run.err.find(v.message), std::string::npos) << run.err;
        if (std::string(v.message).find("makes the stiffness") != std::string::npos) {  // and keeps the place
            EXPECT_NE(run.err.find(", and the structure is unstable at node "), std::string::npos) << run.err;
        }
    }
}

}  // namespace
