// verification_writer PROGRAM WORK_FOLDER MODEL_FOLDER OUT.pdf: runs the verification models
// through the batch program PROGRAM (zelTrelvo) in WORK_FOLDER, puts the models into
// MODEL_FOLDER (beside the manual, emptied first) and writes the verification manual, every value
// as this build computed it. A failed check is a row of the manual, not a failed build.
#include <filesystem>
#include <iostream>

#include "manuals/VerificationManual.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: verification_writer PROGRAM WORK_FOLDER MODEL_FOLDER OUT.pdf\n";
        return 2;
    }
    try {
        const std::vector<VerificationCase> cases = VerificationCases();
        const std::vector<CaseOutcome> outcomes = RunVerifications(cases, argv[1], argv[2]);
        const fs::path models = argv[3];
        fs::remove_all(models);
        fs::create_directories(models);
        // A model that could not be written is a failed row of the manual already.
        for (const VerificationCase& c : cases)
            if (const fs::path model = fs::path(argv[2]) / (c.name + ".trv"); fs::is_regular_file(model))
                fs::copy_file(model, models / model.filename());
        WriteVerificationManual(outcomes, argv[4], models.filename().string());
        int checks = 0, passed = 0;
        for (const CaseOutcome& o : outcomes)
            for (const CheckOutcome& c : o.checks) {
                ++checks;
                passed += c.passed;
            }
        std::cout << "verification_writer: " << passed << " of " << checks << " checks passed\n";
    } catch (const std::exception& e) {
        std::cerr << "verification_writer: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
