// The layout pass of the report engine: bands to positioned page items.
#include "platform/report/ReportPreparer.h"

#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ValueFormat.h"
#include "platform/rtl/FormatSettings.h"

#include <algorithm>

namespace report {
namespace {

// Converts ReportObject::lineWidth: a width of 1 becomes 25.4 / 96, about 0.265 mm, and a width of
// 2 about 0.529 mm.
constexpr qreal mmPerDesignerPixel = 25.4 / 96;
// Slack for comparing sums of millimetres in floating point. Without it, rounding could send a
// band that exactly fills the page to the next one, or split objects of the same top into two
// rows.
constexpr qreal toleranceMm = 0.001;

// The comparisons are strict, so frames that only touch do not overlap: 0 to 50 and 50 to 80 give
// false, 0 to 50 and 49 to 80 give true.
bool overlapsAcross(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() && b.left() < a.right();
}

// The pixel size serves only as a ratio, so a small picture is enlarged as well. A 200 x 100 image
// in a 40 x 40 mm frame becomes 40 x 20 mm, with 10 mm left blank above and below.
QRectF fitCentred(QSizeF image, const QRectF& frame)
{
    image.scale(frame.size(), Qt::KeepAspectRatio);
    QRectF fitted(QPointF(), image);
    fitted.moveCenter(frame.center());
    return fitted;
}

} // namespace

// Parses the templates once, so that records and passes only evaluate them. The plans point into
// the definition's bands, so that list must not be changed while the preparer is in use.
ReportPreparer::ReportPreparer(Report& report)
    : report_(report), dateFormat_(rtl::formatSettings().shortDateFormat)
{
    for (const Band& band : report_.definition().bands) {
        BandPlan bandPlan{&band, {}, false};
        for (const ReportObject& object : band.objects) {
            TextPlan text;
            if (object.kind == ObjectKind::Text) {
                text.text = parseTextTemplate(object.text);
                const bool pageNumber = usesSegment(text.text, TextSegment::Kind::Page);
                text.pageFields = pageNumber || usesSegment(text.text, TextSegment::Kind::TotalPages);
                // Only the page number matters here: it changes when a band moves to a new page,
                // which forces a second layout, while the total stays the same throughout a pass.
                bandPlan.readsPageNumber = bandPlan.readsPageNumber || pageNumber;
            }
            // Lines and pictures get an empty plan too, because layOut reads texts[i] with the
            // index of the band's object.
            bandPlan.texts.push_back(std::move(text));
        }
        plans_.push_back(std::move(bandPlan));
    }
    const PageSettings& page = report_.definition().page;
    // Measured between the margins and including headers and footer: with the default page, 279.4
    // - 10 - 10 = 259.4 mm, or 195.9 mm in landscape.
    bodyHeightMm_ = page.orientedSizeMm().height() - page.marginsMm.top() - page.marginsMm.bottom();
    const BandPlan* footer = plan(BandKind::PageFooter);
    footerHeightMm_ = footer ? footer->band->heightMm : 0;
}

bool ReportPreparer::run(const PageSink& sink)
{
    // Read once per run, so that date and time fields agree on every page and in both passes.
    startedAt_ = QDateTime::currentDateTime();
    const bool needsTotal = std::any_of(plans_.begin(), plans_.end(), [](const BandPlan& p) {
        return std::any_of(p.texts.begin(), p.texts.end(),
                           [](const TextPlan& t) { return usesSegment(t.text, TextSegment::Kind::TotalPages); });
    });
    if (needsTotal) {
        int counted = 0;
        // Page breaks depend on the evaluated and wrapped texts, so counting takes a full layout:
        // the source is walked from its first record and beforePrint runs for its records, then
        // again in the real pass.
        const PageSink counter = [&counted](Page&&) { ++counted; return true; };
        pass(counter);
        totalPages_ = counted;
    }
    return pass(sink);
}

// Resets what the previous pass left behind. A source without records still gives one page with
// headers, summary and footer. Once stopped, neither the summary nor the page being filled is
// handed out.
bool ReportPreparer::pass(const PageSink& sink)
{
    sink_ = &sink;
    stopped_ = false;
    pageNumber_ = 0;
    masterCount_ = 0;
    startPage();
    printMasterData();
    if (!stopped_)
        printBand(plan(BandKind::Summary));
    if (!stopped_)
        finishPage();
    return !stopped_;
}

void ReportPreparer::printMasterData()
{
    const BandPlan* master = plan(BandKind::MasterData);
    if (!master)
        return;
    ReportDataSource& data = source(master->band->dataSet);
    const PrepareProgress& progress = report_.prepareProgress();
    // The count is asked for only when a progress callback will receive it.
    const int recordCount = progress ? data.recordCount() : -1;
    // A guard, so that walkEnded also runs when a field, beforePrint or the callback throws. It
    // fires on leaving this method, hence before the summary is printed.
    struct Walk {
        ReportDataSource& data;
        explicit Walk(ReportDataSource& walked) : data(walked) { data.walkStarted(); }
        ~Walk() { data.walkEnded(); }
    } walk(data);
    for (data.first(); !data.eof() && !stopped_; data.next()) {
        // Called here and not in layOut, because printBand may lay the same record out twice.
        if (master->band->beforePrint)
            master->band->beforePrint();
        // Raised before printing, so the first record's count reads 1 and the summary reads the
        // number of records printed.
        ++masterCount_;
        printBand(master);
        if (progress && !stopped_ && !progress(masterCount_, recordCount, pageNumber_))
            stopped_ = true;
    }
}

void ReportPreparer::printBand(const BandPlan* bandPlan)
{
    if (!bandPlan)
        return;
    // Laid out before the page is chosen, since the height is known only once the texts are
    // wrapped. A band too tall for any page is still placed when dataOnPage_ is false; otherwise
    // it would start new pages without end.
    BandLayout layout = layOut(*bandPlan);
    // The blank below a band's last text may run into the bottom margin.
    if (!fits(layout.contentHeightMm) && dataOnPage_) {
        // The summary does not stand alone on a page: the last record goes with it.
        std::optional<CarriedBand> carried;
        // Must come before finishPage, which hands page_ to the sink.
        if (bandPlan->band->kind == BandKind::Summary)
            carried = takeLastRecord();
        finishPage();
        if (stopped_)
            return;
        startPage();
        // Goes in ahead of the summary, which then follows at the advanced cursor.
        if (carried)
            putBack(std::move(*carried));
        if (bandPlan->readsPageNumber)
            layout = layOut(*bandPlan);   // [PAGE#] now reads the new page
    }
    place(*bandPlan, std::move(layout));
    // Headers and footers do not set this, as they are placed without going through printBand.
    dataOnPage_ = true;
}

// The last record's band, off the page, when the page holds another record
// before it and the band's texts do not read the page number.
std::optional<ReportPreparer::CarriedBand> ReportPreparer::takeLastRecord()
{
    const BandPlan* master = plan(BandKind::MasterData);
    const auto records = std::count_if(page_.bands.begin(), page_.bands.end(),
                                       [](const PlacedBand& band) { return band.kind == BandKind::MasterData; });
    // With a single record, moving it would leave a page of headers alone. A band that reads the
    // page number would keep the old one, because its texts are not evaluated again.
    if (!master || master->readsPageNumber || records < 2 || page_.bands.back().kind != BandKind::MasterData)
        return std::nullopt;
    CarriedBand carried{page_.bands.back(), {}};
    page_.bands.pop_back();
    // Items are appended band by band, so those from the first master item at this band's top
    // onwards are the record's. With records at 50 and 60 mm, an item at 63 belongs to the second.
    const auto first = std::find_if(page_.items.begin(), page_.items.end(), [&](const PageItem& item) {
        return item.band == BandKind::MasterData && item.rectMm.top() >= carried.band.topMm - toleranceMm;
    });
    carried.items.assign(std::make_move_iterator(first), std::make_move_iterator(page_.items.end()));
    page_.items.erase(first, page_.items.end());
    // Band tops are measured from the paper's edge, the cursor from the top margin: a top of 60
    // with a margin of 10 gives 50.
    cursorMm_ = carried.band.topMm - report_.definition().page.marginsMm.top();
    return carried;
}

// Moves the finished items instead of laying the record out again, since the walk has already gone
// past it. A band from 230 mm, with a margin of 10 and headers ending at cursor 30, shifts by 10 +
// 30 - 230 = -190.
void ReportPreparer::putBack(CarriedBand&& carried)
{
    const qreal shift = report_.definition().page.marginsMm.top() + cursorMm_ - carried.band.topMm;
    for (PageItem& item : carried.items) {
        item.rectMm.translate(0, shift);
        page_.items.push_back(std::move(item));
    }
    carried.band.topMm += shift;
    page_.bands.push_back(carried.band);
    cursorMm_ += carried.band.heightMm;
    dataOnPage_ = true;
}

void ReportPreparer::startPage()
{
    // The number is raised before the headers are laid out, so their page fields read the new
    // page.
    page_ = Page{++pageNumber_, report_.definition().page.orientedSizeMm(), report_.definition().page.marginsMm, {}, {}};
    cursorMm_ = 0;
    dataOnPage_ = false;
    for (BandKind kind : {BandKind::PageHeader, BandKind::ColumnHeader})
        if (const BandPlan* header = plan(kind))
            place(*header, layOut(*header));
}

void ReportPreparer::finishPage()
{
    if (const BandPlan* footer = plan(BandKind::PageFooter)) {
        // The footer sits at the bottom however little the page holds: a 10 mm footer in a 259.4
        // mm body starts 249.4 mm below the top margin.
        cursorMm_ = bodyHeightMm_ - footerHeightMm_;
        place(*footer, layOut(*footer));
    }
    // page_ is moved from here, so startPage must run before anything else is placed.
    stopped_ = !(*sink_)(std::move(page_));
}

// With a 259.4 mm body, a 10 mm footer and the cursor at 240, content of 8 mm fits (248 against
// 249.4) even if its band is 12 mm high.
bool ReportPreparer::fits(qreal heightMm) const
{
    return cursorMm_ + heightMm <= bodyHeightMm_ - footerHeightMm_ + toleranceMm;
}

// Turns band coordinates into page coordinates without checking the fit, which is printBand's
// task. The band's recorded top is what takeLastRecord later uses to find its items.
void ReportPreparer::place(const BandPlan& bandPlan, BandLayout&& layout)
{
    const QMarginsF& margins = report_.definition().page.marginsMm;
    const QPointF origin(margins.left(), margins.top() + cursorMm_);
    for (PageItem& item : layout.items) {
        item.rectMm.translate(origin);
        page_.items.push_back(std::move(item));
    }
    page_.bands.push_back({bandPlan.band->name, bandPlan.band->kind, origin.y(), layout.heightMm});
    cursorMm_ += layout.heightMm;
}

ReportPreparer::BandLayout ReportPreparer::layOut(const BandPlan& bandPlan)
{
    const Band& band = *bandPlan.band;
    BandLayout layout;
    layout.heightMm = band.heightMm;
    // Kept in step with layout.items: a picture left out makes an item's index differ from its
    // object's index in the band.
    std::vector<const ReportObject*> objects;   // the object of each item
    for (size_t i = 0; i < band.objects.size(); ++i) {
        const ReportObject& object = band.objects[i];
        PageItem item{object.kind, band.kind, object.rectMm, {}, {}, object.font, object.alignment, 0, {}};
        switch (object.kind) {
        case ObjectKind::Text:
            layOutText(object, bandPlan.texts[i], item);
            break;
        case ObjectKind::Line:
            item.lineWidthMm = object.lineWidth * mmPerDesignerPixel;
            break;
        case ObjectKind::Picture:
            layOutPicture(object, item);
            // Continues the loop over the objects, so a missing picture takes no room in the
            // content height.
            if (item.image.isNull())
                continue;
            break;
        }
        layout.items.push_back(std::move(item));
        objects.push_back(&object);
    }
    // Must precede the heights below, which are read from the shifted items.
    pushDownBelowGrownTexts(objects, layout.items);
    layout.contentHeightMm = 0;
    for (const PageItem& item : layout.items) {
        layout.contentHeightMm = std::max(layout.contentHeightMm, item.rectMm.bottom());
        // If a text in a 5 mm band reaches down to 9 mm, a stretching band becomes 9 mm high. A
        // fixed one stays at 5, and so does the start of the next band, but its content height is
        // still 9.
        if (band.stretch)
            layout.heightMm = std::max(layout.heightMm, item.rectMm.bottom());
    }
    return layout;
}

// A text grown downwards moves what lies below it across its width by as
// much as it grew, and with it the rest of its row (the objects of the same
// top), so that labels stay beside their values. Whatever moved moves what
// lies below it in turn; rows are taken from the top down, so that growths
// below one another add up.
void ReportPreparer::pushDownBelowGrownTexts(const std::vector<const ReportObject*>& objects, std::vector<PageItem>& items)
{
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return objects[a]->rectMm.top() < objects[b]->rectMm.top() - toleranceMm; });
    // Only texts count, because a picture's frame was refitted and its height differs from the
    // designed one.
    const auto growth = [&](size_t i) {
        return objects[i]->kind == ObjectKind::Text ? items[i].rectMm.height() - objects[i]->rectMm.height() : 0;
    };
    if (std::none_of(order.begin(), order.end(), [&](size_t i) { return growth(i) > toleranceMm; }))
        return;
    std::vector<qreal> shifts(items.size(), 0);
    for (size_t rowStart = 0; rowStart < order.size();) {
        const qreal rowTop = objects[order[rowStart]]->rectMm.top();
        size_t rowEnd = rowStart;
        qreal rowShift = 0;
        for (; rowEnd < order.size() && objects[order[rowEnd]]->rectMm.top() < rowTop + toleranceMm; ++rowEnd) {
            const QRectF& designed = objects[order[rowEnd]]->rectMm;
            for (size_t above = 0; above < rowStart; ++above) {
                const size_t i = order[above];
                // Passes on the shift received plus the text's own growth. A text at 0 to 5 that
                // grows by 4 moves one at 6 to 11 by 4; if that one grows by 3, an object at 12
                // below it moves by 7.
                const qreal moved = shifts[i] + std::max<qreal>(growth(i), 0);
                // Compares designed frames, so only objects laid out below one another push. The
                // largest move wins and they are not added: neighbours grown by 4 and 7 push what
                // spans both by 7.
                if (moved > toleranceMm && designed.top() >= objects[i]->rectMm.bottom() - toleranceMm
                    && overlapsAcross(designed, objects[i]->rectMm))
                    rowShift = std::max(rowShift, moved);
            }
        }
        for (size_t at = rowStart; at < rowEnd; ++at)
            shifts[order[at]] = rowShift;
        rowStart = rowEnd;
    }
    for (size_t j = 0; j < items.size(); ++j)
        items[j].rectMm.translate(0, shifts[j]);
}

