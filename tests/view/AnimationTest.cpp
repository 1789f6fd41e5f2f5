// Response Animation on the test clock: the preferences read, the factor's swing, one rebuild
// and one frame per tick, and the stop that draws the full deformation again.
#include <vector>

#include "framework/core/Registry.h"
#include "framework/core/Timers.h"
#include "tests/view/CameraFixture.h"
#include "view/ResponseAnimation.h"

namespace {

using viewtest::LoggingView;

TEST(AnimationPreferences, FramesAndPeriodAreBounded)
{
    const std::pair<int, int> frames[] = {{-5, 3}, {0, 3},   {1, 3},     {2, 3},    {3, 3},
                                          {4, 4},  {10, 10}, {100, 100}, {500, 100}};
    for (const auto& [given, used] : frames)
        EXPECT_EQ(AnimationFramesPerHalfSwing(given), used) << given;
    const std::pair<const char*, UINT> periods[] = {
        {"0.05", 50}, {"0.2", 200}, {" 1.5", 1500}, {"0.0199", 20},        {"0", 20}, {"-1", 20}, {"", 20},
        {"abc", 20},  {"nan", 20},  {"0.25s", 250}, {"1e12", 2147483647u},
    };
    for (const auto& [text, ms] : periods)
        EXPECT_EQ(AnimationTimerPeriodMs(text), ms) << '"' << text << '"';
}

std::vector<double> Swing(bool modeShape, int ticks, int n = 4)
{
    double factor = 0;
    int rising = 1;
    std::vector<double> seen;
    for (int i = 0; i < ticks; ++i) {
        StepAnimationFactor(factor, rising, n, modeShape);
        seen.push_back(factor);
    }
    return seen;
}

TEST(AnimationPreferences, StaticShapesSwingFromZeroToOneAndModeShapesBothWays)
{
    // Each end is held for one extra tick, where the factor is clamped onto it.
    const std::vector<double> still = {0.25, 0.5, 0.75, 1, 1, 0.75, 0.5, 0.25, 0, 0, 0.25};
    const std::vector<double> mode = {0.25, 0.5, 0.75, 1, 1, 0.75, 0.5, 0.25, 0, -0.25, -0.5, -0.75, -1, -1, -0.75};
    const std::vector<double> a = Swing(false, static_cast<int>(still.size()));
    const std::vector<double> b = Swing(true, static_cast<int>(mode.size()));
    for (std::size_t i = 0; i < still.size(); ++i)
        EXPECT_NEAR(a[i], still[i], 1e-12) << "tick " << i + 1;
    for (std::size_t i = 0; i < mode.size(); ++i)
        EXPECT_NEAR(b[i], mode[i], 1e-12) << "tick " << i + 1;
    // Ten frames per half swing: a whole static cycle is 2n + 2 ticks.
    const std::vector<double> ten = Swing(false, 22, 10);
    EXPECT_EQ(ten[10], 1.0);
    EXPECT_EQ(ten[21], 0.0);
}

class Animation : public viewtest::CameraFixture {
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        SetTimerClock(&Clock);
    }
    void TearDown() override
    {
        SetTimerClock(nullptr);
        CameraFixture::TearDown();
    }
    // A member whose far node moves 1 along y in the shown combination.
    LoggingView* Deflected()
    {
        LoggingView* view = Model({{1, 0, 0, 0}, {2, 1, 0, 0}}, {{1, 1, 2}});
        CMainDoc* doc = view->GetDocument();
        doc->CombinationResults.resize(1);
        pqResult6Val d1, d2;
        d1.Id = 1;
        d2.Id = 2;
        d2.Values[1] = 1;
        doc->CombinationResults[0].NodalDisplacements = {d1, d2};
        view->Settings.DeflectionScale = 1;
        view->BuildDisplayLists(LF_ALL);
        FullDeflection = view->DeformedNodes.at(1).y;
        return view;
    }
    int Tick(std::chrono::milliseconds step)
    {
        Clock.Advance(step);
        return FireDueTimers();
    }
    ManualTimerClock Clock;
    double FullDeflection = 0;
};

