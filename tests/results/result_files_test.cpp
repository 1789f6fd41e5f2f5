#include "document/ResultFiles.h"

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Scratch(const std::string& name)
{
    fs::path dir = fs::temp_directory_path() / ("trelvo_results_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return (dir / name).string();
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The records of a result file without the supplement after them: a file as an earlier version
// wrote it.
std::string Records(const std::string& bytes)
{
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + bytes.size() - 12, sizeof length);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "TrvInput");
    return bytes.substr(0, bytes.size() - 12 - length);
}

template <class T>
std::vector<T> Numbered(size_t n, int32_t firstId)
{
    std::vector<T> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i].Id = firstId + static_cast<int32_t>(i);
        unsigned char* bytes = reinterpret_cast<unsigned char*>(&v[i]);
        for (size_t b = 8; b < sizeof(T); ++b)
            bytes[b] = static_cast<unsigned char>(b * 7 + i);
        // Any bytes, but every double finite: the reader refuses NaN and infinities.
        for (size_t b = 8; b + 8 <= sizeof(T); b += 8) {
            double d;
            std::memcpy(&d, bytes + b, sizeof d);
            if (!std::isfinite(d))
                bytes[b + 7] = 0x3F;
        }
    }
    return v;
}

// Gives the records of a model list the ids first, first + 1 ...
template <class List>
void Ids(List& list, int32_t first)
{
    for (auto& r : list)
        r.Id = first++;
}

// A model of every list the files count against, holding every kind of result.
std::unique_ptr<CpqStruct> FullModel()
{
    auto model = std::make_unique<CpqStruct>();
    CpqStruct& m = *model;
    m.Nodes.resize(3);
    m.Beams.resize(2);
    m.Shell3s.resize(1);
    m.Shell4s.resize(1);
    m.Bricks.resize(1);
    m.Supports.resize(1);
    m.MultiDofConstraints.resize(1);
    m.NodalSprings.resize(1);
    m.CoupledSprings.resize(1);
    m.LineSprings.resize(1);
    m.Shell3Springs.resize(1);
    m.Shell4Springs.resize(1);
    m.LoadCombinations.resize(2);
    // Results are stored in the order of the model's records and carry their ids.
    Ids(m.Nodes, 1);
    Ids(m.Supports, 10);
    Ids(m.MultiDofConstraints, 20);
    Ids(m.NodalSprings, 30);
    Ids(m.CoupledSprings, 40);
    Ids(m.LineSprings, 50);
    Ids(m.Shell3Springs, 60);
    Ids(m.Shell4Springs, 70);
    Ids(m.Shell3s, 80);
    Ids(m.Shell4s, 90);
    Ids(m.Bricks, 100);
    Ids(m.Beams, 120);
    for (int c = 0; c < 2; ++c) {
        pqCombResult r;
        r.NodalDisplacements = Numbered<pqResult6Val>(3, 1);
        r.NodalDisplacements[0].Values[0] = c; // the combinations differ
        r.SupportReactions = Numbered<pqResult6Val>(1, 10);
        r.ConstraintForces = Numbered<pqMultiDofConstraintForce>(1, 20);
        r.NodalSpringReactions = Numbered<pqResult6Val>(1, 30);
        r.CoupledSpringReactions = Numbered<pqResult6Val>(1, 40);
        r.LineSpringReactions = Numbered<pqResult6Val>(1, 50);
        r.Shell3SpringReactions = Numbered<pqResult6Val>(1, 60);
        r.Shell4SpringReactions = Numbered<pqResult6Val>(1, 70);
        r.Shell3Stresses = Numbered<pqShellStress>(1, 80);
        r.Shell4Stresses = Numbered<pqShellStress>(1, 90);
        r.BrickStresses = Numbered<pqBrickStress>(1, 100);
        r.MemberEndForces = Numbered<pqBmEndForces>(1, 110);
        r.MemberEndValues = Numbered<pqBmEndVMD>(2, 120);
        for (int b = 0; b < 2; ++b) {
            pqBmVMD g;
            g.Id = 120 + b;
            g.Stations.resize(static_cast<size_t>(3 + b));
            for (size_t s = 0; s < g.Stations.size(); ++s)
                g.Stations[s].Values[0] = static_cast<double>(s) * 2.5;
            r.MemberForces.push_back(g);
        }
        m.CombinationResults.push_back(r);
    }
    pqEigenResult e;
    e.Eigenvalue = 39.47;
    e.Error = 1e-12;
    e.ModeShape = Numbered<pqResult6Val>(3, 1);
    m.EigenResults = {e, e};
    pqResponseSpectrumResult s;
    s.Eigenvalue = 0.5;
    s.Participation[1] = 12;
    for (auto& list : s.Lists)
        list = Numbered<pqResult6Val>(3, 1);
    m.ResponseSpectrumResults = {s};
    m.ResponseSpectrumCombinedResult = m.CombinationResults[1];
    m.ResponseSpectrumBaseShear[0] = 888.665;
    m.ResponseSpectrumBaseShear[2] = -0.5;
    pqBmRcResult br;
    br.Id = 1;
    br.Status = 4;
    br.Stations.resize(2);
    m.BeamRcResults = {br};
    pqConcreteSection cs;
    cs.Id = 3;
    cs.Option = 7;
    cs.Name[0] = u'C';
    cs.Lists[2].resize(2);
    cs.Bars.resize(1);
    m.ConcreteSections = {cs};
    P_M_Sect pm;
    pm.Lists[0].resize(1);
    pm.Lists[0][0].Points.resize(3);
    pm.Lists[2].resize(2);  // the middle list stays empty
    m.PMSections = {pm};
    m.ColumnRcResults = Numbered<pqColRcResult>(2, 1);
    pqRcShearResult sh;
    sh.Id = 2;
    sh.Stations.resize(2);
    sh.Stations[1].Values[5] = 3.0;
    m.RcShearResults = {sh};
    m.PlateRcResults = Numbered<pqPlateRcResult>(1, 1);
    pqSteelResult st;
    st.Id = 1;
    st.UnityRatio = 0.75;
    st.PoolOutcome = STEEL_POOL_FOUND;
    st.Lc[2] = 120.0;
    st.B1 = 1.25;
    st.Sections.resize(2);
    m.SteelResults = {st};
    return model;
}

