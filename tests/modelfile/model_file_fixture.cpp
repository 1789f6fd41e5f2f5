/*
 * Builds one model that puts something into nearly all parts of the model file, for tests that
 * write it, read it back and compare. Model records go into the CpqStruct, what the file carries
 * beside the model goes into the extras, and the view settings are kept as text lines in the
 * hooks. Records are mostly made by changing one local variable and pushing copies, so a field set
 * for one record stays set in the next unless the variable is replaced. Records refer to each
 * other by id, label or name, and other tests edit them by index, so order and values matter to
 * those tests too.
 */
#include "model_file_fixture.h"

#include "document/ViewSetting.h"

namespace {

// Makes a default record with the given id and copies the node ids in order. The list must not be
// longer than the record's Nodes array; a shorter list leaves the remaining entries at their
// defaults.
template <class E>
E Element(int id, std::initializer_list<int> nodes)
{
    E e;
    e.Id = id;
    int i = 0;
    for (int n : nodes)
        e.Nodes[i++] = n;
    return e;
}

} // namespace

// Values that differ from the defaults, labels that need quoting, doubles that need all 17
// digits in record lines; inline settings hold values of at most 10 significant digits.
void BuildFullModel(LoadedModel& l)
{
    CpqStruct& m = *l.Model;
    pqModelFileExtras& x = l.Extras;

    x.VersionText = "Trelvo 2026.07 (64-bit)";
    // Neighbouring slots get different values, so slots that are swapped or shifted show up.
    // Precisions run from 0 to 12 and start over, and options alternate between 0 and 1.
    for (int i = 0; i < UnitSlotCount; ++i) {
        m.Units.UnitIds[i] = i + 3;
        m.Units.UnitPrecisions[i] = i % 13;
        m.Units.UnitOptions[i] = i % 2;
    }
    x.GridSpans[0] = "20@5";
    x.GridSpans[1] = "3@4.5 2@6";
    x.GridSpans[2] = "";
    x.GridOrigin[0] = 1.5;
    x.GridOrigin[1] = -2.25;
    x.GridOrigin[2] = 1e-7;
    x.GridAxis = 1;
    x.GridAngle = 30;

    pqNd n;
    // Ids are 2, 4 up to 16, so they never equal the position in the list, and code that confuses
    // the two fails. For i = 1 the node has id 2, x 0.1, y one third and z minus zero.
    for (int i = 1; i <= 8; ++i) {
        n.Id = i * 2;
        n.x = 0.1 * i;
        n.y = 1.0 / 3.0 * i;
        // Minus zero and 1e-300 test the number format: the first equals zero in a comparison and
        // differs only in its sign, and the second is lost if small values are rounded away.
        n.z = i % 2 ? -0.0 : 1e-300;
        n.StoryDrift = i % 3;
        n.RenumberTarget = i;
        n.Flags = i % 4;
        m.Nodes.push_back(n);
    }
    pqBm b = Element<pqBm>(1, {2, 4});
    b.Beta = 0.7853981633974483;
    b.CrackingFactor = 0.35;
    b.RcDesignType = 'C';
    b.Nonlinear = NONLINEAR_TENSION_ONLY;
    b.StiffnessFactors[BM_F_J] = 0.2;
    b.Flags = RECORD_FROZEN;
    m.Beams.push_back(b);
    // A new record, so the angle, factors and flags of the first beam do not carry over.
    b = Element<pqBm>(2, {4, 6});
    // A blank as the value itself, which a reader that merely splits at blanks would lose.
    b.RcDesignType = ' ';
    m.Beams.push_back(b);
    pqShell3 s3 = Element<pqShell3>(1, {2, 4, 6});
    s3.Angle = 0.1;
    s3.StiffnessFactors[SH_F_VYY] = 0.5;
    m.Shell3s.push_back(s3);
    pqShell4 s4 = Element<pqShell4>(1, {2, 4, 6, 8});
    s4.PlateRcCrit = 2;
    s4.SelfWeightExcluded = 1;
    m.Shell4s.push_back(s4);
    // Uses all eight nodes made above, in order.
    m.Bricks.push_back(Element<pqBrick>(3, {2, 4, 6, 8, 10, 12, 14, 16}));

    pqMat mat;
    mat.Id = 1;
    mat.Label = "Concrete";
    m.Materials.push_back(mat);
    mat.Id = 2;
    // Quotes, brackets, blanks and a character outside ASCII in one label.
    mat.Label = "Stahl \"S355\" [EN] ü";
    mat.E = 29000000.123456789;
    m.Materials.push_back(mat);
    // Only id and label change, so this material keeps the E of the second. Its label looks like
    // the end of a block and must not be taken for one.
    mat.Id = 3;
    mat.Label = "End [Material Block]";
    m.Materials.push_back(mat);
    pqSect sect;
    sect.Id = 1;
    sect.Label = "W8X10";
    sect.Cw = 12.5;
    m.Sections.push_back(sect);
    sect.Id = 2;
    // An empty label must stay apart from a missing one. The Cw of 12.5 is still that of the first
    // section.
    sect.Label = "";
    m.Sections.push_back(sect);
    pqThick th;
    th.Id = 1;
    // Begins like a comment, contains a tab and ends in a backslash, each of which could upset
    // quoting or the reading of a line.
    th.Label = "//slab\ttab\\";
    m.Thicknesses.push_back(th);
    pqLevel lev;
    lev.Id = 1;
    lev.Label = "Level 1";
    lev.fElevation = 120;
    m.Levels.push_back(lev);
    pqBmRcCrit brc;
    brc.Id = 1;
    m.BeamRcCriteria.push_back(brc);
    pqColRcCrit crc;
    crc.Id = 1;
    crc.Sway[1] = 1;
    crc.Confinement = CONFINEMENT_SPIRAL;
    m.ColumnRcCriteria.push_back(crc);
    pqPlateRcCrit prc;
    prc.Id = 1;
    m.PlateRcCriteria.push_back(prc);
    prc.Id = 2;
    prc.Label = "Plates";
    m.PlateRcCriteria.push_back(prc);
    pqSteelCrit sc;
    sc.Id = 1;
    sc.Lu[2] = 144;
    m.SteelCriteria.push_back(sc);
    m.SteelSectionPool = {{"W8X10", "W8X10"}, {"W10X12", "W10X12"}, {"HSS 4x4x1/4", "HSS 4x4x1/4"}};

    pqSupt sup;
    sup.Id = 2;
    sup.Displacement[2] = -0.5;
    m.Supports.push_back(sup);
    // The settlement of -0.5 set for the first support stays in this one.
    sup.Id = 4;
    // Seven characters: six digits and the terminating zero.
    std::copy_n("110000", 7, sup.Restraint);
    m.Supports.push_back(sup);
    pqDiaphragm dia;
    dia.Id = 1;
    dia.Type = DIAPHRAGM_XY;
    // Only the first and fourth places are filled, so the places between must keep their position
    // when written and read.
    dia.Nodes[0] = 2;
    dia.Nodes[3] = 8;
    m.Diaphragms.push_back(dia);
    pqMultiDofConstraint mdc;
    mdc.Id = 1;
    mdc.Nodes[0] = 2;
    mdc.Nodes[1] = 4;
    mdc.Dofs[1] = DIR_OZ;
    mdc.Values[0] = 1;
    mdc.Values[1] = -1;
    m.MultiDofConstraints.push_back(mdc);
    pqSpring sp;
    sp.Id = 6;
    sp.K[0] = 1000;
    sp.K[5] = 2.5e9;
    std::copy_n("120000", 7, sp.Nonlinear);
    m.NodalSprings.push_back(sp);
    // From here the id is that of an element, no longer of a node: 1 is the id of the first beam
    // and of both shells. K[0] and the nonlinear digits stay as set for the nodal spring.
    sp.Id = 1;
    sp.K[5] = 0;
    m.LineSprings.push_back(sp);
    m.Shell3Springs.push_back(sp);
    m.Shell4Springs.push_back(sp);
    pqCoupledSpring cs;
    cs.Id = 8;
    // Terms rise by 0.5 from 0, so no two are equal and an exchanged pair is noticed.
    for (int i = 0; i < pqCoupledSpring::TermCount; ++i)
        cs.K[i] = i * 0.5;
    m.CoupledSprings.push_back(cs);
    pqRels rel;
    rel.Id = 1;
    std::copy_n("000011", 7, rel.EndRelease);
    rel.EndCoef[4] = 0.25;
    m.Releases.push_back(rel);

    pqLoadCase lc;
    lc.Id = 1;
    lc.Label = "DL";
    lc.Description = "Dead load";
    m.LoadCases.push_back(lc);
    lc.Id = 2;
    lc.Label = "Live load";
    lc.Description = "";
    lc.Flag = 1;
    m.LoadCases.push_back(lc);
    pqLoadComb comb;
    comb.Label = "1.2DL + 1.6LL";
    comb.PDelta = 1;
    comb.Option = 3;
    comb.SustainedFactor = 0.5;
    comb.TotalDeflectionCheck = 1;
    comb.RsFactor = 0.25;
    // The names must match the load case labels set above, since that is how a term finds its
    // case.
    comb.Terms = {{"DL", 1.2}, {"Live load", 1.6}};
    m.LoadCombinations.push_back(comb);
    // Starts afresh, otherwise the combination called "Empty" would inherit the terms and factors
    // of the first.
    comb = pqLoadComb{};
    comb.Label = "Empty";
    m.LoadCombinations.push_back(comb);
    // Kept at one entry per combination; the two combinations above make it 2.
    m.CombinationResults.resize(2);

    // One entry per load case. The reference below is taken after resizing, because growing the
    // list later could leave it dangling.
    m.CaseLoads.resize(2);
    pqCaseLoad& c = m.CaseLoads[0];
    c.NodalLoads.push_back({2, 0, DIR_Y, -10.5});
    // A second load on the same node in another direction: repeated ids are allowed here and must
    // not be merged.
    c.NodalLoads.push_back({2, 0, DIR_OZ, 3});
    c.PointLoads.push_back({1, 0, COORD_LOCAL, DISTANCE_ABSOLUTE, DIR_Z, 48, -2});
    pqLnLoad ln;
    ln.Id = 2;
    ln.Value[0] = -0.1;
    ln.Value[1] = -0.2;
    c.LineLoads.push_back(ln);
    c.Shell3Loads.push_back({1, 0, COORD_GLOBAL, DIR_Y, -0.01});
    c.Shell4Loads.push_back({1, 0, COORD_LOCAL, DIR_Z, -0.02});
    pqAreaload al;
    al.Id = 7;
    al.Nodes[0] = 2;
    al.Nodes[1] = 4;
    al.Nodes[2] = 6;
    al.Nodes[3] = 8;
    al.Distribution = AREA_CIRCUMFERENCE;
    al.Value = -0.05;
    c.AreaLoads.push_back(al);
    c.MemberThermalLoads.push_back({1, 0, 30});
    m.CaseLoads[1].Shell4ThermalLoads.push_back({1, 0, -15});
    m.CaseLoads[1].BrickThermalLoads.push_back({3, 0, 20});
    m.Masses.push_back({2, 0, DIR_X, 0.75});

    pqConcreteDesignOptions& cd = m.ConcreteDesignOptions;
    cd.DesignCode = 3;
    // Above 2147483647, the largest signed 32-bit value, so reading it through a signed integer
    // would fail or change it.
    cd.RebarDatabaseIndex = 4000000000u;
    cd.ColumnMinRatio = 0.9;
    cd.Setting16 = 1.25;
    cd.Setting19 = -1;
    m.CurrentRcCriteria[2] = 1;
    m.SteelDesignOptions.DesignCode = 2;
    m.SteelDesignOptions.Setting4 = 0.6;
    m.SteelDesignOptions.Setting11 = 7;
    pqResponseSpectrumSettings& rs = m.ResponseSpectrumSettings;
    rs.DampingRatio = 0.02;
    rs.ModalCombination = MODAL_SRSS;
    rs.Setting4 = 0;
    rs.Setting6 = 9.81;
    rs.Spectra[0].Name = "ASCE 7-16";
    rs.Spectra[0].bBuiltIn = 1;
    rs.Spectra[0].Points = {{0, 0.4}, {0.2, 1}, {2, 0.25}};
    // The spectrum between this and the first is left unset, and this one has a name but no
    // points, so positions and empty lists must both survive.
    rs.Spectra[2].Name = "Z spectrum";

    m.AnalysisOptions.ModelType = MODEL_BRICK;
    m.AnalysisOptions.MaximumPDeltaIterations = 20;
    m.AnalysisOptions.PDeltaToleranceInPercentage = 0.05;
    m.DataOptions.ModelTolerance = 0.0025;
    m.DataOptions.UndoLevels = 60;
    m.DataOptions.FictitiousOzFactor = 0.0005;
    m.DataOptions.DiaphragmStiffnessFactor = 0;
    m.CurrentLoadCase = 1;
    m.ModelLocked = 1;
    m.GravitySettings = {0, 2, -1};
    // The largest unsigned 32-bit value, for the same reason as the database index above.
    m.GeneralSetting3 = 4294967295u;
    m.CurrentMaterial = 1;
    m.CurrentThickness = -1;
    m.FrequencyOptions.MassCombinationIndex = 1;
    m.FrequencyOptions.EigenNumber = 12;
    m.FrequencyOptions.EigenTolerance = 1e-8;
    m.VerticalAxis = 1;
    m.GeneralInfoTexts[INFO_PROJECT] = "Bridge über den Fluss";
    m.GeneralInfoTexts[INFO_SECOND] = "Job 42";
    m.GeneralInfoTexts[INFO_ENGINEER] = "A. Engineer";
    // An empty line and a line that looks like a section header inside free text; the reader must
    // not end the notes at either.
    m.GeneralInfoTexts[INFO_NOTES] = "first line\n\n[Node Block]\nlast";
    m.EnvelopeReportSettings.Name = "Envelope A";
    m.EnvelopeReportSettings.Texts = {"one", "two words"};
    m.EnvelopeReportSettings.Settings[1] = 5;

    // The view settings body as the document writes it.
    ViewSetting vs;
    vs.ShowModeShape = true;
    vs.ResultCombinationIndex = 1;
    vs.DiagramComponent = 2;
    vs.PanX = 0.25;
    vs.RotX = -90;
    vs.HalfSize = 120;
    vs.LabelFlags[14] = 1;
    vs.GraphicScales[ForceDiagramScale] = 7.5;
    vs.AreaLoadRatio = 0.9;
    vs.LoadCaseShown = {1, 0};
    std::ostringstream body;
    // Ten digits, as for the inline settings, and set before writing because it affects only
    // numbers written afterwards.
    body.precision(10);
    WriteViewSetting(body, vs, ModelFileVersion);
    std::istringstream lines(body.str());
    // The hook holds the body line by line without line ends.
    for (std::string line; std::getline(lines, line);)
        l.Hooks.ViewSettingLines.push_back(line);

    for (int i = 0; i < REPORT_WORD_COUNT; ++i)
        x.ReportOptions.Words[i] = (i * 7) % 5 - 1;
    x.ReportFontSize = 2;

    pqNamedSelection g;
    g.Name = "Roof beams";
    g.Nodes = {2, 4};
    g.Bricks = {3};
    m.GroupList.push_back(g);
    // Replaced by a new selection so that "Empty" really has no members.
    g = pqNamedSelection{};
    g.Name = "Empty";
    m.GroupList.push_back(g);
    // Refers by name to the selection pushed above.
    m.ResultantGroupList.push_back({1, "Roof beams", 0, 5, 5.5, -1});
    x.Comments.push_back({1, 2, 3, 1, "Check this joint"});
    x.Comments.push_back({0, 0, 0, 0, ""});
    m.NamedViews.push_back({"Alpha", 0.1, -0.2, -90, 0, 45, 2, 100});
    m.NamedViews.push_back({"side view", 0, 0, 0, 90, 0, 1, 1});

    x.PrintBackground = 1;
    x.UseMaterialColorCue = 1;
    for (int i = 0; i < ModelFileColorCount; ++i)
        x.ColorTable[i] = 0x010203u * static_cast<uint32_t>(i);
    x.CaseColors = {0xFF, 0xFF00};
    x.ViewImages = {{"_0.jpg", "Front"}, {"_3.jpg", ""}};

    x.SteelCheckTool.SectionName = "W8X10";
    x.SteelCheckTool.Settings[2] = 1;
    x.SteelCheckTool.Values[10] = 36;
    x.SteelCheckTool.Loads.push_back({-1, {1, 2, 3, 4, 5, 6, 7}});
    x.SteelDesignTool.SectionName = "";
    x.SteelDesignTool.Limits[3] = 24;
    x.SteelDesignTool.Count = 3;
    x.SteelDesignTool.Settings[0] = 2;
    x.SteelDesignTool.Values[0] = 0.5;
    x.ConcreteTool.KValues[0] = 4;
    x.ConcreteTool.RectOption1 = 1;
    x.ConcreteTool.RectValues[8] = 60;
    x.ConcreteTool.TeeOption = 2;
    x.ConcreteTool.TeeValues2[1] = 1.5;

    pqMesh& mesh = m.MeshModel;
    // Points and curves are stored under their own names and regions under their ids, so key and
    // record must be changed together.
    mesh.PointMap["P1"] = {"P1", 1, 0, 0, 0, 0};
    mesh.PointMap["P2"] = {"P2", 2, 0, 10, 0, 0};
    mesh.PointMap["P3"] = {"P3", 3, 0, 10, 10, 0};
    pqMeshCurve curve;
    curve.Name = "QL1";
    curve.Id = 1;
    curve.STEP = 0.5;
    curve.PointIds = {1, 2};
    mesh.CurveMap["QL1"] = curve;
    // The STEP of 0.5 from QL1 carries over to this curve; name, id, type and points are replaced.
    curve.Name = "C2";
    curve.Id = 2;
    curve.Type = MESH_CURVE_ARC;
    curve.PointIds = {1, 2, 3};
    mesh.CurveMap["C2"] = curve;
    pqMeshRegion region;
    region.Name = "Region 1";
    region.Id = 1;
    region.REF = 0.75;
    region.MeshInactive = 1;
    region.BoundaryCurves = {"QL1", "C2"};
    // The key repeats the id inside the record. C2 serves here as boundary, hole and tree at once:
    // the region exercises the file format and is not meant as a sensible shape.
    region.Holes[1] = {"H1", 1, 0, {"C2"}};
    region.Trees[2] = {"T2", 2, 1, {"QL1", "C2"}};
    region.InternalPoints.push_back({"PINT1", 1, 0, 1, 2, 3, 1, 0.25, 0.5});
    mesh.RegionMap[1] = region;
    m.MeshParameters.MaxSubregions = 20;
}
