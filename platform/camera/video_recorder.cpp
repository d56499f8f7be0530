/*
 * Encodes pictures into an H.264 video in an MP4 or QuickTime container on its own worker thread.
 * start opens the container and encoder on a path ending in ".part" and starts the worker.
 * addFrame queues each picture with its timestamp turned into a frame number, dropping the oldest
 * waiting picture when the queue is full. After finish, the worker encodes what is left, holds the
 * last picture until the end time, writes the trailer and renames the file to its final path, then
 * calls the callback on the worker thread. Destroying the recorder without finish stops the worker
 * and removes the partial file, and after discard the final file too.
 */
#include "platform/camera/video_recorder.h"

#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <libyuv/convert_from_argb.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace platform {
namespace {

// Turns an FFmpeg error code into its message text.
QString avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

}  // namespace

// Fields above the mutex are used by open before the worker starts and then only by the worker;
// those from the mutex down are shared with the caller's thread and read or written under the
// lock.
struct VideoRecorder::Impl {
    Options options;
    QString partPath;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    // -1 means no picture has been encoded yet; encoded frame numbers must rise above it.
    std::int64_t lastPts = -1;
    QImage lastPicture;
    QString failure;

    struct Job {
        QImage picture;
        std::int64_t pts;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> waiting;
    bool finishing = false;
    bool abandoned = false;
    bool discarded = false;
    std::int64_t endPts = 0;
    std::function<void(QString)> done;
    std::thread worker;

    // The worker is stopped and joined before close(), so no encoder call runs while the contexts
    // are freed. The partial file is removed unless complete() already renamed or removed it and
    // cleared the path.
    ~Impl() {
        {
            std::lock_guard lock(mutex);
            abandoned = true;
        }
        wake.notify_all();
        if (worker.joinable()) {
            worker.join();
        }
        close();
        if (!partPath.isEmpty()) {
            QFile::remove(partPath);
        }
        if (discarded) {
            QFile::remove(options.path);
        }
    }

    // Every pointer is left null afterwards, so calling close() again, as the destructor does
    // after complete(), frees nothing twice.
    void close() {
        if (format && format->pb) {
            avio_closep(&format->pb);
        }
        avformat_free_context(format);
        format = nullptr;
        avcodec_free_context(&codec);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }

    // Returns empty on success or the first failure's text; whatever was already allocated is
    // freed later by the destructor.
    QString open() {
        const char* muxer = options.container == Container::quickTime ? "mov" : "mp4";
        const QByteArray path = QFile::encodeName(partPath);
        int rc = avformat_alloc_output_context2(&format, nullptr, muxer, path.constData());
        if (rc < 0 || !format) {
            return QStringLiteral("Cannot make the %1 container: %2").arg(muxer, avError(rc));
        }
        const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
        if (!encoder) {
            return QStringLiteral("The H.264 encoder libx264 is not available");
        }
        codec = avcodec_alloc_context3(encoder);
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (!codec || !frame || !packet) {
            return QStringLiteral("Out of memory for the video encoder");
        }
        // 4:2:0 video needs even sizes, so an odd side is cut by one, as 721 becomes 720.
        codec->width = options.size.width() & ~1;
        codec->height = options.size.height() & ~1;
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick per frame, so a frame's pts is its frame number.
        codec->time_base = AVRational{1, options.framesPerSecond};
        codec->framerate = AVRational{options.framesPerSecond, 1};
        // A keyframe each second; with no B-frames the encoder emits packets in frame order.
        codec->gop_size = options.framesPerSecond;
        codec->max_b_frames = 0;
        codec->thread_count = 1;
        codec->color_range = AVCOL_RANGE_MPEG;
        codec->colorspace = AVCOL_SPC_SMPTE170M;
        // MP4 and QuickTime muxers want the codec headers in the stream parameters rather than
        // repeated in the stream.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) {
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        av_opt_set(codec->priv_data, "preset", options.preset.toUtf8().constData(), 0);
        av_opt_set(codec->priv_data, "tune", "zerolatency", 0);
        if ((rc = avcodec_open2(codec, encoder, nullptr)) < 0) {
            return QStringLiteral("Cannot open the H.264 encoder: %1").arg(avError(rc));
        }
        stream = avformat_new_stream(format, nullptr);
        if (!stream) {
            return QStringLiteral("Cannot add the video stream");
        }
        stream->time_base = codec->time_base;
        avcodec_parameters_from_context(stream->codecpar, codec);
        if ((rc = avio_open(&format->pb, path.constData(), AVIO_FLAG_WRITE)) < 0) {
            return QStringLiteral("Cannot write %1: %2").arg(partPath, avError(rc));
        }
        if ((rc = avformat_write_header(format, nullptr)) < 0) {
            return QStringLiteral("Cannot write the video header: %1").arg(avError(rc));
        }
        headerWritten = true;
        frame->format = codec->pix_fmt;
        frame->width = codec->width;
        frame->height = codec->height;
        if ((rc = av_frame_get_buffer(frame, 0)) < 0) {
            return QStringLiteral("Out of memory for a video frame: %1").arg(avError(rc));
        }
        return {};
    }