// A model of the same shape with no results.
void Reset(CpqStruct& m, const CpqStruct& full)
{
    m.copy_input(full);
    m.ClearResult();
    m.CombinationResults.resize(full.LoadCombinations.size());
}

std::unique_ptr<CpqStruct> EmptyLike(const CpqStruct& full)
{
    auto m = std::make_unique<CpqStruct>();
    Reset(*m, full);
    return m;
}

bool SameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

}  // namespace

TEST(ResultFiles, EveryFamilyRoundTrips)
{
    const auto fullPtr = FullModel();
    const CpqStruct& full = *fullPtr;
    const std::string base = Scratch("round");
    ASSERT_TRUE(WriteStaticResults(full, base + ".rst"));
    ASSERT_TRUE(WriteFrequencyResults(full, base + ".dyn"));
    ASSERT_TRUE(WriteConcreteResults(full, base + ".rcd"));
    ASSERT_TRUE(WriteSteelResults(full, base + ".rsd"));

    auto mp = EmptyLike(full);
    CpqStruct& m = *mp;
    std::string error;
    ASSERT_TRUE(ReadStaticResults(m, base + ".rst", 2026.07, &error)) << error;
    ASSERT_TRUE(ReadFrequencyResults(m, base + ".dyn", 2026.07, &error)) << error;
    ASSERT_TRUE(ReadConcreteResults(m, base + ".rcd", 2026.07, &error)) << error;
    ASSERT_TRUE(ReadSteelResults(m, base + ".rsd", 2026.07, &error)) << error;

    // Written again, every file is the same byte for byte.
    const std::string again = Scratch("again");
    ASSERT_TRUE(WriteStaticResults(m, again + ".rst"));
    ASSERT_TRUE(WriteFrequencyResults(m, again + ".dyn"));
    ASSERT_TRUE(WriteConcreteResults(m, again + ".rcd"));
    ASSERT_TRUE(WriteSteelResults(m, again + ".rsd"));
    for (const char* ext : {".rst", ".dyn", ".rcd", ".rsd"})
        EXPECT_EQ(Bytes(base + ext), Bytes(again + ext)) << ext;

    ASSERT_EQ(m.CombinationResults.size(), 2u);
    const pqCombResult& r = m.CombinationResults[1];
    EXPECT_TRUE(SameBytes(r.Shell4Stresses.data(), full.CombinationResults[1].Shell4Stresses.data(), sizeof(pqShellStress)));
    EXPECT_EQ(r.MemberForces[1].Stations.size(), 4u);
    EXPECT_EQ(r.MemberForces[1].Stations[2].Values[0], 5.0);
    EXPECT_EQ(m.ResponseSpectrumResults[0].Participation[1], 12.0);
    ASSERT_TRUE(m.GetResponseSpectrumResults());
    EXPECT_EQ(m.ResponseSpectrumBaseShear[0], 888.665);
    EXPECT_EQ(m.ResponseSpectrumBaseShear[2], -0.5);
    EXPECT_EQ(m.ResponseSpectrumCombinedResult.MemberForces[1].Stations[2].Values[0], 5.0);
    EXPECT_EQ(m.ConcreteSections[0].Option, 7);
    EXPECT_EQ(m.PMSections[0].Lists[1].size(), 0u);
    EXPECT_EQ(m.PMSections[0].Lists[2].size(), 2u);
    EXPECT_EQ(m.SteelResults[0].Sections.size(), 2u);
    EXPECT_EQ(m.SteelResults[0].PoolOutcome, STEEL_POOL_FOUND);
    EXPECT_EQ(m.SteelResults[0].Lc[2], 120.0);
    EXPECT_EQ(m.SteelResults[0].B1, 1.25);
}

