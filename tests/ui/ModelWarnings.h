// Collects what QAbstractItemModelTester and QAbstractItemModel::checkIndex report; both write
// through Qt's logging under their categories.
#pragma once

#include <QtGlobal>
#include <string>
#include <vector>

class TModelWarnings {
public:
    TModelWarnings() {
        messages_ = &collected_;
        previous_ = qInstallMessageHandler(&Collect);
    }
    ~TModelWarnings() {
        qInstallMessageHandler(previous_);
        messages_ = nullptr;
    }
    TModelWarnings(const TModelWarnings&) = delete;
    TModelWarnings& operator=(const TModelWarnings&) = delete;

    std::string Joined() const {
        std::string all;
        for (const std::string& message : collected_) all += message + "\n";
        return all;
    }

private:
    static void Collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        const std::string category = context.category ? context.category : "";
        if (messages_ && type != QtDebugMsg && type != QtInfoMsg &&
            (category.starts_with("qt.modeltest") ||
             category.starts_with("qt.core.qabstractitemmodel")))
            messages_->push_back(category + ": " + text.toStdString());
    }

    static inline std::vector<std::string>* messages_ = nullptr;
    std::vector<std::string> collected_;
    QtMessageHandler previous_ = nullptr;
};
