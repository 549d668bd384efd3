#include "ui/ErrorBox.h"

#include <QAccessible>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "ui/CharacterBoundary.h"

namespace {

bool IsLineBreak(QChar c) {
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// `text` in `font`, laid out in lines `width` wide one under the other: broken at its line
// breaks, between words, and inside a word only where the word alone is wider than a line.
// The layout's text has the same characters at the same places as `text`.
std::unique_ptr<QTextLayout> LaidOut(const QString& text, const QFont& font, int width) {
    QString lines = text;
    // The layout engine breaks its lines only at its own separator.
    std::replace_if(lines.begin(), lines.end(), IsLineBreak, QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(lines, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    qreal top = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, top));
        top += line.height();
    }
    layout->endLayout();
    return layout;
}

// The style's spacing between a box's parts, where it gives one; else what it puts between labels.
int Spacing(const QStyle& style, QStyle::PixelMetric metric, Qt::Orientation orientation) {
    const int spacing = style.pixelMetric(metric);
    return spacing >= 0 ? spacing
                        : style.layoutSpacing(QSizePolicy::Label, QSizePolicy::Label, orientation);
}

// The height of the lines together, in whole pixels.
int HeightOf(const QTextLayout& layout) {
    return static_cast<int>(std::ceil(layout.boundingRect().height()));
}

// The widest line's width, in whole pixels.
int WidthOf(const QTextLayout& layout) {
    qreal width = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        width = std::max(width, layout.lineAt(i).naturalTextWidth());
    return static_cast<int>(std::ceil(width));
}

}  // namespace

TErrorText::TErrorText(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TErrorText::SetText(const QString& text, int lineWidth) {
    text_ = text;
    lineWidth_ = std::max(1, lineWidth);
    updateGeometry();
    update();
}

QSize TErrorText::sizeHint() const {
    const std::unique_ptr<QTextLayout> layout = LaidOut(text_, font(), lineWidth_);
    return {std::max(1, WidthOf(*layout)), std::max(fontMetrics().height(), HeightOf(*layout))};
}

void TErrorText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    LaidOut(text_, font(), lineWidth_)->draw(&painter, QPointF(0, 0));
}

QString TErrorBox::Fitted(const QString& text, const QFont& font, const QSize& room) {
    const int width = std::max(1, room.width());
    const qreal lineHeight = std::max(1, QFontMetrics(font).lineSpacing());
    const auto lines = static_cast<qsizetype>(room.height() / lineHeight);
    const auto Fits = [&](const QString& shown) {
        return HeightOf(*LaidOut(shown, font, width)) <= room.height();
    };
    // Only this much of each end can be in view where every character is at least a pixel
    // wide, and the rest of a message of megabytes is never laid out. Characters that take no
    // width (marks, joiners) may make a text that would fit count as too long: it is then
    // shortened, never shown higher than the room.
    const qsizetype reach = (qsizetype{width} + 1) * (lines + 1);
    if (text.size() <= 2 * reach && Fits(text)) return text;

    const QString head = text.first(CharacterBoundary(text, std::min(text.size(), reach), false));
    const QString tail =
        text.sliced(CharacterBoundary(text, std::max(qsizetype{0}, text.size() - reach), true));
    const std::unique_ptr<QTextLayout> headLines = LaidOut(head, font, width);
    const std::unique_ptr<QTextLayout> tailLines = LaidOut(tail, font, width);
    const qsizetype headCount = headLines->lineCount();
    const qsizetype tailCount = tailLines->lineCount();
    // Whole lines of the beginning and of the end, as the box wraps them, with the "…" on a line
    // of its own between them; fewer while that is higher than the room, but always one of each.
    for (qsizetype shownLines = lines;; --shownLines) {
        const qsizetype ends = std::max<qsizetype>(shownLines - 1, 2);
        const qsizetype fromHead = std::min((ends + 1) / 2, headCount);
        const qsizetype fromTail = std::min(ends - fromHead, tailCount);
        qsizetype headEnd = 0;
        if (fromHead > 0) {
            const QTextLine last = headLines->lineAt(static_cast<int>(fromHead - 1));
            headEnd = last.textStart() + last.textLength();
        }
        const qsizetype tailBegin =
            fromTail > 0 ? tailLines->lineAt(static_cast<int>(tailCount - fromTail)).textStart()
                         : tail.size();
        QStringView shownHead = QStringView(head).first(headEnd);
        while (!shownHead.isEmpty() && shownHead.back().isSpace()) shownHead.chop(1);
        QString shown = shownHead.toString() + QStringLiteral("\n…\n") + tail.sliced(tailBegin);
        if (ends == 2 || Fits(shown)) return shown;
    }
}

