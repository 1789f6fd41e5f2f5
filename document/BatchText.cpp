/*
 * Writes analysis results as comma-separated text with bracketed labels. The static, eigen and
 * concrete writers follow one path: open a pqSafeFile, check that there are results, format the
 * records into a TextOut buffer, then let Finish flush the buffer and commit the file. When the
 * results are absent, NoResults discards the new file and removes what stood at the path. Shell
 * and brick stresses go through FormatInParallel, which uses several threads but keeps the order
 * of the items. An exception on the way skips Finish, and with it the commit.
 */
#include "document/BatchText.h"

#include "document/RecordLookups.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"
#include "libs/zelTools/pqSafeFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <concepts>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The text of a results file, formatted without the stream's locale machinery (the files of
// large models hold millions of numbers) and handed to the stream in large blocks. Doubles as
// the stream's scientific notation with six digits after the point would write them. What is
// not flushed when the writer gives up is dropped with the file.
class TextOut
{
public:
    // The extra 256 bytes hold the short append that crosses the block size before Flush runs, so
    // writing number by number does not make the string grow.
    explicit TextOut(std::ostream& out) : m_out(&out) { m_text.reserve(kBlock + 256); }
    // Keeps the text for Take (a piece formatted on another thread).
    TextOut() = default;
    // A copy would hold the same pending text and could write it a second time.
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    TextOut& operator<<(double v)
    {
        // 1.5 is written as 1.500000e+00. The longest finite value has a sign, seven digits, a
        // point and a three-digit exponent, 14 characters in all, so the conversion cannot run out
        // of room and its error code needs no test.
        char b[64];
        const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::scientific, 6);
        return Append({b, static_cast<size_t>(r.ptr - b)});
    }
    template <std::integral T>
        requires(!std::same_as<T, char> && !std::same_as<T, bool>)
    TextOut& operator<<(T v)
    {
        // A 64-bit integer takes at most 20 characters, sign included.
        char b[32];
        const auto r = std::to_chars(b, b + sizeof b, v);
        return Append({b, static_cast<size_t>(r.ptr - b)});
    }
    TextOut& operator<<(char c) { return Append({&c, 1}); }
    TextOut& operator<<(const char* s) { return Append(s); }

    // The text is cleared even when there is no stream, so a piece meant for Take must not be
    // flushed. Append therefore flushes only when a stream is set.
    void Flush()
    {
        if (m_out && !m_text.empty())
            m_out->write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
        m_text.clear();
    }

    // Moves the text out, so it is to be called once, after the last append.
    std::string Take() { return std::move(m_text); }

    TextOut& Append(std::string_view s)
    {
        m_text.append(s);
        if (m_out && m_text.size() >= kBlock)
            Flush();
        return *this;
    }

private:
    static constexpr size_t kBlock = 1 << 20;

    std::ostream* m_out = nullptr;
    std::string m_text;
};

bool Open(pqSafeFile& file, const std::string& path, const std::string& modelFile, std::string* error)
{
    if (!file.Open(path, false, modelFile)) {
        if (error)
            *error = file.Error();
        return false;
    }
    return true;
}

// Returns false in every case, so that a writer can return its result directly.
bool NoResults(pqSafeFile& file, const std::string& path, const std::string& modelFile, std::string* error)
{
    if (error)
        *error = path + ": the model holds no results of this kind";
    file.Discard();
    // Results of an earlier run are removed too, so that a reader finds no file rather than old
    // numbers. The test keeps the model itself from being deleted when the path names it.
    if (!pqIsSameFile(path, modelFile))
        pqRemoveFileIfPresent(path);
    return false;
}

// Positions count from one and both ends are included: first 1 and last 3 write v[0], v[1] and
// v[2] on one line.
void Values(TextOut& out, const double* v, int first, int last)
{
    for (int i = first; i <= last; ++i)
        out << (i == first ? "" : ",") << v[i - 1];
    out << '\n';
}

void Result6(TextOut& out, const pqResult6Val& r)
{
    out << r.Id;
    for (double v : r.Values)
        out << ',' << v;
    out << '\n';
}

