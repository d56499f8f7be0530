// The table of candidate numbers under the length tabs: number, fees, and a "Chọn" button per
// row. Only the candidates of the selected tab's length are shown.
#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <functional>

class QGridLayout;

#include "step_two/account_list/ekyc_account_list_model.h"

namespace onboarding {

class EKycStepTwoNotifier;

// "Chọn" of one row: a small spinner in its place while its hold is in flight.
class EKycAccountListButton : public QAbstractButton {
    Q_OBJECT
public:
    EKycAccountListButton(const QString& text, bool enabled, bool loading,
                          std::function<void()> onPressed, QWidget* parent = nullptr);
    bool isActionEnabled() const { return _enabled; }
    bool isLoading() const { return _loading; }
    QSize sizeHint() const override { return {64, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _enabled;
    bool _loading;
    int _spinAngle = 0;
};

class EKycAccountList : public QWidget {
    Q_OBJECT
public:
    // Reads the rows from the step's state model; the context is the one the holds are made in.
    explicit EKycAccountList(QWidget* context, QWidget* parent = nullptr);

    // How a fee of the table reads: "Miễn phí" for an online fee of exactly "0", otherwise the
    // amount grouped by thousands with blanks and " VND". A text that is no number is shown as
    // the service sent it.
    static QString feeText(const QString& fee, bool onlineFee);
    // The amount in the pattern "#,##0" of the "en_US" locale (no decimals).
    static QString oCcy(double amount);

    const std::vector<EKycAccountListButton*>& rowButtons() const { return _buttons; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addRow(QGridLayout* grid, int line, const EKycAccountListModel& candidate,
                QWidget* context, EKycStepTwoNotifier& model);
    std::vector<EKycAccountListButton*> _buttons;
    QGridLayout* _grid = nullptr;
    // The widest number and fee cell of the rows at their own size.
    int _numberWidth = 0;
    int _feeWidth = 0;
    int _feeTitleWidth = 0;
};

}  // namespace onboarding