TErrorBox::TErrorBox(const QString& title, const QString& message, QWidget* owner)
    : QDialog(owner), ownerWindow_(owner != nullptr ? owner->windowHandle() : nullptr) {
    // A box of one answer has nothing to minimise or maximise: only the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);

    icon_ = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon_->setPixmap(style()
                         ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                         .pixmap(QSize(iconSize, iconSize), devicePixelRatio()));
    text_ = new TErrorText(this);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // The box itself has the focus as it comes up, not its button. Orca says «Содержимое
    // вставлено из буфера обмена» when the focus moves to anything but a window right after
    // Ctrl+V, and a refused paste is what often brings the box up. The button is the box's
    // default, so Enter presses it from here; Space does too (keyPressEvent), and Tab reaches it.
    setFocusPolicy(Qt::StrongFocus);
    buttons_->button(QDialogButtonBox::Ok)->setDefault(true);
    setFocus();

    auto* layout = new QGridLayout(this);
    // Spacings of its own, so that the text's room below is what the box leaves it.
    layout->setHorizontalSpacing(
        Spacing(*style(), QStyle::PM_LayoutHorizontalSpacing, Qt::Horizontal));
    layout->setVerticalSpacing(Spacing(*style(), QStyle::PM_LayoutVerticalSpacing, Qt::Vertical));
    layout->addWidget(icon_, 0, 0, Qt::AlignTop);
    layout->addWidget(text_, 0, 1, Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(buttons_, 1, 0, 1, 2);
    // As large as its contents, and not to be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        text_->SetText(message, 500);
        return;
    }
    // The frame the window manager puts around the box, as around its owner; before that is
    // known, the style's idea of a title bar.
    QMargins frame = owner != nullptr && owner->windowHandle() != nullptr
                         ? owner->windowHandle()->frameMargins()
                         : QMargins();
    if (frame.isNull()) {
        const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        frame = QMargins(border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border,
                         border);
    }
    // The text's room: the box at most half the screen's width and, with its frame, no higher
    // than the screen; lines of at most 80 average characters, which read well. The icon and
    // the margins beside the text, and the margins and the button under it, take their share.
    const QRect available = screen->availableGeometry();
    const QMargins margins = layout->contentsMargins();
    const int besideText =
        margins.left() + margins.right() + icon_->sizeHint().width() + layout->horizontalSpacing();
    const int underText = margins.top() + margins.bottom() + layout->verticalSpacing() +
                          buttons_->sizeHint().height();
    const int lineWidth =
        std::min(available.width() / 2 - besideText, 80 * text_->fontMetrics().averageCharWidth());
    const int textHeight = available.height() - frame.top() - frame.bottom() - underText;
    text_->SetText(Fitted(message, text_->font(), QSize(lineWidth, textHeight)), lineWidth);
}

QString TErrorBox::ButtonText() const {
    return buttons_->button(QDialogButtonBox::Ok)->text();
}

void TErrorBox::keyPressEvent(QKeyEvent* event) {
    // What the box says, as a message box copies it: the title, the text and the button.
    if (event == QKeySequence::Copy) {
        const QString rule = QStringLiteral("---------------------------\n");
        QGuiApplication::clipboard()->setText(rule + windowTitle() + u'\n' + rule + Text() + u'\n' +
                                              rule + ButtonText() + u'\n' + rule);
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && hasFocus()) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TErrorBox::showEvent(QShowEvent* event) {
    // Qt hands the activation of a window that the box blocks on to the box, but it also asks
    // the window manager to activate any window clicked on, blocked or not, and kwin_x11 grants
    // that request after the one for the box: the box lost the keyboard to its owner. A window
    // that takes no focus is not asked for.
    RefuseOwnerFocus(true);
    // A screen reader reads an alert whole as it comes up.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QDialog::showEvent(event);
}

void TErrorBox::done(int result) {
    // The owner takes the focus again before the box goes: the window manager gives the
    // keyboard back to it as the box goes, and only to a window that takes it.
    RefuseOwnerFocus(false);
    QDialog::done(result);
}

void TErrorBox::hideEvent(QHideEvent* event) {
    RefuseOwnerFocus(false);
    QDialog::hideEvent(event);
}

void TErrorBox::RefuseOwnerFocus(bool refuse) {
    if (ownerWindow_ != nullptr) ownerWindow_->setFlag(Qt::WindowDoesNotAcceptFocus, refuse);
}
