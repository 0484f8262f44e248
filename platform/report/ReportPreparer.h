#pragma once
// Lays a report out into pages: walks the master data source, evaluates the
// texts of each band, breaks pages so that no band is cut, repeats the page
// and column headers, puts the summary after the last record and closes every
// page with its footer; a summary that needs a page of its own takes the last
// record with it. When a text needs [TOTALPAGES#], a first pass counts the
// pages without keeping them.

#include "platform/report/TextFit.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/TextTemplate.h"

#include <QDateTime>
#include <QLocale>
#include <optional>

namespace report {

class ReportPreparer {
public:
    explicit ReportPreparer(Report& report);

    bool run(const PageSink& sink);

private:
    struct TextPlan {
        TextTemplate text;        // empty for non-texts
        bool pageFields = false;  // holds [PAGE#] or [TOTALPAGES#]
    };
    struct BandPlan {
        const Band* band = nullptr;
        std::vector<TextPlan> texts;   // one per object
        bool readsPageNumber = false;
    };
    struct BandLayout {
        std::vector<PageItem> items;
        qreal heightMm = 0;
        qreal contentHeightMm = 0;   // to the lowest item's bottom
    };

    struct CarriedBand {
        PlacedBand band;
        std::vector<PageItem> items;
    };

    bool pass(const PageSink& sink);
    std::optional<CarriedBand> takeLastRecord();
    void putBack(CarriedBand&& carried);
    void printMasterData();
    void printBand(const BandPlan* plan);
    void startPage();
    void finishPage();
    void place(const BandPlan& plan, BandLayout&& layout);
    bool fits(qreal heightMm) const;
    BandLayout layOut(const BandPlan& plan);
    static void pushDownBelowGrownTexts(const std::vector<const ReportObject*>& objects, std::vector<PageItem>& items);
    void layOutText(const ReportObject& object, const TextPlan& text, PageItem& item);
    void layOutPicture(const ReportObject& object, PageItem& item);
    enum class PageFields { Evaluated, Marked };
    QString evaluate(const TextTemplate& text, const QString& displayFormat,
                     PageFields pageFields = PageFields::Evaluated) const;
    QString evaluate(const TextSegment& segment, const QString& displayFormat) const;
    ReportDataSource& source(const QString& name) const;
    const BandPlan* plan(BandKind kind) const;

    Report& report_;
    std::vector<BandPlan> plans_;
    QLocale locale_;
    QString dateFormat_;
    QDateTime startedAt_;
    qreal bodyHeightMm_ = 0;
    qreal footerHeightMm_ = 0;
    FontMeasures fonts_;
    TextFit textFit_{fonts_};

    // State of one pass.
    const PageSink* sink_ = nullptr;
    bool stopped_ = false;
    int totalPages_ = 0;
    int pageNumber_ = 0;
    int masterCount_ = 0;
    qreal cursorMm_ = 0;
    bool dataOnPage_ = false;
    Page page_;

    // The last picture decoded: a logo repeats on every page.
    mutable QByteArray pictureBytes_;
    mutable QImage picture_;
};

} // namespace report
