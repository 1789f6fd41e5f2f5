#pragma once
// File > Advanced > Generate SolverVorn Source Code: the model as a C# console program for the
// maker's solver API, written beside the model (ModelBasePath + ".cs"), UTF-8 without a
// byte-order mark, LF line ends. Every string literal is escaped, so a label cannot end a
// literal early or add code to the program the user compiles.
#include <ostream>
#include <string>

#include "framework/core/CString.h"

class CMainDoc;
class CpqStruct;

class CSolverCodeGenerator {
public:
    CMainDoc* Document = nullptr;
    int StaticFlag = 0;
    int FrequencyFlag = 0;
    int ResponseSpectrumFlag = 0;
    int ReportFlag = 0;
    CString Namespace;
    CString ClassName;

    // Refuses a unit system the API does not know, writes the file through the safe writer
    // and tells the outcome in a message box; what it leaves out goes to the history.
    void GenerateSolverVornSourceCode();

    // The whole program text.
    void WriteProgram(std::ostream& out) const;

    // The sections, in the order the program holds them.
    void WriteUnitHeader(std::ostream& out) const;
    void WriteMaterials(std::ostream& out) const;
    void WriteSections(std::ostream& out) const;
    void WriteThicknesses(std::ostream& out) const;
    void WriteNodes(std::ostream& out) const;
    void WriteBeams(std::ostream& out) const;
    void WriteShells(std::ostream& out) const;
    void WriteBricks(std::ostream& out) const;
    void WriteSupports(std::ostream& out) const;
    void WriteMultiDofConstraints(std::ostream& out) const;
    void WriteNodalSprings(std::ostream& out) const;
    void WriteCoupledSprings(std::ostream& out) const;
    void WriteLineSprings(std::ostream& out) const;
    void WriteSurfaceSprings(std::ostream& out) const;
    void WriteMomentReleases(std::ostream& out) const;
    void WriteDiaphragms(std::ostream& out) const;
    void WriteLoadCases(std::ostream& out) const;
    void WriteLoadCombinations(std::ostream& out) const;
    void WriteCaseLoads(std::ostream& out) const;
    void WriteNodalMasses(std::ostream& out) const;
    void WriteGravity(std::ostream& out) const;
    void WriteDataOptions(std::ostream& out) const;
    void WriteAnalysisOptions(std::ostream& out) const;
    void WriteFrequencyOptions(std::ostream& out) const;
    void WriteSpectrumOptions(std::ostream& out) const;

    void WriteAnalysisRuns(std::ostream& out) const;
    void WriteDisplacementListing(std::ostream& out) const;
    void WriteSupportReactionListing(std::ostream& out) const;
    void WriteConstraintReactionListing(std::ostream& out) const;
    void WriteNodalSpringReactionListing(std::ostream& out) const;
    void WriteCoupledSpringReactionListing(std::ostream& out) const;
    void WriteLineSpringReactionListing(std::ostream& out) const;
    void WriteSurfaceSpringReactionListing(std::ostream& out) const;
    void WriteBeamEndForceListing(std::ostream& out) const;
    void WriteShellForceListing(std::ostream& out) const;
    void WriteBrickStressListing(std::ostream& out) const;
    void WriteEigenResultListing(std::ostream& out) const;
    void WriteSpectrumResultListing(std::ostream& out) const;

private:
    const CpqStruct& Model() const;
};

// The class name the dialog proposes for a model base path: the text after its last "/" or
// "\" (unless that is its first character), blanks removed, and every character that cannot
// stand in a C# identifier turned into "_" ("_" also before a leading digit).
CString ProposedSolverClassName(const std::string& modelBasePath);

// A C# string literal's content: backslash, double quote and control characters escaped.
std::string EscapeCSharpString(const std::string& text);

// Doubles as the generated program writes them: general notation, 10 significant digits.
std::string FormatSolverDouble(double value);

// The history line naming what the program leaves out (the solver API takes no Shell3s, nor
// their springs and loads); empty when the model has none of them.
std::string LeftOutSummary(const CpqStruct& model);
