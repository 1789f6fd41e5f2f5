#!/usr/bin/python3
# The independent reader of the DXF tests: every LINE and 3DFACE of the model space, with its
# layer and its coordinates as Python's shortest round-trip text.
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    kind = e.dxftype()
    if kind == "LINE":
        points = [e.dxf.start, e.dxf.end]
    elif kind == "3DFACE":
        points = [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3]
    else:
        points = []
    print(kind + " " + e.dxf.layer + "".join(" %.17g %.17g %.17g" % (p.x, p.y, p.z) for p in points))
