// The document's model file: the model and what the document keeps around it, through the
// model file layer of zelFEM.
#include <algorithm>
#include <memory>
#include <sstream>

#include "document/CMainDoc.h"
#include "document/ResultFiles.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/CpqStructFile.h"

namespace {

// The view settings, the newer-version question and the result files of one document.
class DocumentHooks : public pqModelFileHooks {
public:
    // The settings are held by reference, so they must outlive the hooks, and whatever the reader
    // sets lands directly in that document's ViewSetting.
    explicit DocumentHooks(ViewSetting& settings) : m_settings(settings) {}

    void WriteViewSetting(std::ostream& out, double version) override { ::WriteViewSetting(out, m_settings, version); }
    void ReadViewSetting(std::istream& in, int& lineCounter, double version) override
    {
        ::ReadViewSetting(in, m_settings, lineCounter, version);
    }
    void ResetViewCombinationIndex(std::size_t combinationCount) override
    {
        // Compared as signed 64-bit numbers because an unsigned count of 0 minus 1 would wrap to a
        // huge value and let every index pass. With 3 combinations index 2 stays and 3 becomes 0;
        // with none, index 0 is simply set to 0 again.
        if (static_cast<long long>(m_settings.ResultCombinationIndex) > static_cast<long long>(combinationCount) - 1)
            m_settings.ResultCombinationIndex = 0;
    }
    bool AskReadNewerResults() override
    {
        return AfxMessageBox("You are trying to open a newer input file with an older version program.\n"
                             "Result files may not be compatible with the program.\n"
                             "Do you still want to read in results?",
                             MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    // The files are read once the model has been taken over; here they are only noted.
    bool ReadResultFile(CpqStruct&, const std::string& extension, double) override
    {
        // True here means only that the extension was noted. Whether the file can be read, and
        // whether its results stand, shows later in the outcomes that CMainDoc::ReadModelFile
        // collects.
        ResultFiles.push_back(extension);
        return true;
    }

    std::vector<std::string> ResultFiles;

private:
    ViewSetting& m_settings;
};

// Copies the document's side of the file into a plain struct, so that the file layer needs no
// document or dialog types. TakeExtras is its mirror: a value added to one must be added to the
// other, or it is lost between saving and opening.
pqModelFileExtras ExtrasOf(const CMainDoc& d)
{
    pqModelFileExtras x;
    const MainDocServices& services = GetMainDocServices();
    // The running program's version is written, not ProductVersionText, which TakeExtras sets from
    // the extras of the last file read.
    x.VersionText = services.GetVersionString ? services.GetVersionString().str() : std::string("Trelvo");
    const DrawingGridSettings& g = d.DrawingGridSettings;
    x.GridSpans[0] = g.SpanX.str();
    x.GridSpans[1] = g.SpanY.str();
    x.GridSpans[2] = g.SpanZ.str();
    std::copy(std::begin(g.Origin), std::end(g.Origin), x.GridOrigin);
    x.GridAxis = g.Axis;
    x.GridAngle = g.Angle;
    x.ReportOptions = d.ReportOptions;
    x.ReportFontSize = d.ReportFontSize;
    x.PrintBackground = d.PrintBackground;
    x.UseMaterialColorCue = d.UseMaterialColorCue;
    // The length of each array copy comes from its source, so both sides must keep the same size;
    // a longer source would write past the target.
    std::copy(std::begin(d.ColorTable), std::end(d.ColorTable), x.ColorTable);
    x.CaseColors.assign(d.CaseColorList.begin(), d.CaseColorList.end());
    x.Comments = d.CommentList;
    for (const auto& [suffix, caption] : d.ViewImageList)
        x.ViewImages.emplace_back(suffix.str(), caption.str());

    const CSteelBeamColumnCheckDlg& check = d.SteelBeamColumnCheckDlg;
    x.SteelCheckTool.SectionName = check.SectionName.str();
    std::copy(std::begin(check.Settings), std::end(check.Settings), x.SteelCheckTool.Settings);
    std::copy(std::begin(check.Values), std::end(check.Values), x.SteelCheckTool.Values);
    x.SteelCheckTool.Loads = check.Loads;
    const CSteelBeamColumnDesignDlg& design = d.SteelBeamColumnDesignDlg;
    x.SteelDesignTool.SectionName = design.SectionName.str();
    std::copy(std::begin(design.Limits), std::end(design.Limits), x.SteelDesignTool.Limits);
    x.SteelDesignTool.Count = design.Count;
    std::copy(std::begin(design.Settings), std::end(design.Settings), x.SteelDesignTool.Settings);
    std::copy(std::begin(design.Values), std::end(design.Values), x.SteelDesignTool.Values);
    x.SteelDesignTool.Loads = design.Loads;
    pqConcreteToolInput& t = x.ConcreteTool;
    std::copy(std::begin(d.ComputeKDlg.Values), std::end(d.ComputeKDlg.Values), t.KValues);
    t.RectOption1 = d.ComputeRectAsDlg.Option1;
    std::copy(std::begin(d.ComputeRectAsDlg.Values), std::end(d.ComputeRectAsDlg.Values), t.RectValues);
    t.RectOption2 = d.ComputeRectAsDlg.Option2;
    std::copy(std::begin(d.ComputeTeeAsDlg.Values), std::end(d.ComputeTeeAsDlg.Values), t.TeeValues);
    t.TeeOption = d.ComputeTeeAsDlg.Option;
    std::copy(std::begin(d.ComputeTeeAsDlg.Values2), std::end(d.ComputeTeeAsDlg.Values2), t.TeeValues2);
    return x;
}

// Overwrites the document's values with those of the extras. It sets the grid's settings but not
// its nodes, so the caller must run BuildDrawingGrid afterwards.
void TakeExtras(CMainDoc& d, const pqModelFileExtras& x)
{
    d.ProductVersionText = x.VersionText;
    DrawingGridSettings& g = d.DrawingGridSettings;
    g.SpanX = x.GridSpans[0];
    g.SpanY = x.GridSpans[1];
    g.SpanZ = x.GridSpans[2];
    std::copy(std::begin(x.GridOrigin), std::end(x.GridOrigin), g.Origin);
    g.Axis = x.GridAxis;
    g.Angle = x.GridAngle;
    d.ReportOptions = x.ReportOptions;
    d.ReportFontSize = x.ReportFontSize;
    d.PrintBackground = x.PrintBackground;
    d.UseMaterialColorCue = x.UseMaterialColorCue;
    std::copy(std::begin(x.ColorTable), std::end(x.ColorTable), d.ColorTable);
    d.CaseColorList.assign(x.CaseColors.begin(), x.CaseColors.end());
    d.CommentList = x.Comments;
    // The loop below appends, so without this the images of the model held before would stay in
    // front of those read.
    d.ViewImageList.clear();
    for (const auto& [suffix, caption] : x.ViewImages)
        d.ViewImageList.emplace_back(CString(suffix), CString(caption));

    CSteelBeamColumnCheckDlg& check = d.SteelBeamColumnCheckDlg;
    check.SectionName = x.SteelCheckTool.SectionName;
    std::copy(std::begin(x.SteelCheckTool.Settings), std::end(x.SteelCheckTool.Settings), check.Settings);
    std::copy(std::begin(x.SteelCheckTool.Values), std::end(x.SteelCheckTool.Values), check.Values);
    check.Loads = x.SteelCheckTool.Loads;
    CSteelBeamColumnDesignDlg& design = d.SteelBeamColumnDesignDlg;
    design.SectionName = x.SteelDesignTool.SectionName;
    std::copy(std::begin(x.SteelDesignTool.Limits), std::end(x.SteelDesignTool.Limits), design.Limits);
    design.Count = x.SteelDesignTool.Count;
    std::copy(std::begin(x.SteelDesignTool.Settings), std::end(x.SteelDesignTool.Settings), design.Settings);
    std::copy(std::begin(x.SteelDesignTool.Values), std::end(x.SteelDesignTool.Values), design.Values);
    design.Loads = x.SteelDesignTool.Loads;
    const pqConcreteToolInput& t = x.ConcreteTool;
    std::copy(std::begin(t.KValues), std::end(t.KValues), d.ComputeKDlg.Values);
    d.ComputeRectAsDlg.Option1 = t.RectOption1;
    std::copy(std::begin(t.RectValues), std::end(t.RectValues), d.ComputeRectAsDlg.Values);
    d.ComputeRectAsDlg.Option2 = t.RectOption2;
    std::copy(std::begin(t.TeeValues), std::end(t.TeeValues), d.ComputeTeeAsDlg.Values);
    d.ComputeTeeAsDlg.Option = t.TeeOption;
    std::copy(std::begin(t.TeeValues2), std::end(t.TeeValues2), d.ComputeTeeAsDlg.Values2);
}

}  // namespace

// The hooks write this document's ViewSetting as it stands, which is why SaveTo first copies the
// settings of an open model view into it. A failure leaves by exception; the return value is true
// whenever the call returns.
bool CMainDoc::WriteModelFile(std::ostream& out)
{
    DocumentHooks hooks(ViewSetting);
    ::WriteModelFile(out, *this, ExtrasOf(*this), hooks);
    return true;
}

bool CMainDoc::ReadModelFile(std::istream& in)
{
    std::istringstream stream(ReadModelFileText(in));
    // A fresh document with the defaults of a new model takes the file; this one takes the
    // result only when all of it was read.
    auto fresh = std::make_unique<CMainDoc>();
    fresh->BatchMode = 1;  // a scratch document: no command bar or solver thread to leave
    fresh->ModelBasePath = ModelBasePath;
    fresh->DeleteContents();
    // Taken after DeleteContents, so the extras handed to the reader already hold a new model's
    // grid spans and colours.
    pqModelFileExtras extras = ExtrasOf(*fresh);
    // Bound to the scratch document's settings, so a read that throws halfway leaves this
    // document's view settings alone.
    DocumentHooks hooks(fresh->ViewSetting);
    const pqModelFileInfo info = ::ReadModelFile(stream, *fresh, extras, hooks);

    // From here on this document changes, so everything that parses the model text must come
    // before. It must also precede the result files below, whose results it would otherwise drop.
    copy_input(*fresh);  // also drops this model's results
    TakeExtras(*this, extras);
    ViewSetting = fresh->ViewSetting;
    SetUndoLevels(DataOptions.UndoLevels);
    // The extras carry only the grid's settings, so its points are made anew. Spans of "20@5" in x
    // and z with y empty give 21 * 1 * 21 = 441 points.
    BuildDrawingGrid();

    // Each family read carries the stamp of its input; the model as read tells which stand.
    std::vector<std::pair<std::string, SavedResults>> outcomes;
    // The families are read in this fixed order, each at most once, whatever the order or number
    // of times the model file named them.
    for (const char* extension : {".rst", ".dyn", ".rcd", ".rsd"}) {
        if (std::find(hooks.ResultFiles.begin(), hooks.ResultFiles.end(), extension) == hooks.ResultFiles.end())
            continue;
        // The path is built from ModelBasePath, so the caller must have set it to the model being
        // read, as LoadModelForBatch does before calling.
        outcomes.emplace_back(extension, ReadSavedResults(*this, ModelBasePath, extension, info.Version));
    }
    // Runs once after the loop, with the outcomes of all families read, rather than after each
    // file.
    SettleReadResults(*this, outcomes);
    // Assigned on every completed read, so a message about an earlier file's results does not
    // linger.
    LeftOutResults = LeftOutResultsText(ModelBasePath, outcomes);
    return true;
}
