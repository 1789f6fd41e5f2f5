// scrivane_report MODEL.trv OUT.docx|OUT.pdf: the analysis report of a model file, written as
// the program writes it, with every load case and combination in it, after a static analysis
// when the model holds no static results. Exit code 0 when the
// report was saved, 1 when it was not, 2 for bad arguments.
#include "framework/core/DialogHost.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqSafeFile.h"
#include "reportgen/ReportGenerator.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

struct ConsoleMessages : ISolverMessageSink {
    void ShowMessage(const std::string& text, const std::string& tail) override { std::cout << text << tail << '\n'; }
};

bool HasSuffix(const std::string& path, const std::string& suffix)
{
    return path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int Usage()
{
    std::cerr << "usage: scrivane_report MODEL.trv OUT.docx|OUT.pdf\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return Usage();
    std::string modelPath = argv[1], outPath = argv[2];
    if (!HasSuffix(outPath, ".docx") && !HasSuffix(outPath, ".pdf")) return Usage();
    // Under a file-size limit the save fails with its reason and exit code 1, leaving no
    // temporary, instead of the signal ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    DialogHost::UseBatchHost();
    try {
        // Asked before opening: opening a FIFO would wait for a writer that never comes.
        std::string why;
        if (!pqIsReadableFile(modelPath, &why)) {
            std::cerr << "scrivane_report: cannot open " << modelPath << ": " << why << '\n';
            return 1;
        }
        std::ifstream in(modelPath);
        if (!in) {
            std::cerr << "scrivane_report: cannot open " << modelPath << '\n';
            return 1;
        }
        CpqStruct model;
        pqModelFileExtras extras;
        pqModelFileHooks hooks;
        ReadModelFile(in, model, extras, hooks);
        for (pqLoadCase& c : model.LoadCases) c.Flag = 1;
        for (pqLoadComb& c : model.LoadCombinations) c.Option = 1;
        ConsoleMessages messages;
        model.set_solver_wnds(&messages);
        // A model file keeps no results: the report shows those of a fresh static analysis.
        if (!model.HasStaticSolution() && !model.LoadCombinations.empty()) model.ExecuteStatic();

        ReportSettings settings;
        settings.titleLine = "Trelvo v26.07";
        settings.subtitle = "A Structural Analysis and Design Program";
        settings.fileName = std::filesystem::absolute(modelPath).string();
        settings.outputPath = outPath;
        settings.options = extras.ReportOptions;
        settings.fontSizeOption = extras.ReportFontSize;
        settings.model = &model;
        auto generator = IReportGenerator::CreateReportGenerator();
        generator->SetReportData(settings);
        bool saved = generator->Generate();
        model.set_solver_wnds(nullptr);
        return saved ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "scrivane_report: " << e.what() << '\n';
        return 1;
    }
}