// A text of more lines than its frame holds makes the frame taller.
void ReportPreparer::layOutText(const ReportObject& object, const TextPlan& text, PageItem& item)
{
    item.text = evaluate(text.text, object.displayFormat);
    // A second copy of the text with marks in place of the page number and page count, made only
    // when the text holds one of them.
    if (text.pageFields)
        item.fieldText = evaluate(text.text, object.displayFormat, PageFields::Marked);
    const int lines = textFit_.fit(item, object.rectMm.width());
    if (lines < 2)
        return;
    item.linePitchMm = fonts_.of(item.font).lineHeightMm();
    // Three lines of 3.5 mm need 10.5 mm and enlarge a 5 mm frame, while two lines in a 12 mm
    // frame leave it at 12.
    item.rectMm.setHeight(std::max(object.rectMm.height(), lines * item.linePitchMm));
}

void ReportPreparer::layOutPicture(const ReportObject& object, PageItem& item)
{
    const QByteArray bytes = source(object.dataSet).value(object.dataField).toByteArray();
    // An empty field, like bytes that do not decode below, leaves the item's image null, and
    // layOut then drops the item.
    if (bytes.isEmpty())
        return;
    // Decodes only when the bytes differ from the last ones. A failed decode is remembered as a
    // null image and is not retried for the same bytes.
    if (bytes != pictureBytes_) {
        pictureBytes_ = bytes;
        picture_ = QImage::fromData(bytes);
    }
    if (picture_.isNull())
        return;
    item.image = picture_;
    item.rectMm = fitCentred(picture_.size(), object.rectMm);
}

