/*
 * Runs the opening, repricing and saving of a price list on a worker thread and queues the outcome
 * back to the object's own thread as signals. A request takes a fresh generation number and what
 * the worker posts carries it, so a call that arrives after a newer request or a cancel is
 * dropped. Opening goes through the analysis, the check of the defaults and then the rows, which
 * are filled into blocks, priced and batched; repricing and saving work on blocks already read. A
 * request that runs to its end closes with post_end(), while a stopped one returns without a word.
 */
#include "gui/price_list/loader.h"

#include "gui/price_list/row_batcher.h"
#include "listio/list_input.h"
#include "listio/list_output.h"
#include "listio/list_records.h"
#include "pricelist/price_list.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace tarvello {

namespace {

// -1 when the source does not know its length (a workbook's sheet).
int permille(const pricelist::SourcePosition& position)
{
    // The zero test also keeps the division from failing. Multiplying first keeps the thousandths:
    // 512 of 2048 gives 512000 / 2048 = 250, where dividing first would give 0.
    return position.total == 0 ? -1 : static_cast<int>(position.done * 1000 / position.total);
}

// A progress report every 64 blocks, about a quarter of a million rows.
constexpr std::size_t blocks_per_report = 64;

} // namespace

PriceListLoader::PriceListLoader(QObject* parent)
    : QObject(parent)
{
}

// Raising the number makes the calls still queued for earlier requests stale, so it has to happen
// before the worker is given its new number.
PriceListLoader::Generation PriceListLoader::start(Job job)
{
    job_ = job;
    return ++generation_;
}

template <typename Function>
void PriceListLoader::post(Generation generation, Function f)
{
    // The number is compared when the queued call runs, not when it is posted, so a call already
    // waiting in the event queue is dropped too. Calls posted from one thread run in the order
    // posted, which keeps the rows ahead of the signal that ends the list.
    QMetaObject::invokeMethod(
        this,
        [this, generation, f = std::move(f)] {
            if (generation == generation_)
                f();
        },
        Qt::QueuedConnection);
}

template <typename Function>
void PriceListLoader::post_end(Generation generation, Function f)
{
    post(generation, [this, f = std::move(f)] {
        // Cleared before f, so that a slot may start a new request from inside the signal; cleared
        // afterwards, it would wipe the job that request had just set.
        job_ = Job::none;
        f();
    });
}

void PriceListLoader::open(const QString& path, const pricelist::ReadOptions& read,
                           const pricelist::DefaultPercentages& defaults,
                           const pricelist::CommercialOptions& commercial)
{
    const Generation generation = start(Job::opening);
    // Everything is captured by value, since the caller's references may be gone by the time the
    // thread runs this.
    thread_.run([=, this](const StopFlag& stop) {
        read_list(generation, stop, path, read, defaults, commercial);
    });
}

void PriceListLoader::reprice(std::vector<pricelist::SharedBlock> blocks,
                              pricelist::SharedLayout layout,
                              const pricelist::DefaultPercentages& defaults,
                              const pricelist::CommercialOptions& commercial)
{
    const Generation generation = start(Job::repricing);
    thread_.run([=, this, blocks = std::move(blocks)](const StopFlag& stop) {
        price_again(generation, stop, blocks, layout, defaults, commercial);
    });
}

void PriceListLoader::save(const QString& path, std::vector<pricelist::SharedBlock> blocks,
                           pricelist::SharedLayout layout,
                           const pricelist::DefaultPercentages& defaults,
                           const pricelist::CommercialOptions& commercial)
{
    const Generation generation = start(Job::saving);
    thread_.run([=, this, blocks = std::move(blocks)](const StopFlag& stop) {
        write_list(generation, stop, path, blocks, layout, defaults, commercial);
    });
}

PriceListLoader::Job PriceListLoader::cancel()
{
    // Read before start() overwrites it. The new generation is what silences calls already queued,
    // even when the worker has nothing left to stop.
    const Job cancelled = job_;
    start(Job::none);
    thread_.stop();
    return cancelled;
}

void PriceListLoader::read_list(Generation generation, const StopFlag& stop,
                                const QString& path, const pricelist::ReadOptions& read,
                                const pricelist::DefaultPercentages& defaults,
                                const pricelist::CommercialOptions& commercial)
{
    const QString name = QFileInfo(path).fileName() + QStringLiteral(": ");
    // The message is built on the worker and copied into the posted call, because name and why no
    // longer exist when that call runs. Both signals go out from one call, so no other posted call
    // comes between them.
    const auto fail = [&](const std::string& why, bool columns = false) {
        post_end(generation, [this, message = name + QString::fromStdString(why), columns] {
            Q_EMIT failed(message);
            if (columns)
                Q_EMIT columns_unclear(message);
        });
    };
    post(generation, [this] { Q_EMIT progress(-1); });
    ListInput input;
    // Leaves columns at false: a file that does not open is not one to offer column choices for.
    if (auto problem = open_list_input(QFile::encodeName(path).toStdString(), input))
        return fail(*problem);
    bool analysed = false;  // a failure before is one of the list's header and columns
    try {
        pricelist::ReadOptions stoppable = read;
        stoppable.stop_requested = [&stop] { return stop.stopped(); };
        auto layout = std::make_shared<const pricelist::ListLayout>(
            analyse_list(input, stoppable));
        analysed = true;
        // A try of its own, so that this refusal goes out as defaults_refused() and not through
        // the outer handler as failed(). It comes before read_rows(), so a refused list never
        // reaches list_started().
        try {
            pricelist::check_defaults(*layout, defaults);
        } catch (const pricelist::PriceListError& error) {
            return post_end(generation, [this, message = name + QString::fromUtf8(error.what()), defaults] {
                Q_EMIT defaults_refused(message, defaults);
            });
        }
        read_rows(generation, stop, input, layout, defaults, commercial);
    } catch (const pricelist::Stopped&) {
        return;  // cancelled, or the window is closing: nothing to say
    } catch (const pricelist::AmbiguousDecimals& error) {
        // A copy on the heap, as the caught exception is gone once this handler ends and the
        // signal is emitted later on the other thread.
        auto decimals = std::make_shared<const pricelist::AmbiguousDecimals>(error);
        post_end(generation, [this, decimals] { Q_EMIT ambiguous(decimals); });
    } catch (const pricelist::PriceListError& error) {
        // Once the layout is known, an error comes from the records, and other column choices are
        // not offered for it.
        fail(error.what(), !analysed);
    }
}

