// A wrapping paragraph of rich text whose links call back into the screen: the introduction's
// obligations end with the general-terms link. It lays the text out itself so that a test (or
// the screen) can ask which link lies under a point.
#pragma once

#include <QTextDocument>
#include <QWidget>
#include <functional>

namespace onboarding {

class LinkedParagraph : public QWidget {
    Q_OBJECT

public:
    // `html` is the paragraph's rich text; a press on a link gives its href to `onLink`.
    LinkedParagraph(const QString& html, const QFont& font, std::function<void(QString)> onLink,
                    QWidget* parent = nullptr);

    // The href of the link under the point, or empty.
    QString anchorAt(const QPoint& point) const;
    QString plainText() const { return _document.toPlainText(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layOut() const;

    mutable QTextDocument _document;
    std::function<void(QString)> _onLink;
};

}  // namespace onboarding
