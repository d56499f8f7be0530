// The two buttons of the forms: the primary one in the brand colour with a disabled look and a
// loading spinner, and the grey secondary one ("Quay lại", "Hủy", "Chụp lại").
#pragma once

#include <QAbstractButton>
#include <functional>

class QTimer;

namespace onboarding {

// What both buttons share: a flat rounded box with a centred text, a press that goes to the
// screen's action only when the button allows it.
class EKycButtonBase : public QAbstractButton {
    Q_OBJECT

public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    EKycButtonBase(const QString& text, std::function<void()> onPressed, QWidget* parent);

    struct Look {
        QColor fill;
        QColor outline;
        qreal outlineWidth;
        QColor textColor;
    };
    virtual Look look() const = 0;
    virtual bool acceptsPress() const = 0;
    virtual bool showsSpinner() const { return false; }

    void paintEvent(QPaintEvent* event) override;
    // Turns the spinner while the button shows it.
    void startSpinner();

private:
    std::function<void()> _onPressed;
    QTimer* _spin = nullptr;
    int _spinAngle = 0;
};

class EKycButtonAction : public EKycButtonBase {
    Q_OBJECT

public:
    EKycButtonAction(const QString& text, bool enabled, bool loading,
                     std::function<void()> onPressed, QWidget* parent = nullptr);

    bool isActionEnabled() const { return _enabled; }
    bool isLoading() const { return _loading; }

protected:
    Look look() const override;
    bool acceptsPress() const override { return _enabled && !_loading; }
    bool showsSpinner() const override { return _loading; }

private:
    bool _enabled;
    bool _loading;
};

class EKycButtonActionNoBg : public EKycButtonBase {
    Q_OBJECT

public:
    EKycButtonActionNoBg(const QString& text, bool enabled, std::function<void()> onPressed,
                         QWidget* parent = nullptr);

protected:
    Look look() const override;
    bool acceptsPress() const override { return _enabled; }

private:
    bool _enabled;
};

}  // namespace onboarding
