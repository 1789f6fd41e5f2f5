"""The cases of inplane_bench beside CalculiX on the same meshes: the in-plane ones (strips,
cantilevers, Cook's membrane) in C3D8I bricks one layer thick, the shells in S4 (which CalculiX
expands into C3D8I). Prints the table of the solver README: the reference, ours (and ours
before a change, from a second bench binary) and CalculiX, each as a ratio to the reference.
Usage: inplane_ccx.py BUILD/bin/inplane_bench [OLD/bin/inplane_bench]  (ccx on the PATH)."""
import math
import os
import subprocess
import sys
import tempfile


def ours(binary):
    values = {}
    for line in subprocess.run([binary], check=True, capture_output=True, text=True).stdout.splitlines():
        words = line.split()
        values[' '.join(words[:-3])] = (float(words[-3]), float(words[-2]))
    return values


class Deck:
    """One CalculiX input: nodes, one element set, supports, loads, the nodes to print."""

    def __init__(self):
        self.nodes, self.elements, self.fixed, self.loads = [], [], [], []

    def node(self, x, y, z):
        self.nodes.append((x, y, z))
        return len(self.nodes)

    def write(self, path, kind, section, material, extra=''):
        with open(path, 'w') as f:
            f.write('*NODE, NSET=NALL\n')
            for k, (x, y, z) in enumerate(self.nodes, 1):
                f.write(f'{k}, {x:.12g}, {y:.12g}, {z:.12g}\n')
            f.write(f'*ELEMENT, TYPE={kind}, ELSET=EALL\n')
            for k, e in enumerate(self.elements, 1):
                f.write(f'{k}, ' + ', '.join(map(str, e)) + '\n')
            f.write('*BOUNDARY\n')
            for n, dofs in self.fixed:
                for d in dofs:
                    f.write(f'{n}, {d}, {d}\n')
            f.write(f'*MATERIAL, NAME=M\n*ELASTIC\n{material[0]!r}, {material[1]!r}\n{extra}')
            f.write(section)
            f.write('*STEP\n*STATIC, SOLVER=SPOOLES\n*CLOAD\n')
            for n, d, v in self.loads:
                f.write(f'{n}, {d}, {v!r}\n')
            f.write(self.dload if hasattr(self, 'dload') else '')
            f.write('*NODE PRINT, NSET=NALL\nU\n*END STEP\n')


def run(deck, kind, section, material, extra=''):
    with tempfile.TemporaryDirectory() as work:
        deck.write(os.path.join(work, 'c.inp'), kind, section, material, extra)
        subprocess.run(['ccx', '-i', 'c'], cwd=work, check=True, capture_output=True)
        u = {}
        reading = False
        with open(os.path.join(work, 'c.dat')) as f:
            for line in f:
                if 'displacements' in line:
                    reading = True
                    continue
                w = line.split()
                if reading and len(w) == 4:
                    u[int(w[0])] = tuple(float(v) for v in w[1:])
        return u


def plane_grid(nx, ny, at, t):
    """A grid of bricks one layer thick: returns the deck and node(i, j, k)."""
    d = Deck()
    ids = {}
    for k in range(2):
        for j in range(ny + 1):
            for i in range(nx + 1):
                x, y = at(i, j)
                ids[i, j, k] = d.node(x, y, t * k)
    for j in range(ny):
        for i in range(nx):
            c = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
            d.elements.append([ids[a, b, 0] for a, b in c] + [ids[a, b, 1] for a, b in c])
    return d, lambda i, j, k: ids[i, j, k]


SOLID = '*SOLID SECTION, ELSET=EALL, MATERIAL=M\n'


def clamp_plane(d, node, ny, i=0):
    for j in range(ny + 1):
        d.fixed.append((node(i, j, 0), (1, 2, 3)))
        d.fixed.append((node(i, j, 1), (1, 2)))


def strip(nx, ny):
    L, h, t, M = 6.0, 0.2, 0.1, 1.0
    d, node = plane_grid(nx, ny, lambda i, j: (L * i / nx, h * j / ny), t)
    clamp_plane(d, node, ny)
    for j in range(ny):
        y0, y1 = h * j / ny - h / 2, h * (j + 1) / ny - h / 2
        k = -12 * M / h ** 3 * (y1 - y0) / 6
        for layer in range(2):
            d.loads.append((node(nx, j, layer), 1, 0.5 * k * (2 * y0 + y1)))
            d.loads.append((node(nx, j + 1, layer), 1, 0.5 * k * (y0 + 2 * y1)))
    u = run(d, 'C3D8I', SOLID, (1e7, 0.3))
    return sum(u[node(nx, j, k)][1] for j in range(ny + 1) for k in range(2)) / (2 * (ny + 1))


def cantilever(shape):
    nx, L, h = 6, 6.0, 0.2

    def at(i, j):
        x = L * i / nx
        if shape == 1 and 0 < i < nx:
            x += (1 if i % 2 else -1) * (-1 if j == 0 else 1) * h / 2
        if shape == 2:
            x += j * h
        return x, h * j

    d, node = plane_grid(nx, 1, at, 0.1)
    clamp_plane(d, node, 1)
    for j in range(2):
        for k in range(2):
            d.loads.append((node(nx, j, k), 2, 0.25))
    u = run(d, 'C3D8I', SOLID, (1e7, 0.3))
    return sum(u[node(nx, j, k)][1] for j in range(2) for k in range(2)) / 4


