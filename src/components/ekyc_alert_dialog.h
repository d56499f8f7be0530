// The module's alert dialog: the title "Thông báo", a scrollable body and text actions, over a
// dimmed barrier. It opens on the module's navigator, never recorded in the route-name history,
// and closes through `closeUnrecorded` (helpers/navigator_helper.h), which leaves that history
// alone.
//
// Two forms: the registration screens' alerts close on a tap outside the box (`open`); the
// alerts of the capture, step-four and completion screens are modal (`openModal`): a tap outside
// does nothing, only an action (or the system back action) closes them.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace onboarding {

class EKycAlertDialog : public QWidget {
    Q_OBJECT

public:
    struct Action {
        QString text;
        // Runs when the action is pressed; the dialog has already closed.
        std::function<void()> onPressed;
    };

    struct Options {
        // The body is rich text rather than plain text.
        bool richBody = false;
        // A tap on the barrier outside the box closes the dialog.
        bool closesOnTapOutside = true;
    };

    // Opens the dialog, keyed `key` (its object name), on the module's navigator. Null when
    // there is no navigator.
    static EKycAlertDialog* open(QWidget* context, const QString& key, const QString& body,
                                 std::vector<Action> actions, Options options);
    // Closes on a tap outside, as the registration screens expect.
    static EKycAlertDialog* open(QWidget* context, const QString& key, const QString& body,
                                 std::vector<Action> actions, bool richBody = false);
    // Modal: a tap outside does not close it.
    static EKycAlertDialog* openModal(QWidget* context, const QString& key, const QString& body,
                                      std::vector<Action> actions, bool richBody = false);

    EKycAlertDialog(const QString& body, Options options, QWidget* parent = nullptr);

    // Closes this dialog's own route (never another one, never a recorded name); a dialog that
    // has already gone is left alone.
    void close();

    bool closesOnTapOutside() const { return _options.closesOnTapOutside; }

    QWidget* box() const { return _box; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addAction(Action action);

    QWidget* _box;
    QLabel* _title;
    QLabel* _text;
    QScrollArea* _scroll;
    QVBoxLayout* _boxColumn;
    QWidget* _actions;
    Options _options;
};

}  // namespace onboarding
