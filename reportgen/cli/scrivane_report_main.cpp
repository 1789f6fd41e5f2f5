// scrivane_report MODEL.trv OUT.docx|OUT.pdf: the analysis report of a model file, written as
// the program writes it, with every load case and combination in it. The results saved with
// the model (the .rst, .dyn, .rcd and .rsd files beside it) are read as the program reads them
// when it opens the model; a static analysis runs only when no static results were saved.
// Exit code 0 when the report was saved, 1 when it was not, 2 for bad arguments.
#include "document/ResultFiles.h"
#include "framework/core/DialogHost.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqReadFile.h"
#include "reportgen/ReportGenerator.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ConsoleMessages : ISolverMessageSink {
    void ShowMessage(const std::string& text, const std::string& tail) override { std::cout << text << tail << '\n'; }
};

bool HasSuffix(const std::string& path, const std::string& suffix)
{
    return path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The result files beside the model, read as the program reads them on opening: results that
// are not this model's (as read, SettleReadResults), or cannot be read, are left out (that
// family is cleared).
class ResultFilesOfModel : public pqModelFileHooks {
public:
    explicit ResultFilesOfModel(std::string basePath) : base_(std::move(basePath)) {}
    bool ReadResultFile(CpqStruct& model, const std::string& extension, double version) override
    {
        const SavedResults outcome = ReadSavedResults(model, base_, extension, version);
        outcomes.emplace_back(extension, outcome);
        return outcome == SavedResults::Read;
    }
    bool LeftOut(const std::string& extension) const
    {
        for (const auto& [e, outcome] : outcomes)
            if (e == extension)
                return outcome == SavedResults::OtherModel || outcome == SavedResults::Unmarked;
        return false;
    }

    std::vector<std::pair<std::string, SavedResults>> outcomes;

private:
    std::string base_;
};

// The model's path without its extension, where its result files lie.
std::string BasePathOf(const std::string& path)
{
    const std::filesystem::path p(path);
    return p.has_extension() ? (p.parent_path() / p.stem()).string() : path;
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
        pqInputFile file(modelPath);
        if (!file.IsOpen()) {
            std::cerr << "scrivane_report: cannot open " << modelPath << ": " << file.Error() << '\n';
            return 1;
        }
        std::istringstream in(ReadModelFileText(file.Stream()));
        CpqStruct model;
        pqModelFileExtras extras;
        model.ModelBasePath = BasePathOf(modelPath);
        ResultFilesOfModel hooks(model.ModelBasePath);
        ReadModelFile(in, model, extras, hooks);
        SettleReadResults(model, hooks.outcomes);
        const std::string leftOut = LeftOutResultsText(model.ModelBasePath, hooks.outcomes);
        if (!leftOut.empty()) {
            std::cerr << "scrivane_report: results saved with " << modelPath
                      << " are left out of the report, since they are not this model's:\n"
                      << leftOut << '\n';
            if (hooks.LeftOut(".rst") && !model.LoadCombinations.empty())
                std::cerr << "scrivane_report: the static analysis is run again for the report\n";
        }
        for (pqLoadCase& c : model.LoadCases) c.Flag = 1;
        for (pqLoadComb& c : model.LoadCombinations) c.Option = 1;
        ConsoleMessages messages;
        model.set_solver_wnds(&messages);
        // Only what was not saved is analysed: the static results, when the model has none.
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
