// The main window: the printer table on the left with three buttons under it, and on the right a
// panel with the search fields, the "Найти" button and the result list. Its controls are placed
// as the form was designed, scaled to the font's text height, and keep their places when the
// window is resized; a smaller window scrolls them. Each handler is the one catalogue operation
// that its button stands for.
#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScreen;
class TAnnouncer;
class TButton;
class TLabel;
class TPanel;
class TStringGrid;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // The controls, owned by the window and named as the form names them.
    TStringGrid* StringGrid1;
    TPanel* Panel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    TLabel* Label5;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    TButton* Button3;
    TButton* Button1;
    TButton* Button2;
    TButton* Button4;

public Q_SLOTS:
    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    // F6 and Shift+F6: the focus to the next or the previous part of the window (the table,
    // the search panel, the buttons under the table).
    void FocusNextPart();
    void FocusPreviousPart();

protected:
    bool event(QEvent* event) override;

private:
    // Sizes and places as designed, at 13-pixel text; scaled to the font's actual text height.
    int Scaled(int designed) const;
    QRect Scaled(const QRect& designed) const;
    void Place(QWidget* control, const QRect& designed);
    // Where the window opens on `screen`, frame included: as designed where that fits in the
    // screen's available area, otherwise moved into it as little as needed, and made smaller
    // only where even the designed size does not fit.
    QRect FrameOn(const QScreen& screen) const;
    void FitToFrame();
    void FocusPart(bool forward);

    // What a screen reader is told of changes away from the focus.
    TAnnouncer* announcer_;

    int textHeight_ = 13;
    // The window's place and outer size, frame included, that FitToFrame keeps once the frame
    // is known.
    QRect designedFrame_;
    bool fittedToFrame_ = false;
};
