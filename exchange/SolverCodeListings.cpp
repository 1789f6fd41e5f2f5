// The analysis runs and the result listings of the generated program: fixed text; the model
// is read only to decide whether a listing is written.
#include "exchange/SolverCodeGenerator.h"

#include "document/CMainDoc.h"
#include "exchange/SolverCodeText.h"

namespace {

using solvercode::Blank;
using solvercode::CodeLine;

// clang-format off
const CodeLine DisplacementListingLines[] = {
    {3, "// list displacements for all load combinations"},
    {3, "StringBuilder sTranslationalDisplacementUnit = new StringBuilder();"},
    {3, "StringBuilder sRotationalDisplacementUnit = new StringBuilder();"},
    {3, "solver.getUnit(ref sTranslationalDisplacementUnit, (int)zelUnitEnum.DISPLACEMENT_TRANS);"},
    {3, "solver.getUnit(ref sRotationalDisplacementUnit, (int)zelUnitEnum.DISPLACEMENT_ROTATE);"},
    {3, "Console.WriteLine(\"Nodal Displacements.  Units: {0}, {1}\", sTranslationalDisplacementUnit, sRotationalDisplacementUnit);"},
    {3, "for(int iComb = 0; iComb < listCombResult.Count; iComb++)"},
    {3, "{"},
    {4, "Console.WriteLine(\"Load combination {0}, {1}\", iComb + 1, listLoadComb[iComb].szLabel);"},
    {4, "int nDisps = listCombResult[iComb].m_listNdDisp.Count;"},
    {4, "for(int i = 0; i < nDisps; i++)"},
    {4, "{"},
    {5, "zelResult6ValCli disp = listCombResult[iComb].m_listNdDisp[i];"},
    {5, "Console.WriteLine(\"Node- {0}: \\t{1:f3}\\t{2:f3}\\t{3:f3}\\t{4:f3}\\t{5:f3}\\t{6:f3}\", disp.iId, disp.fVal[(int)zelDofEnum.X], disp.fVal[(int)zelDofEnum.Y], disp.fVal[(int)zelDofEnum.Z], disp.fVal[(int)zelDofEnum.OX], disp.fVal[(int)zelDofEnum.OY], disp.fVal[(int)zelDofEnum.OZ]);"},
    {4, "}"},
    {4, "Console.WriteLine();"},
    {3, "}"},
    {Blank, ""},
};

// This text and its neighbours use solver, listCombResult and listLoadComb without declaring them,
// so earlier parts of the generated program must do so. One iComb indexes both lists, which
// therefore have to run in the same order. The number printed is iComb + 1, so the first
// combination shows as 1. In the C++ source \\t leaves a backslash and a t in the text, which the
// C# compiler then reads as a tab.
const CodeLine SupportReactionListingLines[] = {
    {3, "// list support reactions"},
    {3, "StringBuilder sSupportForceUnit = new StringBuilder();"},
    {3, "StringBuilder sSupportMomentUnit = new StringBuilder();"},
    {3, "solver.getUnit(ref sSupportForceUnit, (int)zelUnitEnum.FORCE);"},
    {3, "solver.getUnit(ref sSupportMomentUnit, (int)zelUnitEnum.MOMENT);"},
    {3, "Console.WriteLine(\"Support reactions. Units: {0}, {1}\", sSupportForceUnit, sSupportMomentUnit);"},
    {3, "for (int iComb = 0; iComb < listCombResult.Count; iComb++)"},
    {3, "{"},
    {4, "Console.WriteLine(\"Load combination {0}, {1}\", iComb + 1, listLoadComb[iComb].szLabel);"},
    {4, "int nSupports = listCombResult[iComb].m_listSuptReact.Count;"},
    {4, "for (int i = 0; i < nSupports; i++)"},
    {4, "{"},
    {5, "zelResult6ValCli supportReaction = listCombResult[iComb].m_listSuptReact[i];"},
    {5, "Console.WriteLine(\"Support {0}: {1:f3}\\t{2:f3}\\t{3:f3}\\t{4:f3}\\t{5:f3}\\t{6:f3}\", supportReaction.iId, supportReaction.fVal[(int)zelDofEnum.X], supportReaction.fVal[(int)zelDofEnum.Y], supportReaction.fVal[(int)zelDofEnum.Z], supportReaction.fVal[(int)zelDofEnum.OX], supportReaction.fVal[(int)zelDofEnum.OY], supportReaction.fVal[(int)zelDofEnum.OZ]);"},
    {4, "}"},
    {4, "Console.WriteLine();"},
    {3, "}"},
    {Blank, ""},
};

// Unlike the six-value listings, each record here holds a pair: two nodes, two degrees of freedom
// and two values, printed on one row. The cast to zelDofEnum before ToString makes the row show
// the name of the degree of freedom; a number with no matching enum member would come out as the
// plain number.
const CodeLine ConstraintReactionListingLines[] = {
    {3, "// list multi-dof constraint reactions"},
    {3, "StringBuilder sMultiDofConstraintForceUnit = new StringBuilder();"},
    {3, "StringBuilder sMultiDofConstraintMomentUnit = new StringBuilder();"},
    {3, "solver.getUnit(ref sMultiDofConstraintForceUnit, (int)zelUnitEnum.FORCE);"},
    {3, "solver.getUnit(ref sMultiDofConstraintMomentUnit, (int)zelUnitEnum.MOMENT);"},
    {3, "Console.WriteLine(\"MultiDofConstraint reactions. Units: {0}, {1}\", sMultiDofConstraintForceUnit, sMultiDofConstraintMomentUnit);"},
    {3, "for (int iComb = 0; iComb < listCombResult.Count; iComb++)"},
    {3, "{"},
    {4, "Console.WriteLine(\"Load combination {0}, {1}\", iComb + 1, listLoadComb[iComb].szLabel);"},
    {4, "int nMultiDofConstraints = listCombResult[iComb].m_listMultiDofConstraintForce.Count;"},
    {4, "for (int i = 0; i < nMultiDofConstraints; i++)"},
    {4, "{"},
    {5, "zelMultiDofConstraintForceCli multiDofConstraintReaction = listCombResult[iComb].m_listMultiDofConstraintForce[i];"},
    {5, "Console.WriteLine(\"MultiDofConstraint {0}: {1:f3}\\t{2:f3}\\t{3}\\t{4}\\t{5:f3}\\t{6:f3}\", multiDofConstraintReaction.iId, multiDofConstraintReaction.iNode1, multiDofConstraintReaction.iNode2, ((zelDofEnum)multiDofConstraintReaction.iDof1).ToString(), ((zelDofEnum)multiDofConstraintReaction.iDof2).ToString(), multiDofConstraintReaction.fVal1, multiDofConstraintReaction.fVal2);"},
    {4, "}"},
    {4, "Console.WriteLine();"},
    {3, "}"},
    {Blank, ""},
};

// The unit variables carry the listing's own prefix (sNodalSpring...) because every listing
// declares its variables at the same depth. C# refuses a second declaration of a name in one
// scope, so a new listing needs names that no other one uses. Names declared inside the loops,
// such as nSprings and springReaction, can repeat, since each loop body is its own scope.
const CodeLine NodalSpringReactionListingLines[] = {
    {3, "// list nodal spring reactions"},
    {3, "StringBuilder sNodalSpringForceUnit = new StringBuilder();"},
    {3, "StringBuilder sNodalSpringMomentUnit = new StringBuilder();"},
    {3, "solver.getUnit(ref sNodalSpringForceUnit, (int)zelUnitEnum.FORCE);"},
    {3, "solver.getUnit(ref sNodalSpringMomentUnit, (int)zelUnitEnum.MOMENT);"},
    {3, "Console.WriteLine(\"Nodal Spring reactions. Units: {0}, {1}\", sNodalSpringForceUnit, sNodalSpringMomentUnit);"},
    {3, "for (int iComb = 0; iComb < listCombResult.Count; iComb++)"},
    {3, "{"},
    {4, "Console.WriteLine(\"Load combination {0}, {1}\", iComb + 1, listLoadComb[iComb].szLabel);"},
    {4, "int nSprings = listCombResult[iComb].m_listSpringReact_Node.Count;"},
    {4, "for (int i = 0; i < nSprings; i++)"},
    {4, "{"},
    {5, "zelResult6ValCli springReaction = listCombResult[iComb].m_listSpringReact_Node[i];"},
    {5, "Console.WriteLine(\"Nodal Spring {0}: {1:f3}\\t{2:f3}\\t{3:f3}\\t{4:f3}\\t{5:f3}\\t{6:f3}\", springReaction.iId, springReaction.fVal[(int)zelDofEnum.X], springReaction.fVal[(int)zelDofEnum.Y], springReaction.fVal[(int)zelDofEnum.Z], springReaction.fVal[(int)zelDofEnum.OX], springReaction.fVal[(int)zelDofEnum.OY], springReaction.fVal[(int)zelDofEnum.OZ]);"},
    {4, "}"},
    {4, "Console.WriteLine();"},
    {3, "}"},
    {Blank, ""},
};

// Same shape as the nodal spring listing, but read from m_listSpringReact_Coupled. All six
// components are printed, the three translations before the three rotations, which matches the
// heading's order of force unit first and moment unit second.
const CodeLine CoupledSpringReactionListingLines[] = {
    {3, "// list coupled spring reactions"},
    {3, "StringBuilder sCoupledSpringForceUnit = new StringBuilder();"},
    {3, "StringBuilder sCoupledSpringMomentUnit = new StringBuilder();"},
    {3, "solver.getUnit(ref sCoupledSpringForceUnit, (int)zelUnitEnum.FORCE);"},
    {3, "solver.getUnit(ref sCoupledSpringMomentUnit, (int)zelUnitEnum.MOMENT);"},
    {3, "Console.WriteLine(\"Coupled Spring reactions. Units: {0}, {1}\", sCoupledSpringForceUnit, sCoupledSpringMomentUnit);"},
    {3, "for (int iComb = 0; iComb < listCombResult.Count; iComb++)"},
    {3, "{"},
    {4, "Console.WriteLine(\"Load combination {0}, {1}\", iComb + 1, listLoadComb[iComb].szLabel);"},
    {4, "int nSprings = listCombResult[iComb].m_listSpringReact_Coupled.Count;"},
    {4, "for (int i = 0; i < nSprings; i++)"},
    {4, "{"},
    {5, "zelResult6ValCli springReaction = listCombResult[iComb].m_listSpringReact_Coupled[i];"},
    {5, "Console.WriteLine(\"Coupled Spring {0}: {1:f3}\\t{2:f3}\\t{3:f3}\\t{4:f3}\\t{5:f3}\\t{6:f3}\", springReaction.iId, springReaction.fVal[(int)zelDofEnum.X], springReaction.fVal[(int)zelDofEnum.Y], springReaction.fVal[(int)zelDofEnum.Z], springReaction.fVal[(int)zelDofEnum.OX], springReaction.fVal[(int)zelDofEnum.OY], springReaction.fVal[(int)zelDofEnum.OZ]);"},
    {4, "}"},
    {4, "Console.WriteLine();"},
    {3, "}"},
    {Blank, ""},
};

// Line springs report force per length, hence FORCE_LINE and a single unit in the heading. The
// record type still has six values, but only X, Y and Z are printed; adding the rotations would
// also call for a moment unit in the heading.
const CodeLine LineSpringReactionListingLines[] = {
    {3, "// list line spring reactions"},
    {3, "StringBuilder sLineSpringForceUnit = new StringBuilder();"},
    {3, "solver.getUnit(ref sLineSpringForceUnit, (int)zelUnitEnum.FORCE_LINE);"},
    {3, "Console.WriteLine(\"Line Spring reactions. Units: {0}\", sLineSpringForceUnit);"},
    {3, "for (int iComb = 0; iComb < listCombResult.Count; iComb++)"},
    {3, "{"},
    {4, "Console.WriteLine(\"Load combination {0}, {1}\", iComb + 1, listLoadComb[iComb].szLabel);"},
    {4, "int nSprings = listCombResult[iComb].m_listSpringReact_Beam.Count;"},
    {4, "for (int i = 0; i < nSprings; i++)"},
    {4, "{"},
    {5, "zelResult6ValCli springReaction = listCombResult[iComb].m_listSpringReact_Beam[i];"},
    {5, "Console.WriteLine(\"Line Spring {0}: {1:f3}\\t{2:f3}\\t{3:f3}\", springReaction.iId, springReaction.fVal[(int)zelDofEnum.X], springReaction.fVal[(int)zelDofEnum.Y], springReaction.fVal[(int)zelDofEnum.Z]);"},
    {4, "}"},
    {4, "Console.WriteLine();"},
    {3, "}"},
    {Blank, ""},
};

// Surface springs report force per area, hence FORCE_SURFACE. The results come from the Shell4
// list, and as with line springs only the three translational components are printed.
const CodeLine SurfaceSpringReactionListingLines[] = {
    {3, "// list surface spring reactions"},
    {3, "StringBuilder sSurfaceSpringForceUnit = new StringBuilder();"},
    {3, "solver.getUnit(ref sSurfaceSpringForceUnit, (int)zelUnitEnum.FORCE_SURFACE);"},
    {3, "Console.WriteLine(\"Surface Spring reactions. Units: {0}\", sSurfaceSpringForceUnit);"},
    {3, "for (int iComb = 0; iComb < listCombResult.Count; iComb++)"},
    {3, "{"},
    {4, "Console.WriteLine(\"Load combination {0}, {1}\", iComb + 1, listLoadComb[iComb].szLabel);"},
    {4, "int nSprings = listCombResult[iComb].m_listSpringReact_Shell4.Count;"},
    {4, "for (int i = 0; i < nSprings; i++)"},
    {4, "{"},
    {5, "zelResult6ValCli springReaction = listCombResult[iComb].m_listSpringReact_Shell4[i];"},
    {5, "Console.WriteLine(\"Surface Spring {0}: {1:f3}\\t{2:f3}\\t{3:f3}\", springReaction.iId, springReaction.fVal[(int)zelDofEnum.X], springReaction.fVal[(int)zelDofEnum.Y], springReaction.fVal[(int)zelDofEnum.Z]);"},
    {4, "}"},
    {4, "Console.WriteLine();"},
    {3, "}"},
    {Blank, ""},
};

// Each beam's vmd list may hold many entries along its length, and iSeg picks the first and the
// last. With 11 entries iSeg is {0, 10}, so k = 0 prints entry 0 as "Start" and k = 1 prints entry
// 10 as "End". With a single entry both rows show the same values. The index Count - 1 needs at
// least one entry per beam.
const CodeLine BeamEndForceListingLines[] = {
    {3, "// list internal forces and moments at beam ends for all load combinations"},
    {3, "StringBuilder sForceUnit = new StringBuilder();"},
    {3, "StringBuilder sMomentUnit = new StringBuilder();"},
    {3, "solver.getUnit(ref sForceUnit, (int)zelUnitEnum.FORCE);"},
    {3, "solver.getUnit(ref sMomentUnit, (int)zelUnitEnum.MOMENT);"},
    {3, "Console.WriteLine(\"Beam End Forces and Moments. Units: {0}, {1}\", sForceUnit, sMomentUnit);"},
    {3, "for (int iComb = 0; iComb < listCombResult.Count; iComb++)"},
    {3, "{"},
    {4, "Console.WriteLine(\"Load combination {0}, {1}\", iComb + 1, listLoadComb[iComb].szLabel);"},
    {4, "int nBeams = listCombResult[iComb].m_listBmVMD.Count;"},
    {4, "for(int i = 0; i < nBeams; i++)"},
    {4, "{"},
    {5, "zelBeamVMDCli bmVMD = listCombResult[iComb].m_listBmVMD[i];"},
    {5, "int[] iSeg = new int[2] { 0, (int)bmVMD.vmd.Count - 1 };"},
    {5, "for(int k = 0; k < 2; k++)"},
    {5, "{"},
    {6, "zelVMDCli vmd = bmVMD.vmd[iSeg[k]];"},
    {6, "string sEnd = (k==0)? \"Start\" : \"End\";"},
    {6, "Console.WriteLine(\"Beam {0}: {1}, \\t{2:f3}\\t{3:f3}\\t{4:f3}\\t{5:f3}\\t{6:f3}\\t{7:f3}\", bmVMD.iId, sEnd, vmd.fVMD[(int)zelDofEnum.X], vmd.fVMD[(int)zelDofEnum.Y], vmd.fVMD[(int)zelDofEnum.Z], vmd.fVMD[(int)zelDofEnum.OX], vmd.fVMD[(int)zelDofEnum.OY], vmd.fVMD[(int)zelDofEnum.OZ]);"},
    {5, "}"},
    {5, "Console.WriteLine();"},
    {4, "}"},
    {4, "Console.WriteLine();"},
    {3, "}"},
    {Blank, ""},
};

// Each plate gives five rows: k = 0 is the centre and k = 1 to 4 are its corner nodes. iNode
// starts as iNode1, so k = 1 needs no branch of its own. The node numbers are not taken from the
// stress record, so the plate is fetched by stress.iId first. Columns 2 to 6 come from fStress_b
// and 7 to 9 from fStress_m, in the order the heading names them; heading and columns must change
// together. Two combinations of three plates print 2 x 3 x 5 = 30 rows.
const CodeLine ShellForceListingLines[] = {
    {3, "// list shell internal forces and moments for all load combinations"},
    {3, "StringBuilder sLineForceUnit = new StringBuilder();"},
    {3, "StringBuilder sLineMomentUnit = new StringBuilder();"},
    {3, "solver.getUnit(ref sLineForceUnit, (int)zelUnitEnum.FORCE_LINE);"},
    {3, "solver.getUnit(ref sLineMomentUnit, (int)zelUnitEnum.MOMENT_LINE);"},
    {3, "Console.WriteLine(\"Plate Internal Moments Mxx, Myy, Mxy and Shears Vxx, Vyy, Membrane Forces Fxx, Fyy and Fxy. Units: {0}, {1}\", sLineForceUnit, sLineMomentUnit);"},
    {3, "for(int iComb = 0; iComb < listCombResult.Count; iComb++)"},
    {3, "{"},
    {4, "Console.WriteLine(\"Load combination {0}, {1}\", iComb + 1, listLoadComb[iComb].szLabel);"},
    {4, "int nShell4s = listCombResult[iComb].m_listShell4Stress.Count;"},
    {4, "for(int i = 0; i < nShell4s; i++)"},
    {4, "{"},
    {5, "zelShellStressCli stress = listCombResult[iComb].m_listShell4Stress[i];"},
    {5, "zelShell4Cli _shell4 = new zelShell4Cli();"},
    {5, "solver.getSingleShell4(ref _shell4, stress.iId);"},
    {5, "for(int k = 0; k < 5; k++)"},
    {5, "{"},
    {6, "string szNode = \"\";"},
    {6, "if(k == 0)"},
    {6, "{"},
    {7, "szNode = \"Center\";"},
    {6, "}"},
    {6, "else"},
    {6, "{"},
    {7, "int iNode = _shell4.iNode1;"},
    {7, "if(k == 2)"},
    {7, "{"},
    {8, "iNode = _shell4.iNode2;"},
    {7, "}"},
    {7, "else if(k == 3)"},
    {7, "{"},
    {8, "iNode = _shell4.iNode3;"},
    {7, "}"},
    {7, "else if(k == 4)"},
    {7, "{"},
    {8, "iNode = _shell4.iNode4;"},
    {7, "}"},
    {7, "szNode = String.Format(\"Node-{0}\", iNode);"},
    {6, "}"},
    {6, "string szLine = String.Format(\"Plate-{0}, {1}, {2:e3}, {3:e3}, {4:e3}, {5:e3}, {6:e3}, {7:e3}, {8:e3}, {9:e3}\", _shell4.iId, szNode, stress.fStress_b[k][0], stress.fStress_b[k][1], stress.fStress_b[k][2],stress.fStress_b[k][3], stress.fStress_b[k][4], stress.fStress_m[k][0], stress.fStress_m[k][1], stress.fStress_m[k][2]);"},
    {6, "Console.WriteLine(szLine);"},
    {5, "}"},
    {5, "Console.WriteLine();"},
    {4, "}"},
    {4, "Console.WriteLine();"},
    {3, "}"},
    {Blank, ""},
};

// Works like the plate listing with nine rows per brick: k = 0 is the centre, and k = 1 to 8 stand
// for iNode1 to iNode8, with k = 1 covered by the starting value of iNode. For k = 5 the row is
// labelled with iNode5 and shows fStress[5][0] to fStress[5][5]. Those six columns follow the
// order in the heading, Sx, Sy, Sz, Sxy, Syz, Sxz.
const CodeLine BrickStressListingLines[] = {
    {3, "// list brick stresses for all load combinations"},
    {3, "StringBuilder sStressUnit = new StringBuilder();"},
    {3, "solver.getUnit(ref sStressUnit, (int)zelUnitEnum.STRESS);"},
    {3, "Console.WriteLine(\"Brick Stresses Sx, Sy, Sz, Sxy, Syz, Sxz. Units: {0}\", sStressUnit);"},
    {3, "for (int iComb = 0; iComb < listCombResult.Count; iComb++)"},
    {3, "{"},
    {4, "Console.WriteLine(\"Load combination {0}, {1}\", iComb + 1, listLoadComb[iComb].szLabel);"},
    {4, "int nBricks = listCombResult[iComb].m_listBrickStress.Count;"},
    {4, "for (int i = 0; i < nBricks; i++)"},
    {4, "{"},
    {5, "zelBrickStressCli stress = listCombResult[iComb].m_listBrickStress[i];"},
    {5, "zelBrickCli _brick = new zelBrickCli();"},
    {5, "solver.getSingleBrick(ref _brick, stress.iId);"},
    {5, "for (int k = 0; k < 9; k++)"},
    {5, "{"},
    {6, "string szNode = \"\";"},
    {6, "if(k == 0)"},
    {6, "{"},
    {7, "szNode = \"Center\";"},
    {6, "}"},
    {6, "else"},
    {6, "{"},
    {7, "int iNode = _brick.iNode1;"},
    {7, "if(k == 2)"},
    {7, "{"},
    {8, "iNode = _brick.iNode2;"},
    {7, "}"},
    {7, "else if(k == 3)"},
    {7, "{"},
    {8, "iNode = _brick.iNode3;"},
    {7, "}"},
    {7, "else if(k == 4)"},
    {7, "{"},
    {8, "iNode = _brick.iNode4;"},
    {7, "}"},
    {7, "else if(k == 5)"},
    {7, "{"},
    {8, "iNode = _brick.iNode5;"},
    {7, "}"},
    {7, "else if(k == 6)"},
    {7, "{"},
    {8, "iNode = _brick.iNode6;"},
    {7, "}"},
    {7, "else if(k == 7)"},
    {7, "{"},
    {8, "iNode = _brick.iNode7;"},
    {7, "}"},
    {7, "else if(k == 8)"},
    {7, "{"},
    {8, "iNode = _brick.iNode8;"},
    {7, "}"},
    {7, "szNode = String.Format(\"Node-{0}\", iNode);"},
    {6, "}"},
    {6, "string szLine = String.Format(\"Brick-{0}, {1}, {2:e3}, {3:e3}, {4:e3}, {5:e3}, {6:e3}, {7:e3}\", _brick.iId, szNode, stress.fStress[k][0], stress.fStress[k][1], stress.fStress[k][2], stress.fStress[k][3], stress.fStress[k][4], stress.fStress[k][5]);"},
    {6, "Console.WriteLine(szLine);"},
    {5, "}"},
    {5, "Console.WriteLine();"},
    {4, "}"},
    {4, "Console.WriteLine();"},
    {3, "}"},
    {Blank, ""},
};

// Modes belong to the whole model, so this listing has no loop over load combinations. The
// eigenvalue is the squared angular frequency: the period is 2 pi / sqrt(eigenvalue) and the
// frequency its inverse. An eigenvalue of 39.478 has a root of about 6.283, which gives a period
// of 1 second and 1 cycle per second. A zero eigenvalue yields an infinite period and no
// exception, because C# divides doubles by the floating-point rules.
const CodeLine EigenResultListingLines[] = {
    {3, "// extract eigen results"},
    {3, "List<zelEigenResultCli> listEigenResult = new List<zelEigenResultCli>();"},
    {3, "solver.getEigenResults(ref listEigenResult);"},
    {3, "Console.WriteLine(\"Units: Period [sec]; Frequency [cycle/sec]; Eigenvalue [(rad/sec)^2], Error Measure\");"},
    {3, "for(int iMode = 0; iMode < listEigenResult.Count; iMode++)"},
    {3, "{"},
    {4, "zelEigenResultCli eigen_result = listEigenResult[iMode];"},
    {4, "string szLine = \"\";"},
    {4, "const double gPi = 3.141592654;"},
    {4, "szLine = String.Format(\"Mode- {0}, {1:e3}, {2:e3}, {3:e3}, {4:e3}\", iMode + 1, 2.0 * gPi / Math.Sqrt(eigen_result.m_fEigen), Math.Sqrt(eigen_result.m_fEigen) / (2.0 * gPi), eigen_result.m_fEigen, eigen_result.m_fErrorMeasure);"},
    {4, "Console.WriteLine(szLine);"},
    {3, "}"},
    {3, "Console.WriteLine();"},
    {Blank, ""},
};

// Three nested levels: mode, direction, then node. For every mode the program goes through X, Y
// and Z and prints the participation, the modal displacements and the inertia forces of that
// direction, so 10 modes give 30 such blocks. iDof picks the direction in m_fParticipation,
// m_vModalDisplacement and m_vInertialForce alike, while the index into fVal picks one of the six
// components at a node. modalDirection starts as "X", which covers iDof = 0.
const CodeLine SpectrumResultListingLines[] = {
    {3, "// extract response spectrum results"},
    {3, "List<zelResponseSpectrumResultCli> listResponseSpectrumResult = new List<zelResponseSpectrumResultCli>();"},
    {3, "solver.getResponseSpectrumResults(ref listResponseSpectrumResult);"},
    {Blank, ""},
    {3, "StringBuilder sModalTranslationalDisplacementUnit = new StringBuilder();"},
    {3, "StringBuilder sModalRotationalDisplacementUnit = new StringBuilder();"},
    {3, "solver.getUnit(ref sModalTranslationalDisplacementUnit, (int)zelUnitEnum.DISPLACEMENT_TRANS);"},
    {3, "solver.getUnit(ref sModalRotationalDisplacementUnit, (int)zelUnitEnum.DISPLACEMENT_ROTATE);"},
    {3, "StringBuilder sModalForceUnit = new StringBuilder();"},
    {3, "StringBuilder sModalMomentUnit = new StringBuilder();"},
    {3, "solver.getUnit(ref sModalForceUnit, (int)zelUnitEnum.FORCE);"},
    {3, "solver.getUnit(ref sModalMomentUnit, (int)zelUnitEnum.MOMENT);"},
    {3, "Console.WriteLine(\"Modal displacement units: {0}, {1}\", sModalTranslationalDisplacementUnit, sModalRotationalDisplacementUnit);"},
    {3, "Console.WriteLine(\"Modal forces units: {0}, {1}\", sModalForceUnit, sModalMomentUnit);"},
    {3, "Console.WriteLine(\"Units: Eigenvalue [(rad/sec)^2], Direction = 0 for X, 1 for Y and 2 for Z\");"},
    {3, "Console.WriteLine();"},
    {3, "for (int iMode = 0; iMode < listResponseSpectrumResult.Count; iMode++)"},
    {3, "{"},
    {4, "zelResponseSpectrumResultCli response_result = listResponseSpectrumResult[iMode];"},
    {4, "Console.WriteLine(\"mode \" + (iMode + 1) + \" Eigenvalue = \" + response_result.m_fEigen);"},
    {4, "for(int iDof = 0; iDof < 3; iDof++)"},
    {4, "{"},
    {5, "string modalDirection = \"X\";"},
    {5, "if (iDof == 1)"},
    {5, "{"},
    {6, "modalDirection = \"Y\";"},
    {5, "}"},
    {5, "else if (iDof == 2)"},
    {5, "{"},
    {6, "modalDirection = \"Z\";"},
    {5, "}"},
    {5, "Console.WriteLine(\"Participation in mode \" + (iMode + 1) + \", direction \" + modalDirection + \" = \" + response_result.m_fParticipation[iDof]);"},
    {5, "Console.WriteLine(\"Modal displacements in direction - \" + modalDirection);"},
    {5, "for(int j = 0; j < response_result.m_vModalDisplacement[iDof].Count; j++)"},
    {5, "{"},
    {6, "string szLine = \"\";"},
    {6, "zelResult6ValCli modalDisplacement6 = response_result.m_vModalDisplacement[iDof][j];"},
    {6, "szLine = String.Format(\"node {0}, {1:e3}, {2:e3}, {3:e3}, {4:e3}, {5:e3}, {6:e3}\", modalDisplacement6.iId, modalDisplacement6.fVal[0], modalDisplacement6.fVal[1], modalDisplacement6.fVal[2], modalDisplacement6.fVal[3], modalDisplacement6.fVal[4], modalDisplacement6.fVal[5]);"},
    {6, "Console.WriteLine(szLine);"},
    {5, "}"},
    {Blank, ""},
    {5, "Console.WriteLine(\"Inertia forces in direction - \" + modalDirection);"},
    {5, "for (int j = 0; j < response_result.m_vInertialForce[iDof].Count; j++)"},
    {5, "{"},
    {6, "string szLine = \"\";"},
    {6, "zelResult6ValCli modalForce6 = response_result.m_vInertialForce[iDof][j];"},
    {6, "szLine = String.Format(\"node {0}, {1:e3}, {2:e3}, {3:e3}, {4:e3}, {5:e3}, {6:e3}\", modalForce6.iId, modalForce6.fVal[0], modalForce6.fVal[1], modalForce6.fVal[2], modalForce6.fVal[3], modalForce6.fVal[4], modalForce6.fVal[5]);"},
    {6, "Console.WriteLine(szLine);"},
    {5, "}"},
    {5, "Console.WriteLine();"},
    {4, "}"},
    {4, "Console.WriteLine();"},
    {3, "}"},
    {Blank, ""},
};

// The solver call reports failure through its bool result. The generated program then prints the
// input file name and returns, so no later analysis or listing in the same method runs on missing
// results. sInputFileName must already be declared above this text.
const CodeLine StaticRunLines[] = {
    {3, "// run static analysis"},
    {3, "bool bRunAnalysis = solver.runStaticAnalysis();"},
    {3, "if (!bRunAnalysis)"},
    {3, "{"},
    {4, "Console.WriteLine(\"Error running static analysis... \" + sInputFileName);"},
    {4, "return;"},
    {3, "}"},
    {Blank, ""},
};

// Stops the program on failure just as the static run does. The result has its own variable name,
// because the static and frequency runs can both be written into one program.
const CodeLine FrequencyRunLines[] = {
    {3, "// run frequency analysis"},
    {3, "bool bRunFrequencyAnalysis = solver.runFrequencyAnalysis(false);"},
    {3, "if (!bRunFrequencyAnalysis)"},
    {3, "{"},
    {4, "Console.WriteLine(\"Error running frequency analysis... \" + sInputFileName);"},
    {4, "return;"},
    {3, "}"},
    {Blank, ""},
};

// The load combinations are read again only after the run has succeeded. The result listings take
// each label from listLoadComb[iComb] while counting through listCombResult, so a list read before
// the run could be shorter than the results and the index would go out of range. listLoadComb is
// passed by ref and must have been declared earlier.
const CodeLine SpectrumRunLines[] = {
    {3, "// run spectrum analysis analysis"},
    {3, "bool bRunSpectrumAnalysis = solver.runResponseSpectrumAnalysis();"},
    {3, "if (!bRunSpectrumAnalysis)"},
    {3, "{"},
    {4, "Console.WriteLine(\"Error running spectrum analysis analysis... \" + sInputFileName);"},
    {4, "return;"},
    {3, "}"},
    {Blank, ""},
    {3, "// new load combinations may be generated by response spectrum analysis"},
    {3, "solver.getLoadCombinations(ref listLoadComb);"},
    {Blank, ""},
};

// Follows the same pattern as the analysis runs: a failed report also ends the generated method,
// so any text placed after it is not reached.
const CodeLine ReportRunLines[] = {
    {3, "// run report"},
    {3, "bool bRunReport = solver.runReport();"},
    {3, "if (!bRunReport)"},
    {3, "{"},
    {4, "Console.WriteLine(\"Error running report... \" + sInputFileName);"},
    {4, "return;"},
    {3, "}"},
    {Blank, ""},
};
// clang-format on

}  // namespace

