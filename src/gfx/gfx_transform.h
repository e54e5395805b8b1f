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

// A step about the point (x, y) through an object's own translation: the point moved to the
// origin, the step, and back, in the order that fits `order`. The status is the last move's.
template <class Translate, class Step>
bool about_point(float x, float y, MatrixOrder order, Translate translate, Step step)
{
    const float sign = order == MatrixOrder::Append ? -1.0f : 1.0f;
    translate(sign * x, sign * y);
    step();
    return translate(-sign * x, -sign * y);
}

} // namespace lorvane::gfx
