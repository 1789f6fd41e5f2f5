// The three toolbars, the annotation drop-downs and the two button bars, one button per line:
// command, tooltip (the command's menu text; "&&" shows one "&") and picture.
#include "app/MenuBars.h"
#include "document/CommandIds.h"

namespace {

struct ButtonRow {
    UINT id;  // 0: a separator
    const char* text;
    const char* image;
};

std::vector<CToolBarButtonDesc> Buttons(const std::vector<ButtonRow>& rows)
{
    std::vector<CToolBarButtonDesc> buttons;
    for (const ButtonRow& row : rows)
        buttons.push_back(row.id == 0 ? CToolBarButtonDesc::Separator()
                                      : CToolBarButtonDesc::Button(row.id, row.text, ToolBarImage(row.image)));
    return buttons;
}

std::vector<CMenuItemDesc> Commands(const std::vector<std::pair<UINT, const char*>>& rows)
{
    std::vector<CMenuItemDesc> items;
    for (const auto& [id, text] : rows)
        items.push_back(CMenuItemDesc::Command(id, text));
    return items;
}

const ButtonRow Sep {0, nullptr, nullptr};

}  // namespace

CString ToolBarImage(const char* name)
{
    return CString(":/icons/") + name + ".svg";
}

// One row per line, as the tables read.
// clang-format off
std::vector<CMenuItemDesc> AnnotateNodesMenu()
{
    return Commands({
        {ID_AN0, "None"},
        {ID_AN1, "All"},
        {ID_AN2, "Node Number"},
        {ID_AN3, "Nodal Coordinates"},
        {ID_AN4, "Support Reactions"},
        {ID_AN5, "Membrane Nodal Resultants"},
        {ID_AN6, "Bending Nodal Resultants"},
    });
}

std::vector<CMenuItemDesc> AnnotateMembersMenu()
{
    return Commands({
        {ID_AM0, "None"},
        {ID_AM1, "All"},
        {ID_AM2, "Member Number"},
        {ID_AM3, "Member Length"},
        {ID_AM4, "Material Set"},
        {ID_AM5, "Section Set"},
        {ID_AM6, "Local Axes"},
        {ID_AM7, "Concrete Design Criteria"},
        {ID_AM8, "Steel Design Criteria"},
        {ID_AM9, "Tension Only / Compression Only"},
        {ID_AM10, "Self Weight Exclusion"},
        {ID_AM11, "Activation"},
    });
}

std::vector<CMenuItemDesc> AnnotateShell4sMenu()
{
    return Commands({
        {ID_AS0, "None"},
        {ID_AS1, "All"},
        {ID_AS2, "Shell4 Number"},
        {ID_AS3, "Material Set"},
        {ID_AS4, "Shell4 Thickness"},
        {ID_AS5, "Local Axes"},
        {ID_AS6, "Concrete Design Criteria"},
        {ID_AS7, "Self Weight Exclusion"},
        {ID_AS8, "Activation"},
    });
}

