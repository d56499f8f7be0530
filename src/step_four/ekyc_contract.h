// The contract page ("/ekyc_contract"), opened from the terms dialog: the service's own contract
// page for this session in a frame, and "Đồng ý", which goes back to the dialog.
//
// The page's address carries the session token: it is built afresh at every opening, never
// logged, and shown in a view that keeps nothing on disk and loads only through the module's own
// HTTPS client. Every frame of the page stays on the contract page's own origin; a link
// elsewhere that the customer taps, from the page or one of its frames, opens through the
// platform's address opener instead, and so does a window the customer opens. What the page
// tries by itself (a script's navigation or window elsewhere) is dropped, with a line in the
// log. While the page loads a progress indicator shows; a page that cannot be loaded says so
// with a retry.
#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace onboarding {

class CustomerTapWatch;
class EKycButtonAction;
class TrustedWebView;

class EKycContract : public QWidget {
    Q_OBJECT
public:
    enum class PageState { waiting, loading, loaded, failed };

    static inline const QString kFailedMessage =
        QStringLiteral("Không tải được hợp đồng. Vui lòng kiểm tra kết nối và thử lại.");

    explicit EKycContract(QWidget* parent = nullptr);
    ~EKycContract() override;

    PageState pageState() const { return _state; }
    bool isLoaded() const { return _isLoaded; }
    TrustedWebView* webView() const { return _view; }
    EKycButtonAction* agreeButton() const { return _agree; }
    EKycButtonAction* retryButton() const { return _retry; }

    // Reads the base address and the token again and loads the page.
    void loadBaseUrl();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setState(PageState state);
    // Whether the address (either spelling, trusted_web_scheme.h) lies on the contract page's
    // own origin.
    bool isOwnOrigin(const QUrl& address) const;
    void openOutside(const QUrl& viewAddress);
    void logDropped(const QString& what, const QUrl& viewAddress);

    QUrl _url;
    bool _backClaimed = false;
    bool _isLoaded = false;
    PageState _state = PageState::waiting;
    QWidget* _frame;
    QStackedLayout* _frameStack;
    TrustedWebView* _view = nullptr;
    CustomerTapWatch* _taps = nullptr;
    QWidget* _progress;
    QWidget* _failure;
    EKycButtonAction* _retry;
    EKycButtonAction* _agree;
};

}  // namespace onboarding
