// What FFmpeg reads out of a video file: its container, codec, size, frames and length.
#pragma once

#include <QImage>
#include <QString>

namespace camera_test {

struct VideoProbe {
    QString error;      // empty when the file decoded
    QString container;  // FFmpeg's format name, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
    QString codec;      // e.g. "h264"
    int width = 0;
    int height = 0;
    int decodedFrames = 0;
    double seconds = 0;  // the container's duration
    QImage middleFrame;  // a decoded picture from the middle of the video
    bool hasAudio = false;
};

VideoProbe probeVideo(const QString& path);

}  // namespace camera_test
