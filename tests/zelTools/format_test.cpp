// printf into a string: the number forms the program's texts rely on, and texts of any length
// (the helpers it replaced cut them at a fixed buffer).
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Format, KeepsPrintfsFormsAndAnyLength)
{
    const std::string long300(300, 'x');
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {pqFormat("%g x %g", 0.5, 1e7), "0.5 x 1e+07"},
        {pqFormat("%.2f", 2.675), "2.67"},  // the double below 2.675, as printf rounds it
        {pqFormat("%.*f", 3, -0.0), "-0.000"},
        {pqFormat("%3s %8.5f|", "P1", 0.002), " P1  0.00200|"},
        {pqFormat("%d-#%d", 8, 5), "8-#5"},
        {pqFormat("%s", ""), ""},
        {pqFormat("%s", std::string(255, 'a').c_str()), std::string(255, 'a')},  // fills the first try
        {pqFormat("%s", std::string(256, 'b').c_str()), std::string(256, 'b')},  // one past it
        {pqFormat("[%s]", long300.c_str()), "[" + long300 + "]"},
        {pqFormat("%.*f", 2, 1e300).substr(0, 4), "1000"},  // 304 characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(pqFormat("%.*f", 2, 1e300).size(), 304u);
}

TEST(Format, AnExceptionTextIsNotCut)
{
    const std::string name(1000, 'n');
    EXPECT_EQ(pqException::Format("no node %s at %d", name.c_str(), 7).GetText(), "no node " + name + " at 7");
}

}  // namespace
