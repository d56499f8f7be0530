// The recording badge over the face preview: while a video is being recorded, a red label with
// a "REC" tile and the seconds left ("00:0" and the figure). Takes no space when not recording.
// The recording page hands it its values on every rebuild.
#pragma once

#include <QWidget>

namespace onboarding {

class EKycStepThreeRecordingButton : public QWidget {
    Q_OBJECT

public:
    EKycStepThreeRecordingButton(const QString& seconds, bool isRecording,
                                 QWidget* parent = nullptr);

    void setValues(const QString& seconds, bool isRecording);
    const QString& seconds() const { return _seconds; }
    bool isRecording() const { return _isRecording; }
    // What the label reads while shown.
    QString timeText() const { return QStringLiteral("00:0") + _seconds; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _seconds;
    bool _isRecording;
};

}  // namespace onboarding
