/*
 * Turns a list of verification cases into outcomes that say, check by check, what was computed and
 * whether it agrees with the reference. RunVerifications saves each case's model to the work
 * folder, then either spawns the batch program on it or, for member design cases, loads it into a
 * second document and designs it in this process. The Read functions then pick single numbers out
 * of the text results or the designed model, and the tolerance test follows. Old results must be
 * deleted before a run, and the text parsers depend on the exact order and number of lines in each
 * result block.
 */
#include "manuals/VerificationRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "document/CMainDoc.h"
#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelTools/pqRecordText.h"

// POSIX leaves it to the program to declare environ; Run copies it to build the child's
// environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The first line of the error output, for a run that failed.
std::string FirstLine(const fs::path& file)
{
    // A missing or empty file leaves the line empty, so the caller's message then simply ends
    // after its colon.
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Lies outside -128 to 127, the range Run can return for a program that did exit, so the two
// cannot be confused.
constexpr int NotRun = -1000;

// Exit code of the program, or NotRun when it could not start or was killed.
int Run(const std::string& program, const std::vector<std::string>& args, const fs::path& folder)
{
    // The child gets a filtered copy of this process's environment. The two display variables are
    // dropped so that it runs without a screen, and the two folder variables are dropped because
    // they are added again below; a name listed twice could otherwise resolve to the old value.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // rfind with position 0 can match only at the start of the entry, so this is a prefix
        // test.
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0
            || entry.rfind("TRELVO_SETTINGS_DIR=", 0) == 0 || entry.rfind("TRELVO_DATA_DIR=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("TRELVO_SETTINGS_DIR=" + (folder / "settings").string());
    env.push_back("TRELVO_DATA_DIR=" + (folder / "data").string());
    // posix_spawn wants pointers to non-const char. They point into the caller's strings, which
    // outlive the call, and the list has to end with a null pointer.
    std::vector<char*> argv {const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The pointers are taken after the last push_back into env, since a growing vector moves its
    // strings and would leave earlier pointers dangling.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string out = (folder / "run.out").string(), err = (folder / "run.err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 of the child go to files that are truncated on each run, so run.err
    // holds the messages of the latest run alone.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    // Released before the result is tested, so that a failed spawn frees the actions as well.
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return NotRun;
    int status = 0;
    // Waits until the child ends, so the result files are complete when the caller reads them. A
    // child ended by a signal has no exit code and counts as not run.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return NotRun;
    // The system keeps eight bits of the exit code. Reading them as signed restores negative
    // codes: a program that returns -1 is reported as 255 and becomes -1 again here.
    return static_cast<signed char>(WEXITSTATUS(status));
}

// Fills doc with the case's model and saves it. The caller keeps doc afterwards, because the shell
// stress reader needs its nodes and elements.
bool WriteModel(const VerificationCase& c, const fs::path& path, CMainDoc& doc, std::string* error)
{
    doc.BatchMode = 1;
    // Bounded by both the 18 unit slots and the ids the case gives; with a shorter list the loop
    // leaves the remaining slots alone.
    for (int slot = 0; slot < 18 && slot < static_cast<int>(c.unitIds.size()); ++slot)
        doc.Units.UnitIds[slot] = c.unitIds[slot];
    // Emptied before build, so that the model holds what the case puts in and nothing from a new
    // document's defaults.
    doc.DeleteContents();
    c.build(doc);
    if (!doc.OnSaveDocument(path.string().c_str())) {
        *error = "the model could not be written";
        return false;
    }
    return true;
}

// Splits the comma-separated numbers that stand before a line's bracketed label. For "3, 11,
// [member id, number of segmental points]" it gives {3, 11}: the label is cut off first because it
// may hold commas itself, and the blank field after the last comma is skipped. A blank field in
// the middle would shift the later values one place to the left.
std::vector<double> Numbers(const std::string& line)
{
    std::vector<double> v;
    std::stringstream s(line.substr(0, line.find('[')));
    std::string field;
    while (std::getline(s, field, ','))
        if (field.find_first_not_of(' ') != std::string::npos)
            v.push_back(pqLeadingDouble(field));
    return v;
}

}  // namespace

// Looks for the block's header line, then through as many lines as the header announces. Like the
// other readers here, it writes the result just before returning true, so on failure the caller's
// value is unchanged.
bool ReadStaticValue(const std::string& textPath, bool reactions, int node, int component, double* value)
{
    std::ifstream in(textPath);
    const std::string block = reactions ? "[number of nodes for support reactions under load combination 0]"
                                        : "[number of nodes for nodal displacements under load combination 0]";
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(block) == std::string::npos)
            continue;
        // stoi reads the leading integer and stops at the label, so the header itself gives the
        // number of lines to search.
        const int count = std::stoi(line);
        for (int i = 0; i < count && std::getline(in, line); ++i) {
            const std::vector<double> v = Numbers(line);
            // A valid line is the node id and six components, hence seven numbers; component 2,
            // for example, is v[3].
            if (v.size() == 7 && static_cast<int>(v[0]) == node && component >= 0 && component < 6) {
                *value = v[1 + component];
                return true;
            }
        }
        // The block was found but the node was not in it. Stopping here keeps the search out of
        // later blocks.
        return false;
    }
    return false;
}

