#include "ui/Unit1.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSize>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "catalog/Exceptions.h"
#include "catalog/PrinterSearch.h"
#include "catalog/PrinterTable.h"
#include "catalog/TableText.h"
#include "ui/Announcer.h"
#include "ui/Application.h"
#include "ui/BusyCursor.h"
#include "ui/Button.h"
#include "ui/CopiedCells.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/StringGrid.h"
#include "ui/TableHistory.h"
#include "ui/WindowParts.h"

namespace {

// The window as designed: its outer size with the frame, and where it stands on the screen.
constexpr int kDesignedWidth = 761;
constexpr int kDesignedHeight = 344;
constexpr QPoint kDesignedPosition(192, 125);
// The text height that the form was designed at.
constexpr int kDesignedTextHeight = 13;

// The form's font: "MS Sans Serif" at 8 points, asking for the width of "DejaVu Sans Condensed",
// semi-condensed. Where that face is installed (Debian's fonts-dejavu-extra) it is the one chosen,
// as without the request; where it is not, Qt narrows the plain "DejaVu Sans" to that width, which
// is 10 % wider otherwise and cuts texts off at their designed sizes. The controls' own fonts
// inherit it. It is set here rather than in Unit1.ui, whose fonts have no width, so that it is in
// place before setupUi makes the controls: narrowed afterwards, every control had loaded and
// measured the wider font first (2 M instructions at start-up).
QFont FormFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif")});
    font.setPointSize(8);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setFont(FormFont());
    setupUi(this);
    // The controls stand on a client area of their designed extent, which scrolls when the window
    // is smaller and stays at the top left when it is larger.
    scroller_ = new QScrollArea(this);
    scroller_->setObjectName(QStringLiteral("Form1Scroller"));
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setFocusPolicy(Qt::NoFocus);
    scroller_->setWidget(Form1Client);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window may be made as small as the user likes: the scroll bars then reach the rest.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(scroller_);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    textHeight_ = QFontMetrics(font()).height();
    ScaleControls();

    TApplication::Connect(Button1, &TButton::clicked, this, &TForm1::Button1Click);
    TApplication::Connect(Button2, &TButton::clicked, this, &TForm1::Button2Click);
    TApplication::Connect(Button3, &TButton::clicked, this, &TForm1::Button3Click);
    TApplication::Connect(Button4, &TButton::clicked, this, &TForm1::Button4Click);

    // F6 anywhere in the window, the cell editor included, moves to the next part of it.
    auto* nextPart = new QShortcut(QKeySequence(Qt::Key_F6), this);
    auto* previousPart = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
    TApplication::Connect(nextPart, &QShortcut::activated, this, &TForm1::FocusNextPart);
    TApplication::Connect(previousPart, &QShortcut::activated, this, &TForm1::FocusPreviousPart);
    // Undo and redo reach the table's history from the buttons too, right after «Заполнить
    // таблицу» say; the fields and the cell editor keep these keys for their own text (a line
    // edit takes them before any shortcut).
    TTableHistory* history = &StringGrid1->History();
    TApplication::Connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, history,
                          &TTableHistory::Undo);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        TApplication::Connect(new QShortcut(keys, this), &QShortcut::activated, history,
                              &TTableHistory::Redo);
    }
    TApplication::Connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                          &TForm1::ShowCurrentCell);
    // A control reached with the keyboard comes wholly into view (see eventFilter); the table
    // shows its current cell instead (ShowCurrentCell).
    for (QWidget* control :
         std::initializer_list<QWidget*>{Edit1, Edit2, Button3, Button1, Button2, Button4})
        control->installEventFilter(this);

    // Until the window manager has framed the window its frame is unknown: the window asks for
    // the frame's place and size, and FitToFrame takes the frame off once it is known.
    designedFrame_ = FrameOn(*screen());
    resize(designedFrame_.size());
    move(designedFrame_.topLeft());
    StringGrid1->setFocus();

    announcer_ = new TAnnouncer(this);
    announcer_->Watch(*StringGrid1);

    // Beside the result list's own «Копировать» in its context menu.
    copyFoundAsTable_ = new QAction(QStringLiteral("Копировать как таблицу"), Label5);
    copyFoundAsTable_->setEnabled(false);
    TApplication::Connect(copyFoundAsTable_, &QAction::triggered, this, &TForm1::CopyFoundAsTable);
    Label5->addAction(copyFoundAsTable_);

    FormCreate();
}

void TForm1::FormCreate() {
    SetUpTable(StringGrid1->Table());
}

void TForm1::Button1Click() {
    StringGrid1->AddRow();
    announcer_->Announce(TAnnouncer::RowCount(StringGrid1->model()->rowCount()));
}

void TForm1::Button2Click() {
    StringGrid1->DeleteRow();
    announcer_->Announce(TAnnouncer::RowCount(StringGrid1->model()->rowCount()));
}

void TForm1::Button3Click() {
    Label5->setText(QString());
    Label5->SetUtf8Text(Search(Edit1->text(), Edit2->text()));
}

