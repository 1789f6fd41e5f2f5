"""A block of C3D8 bricks for CalculiX, numbered as the benches number theirs (node (i, j, k) is
(k (NY + 1) + j) (NX + 1) + i + 1), and node sets written ten to a line."""


def write_block(f, nx, ny, nz, x, y, z):
    """Writes *NODE and *ELEMENT for nx x ny x nz bricks; x(i), y(j), z(k) place the nodes.
    Returns node(i, j, k)."""
    def node(i, j, k):
        return (k * (ny + 1) + j) * (nx + 1) + i + 1

    f.write('*NODE, NSET=NALL\n')
    for k in range(nz + 1):
        for j in range(ny + 1):
            for i in range(nx + 1):
                f.write(f'{node(i, j, k)}, {x(i)}, {y(j)}, {z(k)}\n')
    f.write('*ELEMENT, TYPE=C3D8, ELSET=EALL\n')
    e = 1
    for k in range(nz):
        for j in range(ny):
            for i in range(nx):
                n = [node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                     node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)]
                f.write(f'{e}, ' + ', '.join(map(str, n)) + '\n')
                e += 1
    return node


def write_node_sets(f, sets):
    """sets: (name, node ids) pairs."""
    for name, ids in sets:
        f.write(f'*NSET, NSET={name}\n')
        for k in range(0, len(ids), 10):
            f.write(', '.join(map(str, ids[k:k + 10])) + '\n')