TEST(ResultFiles, NothingToStoreRemovesTheFile)
{
    CpqStruct m;
    m.LoadCombinations.resize(1);
    m.CombinationResults.resize(1);  // never analysed
    const std::string base = Scratch("empty");
    for (const char* ext : {".rst", ".dyn", ".rcd", ".rsd"})
        Put(base + ext, "old");
    EXPECT_TRUE(WriteStaticResults(m, base + ".rst"));
    EXPECT_TRUE(WriteFrequencyResults(m, base + ".dyn"));
    EXPECT_TRUE(WriteConcreteResults(m, base + ".rcd"));
    EXPECT_TRUE(WriteSteelResults(m, base + ".rsd"));
    for (const char* ext : {".rst", ".dyn", ".rcd", ".rsd"})
        EXPECT_FALSE(fs::exists(base + ext)) << ext;
}

TEST(ResultFiles, ResultsOfAnotherModelAreRejected)
{
    const auto fullPtr = FullModel();
    const CpqStruct& full = *fullPtr;
    const std::string base = Scratch("other");
    ASSERT_TRUE(WriteStaticResults(full, base + ".rst"));
    ASSERT_TRUE(WriteFrequencyResults(full, base + ".dyn"));

    struct Case {
        const char* what;
        void (*change)(CpqStruct&);
    };
    const Case cases[] = {
        {"one node more", [](CpqStruct& m) { m.Nodes.emplace_back(); }},
        {"one combination less", [](CpqStruct& m) { m.LoadCombinations.pop_back(); }},
        {"one support less", [](CpqStruct& m) { m.Supports.clear(); }},
        {"one member less", [](CpqStruct& m) { m.Beams.pop_back(); }},
    };
    for (const Case& c : cases) {
        auto mp = EmptyLike(full);
    CpqStruct& m = *mp;
        c.change(m);
        m.CombinationResults.resize(m.LoadCombinations.size());
        std::string error;
        EXPECT_FALSE(ReadStaticResults(m, base + ".rst", 2026.07, &error)) << c.what;
        EXPECT_FALSE(error.empty());
        for (const pqCombResult& r : m.CombinationResults)
            EXPECT_TRUE(r.NodalDisplacements.empty()) << c.what;  // nothing half read into the model
    }
    // The modal combination after the modes is held to the model as the static results are.
    for (const Case& c : {cases[0], cases[2], cases[3]}) {
        auto mp = EmptyLike(full);
        CpqStruct& m = *mp;
        c.change(m);
        EXPECT_FALSE(ReadFrequencyResults(m, base + ".dyn", 2026.07)) << c.what;
        EXPECT_TRUE(m.EigenResults.empty()) << c.what;
        EXPECT_FALSE(m.GetResponseSpectrumResults()) << c.what;
    }
}

