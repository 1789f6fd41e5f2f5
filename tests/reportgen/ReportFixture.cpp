#include "tests/reportgen/ReportFixture.h"

namespace report_test {

namespace {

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

}  // namespace report_test