// Writes the solver calls picked by the flags, in a fixed order: static, frequency, response
// spectrum, report. The order here is the order in which the generated program runs them. With all
// four flags at 0 nothing is written.
void CSolverCodeGenerator::WriteAnalysisRuns(std::ostream& out) const
{
    // The flags are ints, and any value other than 0 counts as on.
    if (StaticFlag)
        solvercode::Lines(out, StaticRunLines);
    // A response spectrum analysis builds on the modes found by the frequency analysis, so asking
    // for the spectrum alone still writes the frequency run. With FrequencyFlag = 0 and
    // ResponseSpectrumFlag = 1 the program gets both runs, frequency first.
    if (FrequencyFlag || ResponseSpectrumFlag) {
        // Written once even when both flags are set; a second copy would declare
        // bRunFrequencyAnalysis twice and the C# program would not compile.
        solvercode::Lines(out, FrequencyRunLines);
        // Nested so that the spectrum run cannot be written without the frequency run before it.
        if (ResponseSpectrumFlag)
            solvercode::Lines(out, SpectrumRunLines);
    }
    // The report comes last, after whichever analyses were chosen. It does not depend on the other
    // flags, so it can also be written alone.
    if (ReportFlag)
        solvercode::Lines(out, ReportRunLines);
}

// Written for every model, with no test of its contents. How many rows appear is settled when the
// generated program runs, from the Count of each result list.
void CSolverCodeGenerator::WriteDisplacementListing(std::ostream& out) const
{
    solvercode::Lines(out, DisplacementListingLines);
}

