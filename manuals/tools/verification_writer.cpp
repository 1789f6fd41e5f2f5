// verification_writer PROGRAM WORK_FOLDER OUT.pdf: runs the verification models through the
// batch program PROGRAM (zelTrelvo) in WORK_FOLDER and writes the verification manual, every
// value as this build computed it. A failed check is a row of the manual, not a failed build.
#include <iostream>

#include "manuals/VerificationManual.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: verification_writer PROGRAM WORK_FOLDER OUT.pdf\n";
        return 2;
    }
    try {
        const std::vector<VerificationCase> cases = VerificationCases();
        const std::vector<CaseOutcome> outcomes = RunVerifications(cases, argv[1], argv[2]);
        WriteVerificationManual(outcomes, argv[3]);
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
