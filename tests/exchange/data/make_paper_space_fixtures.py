#!/usr/bin/python3
# Writes paper_space_r12.dxf and paper_space_r2018.dxf, drawings as a CAD program keeps them,
# for the DXF import tests: python3 make_paper_space_fixtures.py (Debian's python3-ezdxf). The
# model space holds a portal frame 6 wide and 4 high (three LINEs), a LINE of no length and a
# CIRCLE; the sheet of the layout (paper space, group 67 = 1) a 420 x 297 border, a title block
# (two LINEs and a TEXT) and, in R2018, a viewport onto the model.
import ezdxf

for version, name in (("R12", "paper_space_r12.dxf"), ("R2018", "paper_space_r2018.dxf")):
    doc = ezdxf.new(version)
    if version != "R12":
        doc.header["$INSUNITS"] = 6  # metres
    msp = doc.modelspace()
    msp.add_line((0, 0, 0), (0, 0, 4))
    msp.add_line((6, 0, 0), (6, 0, 4))
    msp.add_line((0, 0, 4), (6, 0, 4))
    msp.add_line((3, 0, 4), (3, 0, 4))
    msp.add_circle((3, 0, 2), 0.5)

    sheet = doc.layout("Layout1")
    corners = [(0, 0), (420, 0), (420, 297), (0, 297)]
    for i in range(4):
        sheet.add_line(corners[i], corners[(i + 1) % 4])
    sheet.add_line((300, 0), (300, 40))
    sheet.add_line((300, 40), (420, 40))
    sheet.add_text("PORTAL FRAME", dxfattribs={"insert": (305, 20), "height": 5})
    if version != "R12":
        sheet.add_viewport(center=(150, 150), size=(250, 200), view_center_point=(3, 2), view_height=8)
    doc.saveas(name)
