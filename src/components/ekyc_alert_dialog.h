// The module's alert dialog: the title "Thông báo", a scrollable body and text actions, over a
// dimmed barrier; a tap outside the box closes it. It is opened straight on the navigator, so
// closing it leaves the route-name history alone.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace onboarding {

class Route;

class EKycAlertDialog : public QWidget {
    Q_OBJECT

public:
    struct Action {
        QString text;
        // Runs when the action is pressed; the dialog has already closed.
        std::function<void()> onPressed;
    };

    // Opens the dialog on the navigator that holds the context. `body` is plain text unless
    // `richBody` is set. Null when no navigator holds the context.
    static EKycAlertDialog* open(QWidget* context, const QString& key, const QString& body,
                                 std::vector<Action> actions, bool richBody = false);

    EKycAlertDialog(const QString& body, bool richBody, QWidget* parent = nullptr);

    // Closes this dialog's own route; a dialog that has already gone is left alone.
    void close();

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
    QPointer<Route> _route;
};

}  // namespace onboarding
