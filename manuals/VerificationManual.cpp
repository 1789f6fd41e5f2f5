#include "manuals/VerificationManual.h"

#include <cstdio>
#include <ctime>

#include "manuals/ManualBook.h"

namespace {

std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.5g", v);
    return text;
}

std::string Percent(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f%%", 100 * v);
    return text;
}

}  // namespace

void WriteVerificationManual(const std::vector<CaseOutcome>& outcomes, const std::string& path)
{
    int checks = 0, passed = 0;
    for (const CaseOutcome& o : outcomes)
        for (const CheckOutcome& c : o.checks) {
            ++checks;
            passed += c.passed;
        }
    const std::time_t now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
    ManualBook book("Trelvo Verification Manual", std::string("Written by the build of ") + date);
    book.Heading(1, "About this manual");
    book.Paragraph("Each model of this manual was written, analysed by the batch program (zelTrelvo \"/[batch]\", "
                   "with \"/[freq]\" for the frequencies and \"/[rc]\" for the concrete design) and read back from its "
                   "text results when the program "
                   "was built; the tables hold the values of that build. The references are closed-form "
                   "solutions and published benchmark values. The error is (computed - reference) / reference: "
                   "positive when the computed value is larger in size than the reference, negative when it is "
                   "smaller, whatever the sign of the quantity; a check passes when the error is within its tolerance, and a check that fails, or whose "
                   "run fails, says so in its row.");
    book.Paragraph("This build: " + std::to_string(passed) + " of " + std::to_string(checks) + " checks passed.");
    std::string group;
    for (const CaseOutcome& o : outcomes) {
        const VerificationCase& c = *o.verification;
        if (c.group != group) {
            group = c.group;
            book.Heading(1, group);
        }
        book.Heading(2, c.title);
        book.Paragraph(c.description);
        book.Paragraph("Model file: " + c.name + ".trv.");
        std::vector<std::vector<std::string>> rows;
        for (const CheckOutcome& r : o.checks) {
            const std::string result = r.passed ? "passed" : "FAILED: " + r.failure;
            rows.push_back({r.check.quantity + (r.check.magnitude ? " (magnitude)" : ""), r.check.unit,
                            Number(r.check.reference), r.computed ? Number(r.value) : "-",
                            r.computed ? Percent(r.error) : "-", Percent(r.check.tolerance), result});
        }
        const double w = book.TextWidth();
        book.Table({"Quantity", "Unit", "Reference", "Computed", "Error", "Tolerance", "Result"},
                   {0.19 * w, 0.09 * w, 0.14 * w, 0.14 * w, 0.1 * w, 0.12 * w, 0.22 * w}, rows);
    }
    book.Save(path);
}
