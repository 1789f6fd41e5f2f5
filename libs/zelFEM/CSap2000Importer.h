#pragma once
// Reads a SAP2000 .s2k text file into a model. The subset read is this library's own:
// Cartesian user coordinate systems, joints, frames, areas (three or four joints), solids,
// restraints, frame releases and local angles, materials, frame and area sections (a bending
// thickness apart from the membrane's as the shells' bending stiffness factors) with their
// assignments, load patterns, joint, frame and area loads (in the global, a user or the
// element's own system), linear static load cases and linear-add combinations (nested ones
// expanded into load patterns). Other tables, and what the model cannot hold of the tables read,
// are named in a note.
//
// Values are converted from the file's units (PROGRAM CONTROL, CurrUnits) into the model's;
// Z is vertical. The model is changed only when the whole file was read: on any error Process
// returns false, Error() names the table and line, and the model is as it was.
#include <string>
#include <vector>

class CpqStruct;

class CSap2000Importer {
public:
    CSap2000Importer(std::string path, CpqStruct& model);

    // True when the file was imported into the model.
    bool Process();

    // Why Process failed.
    const std::string& Error() const { return m_error; }
    // Lines for the command history: the tables left out, a file without units, the load
    // patterns whose self weight the model cannot hold (it holds one load case's), modifiers
    // and section types it cannot hold, bending thicknesses and how they were kept, loads along
    // area axes the file turns, combinations and load cases left out, combination names cut.
    const std::vector<std::string>& Notes() const { return m_notes; }

private:
    std::string m_path;
    CpqStruct& m_model;
    std::string m_error;
    std::vector<std::string> m_notes;
};
