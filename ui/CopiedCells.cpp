#include "ui/CopiedCells.h"

#include <QClipboard>
#include <QGuiApplication>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "catalog/TableText.h"
#include "ui/Application.h"

namespace {

const QString kPlainText = QStringLiteral("text/plain");
const QString kHtml = QStringLiteral("text/html");

}  // namespace

TCopiedCells::TCopiedCells(QByteArray text) : text_(std::move(text)) {}

void TCopiedCells::PutOnClipboard(std::string_view text) {
    // Owned here until the clipboard takes it: freed, not leaked, when anything fails first.
    auto data = std::make_unique<TCopiedCells>(
        QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    QGuiApplication::clipboard()->setMimeData(data.release());
}

QStringList TCopiedCells::formats() const {
    return {QString::fromLatin1(kUtf8Text), kPlainText, kHtml};
}

bool TCopiedCells::hasFormat(const QString& mimeType) const {
    return mimeType == QLatin1String(kUtf8Text) || mimeType == kPlainText || mimeType == kHtml;
}

QVariant TCopiedCells::retrieveData(const QString& mimeType, QMetaType type) const {
    return TApplication::Guard(QVariant(), [&]() -> QVariant {
        const bool wantsText = type.id() == QMetaType::QString;
        if (mimeType == QLatin1String(kUtf8Text) || mimeType == kPlainText)
            return wantsText ? QVariant(QString::fromUtf8(text_)) : QVariant(text_);
        if (mimeType != kHtml) return {};
        const std::string html = TableTextAsHtml(
            std::string_view(text_.constData(), static_cast<std::size_t>(text_.size())));
        if (wantsText) return QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size()));
        return QByteArray(html.data(), static_cast<qsizetype>(html.size()));
    });
}
