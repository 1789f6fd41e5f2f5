#!/usr/bin/python3
# Writes ezdxf_r2010.dxf, the drawing of another tool that the DXF import tests read:
# python3 make_dxf_fixture.py (Debian's python3-ezdxf). The import takes the LINEs and 3DFACEs
# of the model space only: the triangle becomes a Shell3, and the polyline, the circle, the
# text "EOF" and the block reference (whose block holds a LINE) are passed over.
import ezdxf

doc = ezdxf.new("R2010")
msp = doc.modelspace()
doc.layers.add("Frame")

block = doc.blocks.new(name="Marker")
block.add_line((0, 0, 0), (1, 1, 0))

msp.add_line((0, 0, 0), (4, 0, 0), dxfattribs={"layer": "Frame"})
msp.add_line((4, 0, 0), (4, 0, 3.5))
msp.add_lwpolyline([(0, 0), (2, 0), (2, 2)])
msp.add_text("EOF", dxfattribs={"insert": (1, 1)})
msp.add_circle((1, 1, 0), 0.5)
msp.add_blockref("Marker", (5, 5, 0))
msp.add_3dface([(0, 0, 3.5), (4, 0, 3.5), (4, 2, 3.5), (0, 2, 3.5)])
msp.add_3dface([(0, 2, 3.5), (4, 2, 3.5), (2, 4, 3.5)])
msp.add_line((0, 0.25, 0), (-1.5, 0.25, 2.125))

doc.saveas("ezdxf_r2010.dxf")
