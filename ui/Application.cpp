#include "ui/Application.h"

#include <QFont>
#include <QPointer>
#include <algorithm>
#include <utility>
#include <vector>

#include "catalog/Exceptions.h"
#include "ui/Accessibility.h"
#include "ui/ErrorBox.h"
#include "ui/QtTranslation.h"
#include "ui/WindowIcon.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    showNext_.setSingleShot(true);
    connect(&showNext_, &QTimer::timeout, this, &TApplication::ShowWaitingErrors);
    InstallAccessibility();
    InstallQtTranslation(*this);
    setDesktopFileName(QStringLiteral(PRINTER_CATALOG_APP_ID));
    setWindowIcon(WindowIcon());
    // "MS Sans Serif", the form's font, where it exists; otherwise the nearest in shape that has
    // Cyrillic. Process-wide, as font substitutions are: set here once, before any window.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("DejaVu Sans Condensed"),
                                QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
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
        TErrorBox box(Title(), ErrorText(message), owner);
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
