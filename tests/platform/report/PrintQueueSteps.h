#pragma once
// What the printing tests do as a clerk would: a preview's toolbar button,
// answering the modal dialogs it opens, and a printed PDF compared with the
// report's own, page for page.

#include <QApplication>
#include <QString>
#include <QTimer>
#include <functional>

class QAction;

namespace report {
class ReportPreview;
}

namespace print_steps {

QAction* previewButton(report::ReportPreview& preview, const QString& text);

// Calls answer with each visible dialog of type Dialog for as long as it lives.
template <typename Dialog>
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(Dialog&)> answer)
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [answer] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible())
                    answer(*dialog);
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// Every page of printed as of own: the same paper, the same text, each word
// where it stands in own; expected on every page, the footer's text.
void expectSamePages(const QString& printed, const QString& own, const QString& footer);

} // namespace print_steps
