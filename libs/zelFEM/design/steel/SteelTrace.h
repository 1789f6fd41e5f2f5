#pragma once

// The calculation steps of one station, grouped as the member's report prints them.

#include <string>
#include <vector>

namespace steel {

enum StepStatus : int { STEP_INFO = 0, STEP_OK = 1, STEP_NEAR = 2, STEP_FAILS = 3 };

struct CalculationStep {
    std::string text;       // what is computed
    std::string equation;   // the equation as text
    std::string image;      // equation picture, e.g. "Eq.F2-2.png", or empty
    double value = 0.0;
    std::string unit;
    std::string note;
    int status = STEP_INFO;
};

struct DesignQuantity {
    std::string name;
    double value = 0.0;
    std::string unit;
};

struct SteelTrace {
    std::vector<DesignQuantity> sectionProperties;
    std::vector<DesignQuantity> designInputs;
    std::vector<CalculationStep> axial;
    std::vector<CalculationStep> moment;          // magnification (B1) or angle transformation
    bool momentTransformation = false;
    std::vector<CalculationStep> majorFlexure;
    std::vector<CalculationStep> minorFlexure;
    std::vector<CalculationStep> principalW;
    std::vector<CalculationStep> principalZ;
    std::vector<CalculationStep> interaction;
    std::vector<CalculationStep> majorShear;
    std::vector<CalculationStep> minorShear;
    // The member's deflection checks (over every combination flagged for them), where the
    // design ran them; a station check leaves them empty.
    std::vector<CalculationStep> totalDeflection;
    std::vector<CalculationStep> liveDeflection;
    std::vector<std::string> notes;               // assumptions the check made
    std::string loading;                          // the combination and station checked, or empty
};

// Appends steps when a trace was asked for; every call is free otherwise.
class TraceWriter {
public:
    explicit TraceWriter(std::vector<CalculationStep>* list) : m_list(list) {}
    bool on() const { return m_list != nullptr; }
    void add(const char* text, const char* equation, const char* image, double value,
             const std::string& unit, const char* note = "", int status = STEP_INFO)
    {
        if (m_list) m_list->push_back({text, equation, image, value, unit, note, status});
    }

private:
    std::vector<CalculationStep>* m_list;
};

}  // namespace steel