// The list's records, stored in blocks and priced a block at a time, to the window.
void PriceListLoader::read_rows(Generation generation, const StopFlag& stop, ListInput& input,
                                const pricelist::SharedLayout& layout,
                                const pricelist::DefaultPercentages& defaults,
                                const pricelist::CommercialOptions& commercial)
{
    post(generation, [this, layout, defaults, commercial] {
        Q_EMIT list_started(layout, defaults, commercial);
    });
    const std::unique_ptr<pricelist::RecordSource> records = open_list_records(input, *layout);
    RowBatcher batcher([&](std::shared_ptr<const pricelist::RowBatch> batch) {
        // The position is read here on the worker, as the capture is made; the posted call may run
        // when records has moved on or been destroyed.
        post(generation, [this, batch = std::move(batch), done = permille(records->position())] {
            Q_EMIT rows_ready(batch);
            Q_EMIT progress(done);
        });
    });
    auto block = std::make_shared<pricelist::RecordBlock>();
    // Seals the block before pricing it, then hands it over and leaves a fresh empty one in its
    // place, so the loop below can go on adding and a block given away is not written to again.
    const auto add_block = [&] {
        block->seal();
        pricelist::BlockMarks marks = pricelist::price_block(*block, *layout, defaults, commercial);
        batcher.add(std::exchange(block, std::make_shared<pricelist::RecordBlock>()), std::move(marks));
    };
    pricelist::Record record;
    while (records->next(record)) {
        // Returning without post_end() is enough: whoever replaced or cancelled the request has
        // already set job_.
        if (stop.stopped())
            return;
        block->add(record);
        if (block->full())
            add_block();
    }
    // The last block is usually part full. It is empty when the list has no records or when the
    // last record filled a block exactly, and then nothing is added.
    if (block->size() > 0)
        add_block();
    // Has to come before list_read() is posted, so that batches handed over here arrive ahead of
    // the end.
    batcher.finish();
    post_end(generation, [this] { Q_EMIT list_read(); });
}

void PriceListLoader::price_again(Generation generation, const StopFlag& stop,
                                  const std::vector<pricelist::SharedBlock>& blocks,
                                  const pricelist::SharedLayout& layout,
                                  const pricelist::DefaultPercentages& defaults,
                                  const pricelist::CommercialOptions& commercial)
{
    // Entry i belongs to blocks[i]. The marks are sent in one piece at the end, so a repricing
    // stopped half way leaves the window's marks as they were.
    auto marks = std::make_shared<std::vector<pricelist::BlockMarks>>();
    marks->reserve(blocks.size());
    for (const pricelist::SharedBlock& block : blocks) {
        if (stop.stopped())
            return;
        marks->push_back(pricelist::price_block(*block, *layout, defaults, commercial));
        // Tested after the push, so the first report comes at 64 blocks: of 100 blocks there is
        // one report, at 640 permille, and under 64 there is none.
        if (marks->size() % blocks_per_report == 0) {
            const int done = permille({marks->size(), blocks.size()});
            post(generation, [this, done] { Q_EMIT progress(done); });
        }
    }
    post_end(generation, [this, done = pricelist::SharedMarks(std::move(marks)), defaults, commercial] {
        Q_EMIT repriced(done, defaults, commercial);
    });
}

void PriceListLoader::write_list(Generation generation, const StopFlag& stop,
                                 const QString& path,
                                 const std::vector<pricelist::SharedBlock>& blocks,
                                 const pricelist::SharedLayout& layout,
                                 const pricelist::DefaultPercentages& defaults,
                                 const pricelist::CommercialOptions& commercial)
{
    PricedListJob job;
    // A function and not a source, so that each call gives a new reader starting over the same
    // blocks.
    job.records = [&blocks] { return std::make_unique<pricelist::BlockSource>(blocks); };
    // A plain pointer: the layout is kept alive by the caller's shared one until the writing
    // returns.
    job.layout = layout.get();
    job.defaults = defaults;
    job.kind = output_kind_for(QFile::encodeName(path).toStdString());
    job.commercial = commercial;
    job.handlers.stop_requested = [&stop] { return stop.stopped(); };
    job.handlers.on_progress = [&](const pricelist::Progress& at) {
        post(generation, [this, done = permille(at.source)] { Q_EMIT progress(done); });
    };
    try {
        // A problem comes back as a value and ends the request with failed(); a stop comes as an
        // exception and ends it silently.
        if (auto problem = write_priced_list(QFile::encodeName(path).toStdString(), job)) {
            const QString message = QFileInfo(path).fileName() + QStringLiteral(": ")
                + QString::fromStdString(*problem);
            return post_end(generation, [this, message] { Q_EMIT failed(message); });
        }
    } catch (const pricelist::Stopped&) {
        return;  // cancelled: the file is left as it was
    }
    post_end(generation, [this, path] { Q_EMIT saved(path); });
}

} // namespace tarvello
