#include "document/ModelCommands.h"

#include "document/CommandTable.h"

const char* const ModelCommandKeywords[MODEL_COMMAND_COUNT] = {
    "duplicate", "move", "rotate", "scale", "delete", "split", "submesh", "explode",
    "extrudenode", "extrudemember", "extrudeshell", "revolvemember", "revolveshell",
    "renumbernode", "renumbermember", "renumbershell", "renumberbrick", "switch",
    "elementangle", "reversenode", "merge", "removeorphan", "clearresult", "clear", "genframe",
    "genrectshell", "genarcmember", "gennonprismatic", "node", "member", "shell", "brick",
    "release", "support", "spring", "loadcomb", "nodalload", "pointload", "lineload",
    "surfaceload", "casecopy", "selfweight", "runoption", "gencirshell", "mass", "rcexclude",
    "autonumbernode", "integrity", "crackingfactor", "fluidload", "patternload", "neworigin",
    "movingload", "areaload", "intersection", "tensioncompressiononly", "qmember", "qshell",
    "qbrick", "gencframe", "gennodesfromgrid", "genmembersbynodes", "genshellsbynodes",
    "genbricksbynodes", "diaphragm", "driftnodes", "rigidlink", "rigidoffset", "array", "append",
    "importdxf", "sexclude", "asmember", "acbeam", "accolumn", "acplate", "asupport", "aspring",
    "amember", "ashell", "anodalload", "apointload", "alineload", "asurfaceload", "amass",
    "adelete", "dataoption", "area2lineload", "local2globalload", "spectra", "mirror", "matchx",
    "selfweightexclude", "elementactivate",
    // Scaling a case's loads would leave locked results stale.
    "casescale",
};

std::vector<UINT> ModelCommandIds(std::vector<CString>* missing)
{
    std::vector<UINT> ids;
    for (const char* keyword : ModelCommandKeywords) {
        const CommandRecord* found = nullptr;
        for (const CommandRecord& r : CommandTable)
            if (r.Keyword == keyword) {
                found = &r;
                break;
            }
        if (found)
            ids.push_back(found->CommandId);
        else if (missing)
            missing->push_back(keyword);
    }
    return ids;
}

namespace {
std::vector<CommandMap::Entry>& Extensions()
{
    static std::vector<CommandMap::Entry> entries;
    return entries;
}
}  // namespace

void AddMainDocCommandHandlers(const std::vector<CommandMap::Entry>& entries)
{
    Extensions().insert(Extensions().end(), entries.begin(), entries.end());
}

BOOL DispatchMainDocExtension(CCmdTarget& document, UINT id, int code, void* extra, CmdHandlerInfo* info)
{
    if (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI)
        return FALSE;
    const auto kind = code == CN_COMMAND ? CommandMap::Kind::Command : CommandMap::Kind::UpdateUI;
    for (const CommandMap::Entry& e : Extensions()) {
        if (e.kind != kind || id < e.first || id > e.last)
            continue;
        if (info) {
            info->target = &document;
            return TRUE;
        }
        if (kind == CommandMap::Kind::Command)
            return e.call(document, id, nullptr) ? TRUE : FALSE;
        auto* ui = static_cast<CCmdUI*>(extra);
        if (!ui)
            return FALSE;
        ui->m_continueRouting = false;
        e.call(document, id, ui);
        return ui->m_continueRouting ? FALSE : TRUE;
    }
    return FALSE;
}
