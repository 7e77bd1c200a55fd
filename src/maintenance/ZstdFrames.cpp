#include "maintenance/ZstdFrames.h"

#include <QByteArray>
#include <QIODevice>

#include <zstd.h>

namespace maintenance::archive {
namespace {

constexpr qint64 kPiece = 1 << 20;
// Level 1: photos, most of the bytes, do not compress at any level, and the tables lose little against level 3.
constexpr int kLevel = 1;
// One worker thread compresses while this thread reads and writes; memory stays a few window sizes.
constexpr int kWorkers = 1;
// Frames of our archives use at most a 2 MiB window; a frame asking for more than this is refused
// rather than letting a foreign file decide how much memory the decoder takes.
constexpr int kMaxWindowLog = 24;
constexpr unsigned char kChecksumFlag = 0x04; // in the frame header descriptor, the byte after the magic

bool writeAll(QIODevice &out, const char *data, qint64 length)
{
    return out.write(data, length) == length;
}

bool frameHeaderFits(const QByteArray &start, quint64 size)
{
    return start.size() > 4 && (quint8(start[4]) & kChecksumFlag) &&
           ZSTD_getFrameContentSize(start.constData(), size_t(start.size())) == size;
}

} // namespace

struct FrameWriter::State {
    ZSTD_CCtx *context = ZSTD_createCCtx();
    QByteArray in{kPiece, Qt::Uninitialized};
    QByteArray out{qsizetype(ZSTD_CStreamOutSize()), Qt::Uninitialized};
    ~State() { ZSTD_freeCCtx(context); }
};

FrameWriter::FrameWriter() : m(std::make_unique<State>())
{
    ZSTD_CCtx_setParameter(m->context, ZSTD_c_compressionLevel, kLevel);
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
    quint64 left = size;
    bool last = false;
    while (!last) {
        const qint64 want = qint64(qMin<quint64>(left, kPiece));
        const qint64 got = source.read(m->in.data(), want);
        if (got != want)
            return FrameResult::ReadFailed;
        left -= quint64(got);
        // the source must end with the size it had when it was listed
        last = left == 0;
        char beyond;
        if (last && source.read(&beyond, 1) != 0)
            return FrameResult::ReadFailed;
        ZSTD_inBuffer input{m->in.constData(), size_t(got), 0};
        const ZSTD_EndDirective mode = last ? ZSTD_e_end : ZSTD_e_continue;
        size_t pending;
        do {
            ZSTD_outBuffer output{m->out.data(), size_t(m->out.size()), 0};
            pending = ZSTD_compressStream2(m->context, &output, &input, mode);
            if (ZSTD_isError(pending))
                return FrameResult::ReadFailed;
            if (!writeAll(out, m->out.constData(), qint64(output.pos)))
                return FrameResult::WriteFailed;
            storedSize += output.pos;
        } while (last ? pending != 0 : input.pos < input.size);
        if (advanced)
            advanced(got);
    }
    return FrameResult::Done;
}

struct FrameReader::State {
    ZSTD_DCtx *context = ZSTD_createDCtx();
    QByteArray in{kPiece, Qt::Uninitialized};
    QByteArray out{qsizetype(ZSTD_DStreamOutSize()), Qt::Uninitialized};
    ~State() { ZSTD_freeDCtx(context); }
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
    quint64 left = storedSize;
    quint64 produced = 0;
    size_t frameLeft = 1; // ZSTD_decompressStream returns 0 once the frame is complete and its checksum matched
    bool first = true;
    while (left > 0) {
        const qint64 want = qint64(qMin<quint64>(left, kPiece));
        if (archive.read(m->in.data(), want) != want)
            return FrameResult::ReadFailed;
        left -= quint64(want);
        if (first && !frameHeaderFits(QByteArray::fromRawData(m->in.constData(), want), size))
            return FrameResult::Damaged;
        first = false;
        ZSTD_inBuffer input{m->in.constData(), size_t(want), 0};
        // Go on while input is left, and after it while the output came back full: more may be pending.
        bool outputFull = true;
        while (input.pos < input.size || (outputFull && frameLeft != 0)) {
            if (frameLeft == 0)
                return FrameResult::Damaged; // bytes after the end of the frame
            ZSTD_outBuffer output{m->out.data(), size_t(m->out.size()), 0};
            frameLeft = ZSTD_decompressStream(m->context, &output, &input);
            if (ZSTD_isError(frameLeft) || output.pos > size - produced)
                return FrameResult::Damaged;
            produced += output.pos;
            if (!writeAll(out, m->out.constData(), qint64(output.pos)))
                return FrameResult::WriteFailed;
            if (advanced && output.pos > 0)
                advanced(qint64(output.pos));
            outputFull = output.pos == output.size;
        }
    }
    return frameLeft == 0 && produced == size && !first ? FrameResult::Done : FrameResult::Damaged;
}

} // namespace maintenance::archive
