/*
 * Decodes copied image bytes through BoundedImage within the side limit, refusing vector pictures.
 */
#include "platform/clipboard/ImageThumbnail.h"

#include "platform/images/BoundedImage.h"

namespace vellaro {

QImage imageThumbnail(const QByteArray& encoded, int maximumSide) {
    return BoundedImage::decode(encoded, maximumSide, BoundedImage::Vectors::refused);
}

} // namespace vellaro