// The literal has to open the bracket that is closed here after the combination index, which
// counts from zero.
void Block6(TextOut& out, const std::vector<pqResult6Val>& list, const char* literal, size_t c)
{
    out << list.size() << literal << c << "]\n";
    for (const pqResult6Val& r : list)
        Result6(out, r);
}

void ShellStress(TextOut& out, const pqShellStress& s)
{
    const double* v = s.Values;
    out << s.Id << ",[shell id]\n";
    // Positions count from one. These runs are five rows of three and five rows of five, up to 40;
    // the loop after them adds ten rows of six up to 100, and the tails the last 20. Each of the
    // 120 values is written once.
    const int runs[][2] = {{1, 3}, {4, 6}, {7, 9}, {10, 12}, {13, 15}, {16, 20}, {21, 25}, {26, 30}, {31, 35}, {36, 40}};
    for (const auto& run : runs)
        Values(out, v, run[0], run[1]);
    for (int first = 41; first <= 95; first += 6)
        Values(out, v, first, first + 5);
    // Each row joins a pair from 101 to 108 with a triple from 109 to 120, so the first row holds
    // v[100], v[101], v[108], v[109] and v[110].
    const int tails[4][5] = {{101, 102, 109, 110, 111}, {103, 104, 112, 113, 114}, {105, 106, 115, 116, 117},
                             {107, 108, 118, 119, 120}};
    for (const auto& tail : tails) {
        for (int k = 0; k < 5; ++k)
            out << (k ? "," : "") << v[tail[k] - 1];
        out << '\n';
    }
}

void BrickStress(TextOut& out, const pqBrickStress& b)
{
    out << b.Id << ",[brick id]\n";
    // Nine rows of six cover positions 1 to 54, and the next loop's eight rows of three cover 55
    // to 78.
    for (int first = 1; first <= 49; first += 6)
        Values(out, b.Values, first, first + 5);
    for (int first = 55; first <= 76; first += 3)
        Values(out, b.Values, first, first + 2);
}

// Shell stresses are most of the text of a large model (120 numbers a shell): they are
// formatted on several threads, a chunk of items each, and written in their order.
template <class Item, class Format>
void FormatInParallel(TextOut& out, const std::vector<Item>& items, Format format)
{
    const long n = static_cast<long>(items.size());
    const int threads = fe::ElementLoopThreads(n, 0);
    // On a single thread the items go straight into the output, without pieces in between.
    if (threads <= 1) {
        for (const Item& item : items)
            format(out, item);
        return;
    }
    constexpr long kChunk = 256;
    // Only one wave of pieces is held in memory at a time. With 8 threads a wave is 32 chunks, or
    // 8192 items.
    const long wave = 4L * threads;
    std::vector<std::string> pieces(wave);
    for (long first = 0; first < n; first += wave * kChunk) {
        // Rounds up so that a partly filled chunk counts. With 10000 items and 8 threads the
        // second wave starts at 8192 and has 1808 items left: 8 chunks, the last with only 16
        // items.
        const long count = std::min(wave, (n - first + kChunk - 1) / kChunk);
        fe::ParallelFor(count, threads, [&](long p) {
            TextOut piece;
            const long begin = first + p * kChunk, end = std::min(n, begin + kChunk);
            for (long i = begin; i < end; ++i)
                format(piece, items[i]);
            // Each call writes only the slot of its own index, so the threads need no lock.
            pieces[p] = piece.Take();
        });
        // Index order restores the order of the items, whichever thread finished first.
        for (long p = 0; p < count; ++p)
            out.Append(pieces[p]);
    }
}

bool Finish(pqSafeFile& file, TextOut& out, std::string* error)
{
    // Up to a block of text may still be in the buffer, so it has to reach the stream before the
    // commit.
    out.Flush();
    if (file.Commit())
        return true;
    if (error)
        *error = file.Error();
    return false;
}

}  // namespace

