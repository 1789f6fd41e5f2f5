// File > Batch Run's analysis and design runs: each goes over every open model in turn.
#include "analysis/BatchRunMenu.h"
#include "app/MainApp.h"

void CMainApp::OnBatchStaticAnalysis()
{
    BatchStaticAnalysis(OpenModelDocuments(*this));
}

void CMainApp::OnBatchFrequencyAnalysis()
{
    BatchFrequencyAnalysis(OpenModelDocuments(*this));
}

void CMainApp::OnBatchConcreteDesign()
{
    BatchConcreteDesign(OpenModelDocuments(*this));
}

void CMainApp::OnBatchSteelDesign()
{
    BatchSteelDesign(OpenModelDocuments(*this));
}
