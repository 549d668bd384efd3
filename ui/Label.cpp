#include "ui/Label.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "ui/Application.h"
#include "ui/LineWidthCache.h"
#include "ui/VisiblePrefix.h"

// The label takes its size once polished, in the font it is shown with: a form creates its
// controls before it gives them their font.
TLabel::TLabel(QWidget* parent)
    : QWidget(parent), copyAction_(new QAction(QStringLiteral("Копировать"), this)) {
    copyAction_->setEnabled(false);
    TApplication::Connect(copyAction_, &QAction::triggered, this, &TLabel::CopyText);
    addAction(copyAction_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    SplitLines();
}

TLabel::~TLabel() = default;

QString TLabel::text() const {
    if (!utf16_) utf16_ = QString::fromStdString(text_);
    return *utf16_;
}

void TLabel::setText(const QString& text) {
    std::string utf8 = text.toStdString();
    // Text that UTF-8 cannot hold as it is (a lone surrogate) is kept as it was given.
    if (utf8 == text_ && text == this->text()) return;
    text_ = std::move(utf8);
    utf16_ = text;
    TextChanged();
}

void TLabel::SetUtf8Text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    utf16_.reset();
    TextChanged();
}

void TLabel::TextChanged() {
    utf16LineStarts_.clear();
    copyAction_->setEnabled(!text_.empty());
    SplitLines();
    FitText();
    update();
    // The name a screen reader reads of the list is its text.
    if (accessibleName().isEmpty()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

std::string_view TLabel::Utf8Line(int index) const {
    const auto line = static_cast<std::size_t>(index);
    const std::size_t start = lineStarts_[line];
    // The last line ends at the text's end, or before the carriage return that ends the text.
    const std::size_t end = line + 1 < lineStarts_.size()
                                ? lineStarts_[line + 1] - 1
                                : text_.size() - (text_.ends_with('\r') ? 1 : 0);
    return std::string_view(text_).substr(start, end - start);
}

QString TLabel::Line(int index) const {
    const std::string_view line = Utf8Line(index);
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

qsizetype TLabel::LineStartInText(int index) const {
    const QString all = text();
    if (utf16LineStarts_.empty()) {
        // A carriage return is one code unit in UTF-8 and in UTF-16 alike: the same lines.
        utf16LineStarts_.push_back(0);
        for (qsizetype cr = all.indexOf(u'\r');
             cr >= 0 && utf16LineStarts_.size() < lineStarts_.size();
             cr = all.indexOf(u'\r', cr + 1))
            utf16LineStarts_.push_back(cr + 1);
    }
    const auto line = static_cast<std::size_t>(index);
    return line < utf16LineStarts_.size() ? utf16LineStarts_[line] : all.size();
}

void TLabel::CopyText() const {
    QString text = this->text();
    QGuiApplication::clipboard()->setText(text.replace(u'\r', u'\n'));
}

QSize TLabel::sizeHint() const {
    return textSize_;
}

void TLabel::SplitLines() {
    lineStarts_.clear();
    lineStarts_.push_back(0);
    for (std::size_t cr = text_.find('\r'); cr != std::string::npos; cr = text_.find('\r', cr + 1))
        lineStarts_.push_back(cr + 1);
    if (lineStarts_.size() > 1 && lineStarts_.back() == text_.size()) lineStarts_.pop_back();
}

void TLabel::FitText() {
    if (!widths_) widths_ = std::make_unique<TLineWidthCache>(font());
    int width = 0;
    if (text_.empty()) {
        // The empty text is measured as one space, so the empty label keeps one line's height.
        width = widths_->Width(" ");
    } else {
        for (int i = 0; i < LineCount(); ++i) width = std::max(width, widths_->Width(Utf8Line(i)));
    }
    const qint64 height = qint64{fontMetrics().height()} * LineCount();
    textSize_ = QSize(std::min(width, QWIDGETSIZE_MAX),
                      static_cast<int>(std::min<qint64>(height, QWIDGETSIZE_MAX)));
    updateGeometry();
    adjustSize();
}

// Qt calls these, so whatever they throw stops here (see TApplication::Guard).
void TLabel::paintEvent(QPaintEvent* event) {
    TApplication::Guard([&] {
        // Whatever reaches beyond the inside of a frame that holds the label is cut off there,
        // so that the label never paints over the frame's bevel; its own background too, which
        // is why the label fills it here rather than letting Qt fill all of it.
        QRect exposed = event->rect();
        if (const auto* frame = qobject_cast<const QFrame*>(parentWidget()))
            exposed &= frame->contentsRect().translated(-pos());
        if (exposed.isEmpty()) return;
        QPainter painter(this);
        painter.setClipRect(exposed);
        painter.fillRect(exposed, palette().brush(backgroundRole()));
        const int lineHeight = std::max(1, fontMetrics().height());
        const int first = std::max(0, exposed.top() / lineHeight);
        const int last = std::min(LineCount() - 1, exposed.bottom() / lineHeight);
        const int ascent = fontMetrics().ascent();
        // A line may be megabytes long; only the part that reaches across the exposed area is
        // laid out.
        const int reach = exposed.right() + 1;
        for (int i = first; i <= last; ++i) {
            const QString whole = Line(i);
            const QStringView line = VisiblePrefix(whole, fontMetrics(), reach);
            if (line.isEmpty()) continue;
            painter.drawText(QPoint(0, i * lineHeight + ascent),
                             QString::fromRawData(line.data(), line.size()));
        }
    });
}

bool TLabel::event(QEvent* event) {
    if (event->type() == QEvent::Polish && textSize_.isEmpty())
        TApplication::Guard([this] { FitText(); });
    return QWidget::event(event);
}

void TLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        TApplication::Guard([this] {
            widths_.reset();
            FitText();
            update();
        });
    }
    QWidget::changeEvent(event);
}
