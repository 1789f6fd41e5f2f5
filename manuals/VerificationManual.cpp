/*
 * Turns the outcomes of the verification checks into a manual: a title page with a row per check,
 * an explanatory chapter, then a section per model under its group. It runs no analysis and judges
 * no result, but prints the values, errors and pass flags already held in each CaseOutcome.
 * WriteVerificationManual counts the passes first, because the title page and the introduction
 * both quote them, then adds the chapters in the order of the outcomes and saves the book last.
 */
#include "manuals/VerificationManual.h"

#include <cstdio>
#include <ctime>

#include "libs/zelFEM/ResultTableSource.h"
#include "libs/zelTools/pqFormat.h"
#include "manuals/ManualBook.h"

namespace {

std::string Number(double v)
{
    // Negative zero compares equal to 0, so it takes the 0.0 branch. Five significant digits keep
    // small and large values readable in one column: 1234.567 prints as 1234.6.
    return pqFormat("%.5g", v == 0 ? 0.0 : v);  // no "-0"
}

std::string Percent(double v)
{
    // Errors and tolerances are stored as fractions, so 0.02 is shown as 2 percent.
    return FixedNumberText(100 * v, 3) + "%";
}

std::string Result(const CheckOutcome& r)
{
    // The chapter tables give the reason for a failure; the summary table has room only for the
    // bare word.
    return r.passed ? "passed" : "FAILED: " + r.failure;
}

// One row per check of every model, on the title page: closer rows in smaller type than the
// chapters' tables, so that every check stays on that page.
void SummaryTable(ManualBook& book, const std::vector<CaseOutcome>& outcomes)
{
    std::vector<std::vector<std::string>> rows;
    // A check without a computed value still gets its row, with "-" for the error, so the rows
    // match the count in the summary sentence.
    for (const CaseOutcome& o : outcomes)
        for (const CheckOutcome& r : o.checks)
            rows.push_back({o.verification->name, r.check.quantity, r.computed ? Percent(r.error) : "-",
                            Percent(r.check.tolerance), r.passed ? "passed" : "FAILED"});
    const double w = book.TextWidth();
    // The column widths are fractions of the text width that add up to 1; widening one means
    // narrowing another.
    book.Table({"Model", "Check", "Error", "Tolerance", "Result"}, {0.24 * w, 0.36 * w, 0.14 * w, 0.14 * w, 0.12 * w},
               rows, 0.2, 7.5);
}

}  // namespace

std::string ProgramVersion()
{
    return TRELVO_VERSION;
}

void WriteVerificationManual(const std::vector<CaseOutcome>& outcomes, const std::string& path,
                             const std::string& modelFolder)
{
    int checks = 0, passed = 0;
    for (const CaseOutcome& o : outcomes)
        for (const CheckOutcome& c : o.checks) {
            ++checks;
            // A bool adds 1 or 0.
            passed += c.passed;
        }
    const std::time_t now = std::time(nullptr);
    char date[32];
    // The date is in UTC, so near midnight it can differ from the local day. Its ten characters
    // and the terminator fit the buffer.
    std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
    const std::string summary = std::to_string(passed) + " of " + std::to_string(checks) + " checks passed.";
    // The callback captures summary and outcomes by reference. Since summary is declared before
    // book, it outlives it, whenever the callback is run.
    ManualBook book("Trelvo Verification Manual", "Trelvo version " + ProgramVersion() + ", verified on " + date,
                    [&](ManualBook& b) {
                        b.Paragraph("Summary of this build: " + summary
                                    + " The error is (computed - reference) / reference, as \"About this "
                                      "manual\" explains; each model's chapter gives the values.");
                        SummaryTable(b, outcomes);
                    });
    book.Heading(1, "About this manual");
    book.Paragraph("Each model of this manual was written, analysed by the batch program (zelTrelvo \"/[batch]\", "
                   "with \"/[freq]\" for the frequencies and \"/[rc]\" for the concrete design) and read back from its "
                   "text results when the program "
                   "was built; the member design models (concrete beams and columns, steel members), whose "
                   "results the batch program does not write as text, were analysed and designed on the model "
                   "read back from its file by the program's analysis and design library, the one that Perform "
                   "Design runs. The tables hold the values of that build. The references are closed-form "
                   "solutions and published benchmark values. The error is (computed - reference) / reference: "
                   "positive when the computed value is larger in size than the reference, negative when it is "
                   "smaller, whatever the sign of the quantity. Displacements and reactions are compared with "
                   "their signs, in the model's global axes; a reaction is the force (or moment) that the support "
                   "exerts on the structure. A check passes when the error is within its tolerance, and a check that fails, or whose "
                   "run fails, says so in its row.");
    book.Paragraph("This build: " + summary + " The models are installed with this manual, in the folder \""
                   + modelFolder + "\" beside it; each opens in the program as any model does.");
    std::string group;
    for (const CaseOutcome& o : outcomes) {
        const VerificationCase& c = *o.verification;
        // Only a change from the previous case starts a chapter, so cases of one group must be
        // adjacent: the order A, B, A would print the heading A twice.
        if (c.group != group) {
            group = c.group;
            book.Heading(1, group);
        }
        book.Heading(2, c.title);
        book.Paragraph(c.description);
        book.Paragraph("Model file: " + modelFolder + "/" + c.name + ".trv.");
        std::vector<std::vector<std::string>> rows;
        for (const CheckOutcome& r : o.checks) {
            const std::string result = Result(r);
            // Without a computed value, the reference and tolerance are still printed, and the
            // last column tells why the check failed.
            rows.push_back({r.check.quantity, r.check.unit,
                            Number(r.check.reference), r.computed ? Number(r.value) : "-",
                            r.computed ? Percent(r.error) : "-", Percent(r.check.tolerance), result});
        }
        const double w = book.TextWidth();
        // These seven fractions also add up to 1, with the widest share left for the failure text.
        book.Table({"Quantity", "Unit", "Reference", "Computed", "Error", "Tolerance", "Result"},
                   {0.19 * w, 0.09 * w, 0.14 * w, 0.14 * w, 0.1 * w, 0.12 * w, 0.22 * w}, rows);
    }
    book.Save(path);
}
