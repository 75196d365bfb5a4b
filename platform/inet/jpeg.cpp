// JPEG encoding of a picture through libjpeg: baseline, quality 75, RGB input.
#include "inet.h"

#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

constexpr int kQuality = 75;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

[[noreturn]] void error_exit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

void no_message(j_common_ptr) {}

// Compresses `height` rows of packed RGB pixels into a buffer that the caller frees with
// free(). Plain C data only between setjmp and longjmp. Returns false on a libjpeg error.
bool compress(const QImage& rgb, unsigned char** output, unsigned long* size) {
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = error_exit;
    errors.base.output_message = no_message;
    if (setjmp(errors.escape)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, output, size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

int EncodeJpeg(const QImage& picture, std::vector<unsigned char>* jpeg) {
    if (!jpeg) return INET_ERR_INVALID_ARGUMENT;
    jpeg->clear();
    if (picture.isNull()) return INET_ERR_JPEG;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    unsigned char* output = nullptr;
    unsigned long size = 0;
    const bool encoded = compress(rgb, &output, &size);
    if (encoded && output) jpeg->assign(output, output + size);
    std::free(output);
    return encoded && !jpeg->empty() ? INET_OK : INET_ERR_JPEG;
}
