// What Ctrl+C puts on the clipboard: the copied cells' tab-separated text, made once as UTF-8 when
// the cells are copied, and every other form of it made only when a program asks for it (the
// text in UTF-16 for Qt's own widgets, the HTML table for word processors). Until the clipboard
// changes hands, only the UTF-8 text stays in memory. It does not read the table: the text it
// is given is all it knows.
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <string_view>

class TCopiedCells : public QMimeData {
    Q_OBJECT

public:
    // The MIME type of text as UTF-8 bytes, the form in which programs can hand text over
    // without converting it.
    static constexpr char kUtf8Text[] = "text/plain;charset=utf-8";

    explicit TCopiedCells(QByteArray text);
    // Puts `text`, the cells' tab-separated UTF-8 text, on the clipboard as copied cells.
    static void PutOnClipboard(std::string_view text);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    // A failure to make a form is handed to the error box and gives no data.
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QByteArray text_;
};
