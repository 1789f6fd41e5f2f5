/*
 * Turns the body of a generated document back into plain strings and fills a test model with
 * records of many kinds. Headings and PlainTexts walk the same top-level blocks and divide the
 * paragraphs by the heading level of their style: above 0 goes to the first, 0 to the second.
 * Tables are other blocks and are passed over by both. FillEverything goes through the Model
 * helpers where there is one and otherwise appends to the lists directly.
 */
#include "tests/reportgen/ReportFixture.h"

namespace report_test {

namespace {

// Joins the runs without a separator, so a text split over several runs reads as one. Items that
// are not runs add nothing.
std::string Text(const dw::Paragraph& p)
{
    std::string s;
    for (auto& item : p.items)
        if (auto* r = std::get_if<dw::Run>(&item)) s += r->text;
    return s;
}

}  // namespace

std::vector<std::pair<int, std::string>> Headings(const dw::Document& doc)
{
    std::vector<std::pair<int, std::string>> out;
    for (const dw::Block& bl : doc.GetStory(dw::StoryType::Body).blocks)
        if (auto* p = std::get_if<dw::Paragraph>(&bl)) {
            // A paragraph holds only an index into the document's formats; the style that decides
            // the level is found there.
            int level = dw::HeadingLevel(doc.paragraphFormats[p->format].style);
            if (level > 0) out.emplace_back(level, Text(*p));
        }
    return out;
}

std::vector<std::string> PlainTexts(const dw::Document& doc)
{
    std::vector<std::string> out;
    for (const dw::Block& bl : doc.GetStory(dw::StoryType::Body).blocks)
        if (auto* p = std::get_if<dw::Paragraph>(&bl))
            if (dw::HeadingLevel(doc.paragraphFormats[p->format].style) == 0) out.push_back(Text(*p));
    return out;
}

// Every input list non-empty; everything selected.
void FillEverything(Model& f)
{
    // Eight nodes, because Brick() below always refers to nodes 1 to 8.
    for (int i = 1; i <= 8; ++i) f.Node(i, i, 0, 0, true);
    f.Beam(1, 1, 2, true);
    f.Shell4(1, {1, 2, 3, 4}, true);
    f.Brick(1, true);
    f.m.Materials.push_back(pqMat{1});
    f.m.Sections.push_back(pqSect{1});
    f.m.Thicknesses.push_back(pqThick{1});
    f.m.Supports.push_back(pqSupt{1});
    f.m.MultiDofConstraints.push_back(pqMultiDofConstraint{1, 0, {1, 2}});
    f.m.NodalSprings.push_back(pqSpring{2});
    f.m.CoupledSprings.push_back(pqCoupledSpring{3});
    f.m.LineSprings.push_back(pqSpring{1});
    f.m.Shell4Springs.push_back(pqSpring{1});
    f.m.Releases.push_back(pqRels{1});
    f.m.Diaphragms.push_back(pqDiaphragm{1, 0, DIAPHRAGM_XY, {1, 2, 3, 4}});
    f.m.LoadCombinations.push_back(pqLoadComb{"C1"});
    // A reference into the model's list of case loads. Finish with it before adding another case,
    // which may move the elements.
    pqCaseLoad& c = f.Case("Dead");
    c.NodalLoads.push_back(pqNdLoad{1});
    c.PointLoads.push_back(pqPtLoad{1});
    c.LineLoads.push_back(pqLnLoad{1});
    c.Shell4Loads.push_back(pqShellLoad{1});
    c.AreaLoads.push_back(pqAreaload{1, 0, {1, 2, 3, 4}});
    c.MemberThermalLoads.push_back(pqThermalLoad{1});
    c.Shell4ThermalLoads.push_back(pqThermalLoad{1});
    c.BrickThermalLoads.push_back(pqThermalLoad{1});
    f.m.Masses.push_back(pqNdLoad{1});
}

}  // namespace report_test
