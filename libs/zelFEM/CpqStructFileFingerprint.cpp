// The fingerprint of what an analysis was made from, taken from the lines of the model file.
#include "libs/zelFEM/CpqStructFile.h"

#include <algorithm>
#include <iterator>

#include "libs/zelFEM/CpqStructFileFormat.h"
#include "libs/zelTools/pqText.h"

using namespace trvfile;

namespace {

// Sections whose every line counts. Of the miscellaneous section only its two lines of settings
// count: the project's texts after them change no result.
const char* const kCountedSections[] = {
    kUnit,        kNode,          kBeam,          kShell3,        kShell4,        kBrick,      kMaterial,
    kSection,     kThickness,     kBeamRcCrit,    kColumnRcCrit,  kPlateRcCrit,   kSteelCrit,  kPool,
    kSupport,     kDiaphragm,     kMultiDof,      kNodalSpring,   kCoupledSpring, kLineSpring, kShell3Spring,
    kShell4Spring, kRelease,      kCaseCombo,     kLoad,          kMass,          kConcreteDesign,
    kSteelDesign, kSpectrum};
constexpr int kCountedMiscLines = 2;

// Two 64-bit FNV-1a hashes of different bases over the same bytes, the second also stirred by
// the position, so that a change that leaves one as it was rarely leaves the other.
class Hash {
public:
    void Add(std::string_view line)
    {
        for (unsigned char c : line)
            Byte(c);
        Byte('\n');
    }
    pqModelFingerprint Value() const { return {{m_a, m_b}}; }

private:
    void Byte(unsigned char c)
    {
        m_a = (m_a ^ c) * 0x100000001b3ULL;
        m_b = (m_b ^ (c + (++m_count << 8))) * 0x100000001b3ULL;
    }
    uint64_t m_a = 0xcbf29ce484222325ULL;
    uint64_t m_b = 0x84222325cbf29ce4ULL;
    uint64_t m_count = 0;
};

std::string_view Trimmed(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

// Headers and end lines are told apart as the reader tells them: in any case of letters.
bool Same(std::string_view line, std::string_view keyword)
{
    return pqCompareNoCase(line, keyword) == 0;
}

bool IsCounted(std::string_view header)
{
    return std::any_of(std::begin(kCountedSections), std::end(kCountedSections),
                       [&](const char* keyword) { return Same(header, keyword); });
}

} // namespace

pqModelFingerprint ModelFingerprintOfText(std::string_view text)
{
    // Sections are taken at the top level only: a text inside another section (a comment, a
    // caption, the view settings) that reads like a section's header does not count.
    Hash hash;
    std::string end;       // the end line of the section the line is in; empty outside any
    bool counted = false;  // whether that section's lines count
    int miscLines = 0;     // lines of the miscellaneous section still to count
    while (!text.empty()) {
        const std::size_t stop = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, stop));
        text.remove_prefix(stop == std::string_view::npos ? text.size() : stop + 1);
        if (end.empty()) {
            if (line.empty() || line.front() != '[')
                continue;
            end = "End " + std::string(line);
            counted = IsCounted(line);
            miscLines = Same(line, kMisc) ? kCountedMiscLines : 0;
            if (counted || miscLines > 0)
                hash.Add(line);
            continue;
        }
        if (Same(line, end)) {
            if (counted)
                hash.Add(line);
            end.clear();
        } else if (counted) {
            hash.Add(line);
        } else if (miscLines > 0) {
            hash.Add(line);
            --miscLines;
        }
    }
    return hash.Value();
}

pqModelFingerprint ModelFingerprintOf(const CpqStruct& model)
{
    // The marks of what is selected or frozen are written with the records, but no analysis
    // reads them: selecting after a run leaves the results the model's.
    CpqStruct unmarked;
    unmarked.CopyInputKeepingResults(model);
    unmarked.ClearViewMarks();
    return ModelFingerprintOfText(ModelFileText(unmarked));
}
