#pragma once
// One file's content as one zstd frame of a backup archive, streamed in pieces so that memory stays the same
// whatever the file's size. A frame declares its content size and carries zstd's content checksum.
#include <QtGlobal>

#include <functional>
#include <memory>

class QIODevice;

namespace maintenance::archive {

enum class FrameResult { Done, ReadFailed, WriteFailed, Damaged };

// Called with the bytes of content done since the last call.
using ContentAdvanced = std::function<void(qint64 bytes)>;

class FrameWriter {
public:
    FrameWriter();
    ~FrameWriter();
    // Compresses exactly size bytes of source into one frame appended to out. ReadFailed also when the source
    // holds more or fewer bytes than size.
    FrameResult write(QIODevice &source, quint64 size, QIODevice &out, quint64 &storedSize,
                      const ContentAdvanced &advanced);

private:
    struct State;
    std::unique_ptr<State> m;
};

class FrameReader {
public:
    FrameReader();
    ~FrameReader();
    // Decompresses the frame of storedSize bytes at the archive's position into out. Damaged unless the frame
    // declares and yields exactly size bytes, carries a checksum that matches, and ends where it should.
    FrameResult read(QIODevice &archive, quint64 storedSize, quint64 size, QIODevice &out,
                     const ContentAdvanced &advanced);

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace maintenance::archive
