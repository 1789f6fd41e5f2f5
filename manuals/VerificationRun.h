#pragma once
// Runs the verification models through the batch program and compares what it computed with
// the references. A run that fails, or a value it did not write, fails its checks with the
// reason; nothing here throws for a failed verification.

#include <string>
#include <vector>

#include "manuals/VerificationCase.h"

class CpqStruct;

struct CheckOutcome {
    VerificationCheck check;
    bool computed = false;  // the value was found in the results
    double value = 0;
    double error = 0;  // relative to the reference
    bool passed = false;
    std::string failure;  // why it failed, when it did
};

struct CaseOutcome {
    const VerificationCase* verification = nullptr;
    std::vector<CheckOutcome> checks;
};

// Writes each model into workFolder, runs program "/[batch]" (with "/[freq]" for frequency
// cases, "/[rc]" for concrete design; member design cases are analysed and designed here, on
// the model read back from its file) on it, without a display and with its settings kept in workFolder, and reads its
// text results.
std::vector<CaseOutcome> RunVerifications(const std::vector<VerificationCase>& cases, const std::string& program,
                                          const std::string& workFolder);

// Reads the batch program's text results. Static: the first load combination's displacements
// (or reactions) of a node, component 0 to 5. Frequency: the frequency (Hz) of a mode from 0.
// False when the file or the value is not there.
bool ReadStaticValue(const std::string& textPath, bool reactions, int node, int component, double* value);
bool ReadFrequency(const std::string& textPath, int mode, double* value);
// Concrete design text: the Wood-Armer moment or the reinforcement of a layer (0 bottom x,
// 1 bottom y, 2 top x, 3 top y) at a Shell4's centre.
// A Shell4's top-layer stress at a corner (1 to 4), turned from its local axes to the global
// ones: component 0 xx, 1 yy, 2 xy.
bool ReadGlobalShellStress(const std::string& textPath, const CpqStruct& model, int shell, int corner, int component,
                           double* value);
// A brick's stress (global axes) at a corner 1 to 8: component 0 xx, 1 yy, 2 zz, 3 xy, 4 yz, 5 xz.
bool ReadBrickStress(const std::string& textPath, int brick, int corner, int component, double* value);
// A shell's design moment or reinforcement (layer 0 bottom x, 1 bottom y, 2 top x, 3 top y) at
// its centre (node 0) or at its corner on the node with that id.
bool ReadPlateDesign(const std::string& concretePath, int shell, int layer, bool reinforcement, double* value,
                     int node = 0);
// A member's station value in the first load combination: station from 0, value 0 to 8 of its
// line (position, Fx Fy Fz Mx My Mz, local deflections y and z).
bool ReadMemberStation(const std::string& textPath, int member, int station, int value, double* result);
// A Shell4's bending resultant in local axes at its centre (point 0) or a corner (1 to 4):
// component 0 Mxx, 1 Myy, 2 Mxy, 3 Vxx, 4 Vyy.
bool ReadShellBending(const std::string& textPath, int shell, int point, int component, double* value);
// A member's design result (MemberValue) from a designed model, in the model's units.
bool ReadMemberDesign(const CpqStruct& model, int member, MemberValue what, double* value);