def cook(n):
    def at(i, j):
        s, r = i / n, j / n
        return 48 * s, 44 * s + r * (44 + 16 * s - 44 * s)

    d, node = plane_grid(n, n, at, 1.0)
    clamp_plane(d, node, n)
    for j in range(n):
        for k in range(2):
            d.loads.append((node(n, j, k), 2, 0.25 / n))
            d.loads.append((node(n, j + 1, k), 2, 0.25 / n))
    u = run(d, 'C3D8I', SOLID, (1.0, 1 / 3))
    return sum(u[node(n, n, k)][1] for k in range(2)) / 2


def shell_grid(nx, ny, at):
    d = Deck()
    ids = {}
    for j in range(ny + 1):
        for i in range(nx + 1):
            ids[i, j] = d.node(*at(i, j))
    for j in range(ny):
        for i in range(nx):
            d.elements.append([ids[i, j], ids[i + 1, j], ids[i + 1, j + 1], ids[i, j + 1]])
    return d, lambda i, j: ids[i, j]


def shell_section(t):
    return f'*SHELL SECTION, ELSET=EALL, MATERIAL=M\n{t!r}\n'


def twisted(dof):
    nl, nw = 12, 2

    def at(j, i):
        x, s, a = 12.0 * i / nl, -0.55 + 1.1 * j / nw, math.pi / 2 * i / nl
        return x, s * math.cos(a), s * math.sin(a)

    d, node = shell_grid(nw, nl, at)
    for j in range(nw + 1):
        d.fixed.append((node(j, 0), (1, 2, 3, 4, 5, 6)))
        d.loads.append((node(j, nl), dof + 1, 0.5 if j == 1 else 0.25))
    return run(d, 'S4', shell_section(0.32), (29e6, 0.22))[node(1, nl)][dof]


def scordelis(n):
    """The whole roof in 2n x 2n: CalculiX holds a rotation of a shell node through a knot, which
    spoils planes of symmetry, so the peer models have none."""
    R, L, phi = 25.0, 50.0, 40 * math.pi / 180
    m = 2 * n
    d, node = shell_grid(m, m, lambda i, j: (L * i / m, R * math.sin(phi * (j - n) / n),
                                             R * math.cos(phi * (j - n) / n)))
    for j in range(m + 1):
        for i in (0, m):
            d.fixed.append((node(i, j), (2, 3)))
    d.fixed.append((node(n, n), (1,)))
    d.dload = '*DLOAD\nEALL, GRAV, 1., 0., 0., -1.\n'
    u = run(d, 'S4', shell_section(0.25), (4.32e8, 0.0), f'*DENSITY\n{90 / 0.25!r}\n')
    return -u[node(n, m)][2]


def cylinder(n):
    """The whole cylinder, 2n along and 4n around."""
    R, L = 300.0, 600.0
    m, k = 2 * n, 4 * n
    d = Deck()
    ids = {}
    for j in range(k):
        for i in range(m + 1):
            th = 2 * math.pi * j / k
            ids[i, j] = d.node(L * i / m, R * math.sin(th), R * math.cos(th))
    for j in range(k):
        for i in range(m):
            d.elements.append([ids[i, j], ids[i + 1, j], ids[i + 1, (j + 1) % k], ids[i, (j + 1) % k]])
    for j in range(k):
        for i in (0, m):
            d.fixed.append((ids[i, j], (2, 3)))
    d.fixed.append((ids[n, n], (1,)))
    d.loads.append((ids[n, 0], 3, -1.0))
    d.loads.append((ids[n, 2 * n], 3, 1.0))
    u = run(d, 'S4', shell_section(3.0), (3e6, 0.3))
    return 0.5 * (u[ids[n, 2 * n]][2] - u[ids[n, 0]][2])


PEER = [
    ('strip 6x1', lambda: strip(6, 1)), ('strip 12x1', lambda: strip(12, 1)), ('strip 1x1', lambda: strip(1, 1)),
    ('strip 6x2', lambda: strip(6, 2)), ('cantilever', lambda: cantilever(0)),
    ('cantilever trapezoid', lambda: cantilever(1)), ('cantilever parallelogram', lambda: cantilever(2)),
    ('twisted in plane', lambda: twisted(2)), ('twisted out of plane', lambda: twisted(1)),
    ('scordelis 6x6', lambda: scordelis(6)), ('scordelis 8x8', lambda: scordelis(8)),
    ('cylinder 16x16', lambda: cylinder(16)), ('cylinder 28x28', lambda: cylinder(28)),
    ('hemisphere 8x8', None), ('hemisphere 16x16', None),
    ('cook 4x4', lambda: cook(4)), ('cook 16x16', lambda: cook(16)),
]


def main():
    now = ours(sys.argv[1])
    before = ours(sys.argv[2]) if len(sys.argv) > 2 else None
    head = '| case | reference | ' + ('ours before | ' if before else '') + 'ours | CalculiX |'
    print(head)
    print('|' + '---|' * (head.count('|') - 1))
    for name, peer in PEER:
        value, reference = now[name]
        row = f'| {name} | {reference:.5g} | '
        if before:
            row += f'{before[name][0] / reference:.4f} | '
        row += f'{value / reference:.4f} | ' + (f'{peer() / reference:.4f} |' if peer else '- |')
        print(row, flush=True)


main()
