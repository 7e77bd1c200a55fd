#include "maintenance/ZstdFrames.h"

#include "maintenance/FileSteps.h"

#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>

#include <zstd.h>

#include <fcntl.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace maintenance::archive {
namespace {

constexpr qint64 kPiece = 1 << 20;
// Level 1: the tables lose little against level 3.
constexpr int kLevel = 1;
// Photos, most of a data set's bytes, do not compress at any level: a file whose start does not shrink by a tenth
// is stored at a fast level, which comes to the same size in a fraction of the time.
constexpr int kFastLevel = -3;
constexpr size_t kSample = 256 << 10;
// One zstd worker thread compresses while this thread reads and a writer thread writes; memory stays a few window
// sizes and pieces.
constexpr int kWorkers = 1;
constexpr int kWritePieces = 4; // output pieces under way to the disk at most
// Frames of our archives use at most a 2 MiB window; a frame asking for more than this is refused
// rather than letting a foreign file decide how much memory the decoder takes.
constexpr int kMaxWindowLog = 24;
constexpr unsigned char kChecksumFlag = 0x04; // in the frame header descriptor, the byte after the magic

// Asks the kernel to read a file ahead of us in larger steps, so that reading overlaps compressing.
void readAhead(QIODevice &source)
{
    if (auto *file = qobject_cast<QFileDevice *>(&source); file && file->handle() >= 0)
        ::posix_fadvise(file->handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
}

bool frameHeaderFits(const QByteArray &start, quint64 size)
{
    return start.size() > 4 && (quint8(start[4]) & kChecksumFlag) &&
           ZSTD_getFrameContentSize(start.constData(), size_t(start.size())) == size;
}

} // namespace

// Writes the pieces of one device's content on a thread of its own, while the caller fills the next piece: a
// frame is compressed or decompressed on one processor while the other hands the bytes to the disk. The caller
// fills the room it is given; a full piece goes to the writer, and at most kWritePieces are under way. A file's
// written bytes are sent on to the disk a few megabytes at a time (WriteBehind).
class PieceWriter {
public:
    PieceWriter() : m_pieces(kWritePieces, QByteArray(kPiece, Qt::Uninitialized)), m_thread([this] { run(); })
    {
        for (int i = 0; i < kWritePieces; ++i)
            m_free.push_back(i);
    }
    ~PieceWriter()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    PieceWriter(const PieceWriter &) = delete;
    PieceWriter &operator=(const PieceWriter &) = delete;

    // Before the first piece for the device; the device is the writer's until finish() returns.
    void start(QIODevice &out)
    {
        const std::lock_guard lock(m_mutex);
        m_out = &out;
        m_failed = false;
        m_behind.reset();
        if (auto *file = qobject_cast<QFileDevice *>(&out))
            m_behind.emplace(*file);
    }
    // Room to fill: the current piece from its fill level on.
    ZSTD_outBuffer room()
    {
        if (m_current < 0) {
            std::unique_lock lock(m_mutex);
            m_done.wait(lock, [this] { return !m_free.empty(); });
            m_current = m_free.front();
            m_free.pop_front();
            m_filled = 0;
        }
        return {m_pieces[size_t(m_current)].data(), size_t(kPiece), m_filled};
    }
    // The room was filled up to its pos; a full piece goes to the writer.
    void used(const ZSTD_outBuffer &room)
    {
        m_filled = room.pos;
        if (m_filled == size_t(kPiece))
            handOver();
    }
    bool failed()
    {
        const std::lock_guard lock(m_mutex);
        return m_failed;
    }
    // Hands over the piece begun, waits until every piece is written and answers whether all were.
    bool finish()
    {
        if (m_current >= 0 && m_filled > 0)
            handOver();
        std::unique_lock lock(m_mutex);
        if (m_current >= 0)
            m_free.push_back(m_current);
        m_current = -1;
        m_done.wait(lock, [this] { return m_queue.empty(); });
        m_out = nullptr;
        m_behind.reset();
        return !m_failed;
    }

private:
    struct Piece {
        int index;
        size_t length;
    };
    void handOver()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_queue.push_back({m_current, m_filled});
        }
        m_wake.notify_all();
        m_current = -1;
    }
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            const Piece piece = m_queue.front();
            QIODevice *out = m_out;
            const bool skip = m_failed; // after a failed write the rest of the content is of no use
            lock.unlock();
            const char *data = m_pieces[size_t(piece.index)].constData();
            const bool written = skip || out->write(data, qint64(piece.length)) == qint64(piece.length);
            if (written && !skip && m_behind)
                m_behind->written();
            lock.lock();
            m_queue.pop_front();
            m_free.push_back(piece.index);
            m_failed = m_failed || !written;
            m_done.notify_all();
        }
    }

    std::vector<QByteArray> m_pieces;
    int m_current = -1; // the piece the caller fills, or none; used by the caller only
    size_t m_filled = 0;
    std::mutex m_mutex; // guards what follows
    std::condition_variable m_wake, m_done;
    std::deque<int> m_free;
    std::deque<Piece> m_queue; // the front one is being written
    QIODevice *m_out = nullptr;
    std::optional<WriteBehind> m_behind;
    bool m_failed = false;
    bool m_stop = false;
    std::thread m_thread; // last: starts when the rest is made
};

struct FrameWriter::State {
    ZSTD_CCtx *context = ZSTD_createCCtx();
    ZSTD_CCtx *sampler = ZSTD_createCCtx();
    QByteArray in{kPiece, Qt::Uninitialized};
    QByteArray sample{qsizetype(ZSTD_compressBound(kSample)), Qt::Uninitialized};
    PieceWriter writer;
    ~State()
    {
        ZSTD_freeCCtx(context);
        ZSTD_freeCCtx(sampler);
    }
    FrameResult compress(QIODevice &source, quint64 size, quint64 &storedSize, const ContentAdvanced &advanced);
    // The level for a file that begins with these bytes.
    int levelFor(const char *start, size_t length);
};

