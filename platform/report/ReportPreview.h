#pragma once
// The modal preview of a prepared report: zoom (1.0 at start, page width,
// whole page), a page navigator, text search, page setup, printing through
// the print dialog on the default printer, and export to PDF, RTF and BMP
// with a progress dialog that can cancel.

#include "platform/report/PageModel.h"

#include <QDialog>
#include <QPrinter>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace report {

class PageView;
class Report;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class Fit { None, Width, Page };
    struct ExportFormat {
        QString caption;
        QString filter;
        QString suffix;   // added to a name the clerk gives without one
    };

    explicit ReportPreview(Report& report, QWidget* parent = nullptr);

    // False when the clerk cancelled preparing the first time: nothing to show.
    bool prepared() const { return prepared_; }
    int pageCount() const { return int(pages_.size()); }
    int currentPage() const { return current_ + 1; }   // from 1
    qreal zoom() const;

    void showPage(int number);
    void setZoom(qreal zoom);
    void setFit(Fit fit);
    // Finds the text after the last match, from the current page on, wrapping.
    bool find(const QString& text);
    // Writes the file (format by its suffix) with progress; false when cancelled or failed.
    bool exportTo(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolBar();
    bool prepare();
    void applyFit();
    void chooseExport(const ExportFormat& format);
    void pageSetup();
    void print();

    Report& report_;
    std::vector<Page> pages_;
    bool prepared_ = false;
    int current_ = 0;
    int matchItem_ = -1;   // the item of the current page the last search found
    Fit fit_ = Fit::None;
    QPrinter printer_;
    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
    QSpinBox* pageNumber_ = nullptr;
    QLabel* pageTotal_ = nullptr;
    QLineEdit* findText_ = nullptr;
};

} // namespace report
