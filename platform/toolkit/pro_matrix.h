// The host's 4x4 transform: row-major, row vectors, translation in elements 12 to 14.
#pragma once

typedef double ProMatrix[4][4];