    // Hands the encoder's packets to the file; false after a failure (kept in `failure`).
    bool drain() {
        while (true) {
            const int rc = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder needs more input, and EOF comes after the final flush; both
            // end draining without failing.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) {
                return true;
            }
            if (rc < 0) {
                failure = QStringLiteral("Video encoding failed: %1").arg(avError(rc));
                return false;
            }
            // Each packet lasts one frame in the codec time base before being rescaled to the
            // stream's.
            packet->duration = 1;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (written < 0) {
                failure = QStringLiteral("Cannot write the video: %1").arg(avError(written));
                return false;
            }
        }
    }

    bool encode(const QImage& picture, std::int64_t pts) {
        // A picture whose frame number is not above the last one, as when two pictures round to
        // the same frame, is skipped. The result is still true unless an earlier failure is
        // stored.
        if (!failure.isEmpty() || pts <= lastPts) {
            return failure.isEmpty();
        }
        QImage source = picture;
        // Pictures of another size are stretched to the encoder's size, ignoring their aspect
        // ratio.
        if (source.size() != QSize(codec->width, codec->height)) {
            source = source.scaled(codec->width, codec->height, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
        }
        // ARGBToI420 reads 4-byte pixels, so other formats are converted first.
        if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32) {
            source = source.convertToFormat(QImage::Format_RGB32);
        }
        // The encoder may still hold the previous frame's buffers, so they are made writable, or
        // replaced, before being overwritten.
        int rc = av_frame_make_writable(frame);
        if (rc < 0) {
            failure = QStringLiteral("Out of memory for a video frame: %1").arg(avError(rc));
            return false;
        }
        // Video players expect the limited-range BT.601 coefficients.
        libyuv::ARGBToI420(source.constBits(), int(source.bytesPerLine()), frame->data[0],
                           frame->linesize[0], frame->data[1], frame->linesize[1], frame->data[2],
                           frame->linesize[2], codec->width, codec->height);
        frame->pts = pts;
        if ((rc = avcodec_send_frame(codec, frame)) < 0) {
            failure = QStringLiteral("Video encoding failed: %1").arg(avError(rc));
            return false;
        }
        lastPts = pts;
        // The scaled and converted picture is kept, so padding at the end needs no second
        // conversion.
        lastPicture = source;
        return drain();
    }

    QString complete() {
        // The last picture stays on screen until the end, so that the video lasts as long as
        // the recording did.
        if (failure.isEmpty() && !lastPicture.isNull() && endPts - 1 > lastPts) {
            encode(lastPicture, endPts - 1);
        }
        if (failure.isEmpty() && lastPts < 0) {
            failure = QStringLiteral("The recording holds no picture");
        }
        if (failure.isEmpty()) {
            // A null frame flushes the encoder so its buffered packets are written before the
            // trailer.
            avcodec_send_frame(codec, nullptr);
            drain();
        }
        if (failure.isEmpty()) {
            const int rc = av_write_trailer(format);
            if (rc < 0) {
                failure = QStringLiteral("Cannot finish the video: %1").arg(avError(rc));
            }
        }
        // The file is closed before the rename so that everything is written out.
        close();
        if (failure.isEmpty()) {
            // QFile::rename does not replace an existing file, so any old file at the final path
            // is removed first.
            QFile::remove(options.path);
            if (!QFile::rename(partPath, options.path)) {
                failure = QStringLiteral("Cannot move the video to %1").arg(options.path);
            }
        }
        if (!failure.isEmpty()) {
            QFile::remove(partPath);
        }
        // Cleared so the destructor does not remove the file again.
        partPath.clear();
        return failure;
    }

