#include "libs/zelShared/pqglElements.h"

void pqglMultiDofConstraint(const double position[3], double size, const double colour[3])
{
    double tip[6][3];
    for (int k = 0; k < 6; ++k) {
        for (int i = 0; i < 3; ++i)
            tip[k][i] = position[i];
        tip[k][k % 3] += k < 3 ? size : -size;
    }
    // Tips 0-2 on +x, +y, +z, 3-5 on -x, -y, -z: every tip joins the four not opposite it.
    glColor3dv(colour);
    glBegin(GL_LINES);
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            if (b != a + 3) {
                glVertex3dv(tip[a]);
                glVertex3dv(tip[b]);
            }
    glEnd();
}
