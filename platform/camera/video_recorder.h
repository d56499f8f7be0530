// Encodes upright pictures into a silent H.264 video file (MP4 or QuickTime) on a worker thread
// of its own, so that the UI loop only hands pictures over. The file is written under a
// temporary name and takes its real name only when it was finished without error: a failed or
// abandoned recording leaves nothing under the name it would have had.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

class VideoRecorder {
public:
    enum class Container { mp4, quickTime };

    struct Options {
        QString path;  // the finished file
        QSize size;    // every picture is encoded at this size (even sides)
        Container container = Container::mp4;
        int framesPerSecond = 30;
        // x264's speed preset: veryfast keeps up with 30 frames a second at 720p on one core.
        QString preset = QStringLiteral("veryfast");
        // The most pictures that may wait for the encoder before the oldest are dropped.
        std::size_t maxWaiting = 15;
    };

    // Opens the encoder and the file, or answers why not in *error.
    static std::unique_ptr<VideoRecorder> start(const Options& options, QString* error);
    // Abandons a recording that was not finished: the worker stops, the partial file goes.
    // A finished file stays unless discard() was called.
    ~VideoRecorder();

    // A picture shown at `at` since the recording started. Never blocks: when the encoder falls
    // behind, the oldest waiting pictures are dropped (the timeline keeps its length).
    void addFrame(const QImage& picture, std::chrono::microseconds at);

    // Ends the video at `end` since the start, closes the file and answers on the worker thread:
    // the empty text on success, else the error. Further frames are ignored.
    void finish(std::chrono::microseconds end, std::function<void(QString error)> done);

    // The recording is not wanted after all, finished or not: destroying the recorder then
    // removes the finished file too.
    void discard();

    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

private:
    struct Impl;
    explicit VideoRecorder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
