#pragma once
// A stub of the solver API the exported programs call, in C#: every class, call and
// enumeration member the programs use, so that mcs can tell whether a program compiles. The
// model calls keep the materials, load cases and member loads for a test to read back.
inline const char* const SolverCodeStubApi = R"CS(
using System;
using System.Collections.Generic;
using System.Text;

namespace zelSolverVornCli
{
    public enum zelModelEnum { kModel_Frame3D, kModel_Frame2D, kModel_Truss3D, kModel_Truss2D, kModel_PlateBending, kModel_PlaneStress, kModel_Brick, kModel_Grillage }
    public enum zelDofEnum { X, Y, Z, OX, OY, OZ, Unknown }
    public enum zelLoadSystemEnum { LOCAL, GLOBAL, PROJECTED, Unknown }
    public enum zelAreaLoadDistributionMethodEnum { kTwoWay, kShortSides, kLongSides, kAB_CD, kBC_AD, kCentroid, kCircumference, Unknown }
    public enum zelDiaphragmTypeEnum { kDiaphragm_Generic, kDiaphragm_XZ, kDiaphragm_YZ, kDiaphragm_XY, Unknown }
    public enum zelSolverEnum { kSolver64, kSolver128, kSolverSparse64, Unknown }
    public enum zelStressAveragingMethodEnum { kStressAveragingNone, Unknown }
    public enum zelResponseSpectrumCombinationMethodEnum { kCombination_Cqc, kCombination_Srss, kCombination_AbsSum, Unknown }
    public enum zelUnitEnum { FORCE, MOMENT, FORCE_LINE, MOMENT_LINE, FORCE_SURFACE, DISPLACEMENT_TRANS, DISPLACEMENT_ROTATE, STRESS }

    public class zelMaterialCli { public string Label; public void setId(int id) {} public void setProperties(string label, double e, double nu, double density) { Label = label; } public void setTemperatureCoefficient(double a) {} }
    public class zelSectionCli { public void setId(int id) {} public void setProperties(string label, double a, double ax, double ay, double ix, double iy, double j) {} }
    public class zelThicknessCli { public void setId(int id) {} public void setProperties(string label, double t) {} }
    public class zelNodeCli { public void setId(int id) {} public void setCoordinates(double x, double y, double z) {} }
    public class zelBeamCli { public void setId(int id) {} public void setNodes(int n1, int n2) {} public void setProperties(int mat, int sect, double angle) {} public void setNonlinear(int type) {} public void setInactive(bool b) {} public void setExcludeGravity(bool b) {} public void setCrackingFactor(double f) {} public void setStiffnessModificationFactor(double fIz, double fIy, double fJ, double fA, double fAy, double fAz) {} }
    public class zelShell4Cli { public int iId, iNode1, iNode2, iNode3, iNode4; public void setId(int id) {} public void setNodes(int n1, int n2, int n3, int n4) {} public void setProperties(int mat, int thick, double angle) {} public void setInactive(bool b) {} public void setExcludeGravity(bool b) {} public void setCrackingFactor(double f) {} public void setStiffnessModificationFactor(double f1, double f2, double f3, double f4, double f5, double f6, double f7, double f8) {} }
    public class zelBrickCli { public int iId, iNode1, iNode2, iNode3, iNode4, iNode5, iNode6, iNode7, iNode8; public void setId(int id) {} public void setNodes(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8) {} public void setProperties(int mat) {} public void setInactive(bool b) {} public void setExcludeGravity(bool b) {} }
    public class zelSupportCli { public void setId(int id) {} public void setSupportDOFs(string flags, double dx, double dy, double dz, double dox, double doy, double doz) {} }
    public class zelMultiDofConstraintCli { public void setId(int id) {} public void setProperties(int node1, int node2, int dof1, int dof2, double f1, double f2) {} }
    public class zelSpringCli { public void setId(int id) {} public void setDOFs(string flags, double kx, double ky, double kz, double kox, double koy, double koz) {} }
    public class zelCoupledSpringCli { public void setId(int id) {} public void setStiffnessTerms(List<double> terms) { if (terms.Count != 21) throw new ArgumentException("21 terms"); } }
    public class zelReleaseCli { public void setId(int id) {} public void setReleaseDOFs(string start, string end) {} }
    public class zelDiaphragmCli { public void setId(int id) {} public void setProperties(int type, int n1, int n2, int n3, int n4) {} }
    public class zelLoadCaseCli { public string Label; public void setId(int id) {} public void setLoadCase(string label, string type, bool flag) { Label = label; } }
    public class zelLoadCombCli { public string szLabel; public void clearLoadCombItem() {} public void setLoadComb(string label, bool pDelta, bool report) { szLabel = label; } public void addLoadCombItem(string loadCase, double factor) {} }
    public class zelNodalLoadCli { public void setLoad(int node, double value, int dof) {} }
    public class zelPointLoadCli { public int Member; public double Distance; public void setLoad(int member, int system, double value, double distance, int dof) { Member = member; Distance = distance; } }
    public class zelLineLoadCli { public int Member; public double Distance1, Distance2; public void setLoad(int member, int system, double v1, double v2, double d1, double d2, int dof) { Member = member; Distance1 = d1; Distance2 = d2; } }
    public class zelThermalLoadCli { public void setLoad(int element, double temperature) {} }
    public class zelShellLoadCli { public void setLoad(int shell, int system, double value, int dof) {} }
    public class zelAreaLoadCli { public void setNodes(int n1, int n2, int n3, int n4) {} public void setLoad(int system, double value, int dof, int distribution) {} }
    public class zelCaseLoadCli
    {
        public List<zelPointLoadCli> PointLoads = new List<zelPointLoadCli>(); public List<zelLineLoadCli> LineLoads = new List<zelLineLoadCli>();
        public void addNodalLoad(zelNodalLoadCli l) {} public void addPointLoad(zelPointLoadCli l) { PointLoads.Add(l); } public void addLineLoad(zelLineLoadCli l) { LineLoads.Add(l); }
        public void addMemberThermalLoad(zelThermalLoadCli l) {} public void addShellThermalLoad(zelThermalLoadCli l) {} public void addBrickThermalLoad(zelThermalLoadCli l) {}
        public void addShellLoad(zelShellLoadCli l) {} public void addAreaLoad(zelAreaLoadCli l) {}
    }
    public class zelReportOptionsCli { public bool bHTML; public void selectAll() {} }
    public class zelSpectrumDataPointCli { public zelSpectrumDataPointCli(double period, double value) {} }
    public class zelSpectrumCli { public bool bBuiltIn; public string szName; public List<zelSpectrumDataPointCli> vData = new List<zelSpectrumDataPointCli>(); }