// Does not look at the model's supports. If the solver returns no support reactions, the generated
// program still prints the heading and the name of each combination, with no rows below.
void CSolverCodeGenerator::WriteSupportReactionListing(std::ostream& out) const
{
    solvercode::Lines(out, SupportReactionListingLines);
}

// Also written without a test, so a model without multi-dof constraints gets a listing whose inner
// loop does nothing.
void CSolverCodeGenerator::WriteConstraintReactionListing(std::ostream& out) const
{
    solvercode::Lines(out, ConstraintReactionListingLines);
}

// From here to the brick stresses, a listing is written only if the model holds the matching
// objects. The test is made while the code is generated, so an absent kind leaves no trace in the
// program, not even a heading.
void CSolverCodeGenerator::WriteNodalSpringReactionListing(std::ostream& out) const
{
    if (!Model().NodalSprings.empty())
        solvercode::Lines(out, NodalSpringReactionListingLines);
}

void CSolverCodeGenerator::WriteCoupledSpringReactionListing(std::ostream& out) const
{
    // Coupled springs are kept apart from nodal springs in the model and in the solver's results,
    // so a model with only one of the two kinds gets only that listing.
    if (!Model().CoupledSprings.empty())
        solvercode::Lines(out, CoupledSpringReactionListingLines);
}

