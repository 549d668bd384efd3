#include "ui/Unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <limits>

#include "catalog/Exceptions.h"
#include "catalog/PrinterSearch.h"
#include "catalog/PrinterTable.h"
#include "ui/Announcer.h"
#include "ui/Application.h"
#include "ui/BusyCursor.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/StringGrid.h"
#include "ui/WindowParts.h"

namespace {

// The window as designed: its outer size with the frame, and where it stands on the screen.
constexpr int kDesignedWidth = 761;
constexpr int kDesignedHeight = 344;
constexpr QPoint kDesignedPosition(192, 125);
// The text height that the form was designed at.
constexpr int kDesignedTextHeight = 13;

QFont WindowFont() {
    // "MS Sans Serif" 8 pt where it exists; otherwise the nearest in shape that has Cyrillic.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QLabel* MakeLabel(const QString& text, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QLineEdit* MakeEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // The default limit of 32767 would cut a long paste short.
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Каталог принтеров"));
    setFont(WindowFont());
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    textHeight_ = QFontMetrics(font()).height();

    // The controls sit on a client area of their designed extent, which scrolls when the window
    // is smaller and stays at the top left when it is larger.
    auto* scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("Form1Scroller"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setWidgetResizable(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window may be made as small as the user likes: the scroll bars then reach the rest.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(scrollArea);
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("Form1Client"));
    scrollArea->setWidget(client);

    StringGrid1 = new TStringGrid(client);
    Panel1 = new TPanel(client);
    Label1 = MakeLabel(QStringLiteral("Задайте парамметры:"), true, Panel1);
    Label2 = MakeLabel(QStringLiteral("тип:"), false, Panel1);
    Label3 = MakeLabel(QStringLiteral("цена:"), false, Panel1);
    Label4 = MakeLabel(QStringLiteral("Список по заданным парамметрам:"), true, Panel1);
    Label5 = new TLabel(Panel1);
    Edit1 = MakeEdit(Panel1);
    Edit2 = MakeEdit(Panel1);
    Button3 = new TButton(QStringLiteral("Найти"), Panel1);
    Button1 = new TButton(QStringLiteral("Добавить строку"), client);
    Button2 = new TButton(QStringLiteral("Удалить строку"), client);
    Button4 = new TButton(QStringLiteral("Заполнить таблицу"), client);

    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4->setObjectName(QStringLiteral("Label4"));
    Label5->setObjectName(QStringLiteral("Label5"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button4->setObjectName(QStringLiteral("Button4"));

    // The fields are known by their captions, to the user and to a screen reader alike.
    Label2->setBuddy(Edit1);
    Label3->setBuddy(Edit2);

    Place(StringGrid1, QRect(0, 0, 521, 257));
    Place(Panel1, QRect(520, 0, 225, 305));
    // Labels stand where designed and are as large as their texts.
    for (const auto& [label, designed] :
         {std::pair{Label1, QRect(8, 8, 133, 13)}, std::pair{Label2, QRect(8, 24, 20, 13)},
          std::pair{Label3, QRect(96, 24, 27, 13)}, std::pair{Label4, QRect(8, 104, 216, 13)}}) {
        Place(label, designed);
        label->adjustSize();
    }
    Label5->move(Scaled(QRect(8, 128, 209, 169)).topLeft());
    Place(Edit1, QRect(8, 40, 73, 21));
    Place(Edit2, QRect(96, 40, 73, 21));
    Place(Button3, QRect(96, 64, 73, 25));
    Place(Button1, QRect(280, 264, 113, 33));
    Place(Button2, QRect(400, 264, 113, 33));
    Place(Button4, QRect(8, 264, 121, 33));
    // The client area reaches to the far edges of the controls on it.
    QRect controls;
    for (const QWidget* control : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        controls |= control->geometry();
    client->resize(controls.right() + 1, controls.bottom() + 1);

    // The form's tab orders: the table, then the panel's fields and button, then the buttons
    // under the table.
    setTabOrder(StringGrid1, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button3);
    setTabOrder(Button3, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button4);

    TApplication::Connect(Button1, &TButton::clicked, this, &TForm1::Button1Click);
    TApplication::Connect(Button2, &TButton::clicked, this, &TForm1::Button2Click);
    TApplication::Connect(Button3, &TButton::clicked, this, &TForm1::Button3Click);
    TApplication::Connect(Button4, &TButton::clicked, this, &TForm1::Button4Click);

    // F6 anywhere in the window, the cell editor included, moves to the next part of it.
    auto* nextPart = new QShortcut(QKeySequence(Qt::Key_F6), this);
    auto* previousPart = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
    TApplication::Connect(nextPart, &QShortcut::activated, this, &TForm1::FocusNextPart);
    TApplication::Connect(previousPart, &QShortcut::activated, this, &TForm1::FocusPreviousPart);

    // Until the window manager has framed the window its frame is unknown: the window asks for
    // the frame's place and size, and FitToFrame takes the frame off once it is known.
    designedFrame_ = FrameOn(*screen());
    resize(designedFrame_.size());
    move(designedFrame_.topLeft());
    StringGrid1->setFocus();

    announcer_ = new TAnnouncer(this);
    announcer_->Watch(*StringGrid1);

    FormCreate();
}

void TForm1::FormCreate() {
    SetUpTable(StringGrid1->Table());
}

void TForm1::Button1Click() {
    AddRow(StringGrid1->Table());
    announcer_->Announce(TAnnouncer::RowCount(StringGrid1->Table().RowCount() - 1));
}

void TForm1::Button2Click() {
    DeleteRow(StringGrid1->Table());
    announcer_->Announce(TAnnouncer::RowCount(StringGrid1->Table().RowCount() - 1));
}

void TForm1::Button3Click() {
    Label5->setText(QString());
    try {
        const TBusyCursor busy(StringGrid1->Table().RowCount());
        Label5->setText(QString::fromStdString(FindPrinters(
            StringGrid1->Table(), Edit1->text().toStdString(), Edit2->text().toStdString())));
    } catch (const EConvertError& e) {
        // The error goes on to the error box; the cell it names is where the user goes next.
        if (e.Cell()) StringGrid1->ShowCell(e.Cell()->col, e.Cell()->row);
        throw;
    }
    // The focus stays on «Найти»: the result is told, not moved to.
    if (QAccessible::isActive()) announcer_->Announce(TAnnouncer::SearchResult(Label5->text()));
}

void TForm1::Button4Click() {
    FillTable(StringGrid1->Table());
    announcer_->Announce(TAnnouncer::TableFilled(StringGrid1->Table().RowCount() - 1));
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
    if (QWidget* entry = NextPartEntry(parts, QApplication::focusWidget(), forward))
        entry->setFocus(Qt::ShortcutFocusReason);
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

void TForm1::Place(QWidget* control, const QRect& designed) {
    control->setGeometry(Scaled(designed));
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
