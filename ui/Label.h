// A label of plain text in lines, as the result list shows it: each carriage return starts a
// line, two in a row leave an empty one, and nothing is wrapped. It sizes itself to its text, as
// wide as the longest line and as high as the lines, and paints only the lines in view, so a
// list of hundreds of thousands of lines costs about as much as measuring it once. Its context
// menu's «Копировать» copies the whole text, also the lines cut off where it does not fit, with
// a line feed for each line break.
//
// It keeps its text as UTF-8, as the search writes it: the lines are split and measured from
// those bytes, and only the lines painted are converted to UTF-16. The whole text as a QString
// (for text(), «Копировать», a screen reader) is made when first asked for and kept until the
// text changes. It does not edit, select or wrap.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class TLineWidthCache;

class TLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit TLabel(QWidget* parent = nullptr);
    ~TLabel() override;

    // Exactly the text last set.
    QString text() const;
    void setText(const QString& text);
    // The same for text in UTF-8, taken over without a copy.
    void SetUtf8Text(std::string text);

    // The lines as shown; the empty text is one empty line.
    int LineCount() const { return static_cast<int>(lineStarts_.size()); }
    QString Line(int index) const;
    // Where line `index` starts in text(), in UTF-16 code units, as a screen reader counts.
    qsizetype LineStartInText(int index) const;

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
    // The UTF-8 text has changed: its lines, its size and whoever shows or reads it follow.
    void TextChanged();
    void SplitLines();
    std::string_view Utf8Line(int index) const;
    // Measures the text, for sizeHint, and takes its size.
    void FitText();

    // The text in UTF-8.
    std::string text_;
    // Where each line starts in text_; a carriage return that ends the text opens no line.
    std::vector<std::size_t> lineStarts_;
    // text_ in UTF-16 and where its lines start there, made when first asked for.
    mutable std::optional<QString> utf16_;
    mutable std::vector<qsizetype> utf16LineStarts_;
    QSize textSize_;
    std::unique_ptr<TLineWidthCache> widths_;
    QAction* copyAction_;
};
