/*
 * Shows each combination's list of terms as a row with one factor column per load case. The column
 * getters read through CaseFactor and the setters write through SetCaseFactor, so the terms
 * themselves are the only store of the factors. OnAccept then checks the names.
 */
#include "libs/zelTrelvoDlgs/CLoadComboDlg.h"

#include <algorithm>

double CLoadComboDlg::CaseFactor(const pqLoadComb& combination, const std::string& caseName)
{
    double factor = 0.0;
    // Repeated terms add up: Dead 1.2, Live 1.6 and Dead 0.2 give 1.4 for Dead.
    for (const pqLoadCombTerm& t : combination.Terms)
        if (t.Name == caseName)
            factor += t.Factor;
    return factor;
}

void CLoadComboDlg::SetCaseFactor(pqLoadComb& combination, const std::string& caseName, double factor)
{
    auto& terms = combination.Terms;
    auto first = std::find_if(terms.begin(), terms.end(), [&](const pqLoadCombTerm& t) { return t.Name == caseName; });
    // The position is taken as an index because erasing invalidates the iterator. Nothing before
    // the first match is erased, so the index still holds afterwards; with no match it is the end
    // of the list. Setting Dead to 1.4 in Live, Dead, Wind, Dead gives Live, Dead 1.4, Wind.
    const std::size_t at = static_cast<std::size_t>(first - terms.begin());
    std::erase_if(terms, [&](const pqLoadCombTerm& t) { return t.Name == caseName; });
    // A zero factor inserts nothing, so clearing a cell to 0 takes the case out of the
    // combination.
    if (factor != 0.0)
        terms.insert(terms.begin() + static_cast<std::ptrdiff_t>(std::min(at, terms.size())), {caseName, factor});
}

void CLoadComboDlg::DescribeFields(DialogForm& form)
{
    if (!LoadCombinations)
        return;
    auto builder = form.AddTable("Combinations", "Load combinations", *LoadCombinations);
    DialogTable& table = LastTable(form);
    // Columns appear in the order they are added, so the name has to go in before the builder adds
    // the options.
    AddTextColumn(table, *LoadCombinations, "Name", "Name", &pqLoadComb::Label);
    builder.Column("PDelta", "P-Delta", &pqLoadComb::PDelta, DialogField::Kind::Check)
        .Column("SteelDesign", "Steel design", &pqLoadComb::SteelDesign, DialogField::Kind::Check)
        .Column("ConcreteDesign", "Concrete design", &pqLoadComb::ConcreteDesign, DialogField::Kind::Check)
        .Column("RsFactor", "Response spectrum factor", &pqLoadComb::RsFactor);
    if (LoadCases)
        for (std::size_t k = 0; k < LoadCases->size(); ++k) {
            // The lambdas below capture this name by value, since they are called after the loop
            // has ended.
            const std::string caseName = (*LoadCases)[k].Label;
            CString name;
            // The column's internal name comes from the case's position, Case1 for the first, so
            // it stays unique even when two cases share a label.
            name.Format("Case%d", static_cast<int>(k) + 1);
            AddColumn<pqLoadComb>(
                table, *LoadCombinations, name.str(), CString(caseName), DialogField::Kind::Real,
                [caseName](const pqLoadComb& c) { return DialogValueText(CaseFactor(c, caseName)); },
                [caseName](pqLoadComb& c, const CString& text, CString* error) {
                    double v = 0;
                    // Text that is not a number is refused before the terms are touched, so the
                    // old factor stays.
                    if (!DialogParseReal(text, v)) {
                        if (error)
                            *error = "not a number: " + text;
                        return false;
                    }
                    SetCaseFactor(c, caseName, v);
                    return true;
                });
        }
    // The default name counts rows from 1: the row at index 2 becomes Combination 3.
    builder.OnNewRow([](DialogTableRows& rows, size_t row) {
        CString name;
        name.Format("Combination %d", static_cast<int>(row) + 1);
        rows.SetCell(row, "Name", name);
    });
    FinishTable(form);
    FinishForm(form);
}

bool CLoadComboDlg::OnAccept(CString* reason)
{
    if (!LoadCombinations)
        return true;
    for (std::size_t i = 0; i < LoadCombinations->size(); ++i) {
        const std::string& name = (*LoadCombinations)[i].Label;
        // The limit applies to the stored string's size, so 127 passes and 128 is refused.
        if (name.empty() || name.size() > 127) {
            if (reason)
                reason->Format(name.empty() ? "Load combination %d has no name."
                                            : "The name of load combination %d is longer than 127 characters.",
                               static_cast<int>(i) + 1);
            return false;
        }
    }
    return true;
}
