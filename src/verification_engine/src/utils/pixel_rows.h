// Row kernels of the frame conversions. In the YUV 4:2:0 conversion each channel is Y plus an
// integer offset that depends on the chroma sample alone, which gives exactly the rounding of the
// double formula in ImageUtils::yuv2rgb.
#pragma once

#include <cstdint>

namespace verification_engine::yuv {

int redOffset(int v);
int greenOffset(int u, int v);
int blueOffset(int u);

// Converts one or two luma rows (y1 may be null) that share a chroma row into RGBA pixels.
// Every byte the rows name must be readable: `width` luma bytes a row, and the chroma rows
// up to pixelStride × (⌈width / 2⌉ − 1) + 1 bytes.
void convertRowPair(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                    const std::uint8_t* v, int pixelStride, int width, std::uint8_t* out0,
                    std::uint8_t* out1);

// BGRA pixels to RGBA: blue and red change places.
void swapRedBlue(const std::uint8_t* in, std::uint8_t* out, int pixels);

}  // namespace verification_engine::yuv