std::vector<CToolBarDesc> MainToolBars()
{
    CToolBarDesc standard{ID_MAINTOOLBAR, "Standard", CToolBarDesc::Side::Top, Buttons({
        {ID_NEW, "New", "new"},
        {ID_OPEN, "Open", "open"},
        {ID_SAVE, "Save", "save"},
        Sep,
        {ID_PRINTVIEW, "Print Current View", "print"},
        Sep,
        {ID_UNDO, "Undo", "undo"},
        {ID_REDO, "Redo", "redo"},
        Sep,
        {ID_GRID, "Drawing Grid", "grid"},
        {ID_GENFRAME, "Rectangular Frames", "gen-frame"},
        {ID_GENRECTSHELL, "Rectangular Shell4s", "gen-shells"},
        {ID_GENARCMEMBER, "Arc Members", "gen-arc"},
        Sep,
        {ID_NODE, "Draw Node", "draw-node"},
        {ID_MEMBER, "Draw Member", "draw-member"},
        {ID_SHELL, "Draw Shell4", "draw-shell"},
        {ID_MATERIAL, "Materials", "materials"},
        {ID_SECTION, "Sections", "sections"},
        {ID_THICKNESS, "Thicknesses", "thicknesses"},
        {ID_RELEASE, "Moment Releases", "releases"},
        {ID_SUPPORT, "Supports", "supports"},
        {ID_SPRING, "Springs", "springs"},
        {ID_ELEMENTANGLE, "Element Local Angles", "local-angles"},
        Sep,
        {ID_LOADCASE, "Load Cases", "load-cases"},
        {ID_LOADCOMB, "Load Combinations", "load-combinations"},
        {ID_NODALLOAD, "Nodal Loads", "nodal-loads"},
        {ID_POINTLOAD, "Point Loads", "point-loads"},
        {ID_LINELOAD, "Line Loads", "line-loads"},
        {ID_AREALOAD, "Area Loads", "area-loads"},
        {ID_SURFACELOAD, "Surface Loads", "surface-loads"},
        {ID_MASS, "Additional Masses", "masses"},
        Sep,
        {ID_LOADCOMB_PLACEHOLDER, "Load Combination", "load-combination-list"},
    })};

    CToolBarDesc view{ID_VIEWTOOLBAR, "View", CToolBarDesc::Side::Top, Buttons({
        {ID_SELECT, "Window/Point Select", "select"},
        {ID_SELECTFLIP, "Flip Selection", "flip-selection"},
        {ID_FREEZE, "Freeze Selected", "freeze"},
        {ID_FREEZEEXCEPT, "Freeze All Except Plane", "freeze-except-plane"},
        {ID_THAW, "Thaw", "thaw"},
        Sep,
        {ID_ZOOM, "Zoom Window", "zoom-window"},
        {ID_ZOOMEXTENT, "Zoom Extent", "zoom-extent"},
        {ID_ZOOMPREVIOUS, "Zoom Previous", "zoom-previous"},
        {ID_Z2X, "Zoom In", "zoom-in"},
        {ID_Z_HALF_X, "Zoom Out", "zoom-out"},
        {ID_REALTIMEZOOM, "Real-Time Zoom", "zoom-realtime"},
        {ID_LEFT, "Pan Left", "pan-left"},
        {ID_RIGHT, "Pan Right", "pan-right"},
        {ID_UP, "Pan Up", "pan-up"},
        {ID_DOWN, "Pan Down", "pan-down"},
        {ID_REALTIMEPAN, "Real-Time Pan", "pan-realtime"},
        Sep,
        {ID_PLUS_X, "Rotate +X", "rotate-plus-x"},
        {ID_MINUS_X, "Rotate -X", "rotate-minus-x"},
        {ID_PLUS_Y, "Rotate +Y", "rotate-plus-y"},
        {ID_MINUS_Y, "Rotate -Y", "rotate-minus-y"},
        {ID_PLUS_Z, "Rotate +Z", "rotate-plus-z"},
        {ID_MINUS_Z, "Rotate -Z", "rotate-minus-z"},
        {ID_REALTIMEROTATE, "Real-Time Rotate", "rotate-realtime"},
        Sep,
        {ID_QUERY, "Query", "query"},
        {ID_QRENDER, "Quick Render", "render"},
        {ID_LOADDIAGRAM, "Load Diagram", "load-diagram"},
        Sep,
        {ID_FRONT_VIEW_BUTTON, "Front View (hold Control key for Back view)", "view-front"},
        {ID_RIGHT_VIEW_BUTTON, "Right View (hold Control key for Left view)", "view-right"},
        {ID_TOP_VIEW_BUTTON, "Top View (hold Control key for Bottom view)", "view-top"},
        {ID_ISOMETRIC, "Isometric", "view-isometric"},
        {ID_RESTORE, "Restore Model", "restore-model"},
        Sep,
        {ID_ANNOTATE_NODES, "Annotate Nodes", "annotate-nodes"},
        {ID_ANNOTATE_MEMBERS, "Annotate Members", "annotate-members"},
        {ID_ANNOTATE_SHELL4S, "Annotate Shell4s", "annotate-shells"},
        {ID_ANNOTATE, "Annotate", "annotate"},
        {ID_CLEARANNOTATIONS, "Clear Annotations", "clear-annotations"},
    })};
    // Both top bars are wider than half a screen: the View bar takes a row of its own.
    view.newRow = true;
    // The three annotation buttons open their menus instead of running a command.
    for (CToolBarButtonDesc& button : view.buttons) {
        if (button.id == ID_ANNOTATE_NODES)
            button.dropDown = AnnotateNodesMenu();
        else if (button.id == ID_ANNOTATE_MEMBERS)
            button.dropDown = AnnotateMembersMenu();
        else if (button.id == ID_ANNOTATE_SHELL4S)
            button.dropDown = AnnotateShell4sMenu();
    }

    CToolBarDesc editAndRun{ID_EDITTOOLBAR, "Edit and Run", CToolBarDesc::Side::Left, Buttons({
        {ID_DUPLICATE, "Duplicate", "duplicate"},
        {ID_ARRAY, "Array", "array"},
        {ID_MIRROR, "Mirror", "mirror"},
        {ID_MOVE, "Move", "move"},
        {ID_ROTATE, "Rotate", "rotate"},
        {ID_SCALE, "Scale", "scale"},
        {ID_DELETE, "Delete", "delete"},
        {ID_LOCK, "Lock Model", "lock"},
        {ID_TOGGLE_SHOW_ONLY_SELECTED, "Toggle Show-Only-Selected", "show-only-selected"},
        Sep,
        {ID_RUN, "Static Analysis", "run-static"},
        {ID_FREQUENCY, "Frequency Analysis", "run-frequency"},
        {ID_QM_AND_V, "Fast V && M Diagrams", "fast-diagrams"},
        {ID_MOMENTSHEAR, "Shear Moment Diagram", "shear-moment"},
        {ID_QCONTOUR, "Fast Contours", "fast-contours"},
        {ID_CONTOUR, "Contour Diagram", "contour"},
        {ID_DEFLECTION, "Deflection Diagram", "deflection"},
        {ID_MODESHAPE, "Mode Shape", "mode-shape"},
        {ID_ANIMATE, "Response Animation", "animation"},
        {ID_MESHGENERATE, "Generate Mesh", "generate-mesh"},
    })};

    return {standard, view, editAndRun};
}

