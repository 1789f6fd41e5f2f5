/*
 * Turns the settings of the two load generator dialogs into load cases, but only once the user has
 * agreed to them. On OK each dialog checks that it has a model, builds its request and passes the
 * generator call to GenerateAndConfirm, which runs it, shows a summary and asks. The result
 * reaches Generated only after a Yes. The model is only read here, so adding the cases is left to
 * the caller.
 */
#include "libs/zelTrelvoDlgs/LoadGeneratorDialogs.h"

#include "framework/core/WinApp.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqUnitTables.h"

namespace {

// Lines of the confirmation beyond these are counted, not shown.
constexpr std::size_t ShownSummaryLines = 24;

std::vector<CString> CaseLabels(const CpqStruct* model)
{
    std::vector<CString> labels;
    if (model)
        for (const pqLoadCase& c : model->LoadCases)
            labels.push_back(CString(c.Label));
    return labels;
}

// "(none)" takes position 0 and pushes each combination up by one: the model's combination 2 is
// choice 3. The OnAccept methods subtract 1 to get the index back.
std::vector<CString> CombinationChoices(const CpqStruct* model)
{
    std::vector<CString> labels {"(none)"};
    if (model)
        for (const pqLoadComb& c : model->LoadCombinations)
            labels.push_back(CString(c.Label));
    return labels;
}

CString WithUnit(const char* label, const CpqStruct* model, int slot)
{
    CString text(label);
    // Without a model the id is -1, which the range test below turns away, as it does any id that
    // would read outside UnitNameTable. The label then stays without a unit.
    const int id = model ? model->Units.UnitIds[slot] : -1;
    if (id >= 0 && id < UNIT_COUNT)
        text += CString(" (") + UnitNameTable[id] + ")";
    return text;
}

// What will be made, asked before anything is: true on Yes.
bool ConfirmCreation(const GeneratedLoadCases& g)
{
    CString text;
    text.Format("These %zu load cases will be created:\n", g.Cases.size());
    for (std::size_t i = 0; i < g.Summary.size() && i < ShownSummaryLines; ++i)
        text += CString(g.Summary[i]) + "\n";
    // With 30 summary lines, 24 are shown and this adds "... and 6 more". The text names the last
    // case, so Cases must not be empty when the summary is this long.
    if (g.Summary.size() > ShownSummaryLines) {
        CString more;
        more.Format("... and %zu more, to %s\n", g.Summary.size() - ShownSummaryLines, g.Cases.back().Label.c_str());
        text += more;
    }
    if (!g.Combinations.empty()) {
        CString combos;
        combos.Format("with %zu load combinations, %s to %s.\n", g.Combinations.size(),
                      g.Combinations.front().Label.c_str(), g.Combinations.back().Label.c_str());
        text += combos;
    }
    text += "\nCreate them?";
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Works on a local result, so a generator error or a No leaves what out held before. A pqException
// becomes the reason for the refusal; other exceptions pass through to the caller.
template <class Generate>
bool GenerateAndConfirm(GeneratedLoadCases& out, CString* reason, Generate generate)
{
    GeneratedLoadCases g;
    try {
        g = generate();
    } catch (const pqException& e) {
        if (reason)
            *reason = e.GetText().c_str();
        return false;
    }
    if (!ConfirmCreation(g)) {
        if (reason)
            *reason = "Nothing was created: change the settings, or Cancel.";
        return false;
    }
    out = std::move(g);
    return true;
}

}  // namespace

void CPatternLoadDataDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("LiveCase", "Live load case to pattern", LiveCase, CaseLabels(Model));
    form.AddChoice("Combination", "Copy this load combination for each pattern", Combination,
                   CombinationChoices(Model));
}

bool CPatternLoadDataDlg::OnAccept(CString* reason)
{
    if (!Model) {
        if (reason)
            *reason = "There is no model.";
        return false;
    }
    return GenerateAndConfirm(Generated, reason, [&] {
        // A choice of 0 is passed on as -1, meaning no combination to copy.
        return GeneratePatternLoads(*Model, {LiveCase, Combination - 1});
    });
}

void CMovingLoadDlg::DescribeFields(DialogForm& form)
{
    // The heading follows the model's vertical axis: Z when VerticalAxis is not 0, otherwise Y,
    // also when there is no model.
    const CString along = Model && Model->VerticalAxis ? "Z" : "Y";
    form.AddTable("Axles", "Axles (the loads act downwards along " + along + ")", Axles)
        .Column("Distance", WithUnit("Distance behind the first axle", Model, UNIT_LENGTH), &Axle::Distance)
        .Column("Load", WithUnit("Load", Model, UNIT_FORCE), &Axle::Load);
    // The row colours belong to the field's table, so the field is looked up after AddTable has
    // made it.
    if (const DialogField* axles = form.Find("Axles")) {
        axles->table->alternateRows = true;
        axles->table->alternateBackground = AlternateRowColor;
    }
    form.AddReal("Step", WithUnit("Step", Model, UNIT_LENGTH), Step);
    form.AddInteger("StartNode", "Start at node (an end of the selected members)", StartNode);
    form.AddText("Prefix", "Name of the load cases", Prefix);
    form.AddCheck("Reverse", "Also travel back from the other end", Reverse);
    form.AddChoice("Combination", "Copy this load combination for each case", Combination, CombinationChoices(Model));
    form.AddReal("CombinationFactor", "Factor of the moving load in the copies", CombinationFactor);
}

bool CMovingLoadDlg::OnAccept(CString* reason)
{
    if (!Model) {
        if (reason)
            *reason = "There is no model.";
        return false;
    }
    MovingLoadRequest request;
    // Splits the rows into two parallel lists: Distances[i] and Loads[i] describe the same axle,
    // in table order.
    for (const Axle& a : Axles) {
        request.Distances.push_back(a.Distance);
        request.Loads.push_back(a.Load);
    }
    request.Step = Step;
    request.StartNode = StartNode;
    request.Prefix = Prefix.str();
    request.Reverse = Reverse != 0;
    request.Combination = Combination - 1;
    request.CombinationFactor = CombinationFactor;
    return GenerateAndConfirm(Generated, reason, [&] { return GenerateMovingLoads(*Model, request); });
}
