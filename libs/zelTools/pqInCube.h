#pragma once

// The box test shared by Select by Coordinates and the freeze commands, so that what one
// selects the other keeps. The box is axis-aligned; its corners may come in either order and
// its faces belong to it. An element lies in the box only when every one of its nodes does.

#include "libs/zelTools/pqGeometryRecords.h"

bool incube(const double first[3], const double second[3], const double point[3]);
bool incube(const double first[3], const double second[3], const pqNd* nodes, int count);