std::vector<CToolBarButtonDesc> InputBarButtons()
{
    std::vector<CToolBarButtonDesc> buttons;
    for (const auto& [id, text] : std::vector<std::pair<UINT, const char*>>{
             {ID_MATERIAL, "Materials"},
             {ID_SECTION, "Sections"},
             {ID_THICKNESS, "Thicknesses"},
             {ID_NODEDATA, "Nodes"},
             {ID_MEMBERDATA, "Members"},
             {ID_SHELLDATA, "Shell4s"},
             {ID_BRICKDATA, "Bricks"},
             {ID_SUPPORTDATA, "Supports"},
             {ID_RELEASEDATA, "Releases"},
             {ID_DIAPHRAGMDATA, "Diaphragms"},
             {ID_LOADCASE, "Load Cases"},
             {ID_LOADCOMB, "Load Combs"},
             {ID_NODALLOADDATA, "Nodal Loads"},
             {ID_POINTLOADDATA, "Point Loads"},
             {ID_LINELOADDATA, "Line Loads"},
             {ID_AREALOADDATA, "Area Loads"},
             {ID_SURFACELOADDATA, "Surface Loads"},
             {ID_SELFWEIGHT, "Self Weights"},
             {ID_MASSDATA, "Masses"},
             {ID_DRIFTNODESDATA, "Drift Nodes"},
         })
        buttons.push_back(CToolBarButtonDesc::Button(id, text));
    return buttons;
}

std::vector<CToolBarButtonDesc> OutputBarButtons()
{
    std::vector<CToolBarButtonDesc> buttons;
    for (const auto& [id, text] : std::vector<std::pair<UINT, const char*>>{
             {ID_NODALDISPLACEMENT, "Nodal Disp"},
             {ID_STORYDRIFT, "Story Drift"},
             {ID_SUPPORTREACTION, "Supt Reactions"},
             {ID_MEMBERENDFORCEMOMENT, "Member M&&V"},
             {ID_MSEGMENTALFORCEMOMENT, "Segmental M&&V"},
             {ID_SHELLFORCEMOMENT, "Shell M&&V"},
             {ID_SPRINCIPALFORCEMOMENT, "Shell Prin M&&V"},
             {ID_SHELLTOPSTRESS, "Shell Top-Stresses"},
             {ID_SHELLBOTTOMSTRESS, "Shell Bot-Stresses"},
             {ID_SHELLPRINCIPALSTRESS, "Shell Prin Stresses"},
             {ID_SHELLNODALRESULTANT, "Shell Resultants"},
             {ID_BRICKSTRESS, "Brick Stresses"},
             {ID_BRICKPRINCIPALSTRESS, "Brick Prin-Stresses"},
             {ID_EIGENVALUE, "Eigenvalues"},
             {ID_EIGENVECTOR, "Eigenvectors"},
         })
        buttons.push_back(CToolBarButtonDesc::Button(id, text));
    return buttons;
}
// clang-format on
