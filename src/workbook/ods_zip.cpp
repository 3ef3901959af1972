/*
 * Builds the zip by handing libzip two callback sources: one takes the archive's bytes and puts
 * them into the caller's open file, the other supplies the large entry that is already deflated.
 * write_ods_zip only registers the entries; their data is read and written inside zip_close, so
 * the buffers and callback contexts must stay alive until then. Each callback keeps its last
 * failure in its context, where libzip fetches it with ZIP_SOURCE_ERROR, and fail_zip turns what
 * libzip reports into the writer's exception.
 */
#include "workbook/ods_zip.h"

#include "workbook/workbook_writer.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <sys/types.h>
#include <unistd.h>

namespace tarvello::workbook {

namespace {

// libzip's archive, writing into an open file: a zip_source that takes libzip's writes
// at offsets from where fd stood, and has nothing to read (a new archive).
struct FdTarget {
    int fd;
    off_t base;
    // Relative to base, like end. With base 100, writing 30 bytes, seeking to 14 and writing 12
    // leaves position 26 and end 30, and the commit moves fd to 130.
    zip_uint64_t position = 0;
    zip_uint64_t end = 0;
    zip_error_t error{};
};

// Writes all of length or fails; position and end move only once every byte is written. pwrite
// leaves fd's own offset alone, so that has to be set at commit.
zip_int64_t write_at(FdTarget& target, const void* data, zip_uint64_t length)
{
    const auto* bytes = static_cast<const char*>(data);
    zip_uint64_t done = 0;
    while (done < length) {
        const ssize_t n = ::pwrite(target.fd, bytes + done, length - done,
                                   target.base + static_cast<off_t>(target.position + done));
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 counts as EIO, since retrying it could loop forever.
        if (n <= 0) {
            zip_error_set(&target.error, ZIP_ER_WRITE, n < 0 ? errno : EIO);
            return -1;
        }
        done += static_cast<zip_uint64_t>(n);
    }
    target.position += length;
    // A rewrite of an earlier header must not shrink the end.
    target.end = std::max(target.end, target.position);
    return static_cast<zip_int64_t>(length);
}

zip_int64_t fd_target(void* context, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    FdTarget& target = *static_cast<FdTarget*>(context);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT:
        // libzip takes ZIP_ER_READ with ENOENT to mean that the archive does not exist, which
        // ZIP_CREATE allows; another error would make the open fail.
        zip_error_set(&target.error, ZIP_ER_READ, ENOENT);  // no archive there yet
        return -1;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&target.error, data, length);
    case ZIP_SOURCE_BEGIN_WRITE:
        target.position = target.end = 0;
        return 0;
    case ZIP_SOURCE_WRITE:
        return write_at(target, data, length);
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t to = zip_source_seek_compute_offset(target.position, target.end, data, length,
                                                              &target.error);
        if (to < 0)
            return -1;
        target.position = static_cast<zip_uint64_t>(to);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(target.position);
    case ZIP_SOURCE_COMMIT_WRITE:
        if (::lseek(target.fd, target.base + static_cast<off_t>(target.end), SEEK_SET) < 0) {
            zip_error_set(&target.error, ZIP_ER_SEEK, errno);
            return -1;
        }
        return 0;
    // A read of 0 bytes means end of data. Rollback undoes nothing: bytes already written stay in
    // the file.
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
    case ZIP_SOURCE_FREE:
        return 0;
    default:
        zip_error_set(&target.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// An entry's data already deflated: its stat says so, with the CRC and both sizes, and
// libzip copies the bytes without inflating them.
struct DeflatedEntry {
    const DeflatedSpool* spool;
    zip_uint64_t offset = 0;
    zip_error_t error{};
};

zip_int64_t deflated_entry(void* context, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    DeflatedEntry& entry = *static_cast<DeflatedEntry*>(context);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
    case ZIP_SOURCE_OPEN:
        // Reads go front to back from here, so reopening starts the entry over.
        entry.offset = 0;
        return 0;
    case ZIP_SOURCE_READ:
        // The exception is turned into an error code here because it must not unwind through
        // libzip's C frames.
        try {
            const std::size_t got = entry.spool->deflated().read(entry.offset, static_cast<char*>(data), length);
            entry.offset += got;
            return static_cast<zip_int64_t>(got);
        } catch (const WorkbookWriteError&) {
            zip_error_set(&entry.error, ZIP_ER_READ, errno ? errno : EIO);
            return -1;
        }
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // libzip trusts only the fields flagged here.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC
                    | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = entry.spool->size();
        st->comp_size = entry.spool->deflated().size();
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = entry.spool->crc();
        st->encryption_method = ZIP_EM_NONE;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&entry.error, data, length);
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    default:
        zip_error_set(&entry.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

[[noreturn]] void fail_zip(zip_error_t* error)
{
    // The system code is an errno only for ZIP_ET_SYS; for other types it may be a zlib code, so
    // libzip's own text is used.
    const int system = zip_error_code_system(error);
    if (zip_error_system_type(error) == ZIP_ET_SYS && system != 0)
        fail_with_errno("el fichero", system);
    fail(std::string("el fichero: ") + zip_error_strerror(error));
}

struct Discard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

void add(zip_t* archive, const char* name, zip_source_t* source, zip_int32_t method)
{
    if (!source)
        fail_zip(zip_get_error(archive));
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive owns the source only after zip_file_add succeeds; until then it must be
        // freed here.
        zip_source_free(source);
        fail_zip(zip_get_error(archive));
    }
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0) != 0)
        fail_zip(zip_get_error(archive));
}

} // namespace

void write_ods_zip(int fd, std::string_view mimetype, std::span<const ZipPart> parts,
                   std::string_view big_part_name, const DeflatedSpool& big_part)
{
    FdTarget target{fd, ::lseek(fd, 0, SEEK_CUR)};
    if (target.base < 0)
        fail_with_errno("el fichero", errno);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(fd_target, &target, &error);
    if (!source)
        fail_zip(&error);
    // On success the archive owns source, on failure it is still ours to free. target is declared
    // earlier so that it outlives the archive.
    std::unique_ptr<zip_t, Discard> archive(zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_source_free(source);
        fail_zip(&error);
    }
    zip_t* zip = archive.get();
    add(zip, "mimetype", zip_source_buffer(zip, mimetype.data(), mimetype.size(), 0), ZIP_CM_STORE);
    for (const ZipPart& part : parts)
        add(zip, part.name.c_str(), zip_source_buffer(zip, part.data.data(), part.data.size(), 0),
            ZIP_CM_DEFLATE);
    // ZIP_CM_DEFAULT resolves to deflate, which matches the method the entry's stat reports, so no
    // recompression takes place.
    DeflatedEntry entry{&big_part};
    add(zip, std::string(big_part_name).c_str(), zip_source_function(zip, deflated_entry, &entry),
        ZIP_CM_DEFAULT);
    // A failed zip_close does not free the archive, so Discard still has to; a successful one
    // does, hence the release.
    if (zip_close(zip) != 0)
        fail_zip(zip_get_error(zip));
    archive.release();  // closed and freed
}

} // namespace tarvello::workbook