// A frequency file written before the modal combination was kept ends after the modes: its modes
// and modal responses still come back, without a combination.
TEST(ResultFiles, AFrequencyFileWithoutTheModalCombinationStillReads)
{
    const auto fullPtr = FullModel();
    const CpqStruct& full = *fullPtr;
    const std::string base = Scratch("nocombination");
    auto modesOnly = FullModel();
    modesOnly->ResponseSpectrumCombinedResult = pqCombResult {};
    ASSERT_TRUE(WriteFrequencyResults(*modesOnly, base + ".dyn"));
    ASSERT_TRUE(WriteFrequencyResults(full, base + "_full.dyn"));
    EXPECT_LT(Bytes(base + ".dyn").size(), Bytes(base + "_full.dyn").size());
    auto m = EmptyLike(full);
    ASSERT_TRUE(ReadFrequencyResults(*m, base + ".dyn", 2026.07));
    EXPECT_EQ(m->ResponseSpectrumResults.size(), 1u);
    EXPECT_FALSE(m->GetResponseSpectrumResults());
    EXPECT_EQ(m->ResponseSpectrumBaseShear[0], 0.0);
}

TEST(ResultFiles, DamagedFilesAreReportedNeverTrusted)
{
    const auto fullPtr = FullModel();
    const CpqStruct& full = *fullPtr;
    const std::string base = Scratch("damaged");
    ASSERT_TRUE(WriteConcreteResults(full, base + ".rcd"));
    ASSERT_TRUE(WriteSteelResults(full, base + ".rsd"));
    ASSERT_TRUE(WriteStaticResults(full, base + ".rst"));
    for (const char* ext : {".rcd", ".rsd", ".rst"}) {
        const std::string good = Records(Bytes(base + ext));
        // Every truncation of the records, and a huge count in place of the first one.
        for (size_t cut = 0; cut < good.size(); cut += 1 + good.size() / 97) {
            Put(base + ".bad", good.substr(0, cut));
            auto mp = EmptyLike(full);
    CpqStruct& m = *mp;
            bool (*readers[])(CpqStruct&, const std::string&, double, std::string*) = {ReadConcreteResults,
                                                                                       ReadSteelResults, ReadStaticResults};
            auto reader = std::string(ext) == ".rcd" ? readers[0] : std::string(ext) == ".rsd" ? readers[1] : readers[2];
            EXPECT_FALSE(reader(m, base + ".bad", 2026.07, nullptr)) << ext << " cut at " << cut;
        }
        std::string huge = good;
        const int32_t big = 0x7fffffff;
        std::memcpy(huge.data(), &big, sizeof big);
        Put(base + ".bad", huge);
        auto mp = EmptyLike(full);
    CpqStruct& m = *mp;
        EXPECT_FALSE(ReadConcreteResults(m, base + ".bad", 2026.07, nullptr));
        EXPECT_FALSE(ReadSteelResults(m, base + ".bad", 2026.07, nullptr));
    }
    auto mp = EmptyLike(full);
    CpqStruct& m = *mp;
    EXPECT_FALSE(ReadSteelResults(m, base + ".missing", 2026.07));
}

