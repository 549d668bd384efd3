#include "ui/Application.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWindow>
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "catalog/Exceptions.h"
#include "ui/Accessibility.h"
#include "ui/CharacterBoundary.h"
#include "ui/QtTranslation.h"
#include "ui/WindowIcon.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    showNext_.setSingleShot(true);
    connect(&showNext_, &QTimer::timeout, this, &TApplication::ShowWaitingErrors);
    InstallAccessibility();
    InstallQtTranslation(*this);
    setDesktopFileName(QStringLiteral(PRINTER_CATALOG_APP_ID));
    setWindowIcon(WindowIcon());
}

QString TApplication::Title() const {
    return TitleOf(applicationFilePath());
}

QString TApplication::TitleOf(const QString& path) {
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    const qsizetype first = name.front().isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

QString TApplication::ErrorText(std::string_view message) {
    QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') text += u'.';
    return text;
}

namespace {

bool IsLineBreak(QChar c) {
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Where `text` breaks into lines when it is laid out `width` pixels wide in `font`, as a wrapped
// label lays it out: at its line breaks, between words, and inside a word only where the word
// alone is wider than a line. Each line as (start, end) in `text`, and the lines' heights.
struct TWrappedLines {
    std::vector<std::pair<qsizetype, qsizetype>> lines;
    std::vector<qreal> heights;
};

TWrappedLines WrappedLines(const QString& text, const QFont& font, int width) {
    QString laidOut = text;
    // A label breaks its lines at "\n"; the layout engine only at its own separator.
    std::replace_if(laidOut.begin(), laidOut.end(), IsLineBreak, QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    TWrappedLines wrapped;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        wrapped.lines.emplace_back(line.textStart(), line.textStart() + line.textLength());
        wrapped.heights.push_back(line.height());
    }
    layout.endLayout();
    return wrapped;
}

qreal HeightOf(const QString& text, const QFont& font, int width) {
    const std::vector<qreal> heights = WrappedLines(text, font, width).heights;
    return std::accumulate(heights.begin(), heights.end(), qreal{0});
}

// `text` with an invisible break opportunity (a zero-width space) between each two characters of
// every word wider than `width`. Qt's box breaks its lines only between words: it widens to the
// screen's width for a longer word and cuts off what is wider still at its right edge.
QString Breakable(const QString& text, const QFontMetrics& metrics, int width) {
    QString breakable;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace()) ++end;
        const QStringView word = QStringView(text).sliced(start, end - start);
        if (metrics.horizontalAdvance(word.toString()) <= width) {
            breakable += word;
        } else {
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word.toString());
            for (qsizetype from = 0, to = characters.toNextBoundary(); to > 0;
                 from = to, to = characters.toNextBoundary()) {
                if (from > 0) breakable += QChar(0x200B);
                breakable += word.sliced(from, to - from);
            }
        }
        for (start = end; start < text.size() && text[start].isSpace(); ++start)
            breakable += text[start];
    }
    return breakable;
}

}  // namespace

QString TApplication::BoxText(const QString& text, const QFont& font, const QSize& room) {
    const int width = std::max(1, room.width());
    const qreal lineHeight = std::max(1, QFontMetrics(font).lineSpacing());
    const auto lines = static_cast<qsizetype>(room.height() / lineHeight);
    // Only this much of each end can be in view where every character is at least a pixel
    // wide, and the rest of a message of megabytes is never laid out. Characters that take no
    // width (marks, joiners) may make a text that would fit count as too long: it is then
    // shortened, never shown higher than the room.
    const qsizetype reach = (qsizetype{width} + 1) * (lines + 1);
    if (text.size() <= 2 * reach && HeightOf(text, font, width) <= room.height()) return text;

    const QString head = text.first(CharacterBoundary(text, std::min(text.size(), reach), false));
    const QString tail =
        text.sliced(CharacterBoundary(text, std::max(qsizetype{0}, text.size() - reach), true));
    const TWrappedLines headLines = WrappedLines(head, font, width);
    const TWrappedLines tailLines = WrappedLines(tail, font, width);
    const auto headCount = static_cast<qsizetype>(headLines.lines.size());
    const auto tailCount = static_cast<qsizetype>(tailLines.lines.size());
    // Whole lines of the beginning and of the end, as the box would wrap them, with the "…" on
    // a line of its own between them; fewer while that is higher than the room, but always one
    // of each.
    for (qsizetype shownLines = lines;; --shownLines) {
        const qsizetype ends = std::max<qsizetype>(shownLines - 1, 2);
        const qsizetype fromHead = std::min((ends + 1) / 2, headCount);
        const qsizetype fromTail = std::min(ends - fromHead, tailCount);
        const qsizetype headEnd =
            fromHead > 0 ? headLines.lines[static_cast<std::size_t>(fromHead - 1)].second : 0;
        const qsizetype tailBegin =
            fromTail > 0 ? tailLines.lines[static_cast<std::size_t>(tailCount - fromTail)].first
                         : tail.size();
        QStringView shownHead = QStringView(head).first(headEnd);
        while (!shownHead.isEmpty() && shownHead.back().isSpace()) shownHead.chop(1);
        QString shown = shownHead.toString() + QStringLiteral("\n…\n") + tail.sliced(tailBegin);
        if (ends == 2 || HeightOf(shown, font, width) <= room.height()) return shown;
    }
}

