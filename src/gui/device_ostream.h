#pragma once

// A std::ostream that writes into a QIODevice (a QSaveFile), so the price-list writer,
// which writes to streams, can save through Qt's atomic file replacement. A failed write
// sets the stream's badbit, which the writer's check() reports.

#include <array>
#include <ostream>
#include <streambuf>

class QIODevice;

namespace tarvello {

class DeviceStreamBuf : public std::streambuf {
public:
    explicit DeviceStreamBuf(QIODevice& device);

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool flush_buffer();

    QIODevice& device_;
    std::array<char, 1 << 16> buffer_;
};

class DeviceOStream : public std::ostream {
public:
    explicit DeviceOStream(QIODevice& device) : std::ostream(&buf_), buf_(device) {}

private:
    DeviceStreamBuf buf_;
};

} // namespace tarvello
