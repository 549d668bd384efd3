// A label of plain text in lines, as the result list shows it: each carriage return starts a
// line, two in a row leave an empty one, and nothing is wrapped. It sizes itself to its text, as
// wide as the longest line and as high as the lines, and paints only the lines in view, so a
// list of hundreds of thousands of lines costs about as much as measuring it once. Its context
// menu's «Копировать» copies the whole text, also the lines cut off where it does not fit, with
// a line feed for each line break.
#pragma once

#include <QString>
#include <QStringView>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class TLineWidthCache;

class TLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit TLabel(QWidget* parent = nullptr);
    ~TLabel() override;

    QString text() const { return text_; }
    void setText(const QString& text);

    // The lines as shown; the empty text is one empty line.
    int LineCount() const { return static_cast<int>(lineStarts_.size()); }
    QStringView Line(int index) const;

    QSize sizeHint() const override;

    // The whole text to the clipboard, each carriage return a line feed.
    void CopyText() const;
    // The context menu's «Копировать»; disabled while the text is empty.
    QAction* CopyAction() const { return copyAction_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SplitLines();
    // Measures the text, for sizeHint, and takes its size.
    void FitText();

    QString text_;
    // Where each line starts in text_; a carriage return that ends the text opens no line.
    std::vector<qsizetype> lineStarts_;
    qsizetype textEnd_ = 0;
    QSize textSize_;
    std::unique_ptr<TLineWidthCache> widths_;
    QAction* copyAction_;
};
