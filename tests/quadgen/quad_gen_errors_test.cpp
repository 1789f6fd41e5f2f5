// Bad input and exceeded limits: Quad_Gen returns 0 after the step's own message and the
// summary of its code, and never returns arrays on the early failures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "meshgen/library_state.h"
#include "qg_fixture.h"

namespace qgtest {
namespace {

Fixture unit_square(int steps = 4)
{
    Fixture f;
    f.subregion("R1", f.polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {steps, steps, steps, steps}));
    return f;
}

struct ErrorCase {
    const char* what;
    std::function<Fixture()> build;
    std::vector<std::string> messages;
};

TEST(QuadGenErrors, InputErrorsReportTheirCode)
{
    const std::vector<ErrorCase> cases = {
        {"no subregion",
         [] {
             Fixture f = unit_square();
             f.clear_subregions();
             return f;
         },
         {" Quad_Gen error: Not enough memory.\n"}},
        {"entity from a point to itself",
         [] {
             Fixture f = unit_square();
             f.line("L5", "P1", "P1", 2);
             return f;
         },
         {" Entity L5: Coincident points:\n Start=P1; End=P1; 3-rd or center=.\n",
          " Quad_Gen error: an entity contains\n references to one and the same point twice or more.\n Please check "
          "input data.\n"}},
        {"unknown start point",
         [] {
             Fixture f = unit_square();
             f.line("L5", "P9", "P1", 2);
             return f;
         },
         {" Entity L5: Start point P9 not defined in POINTS structure.\n",
          " Quad_Gen: for a particular entity, \n its starting point was not found in POINTS structure.\n"}},
        {"unknown end point",
         [] {
             Fixture f = unit_square();
             f.line("L5", "P1", "P9", 2);
             return f;
         },
         {" Entity L5: End point P9 not defined in POINTS structure.\n",
          " Quad_Gen: for a particular entity, \n its end point was not found in POINTS structure.\n"}},
        {"arc without its centre",
         [] {
             Fixture f = unit_square();
             f.arc("C5", "P1", "P3", "PC", true, 2);
             return f;
         },
         {" Entity C5: Third/center point PC not defined in POINTS structure.\n",
          " Quad_Gen: for a particular arc entity, \n its third/center point was not found in POINTS structure.\n"}},
        {"arc through three points on a line",
         [] {
             Fixture f = unit_square();
             f.point("PM", 0.5, 0.5);
             f.arc("C5", "P1", "P3", "PM", true, 2);
             f.entities.back().third_point_kind = QG_M_POINT;
             return f;
         },
         {" Arc entity C5: too large radius\n", " Quad_Gen error: coordinates for \n M-type point of an entity"}},
        {"entity in three subregions",
         [] {
             Fixture f = unit_square();
             f.subregion("R2", {"L1", "L2", "L3", "L4"});
             f.subregion("R3", {"L1", "L2", "L3", "L4"});
             return f;
         },
         {" Error: entity L1 encountered more than twice.  Stop.\n",
          " Quad_Gen error: an entity is\n identified as belonging to more than two\n subregions.\n"}},
        {"three entities at the lowest point",
         [] {
             Fixture f = unit_square();
             f.point("P5", 2, 1);
             f.line("L5", "P5", "P2", 2);
             f.clear_subregions();
             f.subregion("R1", {"L1", "L2", "L3", "L4", "L5"});
             return f;
         },
         {" Subregion R1:  Error: point P2 has 3\n entities attached (must be 2).\n",
          " Quad_Gen error: it was found that a point is a start/end \n point for  more than two entities"}},
        {"two separate chains",
         [] {
             Fixture f = unit_square();
             f.point("P5", 3, 0);
             f.point("P6", 4, 0);
             f.point("P7", 4, 1);
             f.line("L5", "P5", "P6", 2);
             f.line("L6", "P6", "P7", 2);
             f.line("L7", "P7", "P5", 2);
             f.clear_subregions();
             f.subregion("R1", {"L1", "L2", "L3", "L4", "L5", "L6", "L7"});
             return f;
         },
         {" Subregion R1  unclosed.\n", " Quad_Gen error: an unclosed sequence of entities is defined\n"}},
        {"entity name of no entity",
         [] {
             Fixture f = unit_square();
             f.clear_subregions();
             f.subregion("R1", {"L1", "L2", "L3", "L9"});
             return f;
         },
         {" Subregion R1: entity L9 is not defined.\n"}},
        {"end point not named P",
         [] {
             Fixture f = unit_square();
             f.point("X1", 2, 2);
             f.line("L5", "P3", "X1", 2);
             return f;
         },
         {" Entity L5: End point X1 is not named with a leading P.\n"}},
        {"entity with more nodes than its list holds",
         [] {
             Fixture f = unit_square();
             f.entities[1].num_steps = 2200;
             return f;
         },
         {"Increase MAX_NODES_PER_ENTITY (currently 2100) in QUAD_GEN: entity L1\n",
          " Quad_Gen error: Not enough memory.\n"}},
        {"zero step",
         [] {
             Fixture f = unit_square();
             f.entities[1].division = QG_BY_STEP;
             f.entities[1].step = 0;
             return f;
         },
         {"Increase MAX_NODES_PER_ENTITY (currently 2100)"}},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        MessageCapture messages;
        Fixture f = c.build();
        Mesh mesh = f.run();
        EXPECT_EQ(mesh.ok, 0);
        for (const std::string& m : c.messages)
            EXPECT_TRUE(messages.contains(m)) << "missing: " << m << "\ngot:\n" << messages.text();
    }
}

TEST(QuadGenErrors, RedundantEntityIsOnlyAWarning)
{
    MessageCapture messages;
    Fixture f = unit_square();
    f.point("P5", 3, 3);
    f.line("L5", "P3", "P5", 4);
    Mesh mesh = f.run();
    EXPECT_EQ(mesh.ok, 1) << messages.text();
    EXPECT_TRUE(messages.contains(" Entity L5  is redundant.\n No action taken.\n"));
    int on_l5 = 0;
    for (int k = 1; k <= mesh.num_nodes(); ++k)
        on_l5 += std::string(mesh.nodes[k].name) == "L5";
    EXPECT_EQ(on_l5, 3);
}

TEST(QuadGenErrors, ElementLimitStopsTheRun)
{
    MessageCapture messages;
    const int saved = MAX_NODEL_3D;
    MAX_NODEL_3D = 20;
    Fixture f = unit_square(8);
    Mesh mesh = f.run();
    MAX_NODEL_3D = saved;
    EXPECT_EQ(mesh.ok, 0);
    EXPECT_TRUE(messages.contains("Increase MAX_NODEL_3D (currently=20)\n"));
    // The limit, never memory, is what the run reports.
    EXPECT_FALSE(messages.contains("Not enough memory"));
}

TEST(QuadGenErrors, ProgressLineEveryFiveThousandElements)
{
    MessageCapture messages;
    Fixture f = unit_square(72);
    Mesh mesh = f.run();
    ASSERT_EQ(mesh.ok, 1);
    EXPECT_EQ(mesh.num_elements(), 72 * 72);
    EXPECT_TRUE(messages.contains("In add_elem: num_elements=  5000\n"));
}

}  // namespace
}  // namespace qgtest