    public class zelResult6ValCli { public int iId; public double[] fVal = new double[6]; }
    public class zelMultiDofConstraintForceCli { public int iId, iNode1, iNode2, iDof1, iDof2; public double fVal1, fVal2; }
    public class zelVMDCli { public double[] fVMD = new double[6]; }
    public class zelBeamVMDCli { public int iId; public List<zelVMDCli> vmd = new List<zelVMDCli>(); }
    public class zelShellStressCli { public int iId; public double[][] fStress_b; public double[][] fStress_m; }
    public class zelBrickStressCli { public int iId; public double[][] fStress; }
    public class zelCombResultCli
    {
        public List<zelResult6ValCli> m_listNdDisp = new List<zelResult6ValCli>(), m_listSuptReact = new List<zelResult6ValCli>();
        public List<zelMultiDofConstraintForceCli> m_listMultiDofConstraintForce = new List<zelMultiDofConstraintForceCli>();
        public List<zelResult6ValCli> m_listSpringReact_Node = new List<zelResult6ValCli>(), m_listSpringReact_Coupled = new List<zelResult6ValCli>();
        public List<zelResult6ValCli> m_listSpringReact_Beam = new List<zelResult6ValCli>(), m_listSpringReact_Shell4 = new List<zelResult6ValCli>();
        public List<zelBeamVMDCli> m_listBmVMD = new List<zelBeamVMDCli>();
        public List<zelShellStressCli> m_listShell4Stress = new List<zelShellStressCli>();
        public List<zelBrickStressCli> m_listBrickStress = new List<zelBrickStressCli>();
    }
    public class zelEigenResultCli { public double m_fEigen, m_fErrorMeasure; }
    public class zelResponseSpectrumResultCli { public double m_fEigen; public double[] m_fParticipation = new double[3]; public List<zelResult6ValCli>[] m_vModalDisplacement = new List<zelResult6ValCli>[3]; public List<zelResult6ValCli>[] m_vInertialForce = new List<zelResult6ValCli>[3]; }