// Marked changes only the two page fields; the other segments are evaluated as usual, and the
// display format reaches fields and variables alone.
QString ReportPreparer::evaluate(const TextTemplate& text, const QString& displayFormat, PageFields pageFields) const
{
    QString result;
    for (const TextSegment& segment : text) {
        if (pageFields == PageFields::Marked && segment.kind == TextSegment::Kind::Page)
            result += pageNumberMark;
        else if (pageFields == PageFields::Marked && segment.kind == TextSegment::Kind::TotalPages)
            result += pageCountMark;
        else
            result += segment.kind == TextSegment::Kind::Literal ? segment.first : evaluate(segment, displayFormat);
    }
    return result;
}

QString ReportPreparer::evaluate(const TextSegment& segment, const QString& displayFormat) const
{
    using Kind = TextSegment::Kind;
    switch (segment.kind) {
    case Kind::Literal:
        return segment.first;
    case Kind::Field:
        return formatValue(source(segment.first).value(segment.second), displayFormat, locale_, dateFormat_);
    case Kind::Variable:
        return formatValue(report_.variableValue(segment.first), displayFormat, locale_, dateFormat_);
    case Kind::Page:
        return QString::number(pageNumber_);
    case Kind::TotalPages:
        return QString::number(totalPages_);
    case Kind::Date:
        return startedAt_.date().toString(dateFormat_);
    case Kind::Time:
        return startedAt_.time().toString(QStringLiteral("hh:mm:ss"));
    case Kind::Count: {
        const BandPlan* master = plan(BandKind::MasterData);
        // Only the master band's records are counted, so a count naming another band raises an
        // error instead of printing a wrong number.
        if (!master || master->band->name.compare(segment.first, Qt::CaseInsensitive) != 0)
            throw ReportError(QStringLiteral("Banda desconocida en el reporte: %1").arg(segment.first));
        return locale_.toString(masterCount_);   // grouped as the amounts are
    }
    }
    return {};
}

// Throws for an unknown name, so callers use the reference without a check.
ReportDataSource& ReportPreparer::source(const QString& name) const
{
    ReportDataSource* found = report_.dataSource(name);
    if (!found)
        throw ReportError(QStringLiteral("Conjunto de datos desconocido en el reporte: %1").arg(name));
    return *found;
}

// Null when the definition has no such band, which callers must allow for. The pointer stays valid
// because plans_ is filled only in the constructor.
const ReportPreparer::BandPlan* ReportPreparer::plan(BandKind kind) const
{
    const auto found = std::find_if(plans_.begin(), plans_.end(), [kind](const BandPlan& p) { return p.band->kind == kind; });
    return found == plans_.end() ? nullptr : &*found;
}

} // namespace report
