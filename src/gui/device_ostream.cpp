/*
 * Buffers stream output and hands it to the device when the buffer fills or the stream is flushed,
 * so the last bytes need a flush before the device is committed.
 */
#include "gui/device_ostream.h"

#include <QIODevice>

namespace tarvello {

DeviceStreamBuf::DeviceStreamBuf(QIODevice& device)
    : device_(device)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DeviceStreamBuf::int_type DeviceStreamBuf::overflow(int_type c)
{
    if (!flush_buffer())
        return traits_type::eof();
    // The buffer is empty again here, so sputc stores c without re-entering overflow.
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int DeviceStreamBuf::sync()
{
    return flush_buffer() ? 0 : -1;
}

bool DeviceStreamBuf::flush_buffer()
{
    const qint64 size = pptr() - pbase();
    if (size > 0 && device_.write(pbase(), size) != size)
        return false;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
}

} // namespace tarvello