TEST_F(Animation, EachTickStepsTheFactorRebuildsEveryListAndPaints)
{
    Registry().WriteInt("Preferences", "AnimationFrames", 2);
    Registry().WriteString("Preferences", "AnimationDuration", "0.05");
    LoggingView* view = Deflected();
    ASSERT_GT(FullDeflection, 0);
    view->Built.clear();
    const int paints = view->Paints;

    Command(view, ID_ANIMATE);
    EXPECT_EQ(view->AnimationOn, 1);
    EXPECT_EQ(view->AnimationFactor, 0);
    EXPECT_TRUE(view->Built.empty());  // nothing until the first tick
    CCmdUI ui(ID_ANIMATE);
    ui.DoUpdate(view);
    EXPECT_EQ(ui.m_check, 1);
    EXPECT_EQ(ui.m_text, "Response Animation\tF12");

    EXPECT_EQ(Tick(std::chrono::milliseconds(49)), 0);
    EXPECT_EQ(Tick(std::chrono::milliseconds(1)), 1);  // a 50 ms timer
    // "AnimationFrames" 2 animates with 3 frames per half swing.
    EXPECT_NEAR(view->AnimationFactor, 1.0 / 3, 1e-12);
    EXPECT_NEAR(view->DeformedNodes.at(1).y, FullDeflection / 3, 1e-12);
    EXPECT_EQ(std::count(view->Built.begin(), view->Built.end(), SLOT_NODES), 1);
    EXPECT_EQ(view->Paints, paints + 1);

    // The preference is read at every tick.
    Registry().WriteInt("Preferences", "AnimationFrames", 500);
    EXPECT_EQ(Tick(std::chrono::milliseconds(50)), 1);
    EXPECT_NEAR(view->AnimationFactor, 1.0 / 3 + 0.01, 1e-12);
    EXPECT_EQ(std::count(view->Built.begin(), view->Built.end(), SLOT_NODES), 2);
    EXPECT_EQ(view->Paints, paints + 2);

    // A tick arriving while one still rebuilds is dropped, not queued.
    view->AnimationTickRunning = true;
    view->OnTimer(AnimationTimerId);
    view->AnimationTickRunning = false;
    EXPECT_NEAR(view->AnimationFactor, 1.0 / 3 + 0.01, 1e-12);

    // Stop: the full deformation again, one final rebuild, no more ticks.
    view->Built.clear();
    Command(view, ID_ANIMATE);
    EXPECT_EQ(view->AnimationOn, 0);
    EXPECT_EQ(view->AnimationFactor, 1.0);
    EXPECT_EQ(view->AnimationRising, 1);
    EXPECT_EQ(std::count(view->Built.begin(), view->Built.end(), SLOT_NODES), 1);
    EXPECT_DOUBLE_EQ(view->DeformedNodes.at(1).y, FullDeflection);
    EXPECT_EQ(Tick(std::chrono::milliseconds(1000)), 0);
    CCmdUI off(ID_ANIMATE);
    off.DoUpdate(view);
    EXPECT_EQ(off.m_check, 0);
}

TEST_F(Animation, AModeShapeSwingsBelowZeroAndAZeroDurationStillPauses)
{
    Registry().WriteInt("Preferences", "AnimationFrames", 4);
    Registry().WriteString("Preferences", "AnimationDuration", "0");
    LoggingView* view = Deflected();
    CMainDoc* doc = view->GetDocument();
    doc->EigenResults.resize(1);
    doc->EigenResults[0].ModeShape = doc->CombinationResults[0].NodalDisplacements;
    view->Settings.ShowModeShape = true;
    view->Settings.ModeShapeScale = 1;
    Command(view, ID_ANIMATE);
    EXPECT_EQ(Tick(std::chrono::milliseconds(19)), 0);
    int ticks = 0;
    while (ticks < 12 && Tick(std::chrono::milliseconds(20)) == 1)
        ++ticks;
    EXPECT_EQ(ticks, 12);
    // 0.25 ... 1, 1, 0.75 ... -0.25 -0.5 -0.75 -1: the twelfth tick is at -0.75.
    EXPECT_NEAR(view->AnimationFactor, -0.75, 1e-12);
    EXPECT_EQ(view->AnimationRising, 0);
    Command(view, ID_ANIMATE);
}

}  // namespace