// What a fuzz of the result files found accepted: data after the last record (a doubled file
// too), NaN or infinity in a value, an id that is not the model's, and a FIFO of the file's name.
TEST(ResultFiles, TrailingDataNonFiniteValuesForeignIdsAndFifosAreRefused)
{
    const auto fullPtr = FullModel();
    const CpqStruct& full = *fullPtr;
    const std::string base = Scratch("fuzzed");
    using Read = bool (*)(CpqStruct&, const std::string&, double, std::string*);
    const std::pair<const char*, Read> families[] = {{".rst", ReadStaticResults},
                                                     {".dyn", ReadFrequencyResults},
                                                     {".rcd", ReadConcreteResults},
                                                     {".rsd", ReadSteelResults}};
    ASSERT_TRUE(WriteStaticResults(full, base + ".rst"));
    ASSERT_TRUE(WriteFrequencyResults(full, base + ".dyn"));
    ASSERT_TRUE(WriteConcreteResults(full, base + ".rcd"));
    ASSERT_TRUE(WriteSteelResults(full, base + ".rsd"));
    for (const auto& [ext, read] : families) {
        const std::string good = Bytes(base + ext);
        auto mp = EmptyLike(full);
        ASSERT_TRUE(read(*mp, base + ext, 2026.07, nullptr)) << ext;
        for (const std::string& bad : {good + '\0', good + good}) {
            Put(base + ".bad", bad);
            auto m = EmptyLike(full);
            std::string error;
            EXPECT_FALSE(read(*m, base + ".bad", 2026.07, &error)) << ext << " with " << bad.size() - good.size();
            EXPECT_FALSE(error.empty());
        }
    }

    // A NaN and an infinity in place of the first nodal displacement, and in the steel ratio.
    const std::string rst = Bytes(base + ".rst");
    const size_t firstValue = 4 + 4 + 8; // combination count, list count, the record's id and flags
    const std::string rsd = Bytes(base + ".rsd");
    const size_t unityRatio = 4 + 4;     // result count, the result's id
    for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        std::string bad = rst;
        std::memcpy(bad.data() + firstValue, &v, sizeof v);
        Put(base + "_nan.rst", bad);
        bad = rsd;
        std::memcpy(bad.data() + unityRatio, &v, sizeof v);
        Put(base + "_nan.rsd", bad);
        auto m = EmptyLike(full);
        EXPECT_FALSE(ReadStaticResults(*m, base + "_nan.rst", 2026.07)) << v;
        EXPECT_FALSE(ReadSteelResults(*m, base + "_nan.rsd", 2026.07)) << v;
    }

    // Results of a model whose node or member has another id.
    for (auto change : {+[](CpqStruct& m) { m.Nodes[1].Id = 7; }, +[](CpqStruct& m) { m.Beams[0].Id = 7; }}) {
        auto m = EmptyLike(full);
        change(*m);
        EXPECT_FALSE(ReadStaticResults(*m, base + ".rst", 2026.07));
    }

    // A FIFO is not opened (opening it would wait for a writer forever), nor is a folder.
    const std::string fifo = base + "_fifo.dyn";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(base + "_folder.rst");
    auto m = EmptyLike(full);
    EXPECT_FALSE(ReadFrequencyResults(*m, fifo, 2026.07));
    EXPECT_FALSE(ReadStaticResults(*m, base + "_folder.rst", 2026.07));
    ::unlink(fifo.c_str());
}