// Each mode has its own labelled line, and the modes are counted in the order they appear in the
// file.
bool ReadFrequency(const std::string& textPath, int mode, double* value)
{
    std::ifstream in(textPath);
    std::string line;
    int seen = 0;
    while (std::getline(in, line)) {
        if (line.find("[eigen value, error measure]") == std::string::npos)
            continue;
        // The counter is compared before it is raised, so mode 0 takes the first labelled line and
        // mode 2 the third.
        if (seen++ != mode)
            continue;
        const std::vector<double> v = Numbers(line);
        // Written as a negated comparison so that NaN is refused along with negative values,
        // neither of which has a usable root. The eigenvalue is the squared angular frequency:
        // 39.478 has the root 6.283, which divided by 2 pi gives 1 Hz.
        if (v.empty() || !(v[0] >= 0))
            return false;
        *value = std::sqrt(v[0]) / (2 * std::numbers::pi);
        return true;
    }
    return false;
}

bool ReadGlobalShellStress(const std::string& textPath, const CpqStruct& model, int shell, int corner, int component,
                           double* value)
{
    // The text results hold stresses in local axes and no geometry, so the shell's corners and
    // angle come from the model in memory.
    const auto element =
        std::find_if(model.Shell4s.begin(), model.Shell4s.end(), [&](const pqShell4& e) { return e.Id == shell; });
    if (element == model.Shell4s.end() || corner < 1 || corner > 4 || component < 0 || component > 2)
        return false;
    // Kept in the element's own node order, which determines the local axes.
    pqNd corners[4];
    for (int k = 0; k < 4; ++k) {
        const auto n = std::find_if(model.Nodes.begin(), model.Nodes.end(),
                                    [&](const pqNd& node) { return node.Id == element->Nodes[k]; });
        if (n == model.Nodes.end())
            return false;
        corners[k] = *n;
    }
    pqLocalAxes axes;
    if (!CpqShell4Group::GetLocalAxis(axes, corners[0], corners[1], corners[2], corners[3], element->Angle))
        return false;

    std::ifstream in(textPath);
    std::string line;
    // If the header is missing, this loop runs to the end of the file; the next loop then reads
    // nothing and the function returns false.
    while (std::getline(in, line))
        if (line.find("[number of shells for shell stress under load combination 0]") != std::string::npos)
            break;
    // Per shell: its id line, then 5 membrane, 5 bending and 10 stress lines (top layer at the
    // centre and the corners, then the bottom layer) and 4 more.
    while (std::getline(in, line)) {
        // Another kind of line means the block is over, so the shell is not in it.
        if (line.find("[shell id]") == std::string::npos)
            return false;
        const bool wanted = std::stoi(line) == shell;
        // All 24 lines are read for unwanted shells too, because that leaves the stream at the
        // next id line.
        std::vector<std::string> lines(24);
        for (std::string& l : lines)
            if (!std::getline(in, l))
                return false;
        if (!wanted)
            continue;
        const std::vector<double> s = Numbers(lines[10 + corner]);  // Sxx Syy Szz Sxy Syz Sxz
        if (s.size() < 4)
            return false;
        // sigma_ab = sum over local i, j of S_ij (e_i . a)(e_j . b), in the shell's plane.
        const int a = component == 1 ? 1 : 0, b = component == 0 ? 0 : 1;
        // The indices a and b are 0, 0 for xx, 1, 1 for yy and 0, 1 for xy. S is the symmetric
        // in-plane tensor, with Sxy from the fourth number. If local x points along global y and
        // Sxx = 10 is the sole stress, component 1 gives 10 * 1 * 1 = 10 and component 0 gives 0.
        const double S[2][2] = {{s[0], s[3]}, {s[3], s[1]}};
        double sum = 0;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                sum += S[i][j] * axes[i][a] * axes[j][b];
        *value = sum;
        return true;
    }
    return false;
}

