/*
 * Keeps a list of response spectra in memory and moves it to and from a text file. LoadFile first
 * writes the built-in spectra when the file does not exist, then parses it with LibraryReader,
 * whose exceptions it turns into m_error and a zero result. The list is replaced only after the
 * whole file has been read and checked, so a failure leaves the old one in place. SaveFile writes
 * the block layout that the reader expects, so the two must change together.
 */
#include "libs/zelFEM/RsaCurveLibrary.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "libs/zelFEM/RsaCurve.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqRecordText.h"
#include "libs/zelTools/pqSafeFile.h"
#include "libs/zelTools/pqText.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t MaxNameLength = 127;

// Cut to at most `n` bytes without splitting a UTF-8 sequence.
std::string CutName(std::string s, size_t n)
{
    if (s.size() <= n)
        return s;
    // s[n] is the first byte to be dropped. While it is a continuation byte the cut would fall
    // inside a character, so it moves back: a two-byte character cut at 1 goes entirely.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    s.resize(n);
    return s;
}

bool NameTaken(const std::vector<pqSpectrum>& list, const std::string& name)
{
    for (const pqSpectrum& s : list)
        if (pqCompareNoCase(s.Name, name) == 0)
            return true;
    return false;
}

struct LibraryReader {
    std::istream& in;
    int line = 0;
    std::string text {};

    // The next line that is not blank; false at the end.
    bool Next()
    {
        while (std::getline(in, text)) {
            // Blank lines are counted too, so the number in a message matches the line of the
            // file.
            ++line;
            if (text.find_first_not_of(" \t\r") != std::string::npos)
                return true;
        }
        return false;
    }
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw std::runtime_error("line " + std::to_string(line) + ": " + what);
    }
    // Every field of the line read, nothing after them.
    template <class... T>
    void Fields(const char* what, T&... v)
    {
        std::istringstream s(text);
        (pqReadField(s, v), ...);
        if (!s || pqSkipBlanks(s))
            Fail(what);
    }

    std::vector<pqSpectrum> ReadAll()
    {
        std::vector<pqSpectrum> out;
        while (Next()) {
            pqSpectrum s;
            Fields("expected the spectrum's name", s.Name);
            int32_t count = 0;
            if (!Next())
                Fail("the built-in flag and the number of points of '" + s.Name + "' are missing");
            Fields("expected the built-in flag and the number of points", s.bBuiltIn, count);
            if (count < 0)
                Fail("the number of points is negative");
            for (int32_t i = 0; i < count; ++i) {
                if (!Next())
                    Fail("spectrum '" + s.Name + "' ends after " + std::to_string(i) + " of " + std::to_string(count)
                         + " points");
                double t = 0, a = 0;
                Fields("expected a period and an acceleration", t, a);
                s.Points.emplace_back(t, a);
            }
            // Counts of 0 and 1 get past the sign check above and are refused here, since a valid
            // spectrum needs two points. The line reported is then the last one read for the
            // block.
            if (const std::string fault = SpectrumFault(s); !fault.empty())
                Fail("spectrum '" + s.Name + "': " + fault);
            out.push_back(std::move(s));
        }
        return out;
    }
};

}  // namespace

std::string GetSpectrumFileName()
{
    fs::path folder;
    // A variable that is set but empty is treated as not set, and the next candidate is tried.
    if (const char* own = std::getenv("TRELVO_DATA_DIR"); own && *own)
        folder = own;
    else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        folder = fs::path(xdg) / "Trelvo";
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = fs::path(home) / ".local" / "share" / "Trelvo";
    else {
        std::error_code ec;
        folder = fs::temp_directory_path(ec) / "Trelvo";
    }
    return (folder / "spectra.txt").string();
}

CResponseSpectrumManager& CResponseSpectrumManager::Instance()
{
    // Built on first use, and empty until LoadFile or SetSpectra fills it.
    static CResponseSpectrumManager library;
    return library;
}

std::vector<pqSpectrum> CResponseSpectrumManager::BuiltInSpectra()
{
    return {FlatSpectrum(), DesignShapeSpectrum()};
}

int CResponseSpectrumManager::LoadFile(const std::string& path)
{
    m_error.clear();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        fs::create_directories(fs::path(path).parent_path(), ec);
        // A separate manager writes the starting file, so this one's spectra stay as they were if
        // a later step fails.
        CResponseSpectrumManager fresh;
        fresh.m_spectra = BuiltInSpectra();
        if (!fresh.SaveFile(path)) {
            m_error = "cannot create " + path;
            return 0;
        }
    }
    pqInputFile in(path);
    if (!in.IsOpen()) {
        m_error = "cannot open " + path;
        return 0;
    }
    try {
        LibraryReader reader {in.Stream()};
        m_spectra = reader.ReadAll();
    } catch (const std::runtime_error& e) {
        m_error = path + ", " + e.what();
        return 0;
    }
    return 1;
}

int CResponseSpectrumManager::SaveFile(const std::string& path) const
{
    pqSafeFile file;
    if (!file.Open(path, false))
        return 0;
    std::ofstream& out = file.Stream();
    for (const pqSpectrum& s : m_spectra) {
        out << pqFormatLabel(s.Name) << '\n' << s.bBuiltIn << ' ' << s.Points.size() << '\n';
        for (const auto& [t, a] : s.Points)
            out << pqFormatDouble10(t) << ' ' << pqFormatDouble10(a) << '\n';
    }
    return file.Commit() ? 1 : 0;
}

int CResponseSpectrumManager::CheckSpectrum(const pqSpectrum& spectrum) const
{
    // Points are compared as exact doubles, without a tolerance, so a value that was rounded on
    // saving no longer matches its unrounded source. The built-in flag plays no part.
    for (size_t i = 0; i < m_spectra.size(); ++i)
        if (pqCompareNoCase(m_spectra[i].Name, spectrum.Name) == 0 && m_spectra[i].Points == spectrum.Points)
            return static_cast<int>(i);
    return -1;
}

std::string CResponseSpectrumManager::FindUniqueSpectrumName(const std::vector<pqSpectrum>& list,
                                                             const std::string& name)
{
    // The cut comes before the test, so a long name is compared in the form in which it would be
    // returned.
    const std::string base = CutName(name, MaxNameLength);
    if (!NameTaken(list, base))
        return base;
    for (int k = 2; k <= 9999; ++k) {
        // The tail's length is taken off the limit before the name is cut: " (2)" leaves 123 bytes
        // for the name and " (9999)" leaves 120, so the number itself is never cut.
        const std::string tail = " (" + std::to_string(k) + ")";
        const std::string candidate = CutName(name, MaxNameLength - tail.size()) + tail;
        if (!NameTaken(list, candidate))
            return candidate;
    }
    return {};
}
