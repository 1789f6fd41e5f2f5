#!/usr/bin/env python3
"""Writes the toolbar pictures (24 x 24 SVG, one line-art style) into this folder.

Edit a body below and run the script again; the .svg files are what the build compiles in.
"""
import os

INK = "#274b73"      # outlines
ACCENT = "#e8912d"   # what the command acts on
BLUE = "#4a90d9"
LIGHT = "#dce9f6"
RED = "#c94040"
GREEN = "#3c9a4a"
PAPER = "#ffffff"


def text(s, x=12, y=16, size=8, fill=INK):
    return (f'<text x="{x}" y="{y}" font-family="DejaVu Sans, sans-serif" font-size="{size}" '
            f'font-weight="bold" text-anchor="middle" fill="{fill}" stroke="none">{s}</text>')


MAGNIFIER = f'<circle cx="10" cy="10" r="6" fill="{PAPER}"/><path d="M14.5 14.5L20.5 20.5" stroke-width="2.6"/>'
CUBE_FRONT = "M4 9h11v11H4z"
CUBE_TOP = "M4 9l5-5h11l-5 5z"
CUBE_RIGHT = "M15 9l5-5v11l-5 5z"


def cube(highlight):
    faces = {"front": CUBE_FRONT, "top": CUBE_TOP, "right": CUBE_RIGHT}
    out = ""
    for name, path in faces.items():
        fill = ACCENT if name == highlight or highlight == "all" else LIGHT
        out += f'<path d="{path}" fill="{fill}"/>'
    return out


def rotate_about(axis, sign):
    return (f'<path d="M19 12a7 7 0 1 1-2.1-5"/><path d="M17.5 2.8l-.6 4.2 4.2-.2" />'
            + text(f"{sign}{axis}", 12, 15, 7.5, ACCENT))


