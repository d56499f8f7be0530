/*
 * Decodes a video file with FFmpeg and reports what the tests check: container and codec name,
 * frame size, the container's duration, whether any audio stream exists, how many video frames
 * decode, and one sample picture. probeVideo opens the first video stream and decodes every
 * packet, flushing the decoder at the end. It keeps every tenth frame through toImage and returns
 * the middle one of those samples. Failures end up as text in `error`.
 */
#include "video_probe.h"

#include <QFile>

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace camera_test {
namespace {

// Converts a decoded frame of any pixel format to 32-bit BGRA, whose byte order matches
// Format_RGB32 on little-endian machines. It returns a null image when no conversion context can
// be made.
QImage toImage(const AVFrame* frame) {
    QImage image(frame->width, frame->height, QImage::Format_RGB32);
    SwsContext* sws =
        sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                       frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) {
        return {};
    }
    uint8_t* planes[1] = {image.bits()};
    int strides[1] = {int(image.bytesPerLine())};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(sws);
    return image;
}

}  // namespace

VideoProbe probeVideo(const QString& path) {
    VideoProbe probe;
    AVFormatContext* format = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0) {
        probe.error = "cannot open " + path;
        return probe;
    }
    // Stream info fills in codec parameters and the duration that the container header alone may
    // lack.
    avformat_find_stream_info(format, nullptr);
    probe.container = QString::fromUtf8(format->iformat->name);
    // The duration is in AV_TIME_BASE units (microseconds): 2,000,000 gives 2.0 seconds, and an
    // unknown or zero duration gives 0.
    probe.seconds = format->duration > 0 ? format->duration / double(AV_TIME_BASE) : 0;
    int videoIndex = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* par = format->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            probe.hasAudio = true;
        }
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && videoIndex < 0) {
            videoIndex = int(i);
        }
    }
    if (videoIndex < 0) {
        probe.error = "no video stream";
        avformat_close_input(&format);
        return probe;
    }
    const AVCodecParameters* par = format->streams[videoIndex]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    probe.codec = QString::fromUtf8(avcodec_get_name(par->codec_id));
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, par);
    // When the decoder cannot be opened, the error set here keeps the read loop below from
    // running.
    if (!decoder || avcodec_open2(codec, decoder, nullptr) < 0) {
        probe.error = "cannot open the decoder";
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<QImage> pictures;
    auto receive = [&] {
        while (avcodec_receive_frame(codec, frame) == 0) {
            probe.width = frame->width;
            probe.height = frame->height;
            ++probe.decodedFrames;
            // Frames 1, 11, 21 and so on are kept; with 60 frames that gives six samples, and the
            // middle one, index 3, is frame 31.
            if (probe.decodedFrames % 10 == 1) {
                pictures.push_back(toImage(frame));
            }
        }
    };
    while (probe.error.isEmpty() && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == videoIndex && avcodec_send_packet(codec, packet) < 0) {
            probe.error = "a packet does not decode";
        }
        av_packet_unref(packet);
        receive();
    }
    // A null packet flushes the decoder, so frames it still buffers are counted too.
    avcodec_send_packet(codec, nullptr);
    receive();
    if (!pictures.empty()) {
        probe.middleFrame = pictures[pictures.size() / 2];
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return probe;
}

}  // namespace camera_test