double Shell4Area(const double c[4][3])
{
    // Half the cross product of the diagonals: the area of the quad projected onto its mean
    // plane, whatever the in-plane orientation of the local axes.
    double d1[3], d2[3];
    // The corners must run round the quad, so that 0-2 and 1-3 are its diagonals. For the
    // rectangle (0,0), (2,0), (2,1), (0,1) they are (2,1) and (-2,1), the cross product is 4 and
    // the area 2. Running the other way only flips the sign, which the root removes.
    for (int i = 0; i < 3; ++i) {
        d1[i] = c[2][i] - c[0][i];
        d2[i] = c[3][i] - c[1][i];
    }
    double x = d1[1] * d2[2] - d1[2] * d2[1];
    double y = d1[2] * d2[0] - d1[0] * d2[2];
    double z = d1[0] * d2[1] - d1[1] * d2[0];
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

bool WriteBatchStaticText(const CpqStruct& m, const std::string& path, std::string* error, const std::string& modelFile)
{
    pqSafeFile file;
    if (!Open(file, path, modelFile, error))
        return false;
    TextOut out(file.Stream());
    const size_t n = m.CombinationResults.size();
    out << n << ", [Number of load combinations]\n\n";
    // The first combination's displacements stand for all results. The count line is still in the
    // buffer here and is dropped with it. With no combinations at all the file is written, with a
    // zero count and the shell areas.
    if (n >= 1 && m.CombinationResults.front().NodalDisplacements.empty())
        return NoResults(file, path, modelFile, error);
    for (size_t c = 0; c < n; ++c) {
        const pqCombResult& r = m.CombinationResults[c];
        Block6(out, r.NodalDisplacements, ", [number of nodes for nodal displacements under load combination ", c);
        Block6(out, r.SupportReactions, ", [number of nodes for support reactions under load combination ", c);
        out << r.ConstraintForces.size() << ", [number of multi-dof constraint forces under load combination " << c
            << "]\n";
        for (const pqMultiDofConstraintForce& f : r.ConstraintForces)
            out << f.Id << ',' << f.Dofs[0] << ',' << f.Nodes[0] << ',' << f.Forces[0] << ',' << f.Dofs[1] << ','
                << f.Nodes[1] << ',' << f.Forces[1] << '\n';
        Block6(out, r.NodalSpringReactions, ", [number of nodes for nodal spring reactions under load combination ", c);
        Block6(out, r.CoupledSpringReactions,
               ", [number of nodes for nodal coupled spring reactions under load combination ", c);
        Block6(out, r.LineSpringReactions, ", [number of members for member spring reactions under load combination ",
               c);
        Block6(out, r.Shell4SpringReactions, ", [number of shells for shell spring reactions under load combination ",
               c);
        out << r.Shell4Stresses.size() << ", [number of shells for shell stress under load combination " << c << "]\n";
        FormatInParallel(out, r.Shell4Stresses, ShellStress);
        out << r.BrickStresses.size() << ", [number of bricks for brick stress under load combination " << c << "]\n";
        FormatInParallel(out, r.BrickStresses, BrickStress);
        out << r.MemberForces.size()
            << ",[number of members for member segmental forces, moments and local deflection under load combination "
            << c << "]\n";
        for (const pqBmVMD& g : r.MemberForces) {
            out << g.Id << ',' << g.Stations.size() << ", [member id, number of segmental points]\n";
            for (const pqVMD& s : g.Stations) {
                // The first of the nine values is followed by a comma and a space, the others are
                // joined by plain commas; hence the test for i > 1.
                out << s.Values[0] << ", ";
                for (int i = 1; i < 9; ++i)
                    out << (i > 1 ? "," : "") << s.Values[i];
                out << '\n';
            }
        }
        out << '\n';
    }
    out << '\n' << m.Shell4s.size() << ", [Number of shells for shell areas]\n\n";
    for (const pqShell4& s : m.Shell4s) {
        pqNd nodes[4];
        FindShell4Nodes(nodes, m.Nodes, s);
        double corners[4][3];
        for (int k = 0; k < 4; ++k) {
            corners[k][0] = nodes[k].x;
            corners[k][1] = nodes[k].y;
            corners[k][2] = nodes[k].z;
        }
        out << s.Id << ',' << Shell4Area(corners) << '\n';
    }
    out << '\n';
    return Finish(file, out, error);
}

bool WriteBatchEigenText(const CpqStruct& m, const std::string& path, std::string* error, const std::string& modelFile)
{
    pqSafeFile file;
    if (!Open(file, path, modelFile, error))
        return false;
    if (m.EigenResults.empty())
        return NoResults(file, path, modelFile, error);
    TextOut out(file.Stream());
    out << m.EigenResults.size() << ", [number of eigen values]\n\n";
    const size_t nodes = m.Nodes.size();
    for (const pqEigenResult& e : m.EigenResults) {
        out << e.Eigenvalue << ',' << e.Error << ", [eigen value, error measure]\n";
        out << nodes << ",[number of nodes in eigen vector for eigen value " << e.Eigenvalue << "]\n";
        // The second bound keeps the index inside ModeShape when it has fewer entries than the
        // model has nodes.
        for (size_t i = 0; i < nodes && i < e.ModeShape.size(); ++i)
            Result6(out, e.ModeShape[i]);
        out << '\n';
    }
    return Finish(file, out, error);
}

bool WriteBatchConcreteText(const CpqStruct& m, const std::string& path, std::string* error, const std::string& modelFile)
{
    pqSafeFile file;
    if (!Open(file, path, modelFile, error))
        return false;
    // Both lists are needed, since a design row prints the moments of one beside the reinforcement
    // of the other.
    if (m.WoodArmerMoments.empty() || m.PlateRcResults.empty())
        return NoResults(file, path, modelFile, error);
    TextOut out(file.Stream());
    // Point 0 is the centre and points 1 to 4 are the shell's nodes, written by their ids. The
    // stream is returned so that the caller can go on writing the row.
    auto label = [&](TextOut& o, const pqShell4& shell, int point) -> TextOut& {
        if (point == 0)
            return o << "Center";
        return o << shell.Nodes[point - 1];
    };

    out << m.WoodArmerMoments.size() << ", [Number of concrete shells for Wood-Armer moments]\n\n";
    for (const pqWoodArmerMoment& w : m.WoodArmerMoments) {
        pqShell4 shell;
        FindShell4ById(shell, m.Shell4s, w.Id, true);
        for (int p = 0; p < 5; ++p) {
            out << w.Id << ',';
            label(out, shell, p);
            for (double v : w.Moments[p])
                out << ',' << v;
            for (int32_t s : w.Status[p])
                out << ',' << s;
            out << '\n';
        }
    }
    out << '\n' << m.PlateRcResults.size() << ", [Number of concrete shells for design results]\n\n";
    for (const pqPlateRcResult& r : m.PlateRcResults) {
        pqShell4 shell;
        pqMat mat;
        pqThick thick;
        pqWoodArmerMoment w;
        pqPlateRcCrit crit;
        // The shell comes first, because its fields give the keys for the material, thickness and
        // criteria lookups.
        FindShell4ById(shell, m.Shell4s, r.Id, true);
        FindMaterialById(mat, m.Materials, shell.Mat, true);
        FindThicknessById(thick, m.Thicknesses, shell.Thick);
        FindWoodArmerMomentById(w, m.WoodArmerMoments, shell.Id);
        FindPlateRcCritById(crit, m.PlateRcCriteria, shell.PlateRcCrit);
        for (int p = 0; p < 5; ++p) {
            out << r.Id << ',';
            label(out, shell, p) << ',' << thick.fThick + r.AddedThickness << ',' << mat.fc << ',' << mat.fy << ',';
            // From here on each value brings its own trailing comma, so a design row ends with a
            // comma, unlike a moment row.
            for (double v : w.Moments[p])
                out << v << ',';
            for (int k = 0; k < 4; ++k) {
                // Tests bits 0 and 2 of the status: 1, 4 or 5 writes Error in place of the amount,
                // while 2 alone still writes the number.
                if (r.Status[p][k] & 0x5)
                    out << "Error,";
                else
                    out << r.Reinforcement[p][k] << ',';
            }
            out << '\n';
        }
    }
    return Finish(file, out, error);
}