bool ReadMemberStation(const std::string& textPath, int member, int station, int value, double* result)
{
    // The upper limit of station is not known yet; it depends on the count in the member's own
    // heading line.
    if (station < 0 || value < 0 || value > 8)
        return false;
    std::ifstream in(textPath);
    std::string line;
    while (std::getline(in, line))
        if (line.find("member segmental forces, moments and local deflection under load combination 0]")
            != std::string::npos)
            break;
    // Per member: its id and station count, then one line per station.
    while (std::getline(in, line)) {
        if (line.find("[member id, number of segmental points]") == std::string::npos)
            return false;
        const std::vector<double> head = Numbers(line);
        if (head.size() < 2)
            return false;
        const int count = static_cast<int>(head[1]);
        const bool wanted = static_cast<int>(head[0]) == member;
        // Lines of other members are read and dropped here, which brings the stream to the next
        // member's heading.
        for (int i = 0; i < count && std::getline(in, line); ++i) {
            if (!wanted || i != station)
                continue;
            const std::vector<double> v = Numbers(line);
            if (static_cast<int>(v.size()) <= value)
                return false;
            *result = v[value];
            return true;
        }
        // The member was found but has no such station, so reading on would be pointless.
        if (wanted)
            return false;
    }
    return false;
}

// Walks the same block as ReadGlobalShellStress, in steps of one id line and 24 value lines, but
// returns local values without turning them.
bool ReadShellBending(const std::string& textPath, int shell, int point, int component, double* value)
{
    if (point < 0 || point > 4 || component < 0 || component > 4)
        return false;
    std::ifstream in(textPath);
    std::string line;
    while (std::getline(in, line))
        if (line.find("[number of shells for shell stress under load combination 0]") != std::string::npos)
            break;
    // Per shell: its id line, 5 membrane lines, 5 bending lines (Mxx Myy Mxy Vxx Vyy at the
    // centre and the corners) and 14 more.
    while (std::getline(in, line)) {
        if (line.find("[shell id]") == std::string::npos)
            return false;
        const bool wanted = std::stoi(line) == shell;
        std::vector<std::string> lines(24);
        for (std::string& l : lines)
            if (!std::getline(in, l))
                return false;
        if (!wanted)
            continue;
        const std::vector<double> b = Numbers(lines[5 + point]);
        if (b.size() < 5)
            return false;
        *value = b[component];
        return true;
    }
    return false;
}

bool ReadBrickStress(const std::string& textPath, int brick, int corner, int component, double* value)
{
    if (corner < 1 || corner > 8 || component < 0 || component > 5)
        return false;
    std::ifstream in(textPath);
    std::string line;
    while (std::getline(in, line))
        if (line.find("[number of bricks for brick stress under load combination 0]") != std::string::npos)
            break;
    // Per brick: its id line, the stresses at the centre and the eight corners, eight resultants.
    while (std::getline(in, line)) {
        if (line.find("[brick id]") == std::string::npos)
            return false;
        const bool wanted = std::stoi(line) == brick;
        std::vector<std::string> lines(17);
        for (std::string& l : lines)
            if (!std::getline(in, l))
                return false;
        if (!wanted)
            continue;
        const std::vector<double> s = Numbers(lines[corner]);
        if (s.size() < 6)
            return false;
        *value = s[component];
        return true;
    }
    return false;
}

// Reads a flat table with one line per shell and point. Lines that do not fit are passed over
// rather than ending the search, so it runs to the end of the file if need be.
bool ReadPlateDesign(const std::string& concretePath, int shell, int layer, bool reinforcement, double* value, int node)
{
    const std::string point = node == 0 ? "Center" : std::to_string(node);
    std::ifstream in(concretePath);
    std::string line;
    while (std::getline(in, line))
        if (line.find("[Number of concrete shells for design results]") != std::string::npos)
            break;
    // id, point, thickness, fc, fy, four moments, four reinforcements ("Error" where none).
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream s(line);
        for (std::string f; std::getline(s, f, ',');)
            fields.push_back(f);
        // The field count is tested first because the indexing below reaches field 12. The point
        // must match exactly, as fields are not trimmed, and the id is converted only after it
        // does.
        if (fields.size() < 13 || fields[1] != point || std::stoi(fields[0]) != shell || layer < 0 || layer > 3)
            continue;
        // Moments are fields 5 to 8 and reinforcements 9 to 12, so the top x reinforcement (layer
        // 2) is field 11. "Error" there is reported as no value, not as zero.
        const std::string& field = fields[(reinforcement ? 9 : 5) + layer];
        if (field == "Error")
            return false;
        *value = pqLeadingDouble(field);
        return true;
    }
    return false;
}