void CSolverCodeGenerator::WriteLineSpringReactionListing(std::ostream& out) const
{
    // One line spring is enough to bring in the listing; the array itself loops over whatever
    // number the solver returns.
    if (!Model().LineSprings.empty())
        solvercode::Lines(out, LineSpringReactionListingLines);
}

void CSolverCodeGenerator::WriteSurfaceSpringReactionListing(std::ostream& out) const
{
    // Only springs on Shell4s count, since the solver API takes no Shell3s and no springs on them.
    // A model whose surface springs all sit on Shell3s gets no listing.
    if (!Model().Shell4Springs.empty())
        solvercode::Lines(out, SurfaceSpringReactionListingLines);
}

void CSolverCodeGenerator::WriteBeamEndForceListing(std::ostream& out) const
{
    // Without beams the text would add nothing but headings, one for each combination.
    if (!Model().Beams.empty())
        solvercode::Lines(out, BeamEndForceListingLines);
}

void CSolverCodeGenerator::WriteShellForceListing(std::ostream& out) const
{
    // Tests Shell4s alone: the listing reads m_listShell4Stress and fetches its elements with
    // getSingleShell4, so a model made only of Shell3s has nothing for it to show.
    if (!Model().Shell4s.empty())
        solvercode::Lines(out, ShellForceListingLines);
}

void CSolverCodeGenerator::WriteBrickStressListing(std::ostream& out) const
{
    // The listing calls getSingleBrick for each stress record, so it is tied to the same elements
    // that are tested here.
    if (!Model().Bricks.empty())
        solvercode::Lines(out, BrickStressListingLines);
}

// Does not test FrequencyFlag. The text asks the solver for eigen results, which exist only after
// a frequency run, so the caller decides whether it belongs in the program and must place it after
// WriteAnalysisRuns.
void CSolverCodeGenerator::WriteEigenResultListing(std::ostream& out) const
{
    solvercode::Lines(out, EigenResultListingLines);
}

// Like the eigen listing, this leaves the choice to the caller and does not read
// ResponseSpectrumFlag. It has to follow the spectrum run, whose results it fetches from the
// solver.
void CSolverCodeGenerator::WriteSpectrumResultListing(std::ostream& out) const
{
    solvercode::Lines(out, SpectrumResultListingLines);
}
