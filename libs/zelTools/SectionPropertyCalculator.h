#pragma once
// Which generic shape a section's name designates, for sections defined by a name and two
// dimensions (width and depth) rather than by a steel table shape. A name designates a shape
// when it starts with one of the shape's keywords followed by its end or by a character that
// is not a letter (a blank, '-', '_', '(' or a digit: "RECT 300X600", "ROUND-400", "TEE2"),
// compared without regard to case. PIPE must be followed by a character that is neither a
// letter nor a digit, as the steel table's pipes are "PIPE<size>STD". Keywords:
//   rectangle  RECT, RECTANGLE, RECTANGULAR, SQUARE, BAR
//   I-shape    I, ISECTION, WIDEFLANGE
//   round      ROUND, CIRCLE, CIRCULAR, ROD
//   tee        TEE
//   channel    CHANNEL
//   tube       TUBE, BOX
//   pipe       PIPE
//   angle      ANGLE
#include <string>

class SectionPropertyCalculator
{
public:
    static bool IsRectangularSection(const std::string& name);
    static bool IsWideFlangeSection(const std::string& name);
    static bool IsRoundSection(const std::string& name);
    static bool IsTeeSection(const std::string& name);
    static bool IsChannelSection(const std::string& name);
    static bool IsTubeSection(const std::string& name);
    static bool IsPipeSection(const std::string& name);
    static bool IsAngleSection(const std::string& name);
    // A section taken from the wood table: its name holds SAWNLUM, GLULAMW or GLULAMS.
    static bool IsWoodSection(const std::string& name);
};
