// What the two card review pages share: the title, the accepted picture, the box of what the
// service read, the note, and "Chụp lại" beside "Tiếp tục". The page reads the state model once,
// when it is built, and does not listen to it.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace onboarding {

class EKycButtonAction;
class EKycButtonActionNoBg;

class CardReviewPage : public QWidget {
    Q_OBJECT

public:
    struct Field {
        QString label;
        QString value;
        bool wraps = false;  // the place of issue, which may run over several lines
        // A row that this card does not have (the expiry of an old card): the row and the gap
        // above it go, the dividers on both sides stay.
        bool leftOut = false;
    };
    // Each gets the page, for the navigation.
    using PageAction = std::function<void(QWidget* page)>;
    struct Content {
        QString title;
        QImage picture;
        std::vector<Field> fields;
        PageAction onRetake;
        PageAction onContinue;
    };

    CardReviewPage(Content content, QWidget* parent);

    // The picture box's height and the gap above the title, as laid out now.
    int pictureHeight() const;
    int topGap() const;

    EKycButtonAction* continueButton() const { return _continue; }
    EKycButtonActionNoBg* retakeButton() const { return _retake; }
    // The picture as the page shows it (decoded from its JPEG bytes).
    QImage shownPicture() const { return _shown; }

    // Back to a capture route: popped to when the route history holds it, else in place of
    // this page.
    static void returnTo(QWidget* context, const QString& route);
    // A page reached without its answer or picture goes back to its capture route once it is
    // on the navigator.
    static void returnLater(QWidget* page, const QString& route);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The accepted picture in its box, as the page shows it.
    void addPicture(const QImage& picture, QWidget* page);
    // "Chụp lại" beside "Tiếp tục", each as wide as the other.
    QHBoxLayout* makeButtons(PageAction onRetake, PageAction onContinue, QWidget* page);
    // On a screen too short for the whole page, the gap above the title and then the picture
    // give up height so that the buttons stay in sight.
    void fitToHeight();

    QVBoxLayout* _column = nullptr;
    QWidget* _picture = nullptr;
    EKycButtonAction* _continue = nullptr;
    EKycButtonActionNoBg* _retake = nullptr;
    QImage _shown;
};

}  // namespace onboarding
