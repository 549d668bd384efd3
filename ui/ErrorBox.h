// The error box: a modal box over a window with the stop icon, a message and one OK button, the
// whole of it, frame included, within the available area of that window's screen at the
// screen's scale. Its lines break as a wrapped label's do, and inside a word only where the word
// is wider than a line; a message too long for the screen is shortened to both its ends. It
// comes up with the focus on itself, a window to a screen reader, rather than on its button.
// Enter, Space, Escape and the close button close it; Ctrl+C copies what it says, as a message
// box does.
//
// It shows the text it is given, as plain text. What the message says, when the box comes up
// and where the focus goes afterwards are the application object's (ui/Application.h).
#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class QDialogButtonBox;
class QHideEvent;
class QKeyEvent;
class QLabel;
class QShowEvent;
class QWindow;

// The box's message, laid out as the box wraps it: a static text to a screen reader, whose
// name is the text itself.
class TErrorText : public QWidget {
    Q_OBJECT

public:
    explicit TErrorText(QWidget* parent = nullptr);

    const QString& Text() const { return text_; }
    // The text, in lines at most `lineWidth` wide.
    void SetText(const QString& text, int lineWidth);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    int lineWidth_ = 1;
};

class TErrorBox : public QDialog {
    Q_OBJECT

public:
    // Over `owner` (or the primary screen's middle where it is null), captioned `title`.
    TErrorBox(const QString& title, const QString& message, QWidget* owner);

    // What the box shows: the message, or as much of it as fits (see Fitted).
    const QString& Text() const { return text_->Text(); }
    // The OK button's text, as the box shows it.
    QString ButtonText() const;

    // What a box shows of `text` in `font` where its lines may be `room` wide and high
    // together: all of it where it fits; otherwise as many whole lines of its beginning and of
    // its end as fit, with "…" on a line of its own between them. Lines are broken at line
    // breaks and between words, inside a word only where it is wider than a line, and never
    // inside a character.
    static QString Fitted(const QString& text, const QFont& font, const QSize& room);

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Whether the owner's window takes the focus while the box is up (see showEvent).
    void RefuseOwnerFocus(bool refuse);

    QPointer<QWindow> ownerWindow_;
    QLabel* icon_;
    TErrorText* text_;
    QDialogButtonBox* buttons_;
};
