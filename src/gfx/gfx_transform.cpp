/*
 * Builds translation, scaling and rotation steps as QTransforms and merges a step into a matrix
 * before or after it.
 */
#include "gfx/gfx_transform.h"

namespace lorvane::gfx {

void combine_matrix(QTransform &matrix, const QTransform &step, MatrixOrder order)
{
    // With Qt's row vectors, matrix * step applies the matrix first.
    matrix = order == MatrixOrder::Append ? matrix * step : step * matrix;
}

bool valid_order(MatrixOrder order)
{
    return order == MatrixOrder::Append || order == MatrixOrder::Prepend;
}

QTransform translation(float dx, float dy)
{
    return QTransform::fromTranslate(dx, dy);
}

QTransform scaling(float sx, float sy)
{
    return QTransform::fromScale(sx, sy);
}

QTransform rotation(float degrees)
{
    QTransform t;
    t.rotate(degrees);
    return t;
}

} // namespace lorvane::gfx