TEST(ResultFiles, VersionGatesOfOlderFiles)
{
    const auto fullPtr = FullModel();
    const CpqStruct& full = *fullPtr;
    const std::string base = Scratch("old");

    // A .rst from before 1305 has neither constraint forces nor coupled spring reactions, not
    // even their counts: take a current file of a model without them and cut the two counts out.
    auto leanPtr = FullModel();
    CpqStruct& lean = *leanPtr;
    for (pqCombResult& r : lean.CombinationResults) {
        r.ConstraintForces.clear();
        r.CoupledSpringReactions.clear();
    }
    ASSERT_TRUE(WriteStaticResults(lean, base + ".rst"));
    std::string bytes = Records(Bytes(base + ".rst"));
    const size_t block = (bytes.size() - 4) / 2;
    const size_t constraintCount = 4 + 3 * 56 + 4 + 56;      // after displacements and reactions
    const size_t coupledCount = constraintCount + 4 + 4 + 56;  // after the nodal spring reactions
    std::string old = bytes.substr(0, 4);
    for (int c = 0; c < 2; ++c) {
        std::string b = bytes.substr(4 + c * block, block);
        b.erase(coupledCount, 4);
        b.erase(constraintCount, 4);
        old += b;
    }
    Put(base + "_old.rst", old);
    auto mp = EmptyLike(full);
    CpqStruct& m = *mp;
    ASSERT_TRUE(ReadStaticResults(m, base + "_old.rst", 1200));
    EXPECT_TRUE(m.CombinationResults[0].ConstraintForces.empty());
    EXPECT_EQ(m.CombinationResults[1].MemberForces[1].Stations.size(), 4u);
    Reset(m, full);
    EXPECT_FALSE(ReadStaticResults(m, base + "_old.rst", 2026.07));  // read as current, it does not fit

    // .rcd: nothing before 375; shear stations read -1 at byte 40 before 1208.
    auto noSectionsPtr = FullModel();
    CpqStruct& noSections = *noSectionsPtr;
    noSections.ConcreteSections.clear();
    ASSERT_TRUE(WriteConcreteResults(noSections, base + ".rcd"));
    Reset(m, full);
    ASSERT_TRUE(ReadConcreteResults(m, base + ".rcd", 1200));
    ASSERT_EQ(m.RcShearResults.size(), 1u);
    for (const pqShearReinf& s : m.RcShearResults[0].Stations)
        EXPECT_EQ(s.Values[5], -1.0);
    Reset(m, full);
    ASSERT_TRUE(ReadConcreteResults(m, base + ".rcd", 370));
    EXPECT_TRUE(m.RcShearResults.empty());

    // .rsd before 950 and .dyn before 326 are not read.
    ASSERT_TRUE(WriteSteelResults(full, base + ".rsd"));
    ASSERT_TRUE(WriteFrequencyResults(full, base + ".dyn"));
    Reset(m, full);
    EXPECT_TRUE(ReadSteelResults(m, base + ".rsd", 900));
    EXPECT_TRUE(ReadFrequencyResults(m, base + ".dyn", 300));
    EXPECT_TRUE(m.SteelResults.empty());
    EXPECT_TRUE(m.EigenResults.empty());
    // Between 326 and 1117 only the eigen part is read: such a file ends after it.
    auto noSpectraPtr = FullModel();
    noSpectraPtr->ResponseSpectrumResults.clear();
    ASSERT_TRUE(WriteFrequencyResults(*noSpectraPtr, base + ".dyn"));
    const std::string dyn = Records(Bytes(base + ".dyn"));
    Put(base + "_old.dyn", dyn.substr(0, dyn.size() - 4));
    EXPECT_FALSE(ReadFrequencyResults(m, base + ".dyn", 1000)); // the spectrum count is left over
    EXPECT_TRUE(ReadFrequencyResults(m, base + "_old.dyn", 1000));
    EXPECT_EQ(m.EigenResults.size(), 2u);
    EXPECT_TRUE(m.ResponseSpectrumResults.empty());
}

