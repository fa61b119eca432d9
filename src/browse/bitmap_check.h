#pragma once

#include <QByteArray>

namespace vereskon {

// Whether a bitmap file holds all the pixel data its header announces. The bitmap reader
// draws as many rows as a cut file holds and gives back a picture all the same; a file cut
// short (a copy that broke off, a disc that cannot be read to its end) must count as a
// failed load instead. Files that are no bitmap at all are left to the reader: they are
// "whole" here and it refuses them.
bool bitmapIsWhole(const QByteArray& file);

} // namespace vereskon
