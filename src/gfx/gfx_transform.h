#pragma once
// Matrix steps shared by the four classes with a transform (graphics, the two gradient brushes,
// pens). Prepend puts the step before the matrix (it acts first on a point), Append after.
#include "gfx/gfx_types.h"

namespace lorvane::gfx {

void combine_matrix(QTransform &matrix, const QTransform &step, MatrixOrder order);
bool valid_order(MatrixOrder order);
QTransform translation(float dx, float dy);
QTransform scaling(float sx, float sy);
QTransform rotation(float degrees);

} // namespace lorvane::gfx