TEST(ResultFiles, AFailedWriteKeepsTheOldFile)
{
    const auto fullModelPtr = FullModel();
    const CpqStruct& fullModel = *fullModelPtr;
    std::string missingFolderError;
    EXPECT_FALSE(WriteStaticResults(fullModel, Scratch("no/such/folder/model.rst"), &missingFolderError));
    EXPECT_NE(missingFolderError.find("Cannot create"), std::string::npos) << missingFolderError;

    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    const auto fullPtr = FullModel();
    const CpqStruct& full = *fullPtr;
    fs::path dir = Scratch("readonly");
    fs::create_directories(dir);
    const std::string path = (dir / "model.rst").string();
    Put(path, "previous results");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(WriteStaticResults(full, path, &error));
    EXPECT_FALSE(error.empty());
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(Bytes(path), "previous results");
}

// Each file carries the stamp of the input it was computed from: read back on opening only
// where the model as read is still that input for its family; for a change the family's run
// reads (a node for every family, a load case for the static results and the designs made of
// them)
// it is left out and named. A file without a stamp (an earlier version's, which still reads, or
// one of the earlier mark of whole lines) is left out as unmarked; a damaged file is cleared as
// before, unnamed.
TEST(ResultFiles, FilesBelongToTheInputTheyWereComputedFrom)
{
    auto fullPtr = FullModel();
    CpqStruct& full = *fullPtr;
    full.LoadCombinations[0].Label = "D";
    full.LoadCombinations[1].Label = "D+L";
    const std::string base = Scratch("owner");
    const char* const extensions[] = {".rst", ".dyn", ".rcd", ".rsd"};
    ASSERT_TRUE(WriteStaticResults(full, base + ".rst"));
    ASSERT_TRUE(WriteFrequencyResults(full, base + ".dyn"));
    ASSERT_TRUE(WriteConcreteResults(full, base + ".rcd"));
    ASSERT_TRUE(WriteSteelResults(full, base + ".rsd"));
    auto open = [&](CpqStruct& m) {
        std::vector<std::pair<std::string, SavedResults>> outcomes;
        for (const char* ext : extensions)
            outcomes.emplace_back(ext, ReadSavedResults(m, base, ext, 2026.07));
        SettleReadResults(m, outcomes);
        return outcomes;
    };
    auto leftOut = [](const std::vector<std::pair<std::string, SavedResults>>& outcomes, SavedResults kind) {
        std::string list;
        for (const auto& [ext, outcome] : outcomes)
            if (outcome == kind)
                list += ext;
        return list;
    };

    // The model's own: read, nothing to say.
    {
        auto m = EmptyLike(full);
        const auto outcomes = open(*m);
        EXPECT_EQ(leftOut(outcomes, SavedResults::Read), ".rst.dyn.rcd.rsd");
        EXPECT_TRUE(m->HasStaticSolution());
        EXPECT_EQ(m->SteelResults.size(), 1u);
        EXPECT_EQ(LeftOutResultsText(base, outcomes), "");
    }

    struct Change {
        const char* what;
        void (*change)(CpqStruct&);
        const char* leftOut;
    };
    const Change changes[] = {
        {"a node moved", [](CpqStruct& m) { m.Nodes[1].x += 0.001; }, ".rst.dyn.rcd.rsd"},
        {"a combination's term", [](CpqStruct& m) { m.LoadCombinations[1].Terms.push_back({"D", 2.0}); },
         ".rst.rcd.rsd"},
        {"a load case with a load",
         [](CpqStruct& m) {
             m.LoadCases.push_back(pqLoadCase {1, "L", "", 0});
             m.CaseLoads.resize(1);
             m.CaseLoads[0].NodalLoads.push_back(pqNdLoad {});
         },
         ".rst.rcd.rsd"},
        {"a settlement", [](CpqStruct& m) { m.Supports[0].Displacement[2] = -0.01; }, ".rst.rcd.rsd"},
        {"a combination's name", [](CpqStruct& m) { m.LoadCombinations[1].Label = "Other"; }, ""},
    };
    for (const Change& c : changes) {
        auto m = EmptyLike(full);
        c.change(*m);
        const auto outcomes = open(*m);
        EXPECT_EQ(leftOut(outcomes, SavedResults::OtherModel), c.leftOut) << c.what;
        EXPECT_EQ(m->HasStaticSolution(), std::string(c.leftOut).find(".rst") == std::string::npos) << c.what;
        const std::string text = LeftOutResultsText(base, outcomes);
        if (std::string(c.leftOut).find(".rsd") != std::string::npos) {
            EXPECT_NE(text.find("owner.rst: static results computed for another state of the model"),
                      std::string::npos) << text;
            EXPECT_NE(text.find("owner.rsd: steel design results computed for another state"), std::string::npos)
                << text;
        }
    }

    // Files of an earlier version, without the supplement or with the earlier mark of whole
    // lines of the model file: still whole, but nobody's known.
    for (const bool earlierMark : {false, true}) {
        for (const char* ext : extensions) {
            std::string records = Records(Bytes(base + ext));
            if (earlierMark) {
                const std::string mark(16, 'x');
                const uint32_t length = 16;
                records += mark + std::string(reinterpret_cast<const char*>(&length), 4) + "TrvModel";
            }
            Put(base + "_old" + ext, records);
        }
        auto m = EmptyLike(full);
        std::vector<std::pair<std::string, SavedResults>> outcomes;
        for (const char* ext : extensions) {
            outcomes.emplace_back(ext, ReadSavedResults(*m, base + "_old", ext, 2026.07));
            EXPECT_EQ(outcomes.back().second, SavedResults::Unmarked) << ext;
        }
        SettleReadResults(*m, outcomes);
        EXPECT_FALSE(m->HasStaticSolution());
        EXPECT_TRUE(m->EigenResults.empty());
        EXPECT_NE(LeftOutResultsText(base + "_old", outcomes)
                      .find("owner_old.dyn: frequency results without the mark of the model they were computed "
                            "for (saved by an earlier version)"),
                  std::string::npos);
    }
    // A damaged file is cleared without a word, as before.
    auto m = EmptyLike(full);
    const std::string rst = Bytes(base + ".rst");
    Put(base + ".rst", rst.substr(0, rst.size() / 2));
    EXPECT_EQ(ReadSavedResults(*m, base, ".rst", 2026.07), SavedResults::Unreadable);
    EXPECT_FALSE(m->HasStaticSolution());
    EXPECT_EQ(LeftOutResultsText(base, {{".rst", SavedResults::Unreadable}}), "");
}

