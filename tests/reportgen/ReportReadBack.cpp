/*
 * Compares what a written .docx holds with what a PDF shows, word by word. The .docx side is
 * searched as text, not parsed, so it depends on tags spelled exactly as here, such as a table
 * cell opening without attributes. The PDF side is the output of pdftotext, run through Shell.
 * DocxNumbers supplies the counted numbers that NumbersBroken and SignedZeros take, while
 * HeadingsAwayFromTheirTables pairs the blocks from Body with the PDF's lines. The three checks
 * return descriptions of what they found, and an empty list means nothing was found.
 */
#include "tests/reportgen/ReportReadBack.h"

#include "tests/docx_reader/DocxReader.h"

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>

namespace report_readback {

namespace {

// Joins the text elements without a separator, so a number split over runs, "12" and ".5", reads
// as "12.5". XML entities stay as written.
std::string Texts(const std::string& xml)
{
    // After the tag name comes either a space or the closing bracket, which keeps out longer names
    // such as w:tc and w:tbl.
    static const std::regex t("<w:t(?: [^>]*)?>([^<]*)</w:t>");
    std::string out;
    for (std::sregex_iterator it(xml.begin(), xml.end(), t), end; it != end; ++it) out += (*it)[1].str();
    return out;
}

// Splits at white space, which includes the form feed that pdftotext puts between pages.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The body's headings and tables in order; a table as its first body row's cell texts.
struct Block {
    bool heading = false, table = false;
    std::string text;
    std::vector<std::string> firstRow;
};

std::vector<Block> Body(const std::string& xml)
{
    std::vector<Block> blocks;
    std::size_t pos = xml.find("<w:body>");
    while (pos != std::string::npos) {
        // Both forms of the paragraph tag are sought, since "<w:p" alone would also hit w:pPr. A
        // tag that is not found gives npos, the largest value, so min picks the one that exists.
        const std::size_t p = xml.find("<w:p>", pos), q = xml.find("<w:p ", pos), t = xml.find("<w:tbl>", pos);
        const std::size_t para = std::min(p, q);
        if (para == std::string::npos && t == std::string::npos) break;
        Block b;
        // The table comes first. Going on after its end also keeps the paragraphs inside its cells
        // from being listed as blocks.
        if (t < para) {
            const std::size_t end = xml.find("</w:tbl>", t);
            b.table = true;
            for (std::size_t r = xml.find("<w:tr>", t); r != std::string::npos && r < end; r = xml.find("<w:tr>", r + 1)) {
                const std::size_t rend = xml.find("</w:tr>", r);
                const std::string row = xml.substr(r, rend - r);
                // Repeated header rows are passed over. The first other row ends the loop, and a
                // table with header rows alone leaves firstRow empty.
                if (row.find("<w:tblHeader/>") != std::string::npos) continue;
                for (std::size_t c = row.find("<w:tc>"); c != std::string::npos; c = row.find("<w:tc>", c + 1))
                    b.firstRow.push_back(Texts(row.substr(c, row.find("</w:tc>", c) - c)));
                break;
            }
            pos = end + 1;
        } else {
            const std::size_t end = xml.find("</w:p>", para);
            const std::string p = xml.substr(para, end - para);
            b.heading = p.find("<w:pStyle w:val=\"Heading") != std::string::npos;
            b.text = Texts(p);
            pos = end + 1;
        }
        blocks.push_back(std::move(b));
    }
    return blocks;
}

}  // namespace

// Returns an empty string if the command cannot be started. Its exit status is dropped, so a
// failed command looks like one that printed little or nothing.
std::string Shell(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
    return out;
}

// Counts a word only if the whole of it is a number of three or more characters: "-12.50" and
// "1e-09" count, "10" and "12%" do not.
std::map<std::string, int> DocxNumbers(const std::string& docx)
{
    static const std::regex number("-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?");
    const std::string xml = docx_test::DocxReader(docx).Raw("word/document.xml");
    std::map<std::string, int> numbers;
    for (std::size_t c = xml.find("<w:tc>"); c != std::string::npos; c = xml.find("<w:tc>", c + 1))
        for (const std::string& w : Words(Texts(xml.substr(c, xml.find("</w:tc>", c) - c))))
            if (w.size() >= 3 && std::regex_match(w, number)) ++numbers[w];
    return numbers;
}

// A number in 2 cells that the PDF shows unbroken once is listed as "(2 cells, 1 whole)". The
// PDF's words are counted wherever they stand, in a table or not, and only a shortfall is
// reported.
std::vector<std::string> NumbersBroken(const std::map<std::string, int>& numbers, const std::string& pdf)
{
    std::map<std::string, int> shown;
    for (const std::string& w : Words(Shell("pdftotext '" + pdf + "' -"))) ++shown[w];
    std::vector<std::string> broken;
    for (const auto& [n, count] : numbers)
        if (shown[n] < count)
            broken.push_back(n + " (" + std::to_string(count) + " cells, " + std::to_string(shown[n]) + " whole)");
    return broken;
}

std::vector<std::string> SignedZeros(const std::map<std::string, int>& numbers, const std::string& pdf)
{
    static const std::regex signedZero("-0*\\.?0*([eE][-+]?[0-9]+)?%?");
    // The pattern also matches a lone "-", hence the demand for a 0. "-0.000" passes; "-0.010"
    // does not, because of its 1.
    const auto isSignedZero = [](const std::string& w) {
        return std::regex_match(w, signedZero) && w.find('0') != std::string::npos;
    };
    std::vector<std::string> found;
    for (const auto& [n, count] : numbers)
        if (isSignedZero(n))
            found.push_back(n + " (" + std::to_string(count) + " cells)");
    if (!pdf.empty())
        for (const std::string& w : Words(Shell("pdftotext '" + pdf + "' -")))
            if (isSignedZero(w))
                found.push_back(w + " (PDF)");
    return found;
}

// Finds each heading's line in the PDF, then looks for what follows it on the same page. A heading
// that is the last block has nothing after it and is not checked.
std::vector<std::string> HeadingsAwayFromTheirTables(const std::string& docx, const std::string& pdf)
{
    const std::vector<Block> blocks = Body(docx_test::DocxReader(docx).Raw("word/document.xml"));
    // The PDF's lines, each with its page and its words.
    struct Line {
        int page;
        std::vector<std::string> words;
    };
    std::vector<Line> lines;
    {
        std::istringstream in(Shell("pdftotext -layout '" + pdf + "' -"));
        int page = 1;
        for (std::string text; std::getline(in, text);) {
            // The form feed leads the first line of the new page, so the page is raised before
            // that line is stored.
            for (char c : text) page += c == '\f';
            lines.push_back({page, Words(text)});
        }
    }
    std::vector<std::string> away;
    // The search goes on below the last heading found, so a title that occurs several times is
    // matched in document order. A heading that is not found leaves this place unchanged.
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
        if (!blocks[i].heading) continue;
        const std::vector<std::string> heading = Words(blocks[i].text);
        // An empty heading would match the first blank line.
        if (heading.empty()) continue;
        // The heading's own line (the contents' entries carry a page number after it).
        std::size_t h = at;
        while (h < lines.size() && lines[h].words != heading) ++h;
        if (h == lines.size()) {
            away.push_back(blocks[i].text + " (not found)");
            continue;
        }
        at = h + 1;
        const Block& next = blocks[i + 1];
        // For a table, the first word of each filled cell, as a longer cell text may wrap. Left
        // empty when a plain paragraph follows, and then there is nothing to check.
        std::vector<std::string> want;
        if (next.heading) want = Words(next.text);
        if (next.table)
            for (const std::string& cell : next.firstRow)
                if (!Words(cell).empty()) want.push_back(Words(cell).front());
        if (want.empty()) continue;
        // What it heads, in order, on the rest of its page.
        std::size_t k = 0;
        // The words must come in order but others may stand between: 1, 2, 5 is found in "1 7 2
        // 5". If the page ends first, k stays short and the heading is reported.
        for (std::size_t l = h + 1; l < lines.size() && lines[l].page == lines[h].page && k < want.size(); ++l)
            for (const std::string& w : lines[l].words)
                if (k < want.size() && w == want[k]) ++k;
        if (k < want.size()) away.push_back(blocks[i].text + " (page " + std::to_string(lines[h].page) + ")");
    }
    return away;
}

}  // namespace report_readback
