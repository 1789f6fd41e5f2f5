// The steel design settings of the model and a model material read as steel.
#include "libs/zelFEM/design/steel/SteelMemberCheck.h"
#include "libs/zelFEM/pqModelSettings.h"

#include <gtest/gtest.h>

TEST(SteelDesignSettings, CodesAndDefaults)
{
    pqSteelDesignOptions o;   // a model that never set them: every default
    EXPECT_EQ(o.DesignCodeError(), "");
    EXPECT_FALSE(o.IsAsd());
    EXPECT_STREQ(pqSteelDesignOptions::CodeName(0), "AISC 360-16 LRFD");
    EXPECT_STREQ(pqSteelDesignOptions::CodeName(1), "AISC 360-16 ASD");
    EXPECT_DOUBLE_EQ(o.AllowedRatio(), 1.0);
    EXPECT_EQ(o.PoolSectionsKept(), 5);
    EXPECT_DOUBLE_EQ(o.TotalDeflectionLimit(), 240.0);
    EXPECT_DOUBLE_EQ(o.LiveDeflectionLimit(), 360.0);
    EXPECT_FALSE(o.DirectAnalysis());
    EXPECT_FALSE(o.ApplyB1());
    EXPECT_FALSE(o.ChooseFromPool());

    o.DesignCode = 1;
    o.Setting2 = 1;
    o.Setting3 = 1;
    o.Setting4 = 0.95;
    o.Setting5 = 3;
    o.Setting6 = 1;
    o.Setting7 = 180;
    o.Setting8 = -1;   // not positive: the default
    EXPECT_TRUE(o.IsAsd());
    EXPECT_TRUE(o.DirectAnalysis());
    EXPECT_TRUE(o.ApplyB1());
    EXPECT_DOUBLE_EQ(o.AllowedRatio(), 0.95);
    EXPECT_EQ(o.PoolSectionsKept(), 3);
    EXPECT_TRUE(o.ChooseFromPool());
    EXPECT_DOUBLE_EQ(o.TotalDeflectionLimit(), 180.0);
    EXPECT_DOUBLE_EQ(o.LiveDeflectionLimit(), 360.0);
    // the engine's method codes are the setting's
    EXPECT_EQ(steel::METHOD_LRFD, pqSteelDesignOptions::CodeLrfd);
    EXPECT_EQ(steel::METHOD_ASD, pqSteelDesignOptions::CodeAsd);

    o.DesignCode = 2;
    EXPECT_EQ(o.DesignCodeError(), "Steel design code 2 is not defined.");
}

TEST(SteelDesignSettings, MaterialAsSteel)
{
    pqMat m;
    m.E = 29000.0;
    m.Poisson = 0.3;
    m.fy = 50.0;
    m.fys = 65.0;
    const steel::SteelMaterial s = steel::SteelMaterialOf(m);
    EXPECT_DOUBLE_EQ(s.Fy, 50.0);
    EXPECT_DOUBLE_EQ(s.Fu, 65.0);
    EXPECT_DOUBLE_EQ(s.E, 29000.0);
    EXPECT_NEAR(s.G, 11153.85, 0.01);
}