    public class zelSolverVornClass
    {
        public delegate void ListMessageDelegate(string s0, string s);
        public delegate void StatusMessageDelegate(string s);
        public static List<zelMaterialCli> Materials;
        public static List<zelLoadCaseCli> LoadCases;
        public static List<zelCaseLoadCli> CaseLoads;

        public void createStructure() {}
        public void getDefaultTestPath(ref StringBuilder sb) { sb.Append("."); }
        public void setListMessageFunction(ListMessageDelegate d) {}
        public void setStatusMessageFunction(StatusMessageDelegate d) {}
        public void setModelType(int type) {}
        public void setStandardEnglishUnits() {} public void setStandardMetricUnits() {}
        public void setConsistentEnglishUnits() {} public void setConsistentMetricUnits() {}
        public void setMaterials(List<zelMaterialCli> l) { Materials = l; }
        public void setSections(List<zelSectionCli> l) {}
        public void setThicknesses(List<zelThicknessCli> l) {}
        public void setNodes(List<zelNodeCli> l) {}
        public void setBeams(List<zelBeamCli> l) {}
        public void setShell4s(List<zelShell4Cli> l) {}
        public void setBricks(List<zelBrickCli> l) {}
        public void setSupports(List<zelSupportCli> l) {}
        public void setMultiDofConstraints(List<zelMultiDofConstraintCli> l) {}
        public void setNodalSprings(List<zelSpringCli> l) {}
        public void setCoupledSprings(List<zelCoupledSpringCli> l) {}
        public void setLineSprings(List<zelSpringCli> l) {}
        public void setSurfaceSprings(List<zelSpringCli> l) {}
        public void setMomentReleases(List<zelReleaseCli> l) {}
        public void setDiaphragmOptions(double stiffnessFactor, bool rigid) {}
        public void setDiaphragms(List<zelDiaphragmCli> l) {}
        public void setLoadCases(List<zelLoadCaseCli> l) { LoadCases = l; }
        public void setLoadCombinations(List<zelLoadCombCli> l) {}
        public void setCaseLoads(List<zelCaseLoadCli> l) { CaseLoads = l; }
        public void setNodalMasses(List<zelNodalLoadCli> l) {}
        public void setUseZAsVerticalAxis(bool b) {}
        public void setGravityDirection(int dof) {}
        public void setGravityLoadCase(int index) {}
        public void setGravityFactor(double f) {}
        public void setReportOptions(zelReportOptionsCli o) {}
        public void setTolerance(double f) {}
        public void setFictiousOzFactor(double f) {}
        public void setUseOoc(bool b) {}
        public void setEpsilon(double f) {}
        public void setAnalysisOptions(bool shear, int pDeltaIterations, double pDeltaTolerance, int segments, bool thinPlate, bool compatibleModes, int averaging) {}
        public void setApplyStiffnessModification(bool b) {}
        public void setSolver(int type) {}
        public void setFrequencyAnalysisOptions(int modes, double tolerance, int iterations, int vectors, bool loadToMass, int gravityDof, int massCombination) {}
        public void setResponseSpectrumAnalysisOptions(List<zelSpectrumCli> spectra, double damping, int method, List<double> factors, bool dominantMode) {}
        public void saveDocument(string path) {}
        public bool runStaticAnalysis() { return true; }
        public bool runFrequencyAnalysis(bool b) { return true; }
        public bool runResponseSpectrumAnalysis() { return true; }
        public bool runReport() { return true; }
        public void getLoadCombinations(ref List<zelLoadCombCli> l) {}
        public void getStaticResults(ref List<zelCombResultCli> l) {}
        public void getUnit(ref StringBuilder sb, int unit) {}
        public void getSingleShell4(ref zelShell4Cli s, int id) {}
        public void getSingleBrick(ref zelBrickCli b, int id) {}
        public void getEigenResults(ref List<zelEigenResultCli> l) {}
        public void getResponseSpectrumResults(ref List<zelResponseSpectrumResultCli> l) {}
    }
}
)CS";