std::string TForm1::Search(const QString& type, const QString& maxPrice) {
    found_.clear();
    copyFoundAsTable_->setEnabled(false);
    try {
        const TBusyCursor busy(StringGrid1->Table().RowCount());
        TSearchResult result =
            SearchPrinters(StringGrid1->Table(), type.toStdString(), maxPrice.toStdString());
        // The focus stays on «Найти»: the found printers are told, not moved to.
        if (QAccessible::isActive()) {
            announcer_->Announce(TAnnouncer::SearchResult(PrinterArray, result.found));
        }
        found_ = std::move(result.found);
        copyFoundAsTable_->setEnabled(!found_.empty());
        return std::move(result.text);
    } catch (const EConvertError& e) {
        // The error goes on to the error box; the cell it names is where the user goes next.
        if (e.Cell()) StringGrid1->ShowCell(e.Cell()->col, e.Cell()->row);
        throw;
    }
}

void TForm1::CopyFoundAsTable() {
    TApplication::Guard([&] {
        const TBusyCursor busy(static_cast<qsizetype>(found_.size()) * kPrinterColumnCount);
        std::string rows;
        for (const TFoundPrinter& printer : found_)
            AppendRowAsText(rows, PrinterArray.Texts(static_cast<std::size_t>(printer.row)));
        TCopiedCells::PutOnClipboard(rows);
        announcer_->Announce(QStringLiteral("Скопировано строк: %1").arg(found_.size()));
    });
}

void TForm1::Button4Click() {
    StringGrid1->FillTable();
    announcer_->Announce(TAnnouncer::TableFilled(StringGrid1->model()->rowCount()));
}

void TForm1::FocusNextPart() {
    FocusPart(true);
}

void TForm1::FocusPreviousPart() {
    FocusPart(false);
}

void TForm1::FocusPart(bool forward) {
    const std::vector<TWindowPart> parts = {
        {{StringGrid1}, StringGrid1},
        {{Panel1}, Edit1},
        {{Button1, Button2, Button4}, Button1},
    };
    // An open cell editor closes as the focus leaves it, its text already in the cell.
    QWidget* entry = NextPartEntry(parts, QApplication::focusWidget(), forward);
    if (entry == nullptr) return;
    entry->setFocus(Qt::ShortcutFocusReason);
    // In a window smaller than its controls the part may stand outside the view.
    ScrollIntoView(*entry, entry->rect());
}

void TForm1::ShowCurrentCell() {
    // The table keeps its current cell within its own view; in a window smaller than its
    // controls the window's view follows too.
    const QModelIndex current = StringGrid1->currentIndex();
    if (!current.isValid()) return;
    QWidget& cells = *StringGrid1->viewport();
    ScrollIntoView(cells, StringGrid1->visualRect(current) & cells.rect());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Qt's scroll area brings a field reached with Tab into view only as far as its text cursor,
    // which leaves the rest of it outside in a window smaller than its controls. A click leaves
    // the view where it is: what was clicked is in view. F6 brings its part in itself (FocusPart).
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            const auto* control = static_cast<const QWidget*>(watched);
            ScrollIntoView(*control, control->rect());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::ScrollIntoView(const QWidget& widget, const QRect& area) {
    if (area.isEmpty()) return;
    // Wholly where it fits, and from its top left corner where it does not.
    const QRect shown(widget.mapTo(Form1Client, area.topLeft()), area.size());
    constexpr int kMargin = 4;
    scroller_->ensureVisible(shown.right(), shown.bottom(), kMargin, kMargin);
    scroller_->ensureVisible(shown.left(), shown.top(), kMargin, kMargin);
}

QRect TForm1::FrameOn(const QScreen& screen) const {
    const QRect available = screen.availableGeometry();
    const QSize size =
        QSize(Scaled(kDesignedWidth), Scaled(kDesignedHeight)).boundedTo(available.size());
    const int left = std::clamp(kDesignedPosition.x(), available.left(),
                                available.left() + available.width() - size.width());
    const int top = std::clamp(kDesignedPosition.y(), available.top(),
                               available.top() + available.height() - size.height());
    return QRect(QPoint(left, top), size);
}

int TForm1::Scaled(int designed) const {
    // Rounded to the nearest pixel, as the design scales.
    return (2 * designed * textHeight_ + kDesignedTextHeight) / (2 * kDesignedTextHeight);
}

QRect TForm1::Scaled(const QRect& designed) const {
    return QRect(Scaled(designed.left()), Scaled(designed.top()), Scaled(designed.width()),
                 Scaled(designed.height()));
}

void TForm1::ScaleControls() {
    // The form's controls stand on its client area and on the panel. Labels stand where
    // designed and are as large as their texts.
    for (const QWidget* holder : {Form1Client, static_cast<QWidget*>(Panel1)}) {
        for (QWidget* control : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            control->setGeometry(Scaled(control->geometry()));
            if (qobject_cast<QLabel*>(control) || qobject_cast<TLabel*>(control))
                control->adjustSize();
        }
    }
    // The client area reaches to the far edges of the controls on it.
    QRect controls;
    for (const QWidget* control : Form1Client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        controls |= control->geometry();
    Form1Client->resize(controls.right() + 1, controls.bottom() + 1);
}

bool TForm1::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::UpdateRequest:
            FitToFrame();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void TForm1::FitToFrame() {
    if (fittedToFrame_ || !isWindow() || windowHandle() == nullptr) return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull()) return;
    fittedToFrame_ = true;
    // The inside's place as well as its size: a window manager that tells the frame before it
    // places the window (kwin_x11) places it by where its inside is asked to be, and one that
    // placed the frame already finds the inside where it is.
    setGeometry(designedFrame_.marginsRemoved(frame));
}