    void run() {
        while (true) {
            Job job;
            {
                std::unique_lock lock(mutex);
                // Sleeps until there is a picture, a finish request or destruction.
                wake.wait(lock, [this] { return abandoned || finishing || !waiting.empty(); });
                // On destruction the worker leaves without completing the file or calling `done`.
                if (abandoned) {
                    return;
                }
                if (waiting.empty()) {
                    break;  // finishing, and every picture has been encoded
                }
                job = std::move(waiting.front());
                waiting.pop_front();
            }
            // Encoding happens outside the lock, so addFrame is not held up by the encoder.
            encode(job.picture, job.pts);
        }
        const QString error = complete();
        std::function<void(QString)> answer;
        {
            std::lock_guard lock(mutex);
            // `done` is taken under the lock because finish() writes it from the caller's thread.
            answer = std::move(done);
        }
        if (answer) {
            answer(error);
        }
    }

    // Rounds the time to the nearest frame: at 30 fps, 2 s gives 60 and 50,000 µs gives 1.5,
    // rounded up to 2.
    std::int64_t ptsOf(std::chrono::microseconds at) const {
        return (at.count() * options.framesPerSecond + 500000) / 1000000;
    }
};

VideoRecorder::VideoRecorder(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

VideoRecorder::~VideoRecorder() = default;

// Returns null, with the reason in *error when given, if the file or encoder cannot be opened.
std::unique_ptr<VideoRecorder> VideoRecorder::start(const Options& options, QString* error) {
    // x264 reports a page of statistics per video at FFmpeg's default level; errors still show.
    if (av_log_get_level() == AV_LOG_INFO) {
        av_log_set_level(AV_LOG_WARNING);
    }
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->partPath = options.path + QStringLiteral(".part");
    if (QString failure = impl->open(); !failure.isEmpty()) {
        if (error) {
            *error = failure;
        }
        return nullptr;  // Impl's destructor removes the partial file
    }
    Impl* raw = impl.get();
    // The worker uses the Impl through a raw pointer; the Impl outlives the thread because its
    // destructor joins it.
    impl->worker = std::thread([raw] { raw->run(); });
    return std::unique_ptr<VideoRecorder>(new VideoRecorder(std::move(impl)));
}

void VideoRecorder::addFrame(const QImage& picture, std::chrono::microseconds at) {
    {
        std::lock_guard lock(_impl->mutex);
        if (_impl->finishing || _impl->abandoned) {
            return;
        }
        // The queue holds at most maxWaiting pictures, but never fewer than one, so a maxWaiting
        // of 0 still keeps the newest picture.
        if (_impl->waiting.size() >= std::max<std::size_t>(1, _impl->options.maxWaiting)) {
            _impl->waiting.pop_front();
        }
        _impl->waiting.push_back({picture, _impl->ptsOf(at)});
    }
    _impl->wake.notify_one();
}

// Only takes effect when the recorder is destroyed, which then also removes the finished file.
void VideoRecorder::discard() {
    std::lock_guard lock(_impl->mutex);
    _impl->discarded = true;
}

// Only the first call counts; a later call's callback is dropped and never called.
void VideoRecorder::finish(std::chrono::microseconds end, std::function<void(QString)> done) {
    {
        std::lock_guard lock(_impl->mutex);
        if (_impl->finishing) {
            return;
        }
        _impl->finishing = true;
        // Frames after this number are not needed: complete() pads the video up to the frame
        // before it.
        _impl->endPts = _impl->ptsOf(end);
        _impl->done = std::move(done);
    }
    _impl->wake.notify_one();
}

}  // namespace platform