// Takes the value from the result lists of a document that has already been designed; a member
// without a result there gives false.
bool ReadMemberDesign(const CpqStruct& model, int member, MemberValue what, double* value)
{
    auto byId = [&](const auto& list) {
        return std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.Id == member; });
    };
    switch (what) {
    case MemberValue::SteelCb:
    case MemberValue::SteelB1x:
    case MemberValue::SteelMcx:
    case MemberValue::SteelUnity:
    case MemberValue::SteelMrx:
    case MemberValue::SteelTotalDeflection:
    case MemberValue::SteelTotalDeflectionRatio: {
        const auto r = byId(model.SteelResults);
        if (r == model.SteelResults.end() || r->Sections.empty())
            return false;
        // Section values come from the first section of the result, while Cb and the unity ratio
        // belong to the member as a whole. Mrx is returned without its sign.
        const pqSteelSectionResult& s = r->Sections.front();
        *value = what == MemberValue::SteelCb                     ? r->Cb
                 : what == MemberValue::SteelB1x                  ? s.Values[SV_B1X]
                 : what == MemberValue::SteelMcx                  ? s.Values[SV_MCX]
                 : what == MemberValue::SteelMrx                  ? std::fabs(s.Values[SV_MRX])
                 : what == MemberValue::SteelTotalDeflection      ? s.Values[SV_TOTAL_DEFLECTION]
                 : what == MemberValue::SteelTotalDeflectionRatio ? s.Values[SV_RATIO_FIRST + 6]
                                                                  : r->UnityRatio;
        return true;
    }
    case MemberValue::ColumnDeltaX:
    case MemberValue::ColumnMux: {
        const auto r = byId(model.ColumnRcResults);
        if (r == model.ColumnRcResults.end())
            return false;
        *value = what == MemberValue::ColumnDeltaX ? r->DeltaX : r->Mux;
        return true;
    }
    case MemberValue::BeamSteelBottom: {
        const auto r = byId(model.BeamRcResults);
        if (r == model.BeamRcResults.end() || r->Stations.empty())
            return false;
        // Picks the station whose position is nearest to 0.5. With positions 0, 0.4 and 1 that is
        // 0.4; of two equally near stations the first wins.
        const auto mid = std::min_element(r->Stations.begin(), r->Stations.end(), [](const auto& a, const auto& b) {
            return std::fabs(a.Values[0] - 0.5) < std::fabs(b.Values[0] - 0.5);
        });
        *value = mid->Values[4];
        return true;
    }
    }
    return false;
}

namespace {

// The static analysis and the member design of the model read back from its file; the reason
// when either fails.
std::string DesignMembers(const fs::path& model, bool steel, CMainDoc& doc)
{
    doc.BatchMode = 1;
    if (!doc.LoadModelForBatch(model.string().c_str()))
        return "the model could not be read back";
    // Design needs the static solution, so it is checked before going on. Exceptions become a
    // reason here, which lets the remaining cases still run.
    try {
        doc.ExecuteStatic();
        if (!doc.HasStaticSolution())
            return "the static analysis failed";
        if (steel)
            doc.ExecuteSteelDesign();
        else
            doc.ExecuteConcreteDesign();
    } catch (const std::exception& e) {
        return std::string("the design failed: ") + e.what();
    }
    return "";
}

}  // namespace

