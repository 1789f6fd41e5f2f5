#include "analysis/FrequencyOptionsDlg.h"

void CDynamicDlg::DescribeFields(DialogForm& form)
{
    form.AddInteger("EigenNumber", "Number of eigenvalues", EigenNumber, 1, 10000);
    form.AddReal("EigenTolerance", "Eigenvalue tolerance", EigenTolerance);
    if (LoadCombinations && !LoadCombinations->empty()) {
        std::vector<CString> labels;
        for (const pqLoadComb& c : *LoadCombinations)
            labels.emplace_back(c.Label);
        form.AddChoice("MassCombinationIndex", "Load combination for masses", MassCombinationIndex,
                       std::move(labels));
    } else {
        form.AddInteger("MassCombinationIndex", "Load combination for masses", MassCombinationIndex);
    }
    form.AddInteger("MaximumSubspaceIterations", "Maximum subspace iterations", MaximumSubspaceIterations, 1, 100000);
    form.AddInteger("IterationVectors", "Iteration vectors (0: automatic)", IterationVectors, 0, 100000);
    form.AddCheck("ConvertLoadToMass", "Convert loads to masses", ConvertLoadToMass);
    // OK only stores the options.
    form.AddResultButton(RunResult, "Run");
}