ICONS = {
    "new": f'<path d="M6 3h8l4 4v14H6z" fill="{PAPER}"/><path d="M14 3v4h4"/>',
    "open": f'<path d="M3 6h6l2 2h9v12H3z" fill="#f3c96b"/><path d="M3 11h17"/>',
    "save": f'<path d="M4 4h13l3 3v13H4z" fill="{BLUE}"/><path d="M8 4v5h8V4" fill="{PAPER}"/>'
            f'<rect x="7" y="13" width="10" height="7" fill="{PAPER}"/>',
    "print": f'<rect x="6" y="3" width="12" height="6" fill="{PAPER}"/><rect x="3" y="9" width="18" height="8" rx="1" fill="{LIGHT}"/>'
             f'<rect x="7" y="14" width="10" height="7" fill="{PAPER}"/>',
    "undo": '<path d="M9 6L4 11l5 5"/><path d="M4 11h10a5 5 0 0 1 0 10h-3"/>',
    "redo": '<path d="M15 6l5 5-5 5"/><path d="M20 11H10a5 5 0 0 0 0 10h3"/>',
    "grid": '<path d="M4 4h16v16H4zM4 9.3h16M4 14.6h16M9.3 4v16M14.6 4v16" stroke-width="1.2"/>'
            f'<circle cx="9.3" cy="9.3" r="1.3" fill="{ACCENT}" stroke="none"/><circle cx="14.6" cy="14.6" r="1.3" fill="{ACCENT}" stroke="none"/>',
    "gen-frame": f'<path d="M5 21V5h14v16M5 13h14M12 5v16"/><path d="M3 21h18" stroke="{ACCENT}"/>',
    "gen-shells": f'<path d="M4 6h16v12H4z" fill="{LIGHT}"/><path d="M4 12h16M9.3 6v12M14.6 6v12"/>',
    "gen-arc": f'<path d="M4 19a8 8 0 0 1 16 0"/><circle cx="4" cy="19" r="1.6" fill="{ACCENT}"/>'
               f'<circle cx="12" cy="11" r="1.6" fill="{ACCENT}"/><circle cx="20" cy="19" r="1.6" fill="{ACCENT}"/>',
    "draw-node": f'<path d="M12 3v5M12 16v5M3 12h5M16 12h5" stroke-width="1.2"/><circle cx="12" cy="12" r="3.2" fill="{ACCENT}"/>',
    "draw-member": f'<path d="M5 19L19 5"/><circle cx="5" cy="19" r="2.2" fill="{ACCENT}"/><circle cx="19" cy="5" r="2.2" fill="{ACCENT}"/>',
    "draw-shell": f'<path d="M5 7l12-2 2 12-13 2z" fill="{LIGHT}"/><circle cx="5" cy="7" r="1.8" fill="{ACCENT}"/>'
                  f'<circle cx="17" cy="5" r="1.8" fill="{ACCENT}"/><circle cx="19" cy="17" r="1.8" fill="{ACCENT}"/><circle cx="6" cy="19" r="1.8" fill="{ACCENT}"/>',
    "materials": f'<path d="M12 3l8 4v10l-8 4-8-4V7z" fill="{LIGHT}"/><path d="M4 7l8 4 8-4M12 11v10"/>',
    "sections": f'<path d="M6 4h12v3h-4.5v10H18v3H6v-3h4.5V7H6z" fill="{BLUE}"/>',
    "thicknesses": f'<path d="M3 10h18v4H3z" fill="{LIGHT}"/><path d="M12 2v6M10 6l2 2 2-2M12 22v-6M10 18l2-2 2 2" stroke="{ACCENT}"/>',
    "releases": f'<path d="M2 12h7M15 12h7"/><circle cx="12" cy="12" r="3" fill="{PAPER}" stroke="{ACCENT}" stroke-width="2"/>',
    "supports": f'<path d="M12 3v6"/><path d="M12 9l-6 8h12z" fill="{LIGHT}"/><path d="M4 20h16M6 20l-2 2M10 20l-2 2M14 20l-2 2M18 20l-2 2" stroke-width="1.2"/>',
    "springs": f'<path d="M12 2v3l-5 2 10 3-10 3 10 3-5 2v3" stroke="{ACCENT}"/><path d="M6 22h12"/>',
    "local-angles": f'<path d="M3 19h18"/><path d="M4 19L18 5"/><path d="M10 19a6 6 0 0 0-1.8-4.3" stroke="{ACCENT}"/>',
    "load-cases": f'<rect x="4" y="3" width="16" height="18" rx="1" fill="{PAPER}"/><path d="M8 8h8M8 12h8M8 16h5"/>'
                  f'<path d="M17 13v6M15 17l2 2 2-2" stroke="{RED}"/>',
    "load-combinations": f'<rect x="3" y="3" width="12" height="14" rx="1" fill="{PAPER}"/><rect x="9" y="7" width="12" height="14" rx="1" fill="{PAPER}"/>'
                         f'<path d="M15 11v6M12 14h6" stroke="{ACCENT}" stroke-width="2"/>',
    "nodal-loads": f'<path d="M12 2v12M8 10l4 4 4-4" stroke="{RED}"/><circle cx="12" cy="18" r="2.8" fill="{INK}"/>',
    "point-loads": f'<path d="M3 18h18" stroke-width="2.2"/><path d="M12 3v12M9 12l3 3 3-3" stroke="{RED}"/>',
    "line-loads": f'<path d="M3 19h18" stroke-width="2.2"/><path d="M4 5h16M6 5v11M12 5v11M18 5v11M4.5 14l1.5 2 1.5-2M10.5 14l1.5 2 1.5-2M16.5 14l1.5 2 1.5-2" stroke="{RED}"/>',
    "area-loads": f'<path d="M3 15h14l4 5H7z" fill="{LIGHT}"/><path d="M7 3v9M5.5 10.5L7 12l1.5-1.5M12 3v9M10.5 10.5L12 12l1.5-1.5M17 3v9M15.5 10.5L17 12l1.5-1.5" stroke="{RED}"/>',
    "surface-loads": f'<path d="M3 15l6-3h12l-6 3z" fill="{LIGHT}"/><path d="M3 15v5h12v-5M15 20l6-3v-5"/><path d="M8 2v7M6.5 7.5L8 9l1.5-1.5M15 2v7M13.5 7.5L15 9l1.5-1.5" stroke="{RED}"/>',
    "masses": f'<path d="M7 9h10l3 11H4z" fill="{BLUE}"/><circle cx="12" cy="6" r="2.5"/>',
    "load-combination-list": f'<rect x="2" y="7" width="20" height="10" rx="1" fill="{PAPER}"/><path d="M15 10.5l2 2 2-2"/><path d="M5 12h7"/>',
    "select": f'<path d="M6 3l12 9-5 1 3 6-2.4 1.2-3-6L6 18z" fill="{PAPER}"/>',
    "flip-selection": f'<path d="M4 8h15M15 4l4 4-4 4" stroke="{ACCENT}"/><path d="M20 16H5M9 12l-4 4 4 4"/>',
    "freeze": f'<path d="M12 2v20M3.3 7l17.4 10M3.3 17L20.7 7" stroke="{BLUE}"/><path d="M9.5 3.5L12 6l2.5-2.5M9.5 20.5L12 18l2.5 2.5" stroke="{BLUE}"/>',
    "freeze-except-plane": f'<path d="M2 17l5-4h15l-5 4z" fill="{ACCENT}"/><path d="M12 2v10M7.7 4.5l8.6 5M7.7 9.5l8.6-5" stroke="{BLUE}"/>',
    "thaw": f'<circle cx="12" cy="12" r="4" fill="#f3c96b"/><path d="M12 2v3M12 19v3M2 12h3M19 12h3M5 5l2 2M17 17l2 2M5 19l2-2M17 7l2-2" stroke="{ACCENT}"/>',
    "zoom-window": MAGNIFIER + f'<path d="M7 7h6v6H7z" stroke="{ACCENT}" stroke-dasharray="2 1.2" stroke-width="1.2"/>',
    "zoom-extent": MAGNIFIER + f'<path d="M7 9V7h2M11 7h2v2M13 11v2h-2M9 13H7v-2" stroke="{ACCENT}" stroke-width="1.3"/>',
    "zoom-previous": MAGNIFIER + f'<path d="M13 10H7.5M9.5 8L7.5 10l2 2" stroke="{ACCENT}" stroke-width="1.4"/>',
    "zoom-in": MAGNIFIER + f'<path d="M10 7v6M7 10h6" stroke="{ACCENT}" stroke-width="1.8"/>',
    "zoom-out": MAGNIFIER + f'<path d="M7 10h6" stroke="{ACCENT}" stroke-width="1.8"/>',
    "zoom-realtime": MAGNIFIER + f'<path d="M10 6.5v7M8.2 8.3L10 6.5l1.8 1.8M8.2 11.7L10 13.5l1.8-1.8" stroke="{ACCENT}" stroke-width="1.3"/>',
    "pan-left": '<path d="M20 12H4M9 7l-5 5 5 5"/>',
    "pan-right": '<path d="M4 12h16M15 7l5 5-5 5"/>',
    "pan-up": '<path d="M12 20V4M7 9l5-5 5 5"/>',
    "pan-down": '<path d="M12 4v16M7 15l5 5 5-5"/>',
    "pan-realtime": f'<path d="M12 2v20M2 12h20M9 5l3-3 3 3M9 19l3 3 3-3M5 9l-3 3 3 3M19 9l3 3-3 3"/><circle cx="12" cy="12" r="2.5" fill="{ACCENT}"/>',
    "rotate-plus-x": rotate_about("X", "+"),
    "rotate-minus-x": rotate_about("X", "-"),
    "rotate-plus-y": rotate_about("Y", "+"),
    "rotate-minus-y": rotate_about("Y", "-"),
    "rotate-plus-z": rotate_about("Z", "+"),
    "rotate-minus-z": rotate_about("Z", "-"),
    "rotate-realtime": f'<path d="M19 12a7 7 0 1 1-2.1-5"/><path d="M17.5 2.8l-.6 4.2 4.2-.2"/><circle cx="12" cy="12" r="2.5" fill="{ACCENT}"/>',
    "query": f'<circle cx="12" cy="12" r="9" fill="{LIGHT}"/>' + text("?", 12, 16.5, 12),
    "render": f'<path d="{CUBE_FRONT}" fill="{BLUE}"/><path d="{CUBE_TOP}" fill="{LIGHT}"/><path d="{CUBE_RIGHT}" fill="{INK}"/>',
    "load-diagram": f'<path d="M3 20h18" stroke-width="2"/><path d="M3 6q9 -4 18 0M6 5v12M12 4v13M18 5v12" stroke="{RED}"/>',
    "view-front": cube("front"),
    "view-right": cube("right"),
    "view-top": cube("top"),
    "view-isometric": cube("all"),
    "restore-model": f'<path d="M3 11l9-8 9 8"/><path d="M5 10v10h14V10" fill="{LIGHT}"/><path d="M10 20v-6h4v6"/>',
    "annotate-nodes": f'<circle cx="7" cy="16" r="3" fill="{ACCENT}"/>' + text("N", 16, 11, 9),
    "annotate-members": f'<path d="M3 20L12 11"/><circle cx="3.5" cy="19.5" r="1.5" fill="{ACCENT}"/><circle cx="12" cy="11" r="1.5" fill="{ACCENT}"/>' + text("M", 17, 10, 9),
    "annotate-shells": f'<path d="M3 13h9v8H3z" fill="{LIGHT}"/>' + text("S", 17, 10, 9),
    "annotate": f'<path d="M3 12l9-9h9v9l-9 9z" fill="{LIGHT}"/><circle cx="16.5" cy="7.5" r="1.6"/>',
    "clear-annotations": f'<path d="M3 12l9-9h9v9l-9 9z" fill="{LIGHT}"/><path d="M9 9l6 6M15 9l-6 6" stroke="{RED}" stroke-width="2"/>',
    "duplicate": f'<rect x="3" y="3" width="12" height="12" fill="{PAPER}"/><rect x="9" y="9" width="12" height="12" fill="{LIGHT}"/>',
    "array": f'<rect x="3" y="3" width="5" height="5" fill="{ACCENT}"/><rect x="10" y="3" width="5" height="5" fill="{LIGHT}"/>'
             f'<rect x="17" y="3" width="4" height="5" fill="{LIGHT}"/><rect x="3" y="10" width="5" height="5" fill="{LIGHT}"/>'
             f'<rect x="10" y="10" width="5" height="5" fill="{LIGHT}"/><rect x="3" y="17" width="5" height="4" fill="{LIGHT}"/>',
    "mirror": f'<path d="M12 2v20" stroke-dasharray="2 1.5"/><path d="M9 6v12L3 18z" fill="{ACCENT}"/><path d="M15 6v12l6 0z" fill="{LIGHT}"/>',
    "move": f'<rect x="8" y="8" width="8" height="8" fill="{ACCENT}"/><path d="M12 2v4M10 4l2-2 2 2M12 22v-4M10 20l2 2 2-2M2 12h4M4 10l-2 2 2 2M22 12h-4M20 10l2 2-2 2"/>',
    "rotate": f'<path d="M19 12a7 7 0 1 1-2.1-5"/><path d="M17.5 2.8l-.6 4.2 4.2-.2"/><rect x="9" y="9" width="6" height="6" fill="{ACCENT}" transform="rotate(20 12 12)"/>',
    "scale": f'<rect x="3" y="13" width="8" height="8" fill="{ACCENT}"/><path d="M3 3h18v18" /><path d="M9 15l10-10M13 5h6v6"/>',
    "delete": f'<path d="M5 5l14 14M19 5L5 19" stroke="{RED}" stroke-width="2.6"/>',
    "lock": f'<rect x="5" y="11" width="14" height="10" rx="1" fill="{ACCENT}"/><path d="M8 11V8a4 4 0 0 1 8 0v3"/>',
    "show-only-selected": f'<path d="M2 12s4-7 10-7 10 7 10 7-4 7-10 7S2 12 2 12z" fill="{PAPER}"/><circle cx="12" cy="12" r="3.5" fill="{ACCENT}"/>',
    "run-static": f'<path d="M7 4l12 8-12 8z" fill="{GREEN}"/>',
    "run-frequency": f'<path d="M2 12c2.5-8 5-8 7.5 0s5 8 7.5 0 3-5 5-3" stroke="{GREEN}" stroke-width="2"/>',
    "fast-diagrams": f'<path d="M3 8h18" /><path d="M3 8q9 14 18 0z" fill="{LIGHT}"/><path d="M14 2l-3 5h3l-2 5" stroke="{ACCENT}" stroke-width="1.8"/>',
    "shear-moment": f'<path d="M3 8h18"/><path d="M3 8q9 14 18 0z" fill="{LIGHT}"/><path d="M3 8v3M21 8v3"/>',
    "fast-contours": f'<rect x="3" y="6" width="4" height="14" fill="{BLUE}" stroke="none"/><rect x="7" y="6" width="4" height="14" fill="{GREEN}" stroke="none"/>'
                     f'<rect x="11" y="6" width="4" height="14" fill="#f3c96b" stroke="none"/><rect x="15" y="6" width="4" height="14" fill="{RED}" stroke="none"/>'
                     f'<path d="M3 6h16v14H3z"/><path d="M20 1l-3 5h3l-2 5" stroke="{ACCENT}" stroke-width="1.8"/>',
    "contour": f'<rect x="3" y="4" width="4.5" height="16" fill="{BLUE}" stroke="none"/><rect x="7.5" y="4" width="4.5" height="16" fill="{GREEN}" stroke="none"/>'
               f'<rect x="12" y="4" width="4.5" height="16" fill="#f3c96b" stroke="none"/><rect x="16.5" y="4" width="4.5" height="16" fill="{RED}" stroke="none"/>'
               '<path d="M3 4h18v16H3z"/>',
    "deflection": f'<path d="M3 8h18" stroke-dasharray="2 1.5"/><path d="M3 8q9 12 18 0" stroke="{ACCENT}" stroke-width="2"/><path d="M3 8l-1 3h2zM21 8l-1 3h2z" fill="{INK}"/>',
    "mode-shape": f'<path d="M3 12h18" stroke-dasharray="2 1.5"/><path d="M3 12c3-8 6-8 9 0s6 8 9 0" stroke="{ACCENT}" stroke-width="2"/>',
    "animation": f'<rect x="3" y="5" width="18" height="14" rx="1" fill="{LIGHT}"/><path d="M10 9l5 3-5 3z" fill="{GREEN}"/>',
    # The program's own window icon: a braced frame on its supports.
    "trelvo": f'<rect x="1" y="1" width="22" height="22" rx="4" fill="#163a5f" stroke="none"/>'
              f'<path d="M6 18V7h12v11M6 12.5h12M6 7l6 5.5L18 7" stroke="#ffffff" stroke-width="1.8"/>'
              f'<path d="M4 19h16" stroke="{ACCENT}" stroke-width="2"/>',
    "generate-mesh": f'<path d="M3 5h14v14H3z" fill="{LIGHT}"/><path d="M3 12h14M10 5v14M3 8.5h14M3 15.5h14M6.5 5v14M13.5 5v14" stroke-width="1"/>'
                     f'<path d="M19 2l1 2.5 2.5 1-2.5 1-1 2.5-1-2.5-2.5-1 2.5-1z" fill="{ACCENT}" stroke="{ACCENT}" stroke-width="1"/>',
}


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, body in ICONS.items():
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" '
               f'stroke="{INK}" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round">{body}</svg>\n')
        with open(os.path.join(folder, name + ".svg"), "w") as f:
            f.write(svg)


if __name__ == "__main__":
    main()
