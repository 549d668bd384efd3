// The main window: the printer table on the left with three buttons under it, and on the right a
// panel with the search fields, the "Найти" button and the result list. Its controls come from
// its form, Unit1.ui, placed as designed, scaled to the font's text height, and keep their
// places when the window is resized; a smaller window scrolls them. Each handler is the one
// catalogue operation that its button stands for.
#pragma once

#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

#include "catalog/PrinterArray.h"

#include "ui/ui_Unit1.h"

class QAction;
class QScreen;
class QScrollArea;
class TAnnouncer;

// The controls are the form's (StringGrid1, Panel1, Label1 to Label5, Edit1, Edit2, Button1 to
// Button4), members that the window owns, named as the form names them.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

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
    // Brings a field or a button that the keyboard gives the focus to wholly into view.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // FindPrinters over the table for Button3Click, under the busy cursor: its result, told to a
    // screen reader; on a failed conversion the cell that failed is made current and shown.
    std::string Search(const QString& type, const QString& maxPrice);
    // The result list's «Копировать как таблицу»: the found printers' six cells, as the search
    // read them, in the list's order, on the clipboard as rows of a table.
    void CopyFoundAsTable();
    // Sizes and places as designed, at 13-pixel text; scaled to the font's actual text height.
    int Scaled(int designed) const;
    QRect Scaled(const QRect& designed) const;
    // The form's controls as designed, scaled, and the labels as large as their texts.
    void ScaleControls();
    // Where the window opens on `screen`, frame included: as designed where that fits in the
    // screen's available area, otherwise moved into it as little as needed, and made smaller
    // only where even the designed size does not fit.
    QRect FrameOn(const QScreen& screen) const;
    void FitToFrame();
    void FocusPart(bool forward);
    // The current cell into the window's view, as the table scrolls it into its own.
    void ShowCurrentCell();
    // `area` of `widget` (in its coordinates) into the window's view where the window is smaller
    // than its controls.
    void ScrollIntoView(const QWidget& widget, const QRect& area);

    // Scrolls the form's client area, which holds the controls.
    QScrollArea* scroller_;
    // What a screen reader is told of changes away from the focus.
    TAnnouncer* announcer_;
    // The printers that the result list shows, their records in PrinterArray; none after a
    // failed search.
    std::vector<TFoundPrinter> found_;
    QAction* copyFoundAsTable_;

    int textHeight_ = 13;
    // The window's place and outer size, frame included, that FitToFrame keeps once the frame
    // is known.
    QRect designedFrame_;
    bool fittedToFrame_ = false;
};