std::vector<CaseOutcome> RunVerifications(const std::vector<VerificationCase>& cases, const std::string& program,
                                          const std::string& workFolder)
{
    // Made absolute so that the model and output paths do not depend on the current directory.
    const fs::path folder = fs::absolute(workFolder);
    std::error_code ec;
    fs::create_directories(folder / "settings", ec);
    fs::create_directories(folder / "data", ec);
    // The models' documents read and write settings too: keep them out of the user's own.
    setenv("TRELVO_SETTINGS_DIR", (folder / "settings").c_str(), 1);
    setenv("TRELVO_DATA_DIR", (folder / "data").c_str(), 1);

    std::vector<CaseOutcome> outcomes;
    for (const VerificationCase& c : cases) {
        CaseOutcome outcome;
        // This is a pointer into the caller's list, so cases must outlive the returned outcomes
        // and must not be resized meanwhile.
        outcome.verification = &c;
        const fs::path model = folder / (c.name + ".trv");
        const std::string text = model.string() + ".txt";
        // Results of an earlier run are removed first; otherwise a run that wrote nothing could be
        // judged by old numbers.
        fs::remove(text, ec);
        fs::remove(model.string() + ".con.txt", ec);
        std::string failure;
        // Both documents are new for each case, so nothing carries over. doc holds the model as
        // built; designed holds the one read back from the file, with its design results.
        CMainDoc doc;
        CMainDoc designed;
        const bool steel = c.analysis == VerificationAnalysis::SteelDesign;
        if (steel || c.analysis == VerificationAnalysis::ConcreteMemberDesign) {
            if (WriteModel(c, model, doc, &failure))
                failure = DesignMembers(model, steel, designed);
        } else if (WriteModel(c, model, doc, &failure)) {
            std::vector<std::string> args = {"/[batch]"};
            if (c.analysis == VerificationAnalysis::Frequency)
                args.push_back("/[freq]");
            if (c.analysis == VerificationAnalysis::ConcreteDesign)
                args.push_back("/[rc]");
            // The file switch and its path go last, after the switches that choose the analysis.
            args.insert(args.end(), {"/[file]", model.string()});
            const int exit = Run(program, args, folder);
            if (exit == NotRun)
                failure = "the batch program " + program + " could not be run";
            else if (exit != 0)
                failure =
                    "the batch run ended with exit code " + std::to_string(exit) + ": " + FirstLine(folder / "run.err");
        }
        // Checks are recorded even when the run failed, each with the run's reason, so a report
        // can still list them.
        for (const VerificationCheck& check : c.checks) {
            CheckOutcome o;
            o.check = check;
            if (failure.empty()) {
                using Source = VerificationCheck::Source;
                // The meaning of node, point and component depends on the source: node is a shell,
                // brick or member id for several of them, and component is the mode number for a
                // frequency.
                switch (check.source) {
                case Source::Frequency:
                    o.computed = ReadFrequency(text, check.component, &o.value);
                    break;
                case Source::BrickStress:
                    o.computed = ReadBrickStress(text, check.node, check.point, check.component, &o.value);
                    break;
                case Source::MembraneStress:
                    o.computed = ReadGlobalShellStress(text, doc, check.node, check.point, check.component, &o.value);
                    break;
                case Source::MemberDesign:
                    o.computed = ReadMemberDesign(designed, check.node, static_cast<MemberValue>(check.component),
                                                  &o.value);
                    break;
                case Source::MemberStation:
                    o.computed = ReadMemberStation(text, check.node, check.point, check.component, &o.value);
                    break;
                case Source::ShellBending:
                    o.computed = ReadShellBending(text, check.node, check.point, check.component, &o.value);
                    break;
                case Source::PlateMoment:
                case Source::PlateSteel:
                    o.computed = ReadPlateDesign(model.string() + ".con.txt", check.node, check.component,
                                                 check.source == Source::PlateSteel, &o.value, check.point);
                    break;
                // The remaining sources are read as nodal values: reactions when the source says
                // so, displacements otherwise.
                default:
                    o.computed =
                        ReadStaticValue(text, check.source == Source::Reaction, check.node, check.component, &o.value);
                }
                // Converted before the comparison, because the reference is in the check's unit. A
                // value that was not found is still 0 here.
                o.value *= check.toUnit;
            }
            if (!failure.empty()) {
                o.failure = failure;
            } else if (!o.computed) {
                o.failure = "the value is missing from the results";
            } else {
                // Relative to the reference, or the value itself when the reference is 0 and
                // division is impossible; the tolerance is then an absolute limit. With reference
                // 2.0 and value 2.05 the error is 0.025, which passes a tolerance of 0.03. A NaN
                // fails, since its comparison is false.
                o.error = check.reference != 0 ? (o.value - check.reference) / check.reference : o.value;
                o.passed = std::fabs(o.error) <= check.tolerance;
                if (!o.passed)
                    o.failure = "outside the tolerance";
            }
            outcome.checks.push_back(std::move(o));
        }
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}