int FrameWriter::State::levelFor(const char *start, size_t length)
{
    if (length < kSample)
        return kLevel;
    const size_t packed = ZSTD_compressCCtx(sampler, sample.data(), size_t(sample.size()), start, kSample, kLevel);
    return !ZSTD_isError(packed) && packed * 10 > kSample * 9 ? kFastLevel : kLevel;
}

FrameWriter::FrameWriter() : m(std::make_unique<State>())
{
    ZSTD_CCtx_setParameter(m->context, ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_setParameter(m->context, ZSTD_c_nbWorkers, kWorkers); // refused by a single-threaded libzstd
}

FrameWriter::~FrameWriter() = default;

FrameResult FrameWriter::write(QIODevice &source, quint64 size, QIODevice &out, quint64 &storedSize,
                               const ContentAdvanced &advanced)
{
    ZSTD_CCtx_reset(m->context, ZSTD_reset_session_only);
    ZSTD_CCtx_setPledgedSrcSize(m->context, size);
    storedSize = 0;
    readAhead(source);
    m->writer.start(out);
    const FrameResult result = m->compress(source, size, storedSize, advanced);
    const bool written = m->writer.finish();
    return result == FrameResult::Done && !written ? FrameResult::WriteFailed : result;
}

FrameResult FrameWriter::State::compress(QIODevice &source, quint64 size, quint64 &storedSize,
                                         const ContentAdvanced &advanced)
{
    quint64 left = size;
    bool last = false;
    while (!last) {
        const qint64 want = qint64(qMin<quint64>(left, kPiece));
        const qint64 got = source.read(in.data(), want);
        if (got != want)
            return FrameResult::ReadFailed;
        if (left == size)
            ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, levelFor(in.constData(), size_t(got)));
        left -= quint64(got);
        // the source must end with the size it had when it was listed
        last = left == 0;
        char beyond;
        if (last && source.read(&beyond, 1) != 0)
            return FrameResult::ReadFailed;
        ZSTD_inBuffer input{in.constData(), size_t(got), 0};
        const ZSTD_EndDirective mode = last ? ZSTD_e_end : ZSTD_e_continue;
        size_t pending;
        do {
            ZSTD_outBuffer output = writer.room();
            const size_t before = output.pos;
            pending = ZSTD_compressStream2(context, &output, &input, mode);
            if (ZSTD_isError(pending))
                return FrameResult::ReadFailed;
            storedSize += output.pos - before;
            writer.used(output);
        } while (last ? pending != 0 : input.pos < input.size);
        if (writer.failed())
            return FrameResult::WriteFailed;
        if (advanced)
            advanced(got);
    }
    return FrameResult::Done;
}

struct FrameReader::State {
    ZSTD_DCtx *context = ZSTD_createDCtx();
    QByteArray in{kPiece, Qt::Uninitialized};
    PieceWriter writer;
    ~State() { ZSTD_freeDCtx(context); }
    FrameResult decompress(QIODevice &archive, quint64 storedSize, quint64 size, const ContentAdvanced &advanced);
};

FrameReader::FrameReader() : m(std::make_unique<State>())
{
    ZSTD_DCtx_setParameter(m->context, ZSTD_d_windowLogMax, kMaxWindowLog);
}

FrameReader::~FrameReader() = default;

FrameResult FrameReader::read(QIODevice &archive, quint64 storedSize, quint64 size, QIODevice &out,
                              const ContentAdvanced &advanced)
{
    ZSTD_DCtx_reset(m->context, ZSTD_reset_session_only);
    readAhead(archive);
    m->writer.start(out);
    const FrameResult result = m->decompress(archive, storedSize, size, advanced);
    const bool written = m->writer.finish();
    return result == FrameResult::Done && !written ? FrameResult::WriteFailed : result;
}

FrameResult FrameReader::State::decompress(QIODevice &archive, quint64 storedSize, quint64 size,
                                           const ContentAdvanced &advanced)
{
    quint64 left = storedSize;
    quint64 produced = 0;
    size_t frameLeft = 1; // ZSTD_decompressStream returns 0 once the frame is complete and its checksum matched
    bool first = true;
    while (left > 0) {
        const qint64 want = qint64(qMin<quint64>(left, kPiece));
        if (archive.read(in.data(), want) != want)
            return FrameResult::ReadFailed;
        left -= quint64(want);
        if (first && !frameHeaderFits(QByteArray::fromRawData(in.constData(), want), size))
            return FrameResult::Damaged;
        first = false;
        ZSTD_inBuffer input{in.constData(), size_t(want), 0};
        // Go on while input is left, and after it while the output came back full: more may be pending.
        bool outputFull = true;
        while (input.pos < input.size || (outputFull && frameLeft != 0)) {
            if (frameLeft == 0)
                return FrameResult::Damaged; // bytes after the end of the frame
            ZSTD_outBuffer output = writer.room();
            const size_t before = output.pos;
            frameLeft = ZSTD_decompressStream(context, &output, &input);
            const size_t made = output.pos - before;
            if (ZSTD_isError(frameLeft) || made > size - produced)
                return FrameResult::Damaged;
            produced += made;
            outputFull = output.pos == output.size;
            writer.used(output);
            if (writer.failed())
                return FrameResult::WriteFailed;
            if (advanced && made > 0)
                advanced(qint64(made));
        }
    }
    return frameLeft == 0 && produced == size && !first ? FrameResult::Done : FrameResult::Damaged;
}

} // namespace maintenance::archive
