// The frame of the generated program and the sections that pass the model to the solver API.
#include "exchange/SolverCodeGenerator.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "document/CMainDoc.h"
#include "document/ModelEngineFrame.h"
#include "document/ModelFilePath.h"
#include "exchange/SolverCodeText.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/pqUnitSystems.h"
#include "libs/zelTools/pqRecordText.h"
#include "libs/zelTools/pqUnitTables.h"
#include "libs/zelTools/pqSafeFile.h"

using solvercode::BlankLine;
using solvercode::Line;

namespace {

// Nesting level of the statements inside the generated RunModel: WriteProgram opens the namespace
// at level 0, the class at 1 and the method at 2, so what the section writers add belongs at 3.
constexpr int L3 = 3;

// Model value to the API's enumeration member; the last entry stands for any other value.
template <std::size_t N>
const char* EnumName(const char* const (&names)[N], int value)
{
    // The range test stops before the last entry. With the 7 DofNames, values 0 to 5 pick their
    // own names, while -1, 6 and 40 come out as names[6]. A bad value in the model therefore never
    // reads outside the table.
    return value >= 0 && value < int(N) - 1 ? names[value] : names[N - 1];
}

// In this and the following tables the position of a name is the integer stored in the model.
// Reordering entries changes the generated program without a compile error, and a new value has to
// go in before the closing catch-all entry.
const char* const ModelTypeNames[] = {
    "zelModelEnum.kModel_Frame3D", "zelModelEnum.kModel_Frame2D",      "zelModelEnum.kModel_Truss3D",
    "zelModelEnum.kModel_Truss2D", "zelModelEnum.kModel_PlateBending", "zelModelEnum.kModel_PlaneStress",
    "zelModelEnum.kModel_Brick",   "zelModelEnum.kModel_Grillage",     "zelDofEnum.Unknown"};
// Used for load directions, constraint DOFs and the gravity direction alike: 0 gives X, 2 gives Z,
// 3 gives OX and 5 gives OZ.
const char* const DofNames[] = {"zelDofEnum.X",  "zelDofEnum.Y",  "zelDofEnum.Z",      "zelDofEnum.OX",
                                "zelDofEnum.OY", "zelDofEnum.OZ", "zelDofEnum.Unknown"};
const char* const LoadSystemNames[] = {"zelLoadSystemEnum.LOCAL", "zelLoadSystemEnum.GLOBAL",
                                       "zelLoadSystemEnum.PROJECTED", "zelLoadSystemEnum.Unknown"};
const char* const AreaDistributionNames[] = {
    "zelAreaLoadDistributionMethodEnum.kTwoWay",        "zelAreaLoadDistributionMethodEnum.kShortSides",
    "zelAreaLoadDistributionMethodEnum.kLongSides",     "zelAreaLoadDistributionMethodEnum.kAB_CD",
    "zelAreaLoadDistributionMethodEnum.kBC_AD",         "zelAreaLoadDistributionMethodEnum.kCentroid",
    "zelAreaLoadDistributionMethodEnum.kCircumference", "zelAreaLoadDistributionMethodEnum.Unknown"};
// The plane order is the model's own and not alphabetical: 1 is XZ, 2 is YZ and 3 is XY.
const char* const DiaphragmTypeNames[] = {"zelDiaphragmTypeEnum.kDiaphragm_Generic",
                                          "zelDiaphragmTypeEnum.kDiaphragm_XZ", "zelDiaphragmTypeEnum.kDiaphragm_YZ",
                                          "zelDiaphragmTypeEnum.kDiaphragm_XY", "zelDiaphragmTypeEnum.Unknown"};
const char* const SolverTypeNames[] = {"zelSolverEnum.kSolver64", "zelSolverEnum.kSolver128",
                                       "zelSolverEnum.kSolverSparse64", "zelSolverEnum.Unknown"};
const char* const StressAveragingNames[] = {
    "zelStressAveragingMethodEnum.kStressAveragingNone", "zelStressAveragingMethodEnum.kStressAveragingNone",
    "zelStressAveragingMethodEnum.kStressAveragingNone", "zelStressAveragingMethodEnum.Unknown"};
const char* const CombinationMethodNames[] = {"zelResponseSpectrumCombinationMethodEnum.kCombination_Cqc",
                                              "zelResponseSpectrumCombinationMethodEnum.kCombination_Srss",
                                              "zelResponseSpectrumCombinationMethodEnum.kCombination_AbsSum",
                                              "zelResponseSpectrumCombinationMethodEnum.Unknown"};

const char* const UnsupportedUnits =
    "The current model unit system is not standard (default) english, standard (default) metric, consistent "
    "english or consistent metric.  You must convert the unit system to one of these four unit systems before "
    "generating code.";

// Indexed by the number that UnitsMessage casts to pqUnitSystem, so the order has to follow that
// enumeration. An entry left out would be a null pointer here, and UnitsMessage builds a
// std::string from it.
const char* const UnitSystemNames[UnitSystemCount] = {"standard (default) english", "standard (default) metric",
                                                      "consistent english", "consistent metric"};

std::string UnitName(int32_t id)
{
    // An id outside the table still gets a readable text instead of an out-of-range read: -1
    // becomes "unit -1".
    return id >= 0 && id < UNIT_COUNT ? UnitNameTable[id] : "unit " + std::to_string(id);
}

// The refusal names the system nearest the model's units and each slot that is off from it.
std::string UnitsMessage(const pqUnit& units)
{
    // Index 0 has to be the system measured on the next line, because the loop starts at 1 and
    // compares against that first result.
    int nearest = 0;
    std::vector<pqUnitSlotOff> off = UnitSlotsOffSystem(units, UNIT_SYSTEM_ENGLISH);
    for (int s = 1; s < UnitSystemCount; ++s) {
        std::vector<pqUnitSlotOff> o = UnitSlotsOffSystem(units, static_cast<pqUnitSystem>(s));
        // The strict comparison keeps the earlier system on a tie: with 4, 3, 3 and 5 slots off,
        // index 1 is reported as nearest.
        if (o.size() < off.size()) {
            nearest = s;
            // The list must move together with the index, as the text below prints the differences
            // of the system it names.
            off = std::move(o);
        }
    }
    std::string text = std::string(UnsupportedUnits) + "\n\nNearest is " + UnitSystemNames[nearest] + ", which differs in:";
    // One Slot number indexes both the table of quantity names and the model's UnitIds, so each
    // line pairs the unit in use with the one the nearest system wants.
    for (const pqUnitSlotOff& o : off)
        text += std::string("\n") + QuantityNameTable[o.Slot].Name + ": " + UnitName(units.UnitIds[o.Slot]) + " here, "
                + UnitName(o.Wanted) + " there";
    return text;
}

// Numbers for the generated source go through here so that NaN and the infinities become C#
// constants; printed directly they would not compile.
std::string D(double v)
{
    return FormatSolverDouble(v);
}
// The wide parameter takes ids, counters and 32 bit model fields without narrowing.
std::string I(long long v)
{
    return std::to_string(v);
}
std::string U(uint32_t v)
{
    return std::to_string(v);
}
// C# does not convert an integer to bool, so a flag has to be written as a word. A value other
// than 0, such as 2 or -1, counts as true.
std::string B(int v)
{
    return v ? "true" : "false";
}
// Escapes the content only; the surrounding quotes are part of the text at the place of the call.
std::string S(const std::string& text)
{
    return EscapeCSharpString(text);
}
// Gives the enumeration member by name. The callers write "(int)" in front of it, since the
// generated calls pass directions and DOFs as integers.
std::string Dof(int v)
{
    return EnumName(DofNames, v);
}

// Tells whether a stiffness factor call can be left out. The comparison is exact, so 0.9999 is
// written; n = 0 gives true.
bool AllOne(const double* f, int n)
{
    for (int i = 0; i < n; ++i)
        if (!(f[i] == 1.0))  // a factor that is not a number is not 1
            return false;
    return true;
}

// Makes the text of an argument list: a comma goes before each value except the first, so none is
// left at the end. With n = 0 the result is empty.
std::string Joined(const double* f, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + D(f[i]);
    return s;
}

// The API reads a load's distances as fractions of the member length; the model holds
// fractions or lengths (its distance type). A member whose length cannot be had keeps the value.
class MemberFractions {
public:
    // Works out the beam lengths once, so that the later lookups for point and line loads need
    // neither the nodes nor another pass over the model. The object keeps plain numbers and holds
    // no pointer into the model afterwards.
    explicit MemberFractions(const CpqStruct& model)
    {
        // Holds pointers into model.Nodes instead of copies. That is sound because the map ends
        // with the constructor and the model is const here. Of two nodes with the same id the
        // first one counts, as emplace does not overwrite.
        std::map<int32_t, const pqNd*> nodes;
        for (const pqNd& n : model.Nodes)
            nodes.emplace(n.Id, &n);
        for (const pqBm& b : model.Beams) {
            // A beam that names a missing node gets no length, and the call operator then hands
            // its distances back unchanged.
            auto a = nodes.find(b.Nodes[0]), e = nodes.find(b.Nodes[1]);
            if (a == nodes.end() || e == nodes.end())
                continue;
            const double dx = e->second->x - a->second->x, dy = e->second->y - a->second->y,
                         dz = e->second->z - a->second->z;
            // Straight distance between the end nodes: differences of 3, 4 and 0 give 5. When a
            // beam id occurs twice, the first beam that has both nodes sets the length.
            m_lengths.emplace(b.Id, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
    }
    // Turns one load distance into a fraction. On a beam of length 10, an absolute distance of 2.5
    // becomes 0.25, while a relative 0.25 comes back as it is. Distance and node coordinates must
    // share a length unit for the division to hold.
    double operator()(int32_t member, int32_t distanceType, double distance) const
    {
        if (!pqIsAbsoluteDistance(distanceType))
            return distance;
        auto it = m_lengths.find(member);
        // The test for a positive length also covers a beam whose two nodes coincide, which would
        // otherwise divide by zero.
        return it != m_lengths.end() && it->second > 0.0 ? distance / it->second : distance;
    }

private:
    // Beam id to length. A missing key means that an end node was not found.
    std::map<int32_t, double> m_lengths;
};

// Variable names made of a prefix and a record id: "node12", "node_3" for the id -3, and
// "node12_2" for the second record of id 12 (the load cases of a file may all be -1), so that
// every name stands in C# and is declared once whatever the ids.
class VariableNames {
public:
    explicit VariableNames(std::string prefix) : m_prefix(std::move(prefix)) { }
    // Each call counts as a new record, so a writer calls this once per record and keeps the
    // result. A second call for the same record would return a different name from the one already
    // declared.
    std::string operator()(long long id)
    {
        // A minus sign cannot stand in an identifier, hence the underscore. The id is widened to
        // long long before it is negated, so the smallest 32 bit id does not overflow either.
        std::string name = m_prefix + (id < 0 ? "_" + std::to_string(-id) : std::to_string(id));
        // operator[] starts an unseen id at 0, so the first record counts 1 and gets no suffix.
        // Three load cases with the id -1 become loadcase_1, loadcase_1_2 and loadcase_1_3.
        if (const int seen = ++m_seen[id]; seen > 1)
            name += "_" + std::to_string(seen);
        return name;
    }

private:
    std::string m_prefix;
    // Counts by id and not by finished name; a separate object for each section keeps the counts
    // of different prefixes apart.
    std::map<long long, int> m_seen;
};

// One spring family: the nodal, line and surface springs differ in their names.
struct SpringNames {
    // The callers fill this struct by position from a braced list. The fields share one type, so
    // two swapped strings would compile and show up only in the generated program. The two comment
    // texts bring their own slashes.
    const char* comment;
    const char* flagComment;
    const char* list;
    const char* var;
    // Name of the method on the generated solver object that takes the finished list.
    const char* setter;
};

void WriteSpringFamily(std::ostream& out, const std::vector<pqSpring>& springs, const SpringNames& n)
{
    // An empty family leaves no trace in the program: neither the list nor the setter call is
    // written.
    if (springs.empty())
        return;
    // Copied into std::string so that the + expressions below join text; two plain character
    // pointers cannot be added.
    const std::string list = n.list, var = n.var;
    Line(out, L3, n.comment);
    Line(out, L3, n.flagComment);
    Line(out, L3, "List<zelSpringCli> " + list + " = new List<zelSpringCli>();");
    VariableNames name(var);
    for (const pqSpring& s : springs) {
        const std::string k = name(s.Id);
        Line(out, L3, "zelSpringCli " + k + " = new zelSpringCli();");
        Line(out, L3, k + ".setId(" + I(s.Id) + ");");
        // Nonlinear is a field of six characters that may fill its space without a terminating
        // zero, so the length is capped at 6. The six stiffness values follow in stored order,
        // including those that are zero.
        Line(out, L3,
             k + ".setDOFs(\"" + S(std::string(s.Nonlinear, strnlen(s.Nonlinear, 6))) + "\", " + D(s.K[0]) + ", "
                 + D(s.K[1]) + ", " + D(s.K[2]) + ", " + D(s.K[3]) + ", " + D(s.K[4]) + ", " + D(s.K[5]) + ");");
        Line(out, L3, list + ".Add(" + k + ");");
    }
    Line(out, L3, std::string("solver.") + n.setter + "(" + list + ");");
    BlankLine(out);
}

// Reads a six character DOF code. A full field such as 111000 need not have a terminating zero, so
// the search for one stops after six; a shorter code ends at its zero.
std::string Code(const char* code)
{
    return std::string(code, strnlen(code, 6));
}

}  // namespace

// ---- helpers ------------------------------------------------------------------------------

std::string FormatSolverDouble(double value)
{
    // C# source has no numeric literal for NaN or infinity, so these values are named by their
    // constants in System.Double. Finite values take the common ten digit formatter at the end.
    if (std::isnan(value))
        return "double.NaN";
    if (std::isinf(value))
        return value > 0 ? "double.PositiveInfinity" : "double.NegativeInfinity";
    return pqFormatDouble10(value);
}

// For ordinary C# string literals, not the verbatim kind with @, where a backslash would stay as
// written. The text a\b"c becomes a\\b\"c.
std::string EscapeCSharpString(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Taken as unsigned because a plain char may be signed: a byte above 0x7f would then be
    // negative and pass for a control character in the test below.
    for (unsigned char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        // A std::string can carry zero bytes inside. In C# the escape \0 ends there, so a digit
        // that follows is not drawn into it as it would be in C++.
        case '\0':
            out += "\\0";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                // Room for seven characters: the backslash, the u, four digits and the terminating
                // zero.
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                // Bytes above 0x7f pass through unchanged, so a character made of several bytes
                // stays whole in the generated file.
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// Makes a C# identifier out of the model's path. From "models/2 story-frame" the part after the
// slash is taken, the space dropped and the hyphen replaced, which gives 2story_frame; the leading
// digit then adds an underscore: _2story_frame.
CString ProposedSolverClassName(const std::string& modelBasePath)
{
    std::string name = modelBasePath;
    const std::size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos && cut > 0)
        name = name.substr(cut + 1);
    std::string out;
    // isalnum and isdigit are defined only for unsigned char values and EOF, hence the unsigned
    // type here and the cast further down.
    for (unsigned char c : name) {
        if (c == ' ')
            continue;
        out += std::isalnum(c) || c == '_' ? static_cast<char>(c) : '_';
    }
    // An identifier cannot begin with a digit. The test for an empty string comes first because
    // out[0] is read next; an empty name is returned empty.
    if (!out.empty() && std::isdigit(static_cast<unsigned char>(out[0])))
        out.insert(out.begin(), '_');
    return CString(out.c_str());
}

// Counts the three-node shell data, for which the writers below produce no code. An empty result
// means that nothing was dropped, and the driver uses it as that signal.
std::string LeftOutSummary(const CpqStruct& model)
{
    // Surface loads are summed over the load cases: 3 in one case and 4 in another are reported as
    // 7.
    std::size_t loads = 0;
    for (const pqCaseLoad& c : model.CaseLoads)
        loads += c.Shell3Loads.size();
    if (model.Shell3s.empty() && model.Shell3Springs.empty() && loads == 0)
        return {};
    // As soon as one count is above zero, all three are named, so the line may well contain a 0.
    return "Source export: left out: " + std::to_string(model.Shell3s.size()) + " Shell3s, "
           + std::to_string(model.Shell3Springs.size()) + " Shell3 springs, " + std::to_string(loads)
           + " Shell3 surface loads.";
}

// The writers read the model through this const reference, so generating code cannot change it.
// Document has to be set before any of them is called.
const CpqStruct& CSolverCodeGenerator::Model() const
{
    return *Document;
}

// ---- the driver -----------------------------------------------------------------------------

void CSolverCodeGenerator::GenerateSolverVornSourceCode()
{
    const pqUnit& units = Model().Units;
    // Tested before the file is opened, so a refusal leaves an earlier .cs file untouched. The
    // four systems accepted here are the ones WriteUnitHeader has a branch for; a fifth has to be
    // added in both places.
    if (!units.IsEnglish() && !units.IsMetric() && !units.IsConsistentEnglish() && !units.IsConsistentMetric()) {
        AfxMessageBox(UnitsMessage(units).c_str(), MB_OK);
        return;
    }
    // The source file takes the model's base path with its own extension, so it lands beside the
    // model.
    const std::string path = Document->ModelBasePath + ".cs";
    pqSafeFile file;
    if (!file.Open(path, true, ModelFilePath(*Document))) {
        AfxMessageBox(CString("Error opening file ") + path.c_str() + ".\n" + file.Error().c_str(), MB_OK);
        return;
    }
    WriteProgram(file.Stream());
    // One check after the whole program is enough, because a stream that has failed stays failed.
    // The order matters too: Commit is attempted only when everything was written.
    if (!file.Stream() || !file.Commit()) {
        file.Discard();
        AfxMessageBox(CString("Error writing file ") + path.c_str() + ".", MB_OK);
        return;
    }
    // Noted only after the commit succeeded, so the history does not mention omissions from a file
    // that was never saved.
    if (const std::string leftOut = LeftOutSummary(Model()); !leftOut.empty())
        AddHistoryLine(*Document, leftOut.c_str());
    AfxMessageBox(CString("Generated code is saved in ") + path.c_str(), MB_OK);
}

// Writes the complete C# source to whatever stream it is given. The sections share one method
// body, RunModel, so their variable names must differ across all writers. The order of the calls
// here is the order in which the generated program talks to the solver.
void CSolverCodeGenerator::WriteProgram(std::ostream& out) const
{
    const std::string slashes(76, '/');
    const std::string hyphens(85, '-');
    // Taken as std::string once, since both names are joined into the text below.
    const std::string ns = Namespace.str(), cls = ClassName.str();
    Line(out, 0, slashes);
    Line(out, 0, "////   The following SolverVorn code is generated by Trelvo   ////");
    Line(out, 0, slashes);
    BlankLine(out);
    BlankLine(out);
    Line(out, 0, "using System;");
    Line(out, 0, "using System.Collections.Generic;");
    Line(out, 0, "using System.Text;");
    Line(out, 0, "using zelSolverVornCli;");
    BlankLine(out);
    BlankLine(out);
    Line(out, 0, "namespace " + ns);
    Line(out, 0, "{");
    Line(out, 1, "public class " + cls);
    Line(out, 1, "{");
    Line(out, 2, "static void Callback(string s0, string s)");
    Line(out, 2, "{");
    Line(out, 3, "Console.WriteLine(\"{0}, {1}\", s0, s);");
    Line(out, 2, "}");
    BlankLine(out);
    Line(out, 2, "static void StatusCallback(string s)");
    Line(out, 2, "{");
    Line(out, 3, "Console.WriteLine(\"{0}\", s);");
    Line(out, 2, "}");
    BlankLine(out);
    Line(out, 2, "static public void verify()");
    Line(out, 2, "{");
    Line(out, 3, "RunModel();");
    Line(out, 2, "}");
    BlankLine(out);
    Line(out, 2, "static public void RunModel()");
    Line(out, 2, "{");
    Line(out, 3, "zelSolverVornClass solver = new zelSolverVornClass();");
    Line(out, 3, "solver.createStructure();");
    Line(out, 3, "StringBuilder sb = new StringBuilder();");
    Line(out, 3, "solver.getDefaultTestPath(ref sb);");
    // Two levels of escaping meet here. The four backslashes are two in the C# source and one in
    // the string at run time; for a class named Frame the line ends in "\\Frame.trv".
    Line(out, 3, "string sInputFileName = sb.ToString() + \"\\\\" + S(cls) + ".trv\";");
    Line(out, 3, "Console.WriteLine(\"" + hyphens + "\");");
    Line(out, 3, "Console.WriteLine(sInputFileName);");
    Line(out, 3, "Console.WriteLine(\"" + hyphens + "\");");
    BlankLine(out);
    Line(out, 3,
         "zelSolverVornClass.ListMessageDelegate listMsg = new zelSolverVornClass.ListMessageDelegate(Callback);");
    Line(out, 3,
         "zelSolverVornClass.StatusMessageDelegate statusMsg = new "
         "zelSolverVornClass.StatusMessageDelegate(StatusCallback);");
    Line(out, 3, "solver.setListMessageFunction(listMsg);");
    Line(out, 3, "solver.setStatusMessageFunction(statusMsg);");
    BlankLine(out);
    // The model type is set ahead of the data sections and passed as an integer, like the other
    // enumerations in the generated code.
    Line(out, 3,
         std::string("int modelType = (int)") + EnumName(ModelTypeNames, Model().AnalysisOptions.ModelType) + ";");
    Line(out, 3, "solver.setModelType(modelType);");
    BlankLine(out);

    // Comes before the sections with numbers, so the solver has been told the units when the first
    // values arrive. The values themselves are written as the model holds them, without
    // conversion.
    WriteUnitHeader(out);
    WriteMaterials(out);
    WriteSections(out);
    WriteThicknesses(out);
    WriteNodes(out);
    WriteBeams(out);
    WriteShells(out);
    WriteBricks(out);
    WriteSupports(out);
    WriteMultiDofConstraints(out);
    WriteNodalSprings(out);
    WriteCoupledSprings(out);
    WriteLineSprings(out);
    WriteSurfaceSprings(out);
    WriteMomentReleases(out);
    WriteDiaphragms(out);
    WriteLoadCases(out);
    WriteLoadCombinations(out);
    WriteCaseLoads(out);
    WriteNodalMasses(out);
    WriteGravity(out);

    Line(out, 3, "// set report options");
    Line(out, 3, "zelReportOptionsCli reportOptions = new zelReportOptionsCli();");
    Line(out, 3, "reportOptions.selectAll();");
    Line(out, 3, "reportOptions.bHTML = false;");
    Line(out, 3, "solver.setReportOptions(reportOptions);");
    BlankLine(out);

    // Written whichever analyses are chosen, unlike the three option sections after it.
    WriteDataOptions(out);
    if (StaticFlag || FrequencyFlag || ResponseSpectrumFlag)
        WriteAnalysisOptions(out);
    // A response spectrum run needs the vibration modes, so it brings the frequency options with
    // it. With only ResponseSpectrumFlag set, all three option sections appear; with only
    // StaticFlag, just the analysis options.
    if (FrequencyFlag || ResponseSpectrumFlag)
        WriteFrequencyOptions(out);
    if (ResponseSpectrumFlag)
        WriteSpectrumOptions(out);

    Line(out, 3, "// save the data to a file for possible later use");
    // Placed after the options and before the analysis, so the saved model has its settings and
    // exists even if a run stops.
    Line(out, 3, "solver.saveDocument(sInputFileName);");
    BlankLine(out);

    WriteAnalysisRuns(out);
    // Result listings follow the analysis runs and are limited to the analyses asked for. The
    // static results are fetched once, ahead of the separate listings.
    if (StaticFlag) {
        Line(out, 3, "// extract static results");
        Line(out, 3, "List<zelCombResultCli> listCombResult = new List<zelCombResultCli>();");
        Line(out, 3, "solver.getStaticResults(ref listCombResult);");
        BlankLine(out);
        WriteDisplacementListing(out);
        WriteSupportReactionListing(out);
        WriteConstraintReactionListing(out);
        WriteNodalSpringReactionListing(out);
        WriteCoupledSpringReactionListing(out);
        WriteLineSpringReactionListing(out);
        WriteSurfaceSpringReactionListing(out);
        WriteBeamEndForceListing(out);
        WriteShellForceListing(out);
        WriteBrickStressListing(out);
    }
    // The modes are listed for a spectrum run as well, ahead of the spectrum results that are
    // built on them.
    if (FrequencyFlag || ResponseSpectrumFlag) {
        WriteEigenResultListing(out);
        if (ResponseSpectrumFlag)
            WriteSpectrumResultListing(out);
    }
    // Closes the method, the class and the namespace in the reverse of the order they were opened
    // above.
    Line(out, 2, "}");
    BlankLine(out);
    Line(out, 1, "}");
    Line(out, 0, "}");
}

// ---- the model sections -----------------------------------------------------------------------

void CSolverCodeGenerator::WriteUnitHeader(std::ostream& out) const
{
    const pqUnit& u = Model().Units;
    // Each branch pairs the unit call with comments that tell the reader of the program which
    // units its numbers are in. The two must be changed together.
    if (u.IsEnglish()) {
        Line(out, L3,
             "// LENGTH=ft;\tDIMENSION=in; FORCE=kip; FORCE_LINE=kip/ft; MOMENT=kip-ft; FORCE_SURFACE=lb/ft^2;");
        Line(out, L3,
             "// DISPLACEMENT_TRANS=in; DISPLACEMENT_ROTATE=rad; MODULUS=kip/in^2; WEIGHT_DENSITY=lb/ft^3; "
             "STRESS=lb/in^2");
        Line(
            out, L3,
            "// SPRING_TRANS_1D=lb/in; SPRING_ROTATE_1D=lb-in/rad; SPRING_TRANS_2D=kip/in^2; SPRING_TRANS_3D=kip/in^3");
        Line(out, L3, "// TEMPERATURE=Fahrenheit");
        Line(out, L3, "solver.setStandardEnglishUnits();");
    } else if (u.IsMetric()) {
        Line(out, L3, "// LENGTH=m;\tDIMENSION=mm; FORCE=kN; FORCE_LINE=kN/m; MOMENT=kN-m; FORCE_SURFACE=kN/m^2;");
        Line(
            out, L3,
            "// DISPLACEMENT_TRANS=mm; DISPLACEMENT_ROTATE=rad; MODULUS=kN/mm^2; WEIGHT_DENSITY=kN/m^3; STRESS=N/mm^2");
        Line(out, L3,
             "// SPRING_TRANS_1D=N/mm; SPRING_ROTATE_1D=N-mm/rad; SPRING_TRANS_2D=N/mm^2; SPRING_TRANS_3D=N/bb^3");
        Line(out, L3, "// TEMPERATURE=Celsius");
        Line(out, L3, "solver.setStandardMetricUnits();");
    } else if (u.IsConsistentEnglish()) {
        Line(out, L3, "// lb; in; rad, fahrenheit");
        Line(out, L3, "solver.setConsistentEnglishUnits();");
    } else if (u.IsConsistentMetric()) {
        Line(out, L3, "// N; m; rad, celsius");
        Line(out, L3, "solver.setConsistentMetricUnits();");
    } else {
        // For other units neither a call nor a blank line is written. The driver has refused such
        // a model before it gets here.
        return;
    }
    BlankLine(out);
}

// Materials, sections, thicknesses, nodes, load cases and load combinations are written even when
// the model has none; the setter then gets an empty list. The sections from beams to diaphragms
// return early instead.
void CSolverCodeGenerator::WriteMaterials(std::ostream& out) const
{
    Line(out, L3, "// define materials");
    Line(out, L3, "List<zelMaterialCli> listMat = new List<zelMaterialCli>();");
    VariableNames name("mat");
    for (const pqMat& m : Model().Materials) {
        // Taken once and reused for the rest of the record, because another call would count as a
        // second record of this id.
        const std::string k = name(m.Id);
        Line(out, L3, "zelMaterialCli " + k + " = new zelMaterialCli();");
        Line(out, L3, k + ".setId(" + I(m.Id) + ");");
        // The label is user text and may hold quotes or backslashes, so it is escaped before it
        // goes between the quotes.
        Line(out, L3,
             k + ".setProperties(\"" + S(m.Label) + "\", " + D(m.E) + ", " + D(m.Poisson) + ", " + D(m.Density) + ");");
        Line(out, L3, k + ".setTemperatureCoefficient(" + D(m.Alpha) + ");");
        Line(out, L3, "listMat.Add(" + k + ");");
    }
    Line(out, L3, "solver.setMaterials(listMat);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteSections(std::ostream& out) const
{
    Line(out, L3, "// define sections");
    Line(out, L3, "List<zelSectionCli> listSect = new List<zelSectionCli>();");
    VariableNames name("sect");
    for (const pqSect& s : Model().Sections) {
        const std::string k = name(s.Id);
        Line(out, L3, "zelSectionCli " + k + " = new zelSectionCli();");
        Line(out, L3, k + ".setId(" + I(s.Id) + ");");
        // Six numbers in a row have the same type, so exchanging two of them would still compile
        // in C#. Their order has to follow the parameters of setProperties.
        Line(out, L3,
             k + ".setProperties(\"" + S(s.Label) + "\", " + D(s.A) + ", " + D(s.Ax) + ", " + D(s.Ay) + ", " + D(s.Ix)
                 + ", " + D(s.Iy) + ", " + D(s.J) + ");");
        Line(out, L3, "listSect.Add(" + k + ");");
    }
    Line(out, L3, "solver.setSections(listSect);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteThicknesses(std::ostream& out) const
{
    Line(out, L3, "// define thickness");
    Line(out, L3, "List<zelThicknessCli> listThick = new List<zelThicknessCli>();");
    VariableNames name("thick");
    for (const pqThick& t : Model().Thicknesses) {
        const std::string k = name(t.Id);
        Line(out, L3, "zelThicknessCli " + k + " = new zelThicknessCli();");
        Line(out, L3, k + ".setId(" + I(t.Id) + ");");
        Line(out, L3, k + ".setProperties(\"" + S(t.Label) + "\", " + D(t.fThick) + ");");
        Line(out, L3, "listThick.Add(" + k + ");");
    }
    Line(out, L3, "solver.setThicknesses(listThick);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteNodes(std::ostream& out) const
{
    Line(out, L3, "// define nodes");
    Line(out, L3, "List<zelNodeCli> listNode = new List<zelNodeCli>();");
    VariableNames name("node");
    for (const pqNd& n : Model().Nodes) {
        // The id appears twice with different roles: in the variable name, where a repeated id
        // gets a suffix, and in setId, where it is written unaltered.
        const std::string k = name(n.Id);
        Line(out, L3, "zelNodeCli " + k + " = new zelNodeCli();");
        Line(out, L3, k + ".setId(" + I(n.Id) + ");");
        Line(out, L3, k + ".setCoordinates(" + D(n.x) + ", " + D(n.y) + ", " + D(n.z) + ");");
        Line(out, L3, "listNode.Add(" + k + ");");
    }
    Line(out, L3, "solver.setNodes(listNode);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteBeams(std::ostream& out) const
{
    if (Model().Beams.empty())
        return;
    Line(out, L3, "// define beams");
    Line(out, L3, "List<zelBeamCli> listBeam = new List<zelBeamCli>();");
    VariableNames name("beam");
    for (const pqBm& b : Model().Beams) {
        const std::string k = name(b.Id);
        Line(out, L3, "zelBeamCli " + k + " = new zelBeamCli();");
        Line(out, L3, k + ".setId(" + I(b.Id) + ");");
        // Nodes, material and section are referred to by id and not by variable name, so the link
        // holds whatever names VariableNames gave out.
        Line(out, L3, k + ".setNodes(" + I(b.Nodes[0]) + ", " + I(b.Nodes[1]) + ");");
        Line(out, L3, k + ".setProperties(" + I(b.Mat) + ", " + I(b.Sect) + ", " + D(b.Beta) + ");");
        // This call and the four tests after it are written only when the beam departs from the
        // plain case: 0, false, or factors of 1. An ordinary beam therefore takes just the lines
        // for creation, id, nodes, properties and list.
        if (b.Nonlinear != 0)
            Line(out, L3, k + ".setNonlinear(" + I(b.Nonlinear) + ");");
        if (b.Inactive)
            Line(out, L3, k + ".setInactive(true);");
        if (b.SelfWeightExcluded)
            Line(out, L3, k + ".setExcludeGravity(true);");
        // A factor that is NaN is not equal to 1, so it is written as double.NaN and not silently
        // left out.
        if (!(b.CrackingFactor == 1.0))
            Line(out, L3, k + ".setCrackingFactor(" + D(b.CrackingFactor) + ");");
        // One factor different from 1 is enough to write the full set, since the call takes them
        // all by position.
        if (!AllOne(b.StiffnessFactors, BM_STIFFNESS_FACTOR_COUNT))
            Line(out, L3,
                 k + ".setStiffnessModificationFactor(" + Joined(b.StiffnessFactors, BM_STIFFNESS_FACTOR_COUNT) + ");");
        Line(out, L3, "listBeam.Add(" + k + ");");
    }
    Line(out, L3, "solver.setBeams(listBeam);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteShells(std::ostream& out) const
{
    // Looks at the four-node shells only. A model with just three-node shells gets no shell
    // section here, and LeftOutSummary reports those elements.
    if (Model().Shell4s.empty())
        return;
    Line(out, L3, "// define shells");
    Line(out, L3, "List<zelShell4Cli> listShell = new List<zelShell4Cli>();");
    VariableNames name("shell");
    for (const pqShell4& s : Model().Shell4s) {
        const std::string k = name(s.Id);
        Line(out, L3, "zelShell4Cli " + k + " = new zelShell4Cli();");
        Line(out, L3, k + ".setId(" + I(s.Id) + ");");
        Line(out, L3,
             k + ".setNodes(" + I(s.Nodes[0]) + ", " + I(s.Nodes[1]) + ", " + I(s.Nodes[2]) + ", " + I(s.Nodes[3])
                 + ");");
        Line(out, L3, k + ".setProperties(" + I(s.Mat) + ", " + I(s.Thick) + ", " + D(s.Angle) + ");");
        if (s.Inactive)
            Line(out, L3, k + ".setInactive(true);");
        if (s.SelfWeightExcluded)
            Line(out, L3, k + ".setExcludeGravity(true);");
        if (!(s.CrackingFactor == 1.0))
            Line(out, L3, k + ".setCrackingFactor(" + D(s.CrackingFactor) + ");");
        // Same rule as for beams but with the shell's own number of factors; the count passed to
        // AllOne and to Joined has to be the same.
        if (!AllOne(s.StiffnessFactors, SH_STIFFNESS_FACTOR_COUNT))
            Line(out, L3,
                 k + ".setStiffnessModificationFactor(" + Joined(s.StiffnessFactors, SH_STIFFNESS_FACTOR_COUNT) + ");");
        Line(out, L3, "listShell.Add(" + k + ");");
    }
    Line(out, L3, "solver.setShell4s(listShell);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteBricks(std::ostream& out) const
{
    if (Model().Bricks.empty())
        return;
    Line(out, L3, "// define bricks");
    Line(out, L3, "List<zelBrickCli> listBrick = new List<zelBrickCli>();");
    VariableNames name("brick");
    for (const pqBrick& b : Model().Bricks) {
        const std::string k = name(b.Id);
        Line(out, L3, "zelBrickCli " + k + " = new zelBrickCli();");
        Line(out, L3, k + ".setId(" + I(b.Id) + ");");
        // The node list is joined in a loop, so its length follows pqBrick::NodeCount. Ids 4, 7
        // and 9 would give "4, 7, 9", in stored order.
        std::string nodes;
        for (int i = 0; i < pqBrick::NodeCount; ++i)
            nodes += (i ? ", " : "") + I(b.Nodes[i]);
        Line(out, L3, k + ".setNodes(" + nodes + ");");
        // A brick takes a material and no section, thickness or angle.
        Line(out, L3, k + ".setProperties(" + I(b.Mat) + ");");
        if (b.Inactive)
            Line(out, L3, k + ".setInactive(true);");
        if (b.SelfWeightExcluded)
            Line(out, L3, k + ".setExcludeGravity(true);");
        Line(out, L3, "listBrick.Add(" + k + ");");
    }
    Line(out, L3, "solver.setBricks(listBrick);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteSupports(std::ostream& out) const
{
    if (Model().Supports.empty())
        return;
    Line(out, L3, "// define supports");
    Line(out, L3, "// six DOFs, 1 for supported, 0 for free; forced settlements and rotations");
    Line(out, L3, "List<zelSupportCli> listSupport = new List<zelSupportCli>();");
    VariableNames name("support");
    for (const pqSupt& s : Model().Supports) {
        const std::string k = name(s.Id);
        Line(out, L3, "zelSupportCli " + k + " = new zelSupportCli();");
        Line(out, L3, k + ".setId(" + I(s.Id) + ");");
        // Every value brings its own leading comma because the list is appended after the quoted
        // restraint code; the six follow the same DOF order as the code.
        std::string d;
        for (int i = 0; i < 6; ++i)
            d += ", " + D(s.Displacement[i]);
        // The restraint is passed as text and not as a number, which keeps leading zeros: 001000
        // stays six characters long.
        Line(out, L3, k + ".setSupportDOFs(\"" + S(Code(s.Restraint)) + "\"" + d + ");");
        Line(out, L3, "listSupport.Add(" + k + ");");
    }
    Line(out, L3, "solver.setSupports(listSupport);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteMultiDofConstraints(std::ostream& out) const
{
    if (Model().MultiDofConstraints.empty())
        return;
    Line(out, L3, "// define multi-dof constraints");
    Line(out, L3, "List<zelMultiDofConstraintCli> listMultiDofConstraint = new List<zelMultiDofConstraintCli>();");
    VariableNames name("multiDofConstraint");
    for (const pqMultiDofConstraint& c : Model().MultiDofConstraints) {
        const std::string k = name(c.Id);
        Line(out, L3, "zelMultiDofConstraintCli " + k + " = new zelMultiDofConstraintCli();");
        Line(out, L3, k + ".setId(" + I(c.Id) + ");");
        // Arguments are grouped by kind: both nodes, both DOFs, then both values. Index 0 is one
        // side of the constraint and index 1 the other. A DOF out of range is written as
        // zelDofEnum.Unknown, so the record is kept.
        Line(out, L3,
             k + ".setProperties(" + I(c.Nodes[0]) + ", " + I(c.Nodes[1]) + ", (int)" + Dof(c.Dofs[0]) + ", (int)"
                 + Dof(c.Dofs[1]) + ", " + D(c.Values[0]) + ", " + D(c.Values[1]) + ");");
        Line(out, L3, "listMultiDofConstraint.Add(" + k + ");");
    }
    Line(out, L3, "solver.setMultiDofConstraints(listMultiDofConstraint);");
    BlankLine(out);
}

namespace {
// Shared by the line and surface springs. The nodal springs have a text of their own, as their
// rotational factors need not be zero.
const char* const LineSpringFlagComment =
    "// six DOFs flag: 0 for linear, 1 for compression only and 2 for tension only; Kx, Ky, Kz, Kox=0, Koy=0 "
    "and Koz=0 factors";
}  // namespace

void CSolverCodeGenerator::WriteNodalSprings(std::ostream& out) const
{
    // The braces fill SpringNames in the order of its fields: two comments, list name, variable
    // prefix, setter.
    WriteSpringFamily(out, Model().NodalSprings,
                      {"// define nodal springs",
                       "// six DOFs flag: 0 for linear, 1 for compression only and 2 for tension only;  Kx, Ky, Kz, "
                       "Kox, Koy and Koz factors",
                       "listSpring", "spring", "setNodalSprings"});
}

void CSolverCodeGenerator::WriteCoupledSprings(std::ostream& out) const
{
    if (Model().CoupledSprings.empty())
        return;
    Line(out, L3, "// define coupled springs");
    Line(out, L3, "// define coupled spring stiffness matrix (21 terms)");
    Line(out, L3, "List<zelCoupledSpringCli> listCoupledSpring = new List<zelCoupledSpringCli>();");
    // Two generators, each called once per record, so their suffixes stay in step. A second spring
    // with id 4 gives coupled_spring4_2 and listK4_2.
    VariableNames name("coupled_spring"), listName("listK");
    for (const pqCoupledSpring& s : Model().CoupledSprings) {
        const std::string id = I(s.Id), k = name(s.Id), list = listName(s.Id);
        Line(out, L3, "zelCoupledSpringCli " + k + " = new zelCoupledSpringCli();");
        Line(out, L3, k + ".setId(" + id + ");");
        Line(out, L3, "List<double> " + list + " = new List<double>();");
        // The terms go out in stored order, one Add for each, so their number follows the model's
        // array and not a constant here.
        for (double term : s.K)
            Line(out, L3, list + ".Add(" + D(term) + ");");
        Line(out, L3, k + ".setStiffnessTerms(" + list + ");");
        Line(out, L3, "listCoupledSpring.Add(" + k + ");");
    }
    Line(out, L3, "solver.setCoupledSprings(listCoupledSpring);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteLineSprings(std::ostream& out) const
{
    WriteSpringFamily(
        out, Model().LineSprings,
        {"// define line springs", LineSpringFlagComment, "listLineSpring", "lineSpring", "setLineSprings"});
}

void CSolverCodeGenerator::WriteSurfaceSprings(std::ostream& out) const
{
    // Takes the springs of four-node shells; those of three-node shells are counted in
    // LeftOutSummary.
    WriteSpringFamily(out, Model().Shell4Springs,
                      {"// define surface springs", LineSpringFlagComment, "listSurfaceSpring", "surfaceSpring",
                       "setSurfaceSprings"});
}

void CSolverCodeGenerator::WriteMomentReleases(std::ostream& out) const
{
    if (Model().Releases.empty())
        return;
    Line(out, L3, "// define moment releases");
    Line(out, L3, "// release flags at start and end of members. for example \"000001\" releases local z DOF");
    Line(out, L3, "List<zelReleaseCli> listRelease = new List<zelReleaseCli>();");
    VariableNames name("release");
    for (const pqRels& r : Model().Releases) {
        const std::string k = name(r.Id);
        Line(out, L3, "zelReleaseCli " + k + " = new zelReleaseCli();");
        Line(out, L3, k + ".setId(" + I(r.Id) + ");");
        // The start code comes first and the end code second; both are strings, so a swap would go
        // unnoticed by the C# compiler.
        Line(out, L3, k + ".setReleaseDOFs(\"" + S(Code(r.StartRelease)) + "\", \"" + S(Code(r.EndRelease)) + "\");");
        Line(out, L3, "listRelease.Add(" + k + ");");
    }
    Line(out, L3, "solver.setMomentReleases(listRelease);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteDiaphragms(std::ostream& out) const
{
    const CpqStruct& m = Model();
    if (m.Diaphragms.empty())
        return;
    Line(out, L3, "// define rigid diaphragms");
    // The stiffness factor and the on/off flag depend on the early return above: a model without
    // diaphragms writes neither. With diaphragms present they are listed even when the flag is
    // false.
    Line(out, L3, "double diaphgramStiffnessFactor = " + D(m.DataOptions.DiaphragmStiffnessFactor) + ";");
    Line(out, L3,
         "solver.setDiaphragmOptions(diaphgramStiffnessFactor, " + B(m.AnalysisOptions.ConsiderRigidDiaphragms) + ");");
    BlankLine(out);
    Line(out, L3, "List<zelDiaphragmCli> listDiaphragm = new List<zelDiaphragmCli>();");
    // Names come from a running count and not from the ids, so repeated or negative ids need no
    // special treatment; setId still gets the real id.
    int k = 0;
    for (const pqDiaphragm& d : m.Diaphragms) {
        const std::string v = "diaphragm" + I(++k);
        Line(out, L3, "zelDiaphragmCli " + v + " = new zelDiaphragmCli();");
        Line(out, L3, v + ".setId(" + I(d.Id) + ");");
        // Four corner nodes are passed for each type, the generic one included.
        Line(out, L3,
             v + ".setProperties((int)" + EnumName(DiaphragmTypeNames, d.Type) + ", " + I(d.Nodes[0]) + ", "
                 + I(d.Nodes[1]) + ", " + I(d.Nodes[2]) + ", " + I(d.Nodes[3]) + ");");
        Line(out, L3, "listDiaphragm.Add(" + v + ");");
    }
    Line(out, L3, "solver.setDiaphragms(listDiaphragm);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteLoadCases(std::ostream& out) const
{
    Line(out, L3, "// define load cases");
    Line(out, L3, "List<zelLoadCaseCli> listLoadCase = new List<zelLoadCaseCli>();");
    VariableNames name("loadcase");
    for (const pqLoadCase& c : Model().LoadCases) {
        const std::string k = name(c.Id);
        Line(out, L3, "zelLoadCaseCli " + k + " = new zelLoadCaseCli();");
        Line(out, L3, k + ".setId(" + I(c.Id) + ");");
        Line(out, L3, k + ".setLoadCase(\"" + S(c.Label) + "\", \"" + S(c.Description) + "\", " + B(c.Flag) + ");");
        Line(out, L3, "listLoadCase.Add(" + k + ");");
    }
    Line(out, L3, "solver.setLoadCases(listLoadCase);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteLoadCombinations(std::ostream& out) const
{
    Line(out, L3, "// define load combinations");
    Line(out, L3, "List<zelLoadCombCli> listLoadComb = new List<zelLoadCombCli>();");
    // The generated combinations get no setId call, so a running count supplies the variable names
    // and the label identifies the record.
    int n = 0;
    for (const pqLoadComb& c : Model().LoadCombinations) {
        const std::string k = "loadcomb" + I(++n);
        Line(out, L3, "zelLoadCombCli " + k + " = new zelLoadCombCli();");
        // Written before the terms are added; after them it would empty the combination again.
        Line(out, L3, k + ".clearLoadCombItem();");
        Line(out, L3, k + ".setLoadComb(\"" + S(c.Label) + "\", " + B(c.PDelta) + ", " + B(c.Option) + ");");
        // A term names its load by text with a factor, not by id. A combination without terms is
        // still written and added to the list.
        for (const pqLoadCombTerm& t : c.Terms)
            Line(out, L3, k + ".addLoadCombItem(\"" + S(t.Name) + "\", " + D(t.Factor) + ");");
        Line(out, L3, "listLoadComb.Add(" + k + ");");
    }
    Line(out, L3, "solver.setLoadCombinations(listLoadComb);");
    BlankLine(out);
}

// Writes one zelCaseLoadCli for each entry of CaseLoads. No case id or label goes with it, so the
// position in listCaseLoad is what tells the cases apart; the order of the model must be kept and
// no case skipped.
void CSolverCodeGenerator::WriteCaseLoads(std::ostream& out) const
{
    Line(out, L3, "// define loads");
    Line(out, L3, "// each case load represents all loads in each load case");
    Line(out, L3, "// each case load includes nodal loads, point loads, line loads etc in this load case");
    Line(out, L3, "List<zelCaseLoadCli> listCaseLoad = new List<zelCaseLoadCli>();");
    // One running number per kind of load, carried from case to case.
    int nodal = 0, point = 0, line = 0, memberThermal = 0, shellThermal = 0, brickThermal = 0, shell = 0, area = 0;
    // Numbers the case from 1, both in its variable name and in the comments that head its groups
    // of loads.
    int j = 0;
    // Built once ahead of the loop, as the member lengths are the same for every load case.
    const MemberFractions fraction(Model());
    for (const pqCaseLoad& c : Model().CaseLoads) {
        const std::string cl = "caseload" + I(++j);
        BlankLine(out);
        Line(out, L3, "zelCaseLoadCli " + cl + " = new zelCaseLoadCli();");
        // Writes the heading of a group and hands back whether there is anything to list, so the
        // same call guards the loop after it. It sees j by reference and so prints the current
        // case, as in "nodal loads in caseload2".
        auto group = [&](bool any, const char* comment) {
            if (!any)
                return false;
            BlankLine(out);
            Line(out, L3, comment + I(j));
            return true;
        };
        if (group(!c.NodalLoads.empty(), "// nodal loads in caseload"))
            for (const pqNdLoad& l : c.NodalLoads) {
                // The count is not reset between cases because the variables share one C# method.
                // If the first case has two nodal loads, the second begins with nodalLoad3.
                const std::string v = "nodalLoad" + I(++nodal);
                Line(out, L3, "zelNodalLoadCli " + v + " = new zelNodalLoadCli();");
                Line(out, L3, v + ".setLoad(" + I(l.Id) + ", " + D(l.Value) + ", (int)" + Dof(l.Direction) + ");");
                Line(out, L3, cl + ".addNodalLoad(" + v + ");");
            }
        if (group(!c.PointLoads.empty(), "// point loads in caseload"))
            for (const pqPtLoad& l : c.PointLoads) {
                const std::string v = "pointLoad" + I(++point);
                Line(out, L3, "zelPointLoadCli " + v + " = new zelPointLoadCli();");
                // The load's Id is the member it acts on, which is why it serves as the key for
                // the length in fraction.
                Line(out, L3,
                     v + ".setLoad(" + I(l.Id) + ", (int)" + EnumName(LoadSystemNames, l.CoordSystem) + ", "
                         + D(l.Value) + ", " + D(fraction(l.Id, l.DistanceType, l.Distance)) + ", (int)" + Dof(l.Direction)
                         + ");");
                Line(out, L3, cl + ".addPointLoad(" + v + ");");
            }
        if (group(!c.LineLoads.empty(), "// line loads in caseload"))
            for (const pqLnLoad& l : c.LineLoads) {
                const std::string v = "lineLoad" + I(++line);
                Line(out, L3, "zelLineLoadCli " + v + " = new zelLineLoadCli();");
                // Both distances are converted with the same distance type and member. On a beam
                // of length 20, absolute distances of 5 and 15 become 0.25 and 0.75; the load
                // values are not scaled.
                Line(out, L3,
                     v + ".setLoad(" + I(l.Id) + ", (int)" + EnumName(LoadSystemNames, l.CoordSystem) + ", "
                         + D(l.Value[0]) + ", " + D(l.Value[1]) + ", " + D(fraction(l.Id, l.DistanceType, l.Distance[0]))
                         + ", " + D(fraction(l.Id, l.DistanceType, l.Distance[1]))
                         + ", (int)" + Dof(l.Direction) + ");");
                Line(out, L3, cl + ".addLineLoad(" + v + ");");
            }
        // Lets one loop handle the three thermal kinds. The counter is a reference, so raising it
        // changes the function's variable and the numbering continues in the next case. A copy
        // would start again and declare the same names twice.
        struct Thermal {
            const std::vector<pqThermalLoad>& list;
            const char* comment;
            const char* prefix;
            const char* add;
            int& counter;
        };
        // Set up anew for each case, because the list references are bound to the lists of this
        // particular case.
        const Thermal thermals[] = {
            {c.MemberThermalLoads, "// member thermal loads in caseload", "memberThermalLoad", "addMemberThermalLoad",
             memberThermal},
            {c.Shell4ThermalLoads, "// shell4 thermal loads in caseload", "shellThermalLoad", "addShellThermalLoad",
             shellThermal},
            {c.BrickThermalLoads, "// Brick thermal loads in caseload", "brickThermalLoad", "addBrickThermalLoad",
             brickThermal},
        };
        for (const Thermal& t : thermals)
            if (group(!t.list.empty(), t.comment))
                for (const pqThermalLoad& l : t.list) {
                    const std::string v = t.prefix + I(++t.counter);
                    Line(out, L3, "zelThermalLoadCli " + v + " = new zelThermalLoadCli();");
                    Line(out, L3, v + ".setLoad(" + I(l.Id) + ", " + D(l.Temperature) + ");");
                    Line(out, L3, cl + "." + t.add + "(" + v + ");");
                }
        // Four-node shell loads only; the three-node ones are in the count of LeftOutSummary.
        if (group(!c.Shell4Loads.empty(), "// shell loads in caseload"))
            for (const pqShellLoad& l : c.Shell4Loads) {
                const std::string v = "shellLoad" + I(++shell);
                Line(out, L3, "zelShellLoadCli " + v + " = new zelShellLoadCli();");
                Line(out, L3,
                     v + ".setLoad(" + I(l.Id) + ", (int)" + EnumName(LoadSystemNames, l.CoordSystem) + ", "
                         + D(l.Value) + ", (int)" + Dof(l.Direction) + ");");
                Line(out, L3, cl + ".addShellLoad(" + v + ");");
            }
        // An area load belongs to four corner nodes and not to an element, so the nodes take a
        // call of their own and no id is passed.
        if (group(!c.AreaLoads.empty(), "// area loads in caseload"))
            for (const pqAreaload& l : c.AreaLoads) {
                const std::string v = "areaLoad" + I(++area);
                Line(out, L3, "zelAreaLoadCli " + v + " = new zelAreaLoadCli();");
                Line(out, L3,
                     v + ".setNodes(" + I(l.Nodes[0]) + ", " + I(l.Nodes[1]) + ", " + I(l.Nodes[2]) + ", "
                         + I(l.Nodes[3]) + ");");
                Line(out, L3,
                     v + ".setLoad((int)" + EnumName(LoadSystemNames, l.CoordSystem) + ", " + D(l.Value) + ", (int)"
                         + Dof(l.Direction) + ", (int)" + EnumName(AreaDistributionNames, l.Distribution) + ");");
                Line(out, L3, cl + ".addAreaLoad(" + v + ");");
            }
        BlankLine(out);
        // Outside the load groups, so a case without loads is added too and the following cases
        // keep their positions.
        Line(out, L3, "listCaseLoad.Add(" + cl + ");");
    }
    BlankLine(out);
    Line(out, L3, "solver.setCaseLoads(listCaseLoad);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteNodalMasses(std::ostream& out) const
{
    if (Model().Masses.empty())
        return;
    Line(out, L3, "// define nodal masses");
    // Masses use the nodal load class of the API: a value at a node in one direction.
    Line(out, L3, "List<zelNodalLoadCli> listMass = new List<zelNodalLoadCli>();");
    // Counted and not named by node, so several masses at one node, for instance one per
    // direction, get different variables without a suffix.
    int k = 0;
    for (const pqNdLoad& m : Model().Masses) {
        const std::string v = "nodalMass" + I(++k);
        Line(out, L3, "zelNodalLoadCli " + v + " = new zelNodalLoadCli();");
        Line(out, L3, v + ".setLoad(" + I(m.Id) + ", " + D(m.Value) + ", (int)" + Dof(m.Direction) + ");");
        Line(out, L3, "listMass.Add(" + v + ");");
    }
    Line(out, L3, "solver.setNodalMasses(listMass);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteGravity(std::ostream& out) const
{
    const CpqStruct& m = Model();
    // Stands before the early return because the vertical axis applies to the model whether or not
    // gravity is used.
    if (m.VerticalAxis)
        Line(out, L3, "solver.setUseZAsVerticalAxis(true);");
    const pqGravitySettings& g = m.GravitySettings;
    // A multiplier of exactly 0 means no gravity load, and direction, case and factor are then
    // left unwritten. A negative multiplier passes and is written with its sign.
    if (g.Multiplier == 0.0)
        return;
    Line(out, L3, "// set gravity direction and scale");
    Line(out, L3, "int gravityDirection = (int)" + Dof(g.Direction) + ";");
    Line(out, L3, "solver.setGravityDirection(gravityDirection);");
    Line(out, L3, "int gravityLoadCase = (int)" + I(g.LoadCase) + ";");
    Line(out, L3, "solver.setGravityLoadCase(gravityLoadCase);");
    Line(out, L3, "double gravityFactor = " + D(g.Multiplier) + ";");
    Line(out, L3, "solver.setGravityFactor(gravityFactor);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteDataOptions(std::ostream& out) const
{
    const CpqStruct& m = Model();
    Line(out, L3, "// set data options");
    Line(out, L3, "double fTolerance = " + D(m.DataOptions.ModelTolerance) + ";");
    Line(out, L3, "double fFictitiousOzFactor = " + D(m.DataOptions.FictitiousOzFactor) + ";");
    Line(out, L3, m.AnalysisOptions.UseOoc ? "bool bUseOoc = true;" : "bool bUseOoc = false;");
    Line(out, L3, "double fEpsilon = " + D(m.DataOptions.RoundOffValue) + ";");
    Line(out, L3, "solver.setTolerance(fTolerance);");
    Line(out, L3, "solver.setFictiousOzFactor(fFictitiousOzFactor);");
    Line(out, L3, "solver.setUseOoc(bUseOoc);");
    Line(out, L3, "solver.setEpsilon(fEpsilon);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteAnalysisOptions(std::ostream& out) const
{
    const pqAnalysisOptions& a = Model().AnalysisOptions;
    Line(out, L3, "// set analysis options");
    Line(out, L3, "bool bConsiderBeamShearDeformation = " + B(a.ConsiderBeamShearDeformation) + ";");
    Line(out, L3, "int nMaximumPDeltaIterations = " + U(a.MaximumPDeltaIterations) + ";");
    Line(out, L3, "double fPDeltaToleranceInPercentage = " + D(a.PDeltaToleranceInPercentage) + ";");
    Line(out, L3, "int nNumberOfSegmentsForBeamOutput = " + U(a.NumberOfSegmentsForBeamOutput) + ";");
    Line(out, L3, "bool bUseThinPlate = " + B(a.UseThinPlate) + ";");
    Line(out, L3, "bool bUseCompatibleModes = " + B(a.UseCompatibleModes) + ";");
    Line(out, L3,
         std::string("int nUseAverageStressMode = (int)") + EnumName(StressAveragingNames, a.AverageStressMode) + ";");
    BlankLine(out);
    // The locals are passed by position, so a new option has to be inserted at the same place here
    // as in the parameters of the solver method. The names in this string must match the
    // declarations above letter for letter.
    Line(out, L3,
         "solver.setAnalysisOptions(bConsiderBeamShearDeformation, nMaximumPDeltaIterations, "
         "fPDeltaToleranceInPercentage, nNumberOfSegmentsForBeamOutput, bUseThinPlate, bUseCompatibleModes, "
         "nUseAverageStressMode);");
    // Written only when the factors are to be applied. The factors of beams and shells are written
    // by their own sections either way.
    if (a.ApplyStiffnessFactors)
        Line(out, L3, "solver.setApplyStiffnessModification(true);");
    Line(out, L3, std::string("int solverType = (int)") + EnumName(SolverTypeNames, a.SolverType) + ";");
    Line(out, L3, "solver.setSolver(solverType);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteFrequencyOptions(std::ostream& out) const
{
    const CpqStruct& m = Model();
    const pqFrequencyOptions& f = m.FrequencyOptions;
    Line(out, L3, "// set frequency analysis options");
    Line(out, L3, "int nEigenNumber = " + I(f.EigenNumber) + ";");
    // The variable's spelling is repeated in the call below; changing just one of the two would
    // break the generated program.
    Line(out, L3, "double fEigenVlaueTolerance = " + D(f.EigenTolerance) + ";");
    Line(out, L3, "int nMaximumSubspaceIterations = " + U(f.MaximumSubspaceIterations) + ";");
    Line(out, L3, "int nIterationVectors = " + U(f.IterationVectors) + ";");
    Line(out, L3, "bool bConvertLoadToMass = " + B(f.ConvertLoadToMass) + ";");
    // The direction comes from the gravity settings and is written even when WriteGravity stopped
    // at a zero multiplier. Its name differs from gravityDirection there, since both can occur in
    // one RunModel.
    Line(out, L3, "int nGravityDirection = (int)" + Dof(m.GravitySettings.Direction) + ";");
    Line(out, L3, "int nLoadCombinationForMass = " + I(f.MassCombinationIndex) + ";");
    Line(out, L3,
         "solver.setFrequencyAnalysisOptions(nEigenNumber, fEigenVlaueTolerance, nMaximumSubspaceIterations, "
         "nIterationVectors, bConvertLoadToMass, nGravityDirection, nLoadCombinationForMass);");
    BlankLine(out);
}

void CSolverCodeGenerator::WriteSpectrumOptions(std::ostream& out) const
{
    const pqResponseSpectrumSettings& r = Model().ResponseSpectrumSettings;
    Line(out, L3, "// set response spectrum analysis options");
    Line(out, L3, "List<zelSpectrumCli> spectrumsXYZ = new List<zelSpectrumCli>();");
    static const char* const letters[3] = {"X", "Y", "Z"};
    // Each of the three directions is written, even one without points, because the position in
    // spectrumsXYZ is what gives the direction.
    for (int d = 0; d < 3; ++d) {
        const pqSpectrum& s = r.Spectra[d];
        const std::string v = std::string("spectrum") + letters[d];
        Line(out, L3, "zelSpectrumCli " + v + " = new zelSpectrumCli();");
        Line(out, L3, v + ".bBuiltIn = " + B(s.bBuiltIn) + ";");
        Line(out, L3, v + ".szName = \"" + S(s.Name) + "\";");
        // Pairs keep their stored order and their first and second roles; no sorting takes place
        // here.
        for (const auto& p : s.Points)
            Line(out, L3, v + ".vData.Add(new zelSpectrumDataPointCli(" + D(p.first) + ", " + D(p.second) + "));");
        Line(out, L3, "spectrumsXYZ.Add(" + v + ");");
    }
    Line(out, L3, "double fDampingRatio = " + D(r.DampingRatio) + ";");
    // A combination value outside the three known ones is written as the Unknown member, so the
    // source still names a member of the enumeration.
    Line(out, L3,
         std::string("int combinationMethod = (int)") + EnumName(CombinationMethodNames, r.ModalCombination) + ";");
    Line(out, L3, "List<double> fSpectrumDirectionalFactorXYZ = new List<double>();");
    Line(out, L3, "fSpectrumDirectionalFactorXYZ.Add(1.0);// X direction only");
    Line(out, L3, "fSpectrumDirectionalFactorXYZ.Add(0.0);");
    Line(out, L3, "fSpectrumDirectionalFactorXYZ.Add(0.0);");
    Line(out, L3, "bool bUseDominantModeForSignage = " + B(r.bUseDominantModeForSignage) + ";");
    // The list of spectra, the scalars and the directional factors go over in a single call, so
    // they have to be declared and filled before this line.
    Line(out, L3,
         "solver.setResponseSpectrumAnalysisOptions(spectrumsXYZ, fDampingRatio, combinationMethod, "
         "fSpectrumDirectionalFactorXYZ, bUseDominantModeForSignage);");
    BlankLine(out);
}
