/*
 * Runs each request as a job on the worker thread and sends what it produces back through post().
 * A request first raises generation_, then starts its job with copies of the arguments; the job
 * carries its generation number with it, and post() compares the two on the GUI thread before any
 * signal goes out. Jobs look at their StopFlag between records or blocks and return silently once
 * it is set. The jobs themselves never touch generation_, which is why it needs no lock.
 */
#include "gui/price_list_loader.h"

#include "gui/device_ostream.h"
#include "pricelist/price_list_writer.h"
#include "pricelist/text_encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>

namespace tarvello {

namespace {

// Why a file could not be opened, in the words the command line uses.
QString open_problem(int error)
{
    // EISDIR is passed in by read_list() after its own folder test; an errno of 0, when the
    // library recorded no cause, ends in the general message.
    switch (error) {
    case ENOENT:
        return QStringLiteral("no existe");
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para leerlo");
    case EISDIR:
        return QStringLiteral("es una carpeta, no un fichero");
    default:
        return QStringLiteral("no se puede leer");
    }
}

constexpr std::chrono::milliseconds batch_interval{50};

// Rounds down: 64 of 200 blocks give 320. An empty total counts as finished, which also avoids
// dividing by zero.
int permille(std::uint64_t done, std::uint64_t total)
{
    return total == 0 ? 1000 : static_cast<int>(done * 1000 / total);
}

} // namespace

PriceListLoader::PriceListLoader(QObject* parent)
    : QObject(parent)
{
}

// The comparison happens when the queued call is delivered, not when it is posted, so a result
// already waiting in the event queue is still dropped if a newer request arrives first. Calls are
// delivered in the order posted, which keeps list_started() ahead of the rows.
template <typename Function>
void PriceListLoader::post(Generation generation, Function f)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation, f = std::move(f)] {
            if (generation == generation_)
                f();
        },
        Qt::QueuedConnection);
}

void PriceListLoader::open(const QString& path, const pricelist::ReadOptions& read,
                           const pricelist::DefaultPercentages& defaults)
{
    const Generation generation = ++generation_;
    // The capture copies path, read and defaults, because the caller's references may be gone
    // before the job runs.
    thread_.run([=, this](const StopFlag& stop) {
        read_list(generation, stop, path, read, defaults);
    });
}

void PriceListLoader::reprice(std::vector<SharedBlock> blocks, SharedLayout layout,
                              const pricelist::DefaultPercentages& defaults)
{
    const Generation generation = ++generation_;
    thread_.run([=, this, blocks = std::move(blocks)](const StopFlag& stop) {
        price_again(generation, stop, blocks, layout, defaults);
    });
}

void PriceListLoader::save(const QString& path, std::vector<SharedBlock> blocks,
                           SharedLayout layout, const pricelist::DefaultPercentages& defaults)
{
    const Generation generation = ++generation_;
    thread_.run([=, this, blocks = std::move(blocks)](const StopFlag& stop) {
        write_list(generation, stop, path, blocks, layout, defaults);
    });
}

void PriceListLoader::cancel()
{
    // Stopping the thread alone would not be enough: results posted before the job noticed the
    // flag would still be delivered.
    ++generation_;
    thread_.stop();
}

