#include "document/ModelEngineFrame.h"

#include <exception>
#include <memory>

#include "document/ICommandBar.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/CpqInputSnapshot.h"

void NotifyChange(CMainDoc& document, ModelChange change, int hint)
{
    switch (change) {
    case ModelChange::Model:
        document.NotifyModelChanged(hint);
        break;
    case ModelChange::Frequency:
        document.NotifyFrequencyInputChanged(hint);
        break;
    case ModelChange::Concrete:
        document.NotifyConcreteInputChanged(hint);
        break;
    case ModelChange::Steel:
        document.NotifyModelChanged(hint);
        break;
    }
}

void AddHistoryLine(CMainDoc& document, const CString& line)
{
    ICommandBar* bar = FindCommandBar();
    if (bar && bar->GetAttachedDocument() == &document)
        bar->AddHistoryLine(line);
    else
        document.CommandState.History.push_back(line);
}

void SayNothingSelected(CMainDoc& document, const CString& line)
{
    AddHistoryLine(document, line);
    if (auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(line.c_str());
}

bool RunModelStep(CMainDoc& document, const std::function<void()>& step)
{
    // A half-done edit must not stay: the next Undo would step past it. The snapshot shares
    // every list still equal to the latest one's, so it costs little more than reading them.
    const std::shared_ptr<const CpqInputSnapshot> before = document.TakeInputSnapshot();
    CString reason;
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown error";
    }
    // The results still match the input put back.
    document.RestoreInputSnapshot(before);
    document.RepaireData();
    CString line;
    line.Format("The command failed: %s", reason.c_str());
    AddHistoryLine(document, line);
    return false;
}

bool RunModelEngine(CMainDoc& document, const std::function<void()>& engine, ModelChange change, int hint)
{
    if (!RunModelStep(document, engine))
        return false;
    NotifyChange(document, change, hint);
    return true;
}
