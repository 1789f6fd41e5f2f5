#pragma once
// Concrete Design and Steel Design input commands: design settings, criteria, exclusions,
// per-element design input, steel materials, the rebar database in use, the section pool and
// the selection by steel criteria; and the stand-alone tools the document keeps as members.
// While the model is locked the input dialogs only show and the commands end without a change.
#include <string>
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

void OnConcreteModelCriteria(CMainDoc& document);
void OnConcreteBeamCriteria(CMainDoc& document);
void OnConcreteColumnCriteria(CMainDoc& document);
void OnConcretePlateCriteria(CMainDoc& document);
void OnConcreteExclude(CMainDoc& document);
void OnConcretePlateInput(CMainDoc& document);
void OnConcreteMemberInput(CMainDoc& document);
void OnRebarDatabase(CMainDoc& document);
// Design output: the designed column sections, and one kind of interaction diagram (0 P-Mx (+),
// 1 P-Mx (-), 2 P-My (+), 3 P-My (-), 4 P-Mx-My).
void OnConcreteSections(CMainDoc& document);
void OnInteractionDiagram(CMainDoc& document, int kind);
void OnKCalculator(CMainDoc& document);
void OnQuickRectangularBeam(CMainDoc& document);
void OnQuickTeeBeam(CMainDoc& document);

void OnSteelDesign(CMainDoc& document);
void OnSteelSectionCheck(CMainDoc& document);
void OnSteelSectionDesign(CMainDoc& document);
void OnSteelMaterials(CMainDoc& document);
void OnSteelModelCriteria(CMainDoc& document);
void OnSteelMemberCriteria(CMainDoc& document);
void OnSteelExclude(CMainDoc& document);
void OnSteelSectionPool(CMainDoc& document);
void OnSteelMemberInput(CMainDoc& document);
void OnSelectBySteelCriteria(CMainDoc& document);

// The pool's text: its keys in map order, each followed by "\r\n".
std::string SectionPoolText(const CMainDoc& document);
// Replaces the pool by the names of `text` split at "\r\n" (empty names skipped, none trimmed):
// a name met again in another letter case keeps its first spelling as key, its last as value.
void SetSectionPoolFromText(CMainDoc& document, const std::string& text);

std::vector<CommandMap::Entry> DesignInputCommandEntries();