// Works in two stages on one stream: the analysis yields the layout, then the records are read
// with it and priced block by block. Problems found before list_started() is posted leave the
// window with only a message or a question.
void PriceListLoader::read_list(Generation generation, const StopFlag& stop,
                                const QString& path, const pricelist::ReadOptions& read,
                                const pricelist::DefaultPercentages& defaults)
{
    const QString name = QFileInfo(path).fileName();
    const auto fail = [&](const QString& why) {
        // The message is put together here and moved into the posted call, since name and why no
        // longer exist when it runs.
        post(generation, [this, message = name + QStringLiteral(": ") + why] {
            Q_EMIT failed(message);
        });
    };
    post(generation, [this] { Q_EMIT progress(-1); });
    // Cleared so that an error left by an earlier call is not reported as the reason this file
    // failed to open.
    errno = 0;
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    // On some systems opening a folder as a stream succeeds, so being open does not prove that
    // path is a file.
    if (!in.is_open() || QFileInfo(path).isDir())
        return fail(open_problem(QFileInfo(path).isDir() ? EISDIR : errno));
    if (pricelist::looks_binary(in))
        return fail(QStringLiteral("no es un fichero de texto (CSV)"));
    try {
        // A copy, because read is const. The callback refers to stop, which outlives the analysis;
        // a stop noticed there surfaces as AnalysisStopped below.
        pricelist::ReadOptions stoppable = read;
        stoppable.stop_requested = [&stop] { return stop.stopped(); };
        auto layout = std::make_shared<const pricelist::ListLayout>(
            pricelist::analyse_price_list(in, stoppable));
        // Checked before list_started() is posted, so a PriceListError raised here shows as a
        // failure and not as a list that began to open.
        pricelist::check_defaults(*layout, defaults);
        if (stop.stopped())
            return;
        post(generation, [this, layout, defaults] { Q_EMIT list_started(layout, defaults); });

        pricelist::CsvReader records = pricelist::open_records(in, *layout);
        pricelist::Record record;
        auto block = std::make_shared<RecordBlock>();
        auto batch = std::make_shared<RowBatch>();
        auto last_post = std::chrono::steady_clock::time_point();  // the first block goes at once
        // Closes the current block, prices it and adds block and marks to the batch at the same
        // index. The batch is posted only when the interval has passed or on the last call: blocks
        // finished 20 and 40 ms after a post wait, and one finished at 60 ms takes all three
        // along.
        const auto hand_over = [&](bool last) {
            block->seal();
            batch->marks.push_back(price_block(*block, *layout, defaults));
            batch->blocks.push_back(std::move(block));
            block = std::make_shared<RecordBlock>();
            const auto now = std::chrono::steady_clock::now();
            if (!last && now - last_post < batch_interval)
                return;
            last_post = now;
            // Worked out on this thread, because records is a local that the posted call could not
            // use later.
            const int done = permille(records.bytes_read(), layout->size_bytes);
            // The batch becomes const as it is handed over, and the worker keeps no pointer to it;
            // a new one has to be made before the next block.
            post(generation, [this, ready = std::shared_ptr<const RowBatch>(std::move(batch)), done] {
                Q_EMIT rows_ready(ready);
                Q_EMIT progress(done);
            });
            batch = std::make_shared<RowBatch>();
        };
        while (records.next(record)) {
            if (stop.stopped())
                return;
            block->add(record);
            if (block->full())
                hand_over(false);
        }
        // Rows may remain in a partly filled block, in full blocks held back by the interval, or
        // in both. A list without rows posts no batch, only list_read().
        if (block->size() > 0 || !batch->blocks.empty())
            hand_over(true);
        post(generation, [this] { Q_EMIT list_read(); });
    } catch (const pricelist::AnalysisStopped&) {
        return;  // cancelled, or the window is closing: nothing to say
    } catch (const pricelist::AmbiguousDecimals& error) {
        // The exception ends with this handler, while the signal is delivered later, so a shared
        // copy travels with it.
        auto decimals = std::make_shared<const pricelist::AmbiguousDecimals>(error);
        post(generation, [this, decimals] { Q_EMIT ambiguous(decimals); });
    } catch (const pricelist::PriceListError& error) {
        fail(QString::fromUtf8(error.what()));
    }
}

// Builds one entry of marks per block, in the order of blocks. They are posted together at the
// end, so a stopped run never delivers marks for only some of the rows.
void PriceListLoader::price_again(Generation generation, const StopFlag& stop,
                                  const std::vector<SharedBlock>& blocks,
                                  const SharedLayout& layout,
                                  const pricelist::DefaultPercentages& defaults)
{
    auto marks = std::make_shared<std::vector<BlockMarks>>();
    marks->reserve(blocks.size());
    for (const SharedBlock& block : blocks) {
        if (stop.stopped())
            return;
        marks->push_back(price_block(*block, *layout, defaults));
        // A progress report every 64 blocks, about a quarter of a million rows.
        if (marks->size() % 64 == 0) {
            const int done = permille(marks->size(), blocks.size());
            post(generation, [this, done] { Q_EMIT progress(done); });
        }
    }
    post(generation, [this, done = SharedMarks(std::move(marks)), defaults] {
        Q_EMIT repriced(done, defaults);
    });
}

// Prices are computed again from each record with the given defaults, not taken from marks. Every
// return before commit() leaves the file at path untouched.
void PriceListLoader::write_list(Generation generation, const StopFlag& stop,
                                 const QString& path, const std::vector<SharedBlock>& blocks,
                                 const SharedLayout& layout,
                                 const pricelist::DefaultPercentages& defaults)
{
    const QString name = QFileInfo(path).fileName();
    const auto fail = [&](const QString& why) {
        post(generation, [this, message = name + QStringLiteral(": ") + why] {
            Q_EMIT failed(message);
        });
    };
    // Writes go to a temporary file that replaces path only in commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("no se puede escribir: ") + file.errorString());
    try {
        DeviceOStream out(file);
        pricelist::PriceListWriter writer(out, *layout, pricelist::OutputDialect::spreadsheet);
        writer.write_header();
        pricelist::Record record;
        std::size_t blocks_done = 0;
        for (const SharedBlock& block : blocks) {
            if (stop.stopped())
                return;  // the file is left as it was: QSaveFile drops what was written
            for (std::size_t i = 0; i < block->size(); ++i) {
                // One Record is reused for all rows; load() must come before both pricing and
                // writing, which read it.
                block->load(i, record);
                writer.write_row(record, pricelist::price_record(record, *layout, defaults));
            }
            if (++blocks_done % 64 == 0) {
                const int done = permille(blocks_done, blocks.size());
                post(generation, [this, done] { Q_EMIT progress(done); });
            }
        }
        // Flushed first, so that buffered output has reached the file before check() looks for
        // write errors.
        out.flush();
        writer.check();
    } catch (const pricelist::PriceListError& error) {
        return fail(QString::fromUtf8(error.what()));
    }
    // commit() also fails if an earlier write to the file failed. It runs after the try block has
    // destroyed the stream and the writer, so nothing writes to the file once it is closed, and
    // saved() follows only on success.
    if (!file.commit())
        return fail(QStringLiteral("no se puede escribir: ") + file.errorString());
    post(generation, [this, path] { Q_EMIT saved(path); });
}

} // namespace tarvello