QString TApplication::BoxText(const QString& text, QMessageBox& box, const QWidget* owner) {
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return text;
    // The box around its text, measured with a text of one line: the icon, the margins and the
    // button under it. Only the text's lines grow with the message.
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFont font = label != nullptr ? label->font() : box.font();
    box.setText(QStringLiteral(" "));
    const QSize oneLine = box.sizeHint();
    const QSize lineSize = label != nullptr ? label->sizeHint() : QSize();
    // The frame the window manager puts around it, as around the main window; before that is
    // known, the style's idea of a title bar.
    QMargins frame = owner != nullptr && owner->windowHandle() != nullptr
                         ? owner->windowHandle()->frameMargins()
                         : QMargins();
    if (frame.isNull()) {
        const int border = box.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        frame = QMargins(border, box.style()->pixelMetric(QStyle::PM_TitleBarHeight) + border,
                         border, border);
    }
    const QRect available = screen->availableGeometry();
    // Qt's box wraps its text at half the screen's width, or 500 pixels where that is less;
    // the icon and margins take their share.
    const int wrapWidth =
        std::min(available.width() / 2, 500) - (oneLine.width() - lineSize.width());
    const int textHeight =
        available.height() - frame.top() - frame.bottom() - (oneLine.height() - lineSize.height());
    return Breakable(BoxText(text, font, QSize(wrapWidth, textHeight)), QFontMetrics(font),
                     wrapWidth);
}

namespace {

// Our own exceptions give their message whole; what() would end it at a NUL byte.
std::string_view MessageOf(const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    return own != nullptr ? std::string_view(own->Message()) : std::string_view(e.what());
}

// What the error box shows for an exception that is not a std::exception.
const Exception& UnknownException() {
    static const Exception unknown("Unknown exception");
    return unknown;
}

}  // namespace

void TApplication::ShowException(const std::exception& e) {
    const std::string_view message = MessageOf(e);
    // The box belongs to the main window even when no window is active (a click that reached
    // the program while its window was in the background, or a compositor that gave no window
    // the keyboard yet): a box without an owner opens anywhere on the screen and on its own
    // taskbar entry. Afterwards the window that was active gets the focus back, so the user
    // goes on where the failed handler left off.
    const QPointer<QWidget> active = activeWindow();
    const QPointer<QWidget> owner = mainForm_ != nullptr ? mainForm_.data() : active.data();
    {
        // Built by hand: the static QMessageBox functions would render markup in the message.
        QMessageBox box(owner);
        // A box of one answer has nothing to minimise or maximise: only the close button.
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
        box.setTextFormat(Qt::PlainText);
        box.setWindowTitle(Title());
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        box.setWindowModality(Qt::ApplicationModal);
        box.setText(BoxText(ErrorText(message), box, owner));
        box.exec();
    }
    // Window managers and compositors mostly give the keyboard back to the box's owner by
    // themselves; where none did, ask for it (Wayland compositors may ignore the request).
    if (activeWindow() != nullptr) return;
    QWidget* const next = active != nullptr && active->isVisible() ? active.data() : owner.data();
    if (next != nullptr && next->isVisible()) next->activateWindow();
}

void TApplication::HandOverCurrentException() noexcept {
    try {
        if (!paints_.empty()) {
            TPaint& paint = paints_.back();
            const bool repeated = paint.failed || LastPaintFailed(paint.widget);
            paint.failed = true;
            if (repeated) return;
        }
        TWaitingError waiting{std::current_exception(), {}};
        try {
            std::rethrow_exception(waiting.error);
        } catch (const std::exception& e) {
            waiting.text = ErrorText(MessageOf(e));
        } catch (...) {
            waiting.text = ErrorText(UnknownException().Message());
        }
        if (boxUp_ && waiting.text == textUp_) return;
        for (const TWaitingError& other : waiting_) {
            if (other.text == waiting.text) return;
        }
        waiting_.push_back(std::move(waiting));
        PostShowWaitingErrors();
    } catch (...) {
        // Out of memory even for the report: this exception goes unshown, the program goes on.
    }
}

void TApplication::PostShowWaitingErrors() {
    if (boxUp_ || waiting_.empty()) return;
    // A timer of 0 ms fires once the event loop has got control back.
    showNext_.start(0);
}

// One box at a time, each from a call of its own: the next one is posted once this one has
// closed, so that the events that its closing brings (the window's repaint) come first.
void TApplication::ShowWaitingErrors() {
    if (boxUp_ || waiting_.empty()) return;
    const TWaitingError next = std::move(waiting_.front());
    waiting_.pop_front();
    boxUp_ = true;
    textUp_ = next.text;
    try {
        try {
            std::rethrow_exception(next.error);
        } catch (const std::exception& e) {
            ShowException(e);
        } catch (...) {
            ShowException(UnknownException());
        }
    } catch (...) {
        // Out of memory for the box itself: this exception goes unshown.
    }
    boxUp_ = false;
    textUp_.clear();
    PostShowWaitingErrors();
}

bool TApplication::LastPaintFailed(const QObject* widget) const {
    return std::find(failedPainters_.begin(), failedPainters_.end(), widget) !=
           failedPainters_.end();
}

void TApplication::EndPaint(const TPaint& paint) {
    std::erase_if(failedPainters_, [&paint](const QPointer<QObject>& widget) {
        return widget == nullptr || widget == paint.widget;
    });
    if (paint.failed) failedPainters_.emplace_back(paint.widget);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    const bool paint = event->type() == QEvent::Paint;
    if (paint) paints_.push_back({receiver, false});
    bool handled = false;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (...) {
        HandOverCurrentException();
    }
    if (paint) {
        EndPaint(paints_.back());
        paints_.pop_back();
    }
    return handled;
}

TApplication* Application() {
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}