// The modes' effective mass ratios, which the modes alone do not give back, are kept with them
// (the participation table after reopening); a file without them reads its modes with the ratios
// unknown.
TEST(ResultFiles, ModesKeepTheirMassRatios)
{
    auto fullPtr = FullModel();
    CpqStruct& full = *fullPtr;
    for (size_t i = 0; i < full.EigenResults.size(); ++i) {
        full.EigenResults[i].MassRatio[0] = 0.8 - 0.1 * static_cast<double>(i);
        full.EigenResults[i].MassRatio[2] = 1e-7;
        full.EigenResults[i].MassRatioKnown = true;
    }
    const std::string base = Scratch("ratios");
    ASSERT_TRUE(WriteFrequencyResults(full, base + ".dyn"));
    auto m = EmptyLike(full);
    ASSERT_TRUE(ReadFrequencyResults(*m, base + ".dyn", 2026.07));
    ASSERT_EQ(m->EigenResults.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(m->EigenResults[i].MassRatioKnown);
        EXPECT_EQ(m->EigenResults[i].MassRatio[0], full.EigenResults[i].MassRatio[0]);
        EXPECT_EQ(m->EigenResults[i].MassRatio[2], 1e-7);
    }
    Put(base + "_old.dyn", Records(Bytes(base + ".dyn")));
    auto old = EmptyLike(full);
    ASSERT_TRUE(ReadFrequencyResults(*old, base + "_old.dyn", 2026.07));
    EXPECT_FALSE(old->EigenResults[0].MassRatioKnown);
}
