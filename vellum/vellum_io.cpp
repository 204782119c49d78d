// I/O objects over a stdio stream or a memory buffer, with an optional page
// cache for streams, reading and writing bytes and little-endian bit fields.
#include "vellum/vellum_internal.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern "C" {

// Returns how many bytes were copied, and 0 for each failure it detects itself. The first check
// rules out positions at or past the end, so the subtraction that clamps the length stays
// positive. Callers that need the full length must compare the result with what they asked for.
int64_t vl_source_read(vl_data_source* source, void* dst, int64_t length, int64_t position) {
    if (!source || position < 0 || length < 0 || position >= source->length) return 0;
    if (length > source->length - position) length = source->length - position;
    if (source->kind == VL_SOURCE_STREAM) {
        FILE* f = static_cast<FILE*>(source->handle);
        if (!f || fseeko(f, position, SEEK_SET) != 0) return 0;
        return int64_t(fread(dst, 1, size_t(length), f));
    }
    if (source->kind == VL_SOURCE_MEMORY) {
        if (!source->handle) return 0;
        memcpy(dst, static_cast<const uint8_t*>(source->handle) + position, size_t(length));
        return length;
    }
    return 0;
}

// Neither cache nor failed is set on the plain path, so this relies on vl_calloc returning zeroed
// memory. The source is kept by pointer and must outlive the object.
vl_io* vl_io_init(vl_data_source* source, int64_t base, int cached) {
    if (!source || (source->kind != VL_SOURCE_STREAM && source->kind != VL_SOURCE_MEMORY) || base < 0) return nullptr;
    vl_io* io = static_cast<vl_io*>(vl_calloc(sizeof(vl_io)));
    if (!io) return nullptr;
    io->source = source;
    io->base = base;
    if (cached && source->kind == VL_SOURCE_STREAM) {
        io->cache = vl_io_cache_get_instance();
        if (!io->cache) {
            vl_free(io);
            return nullptr;
        }
    }
    return io;
}

static int write_back(vl_data_source* source) {
    if (!source->path) return VL_OK;
    // With open_flags 0 the file is created if absent and emptied first, so no old tail survives a
    // shorter buffer.
    int flags = source->open_flags ? source->open_flags : (O_CREAT | O_TRUNC);
    if ((flags & O_ACCMODE) == O_RDONLY) flags |= O_WRONLY;
    int fd = open(source->path, flags, 0644);
    if (fd < 0) return VL_ERR_ARGUMENT;
    const uint8_t* p = static_cast<const uint8_t*>(source->handle);
    int64_t left = source->length;
    while (left > 0) {
        // write may accept fewer bytes than offered, so the loop advances by what was taken until
        // nothing is left.
        ssize_t n = write(fd, p, size_t(left));
        if (n <= 0) {
            close(fd);
            return VL_ERR_ARGUMENT;
        }
        p += n;
        left -= n;
    }
    return close(fd) == 0 ? VL_OK : VL_ERR_ARGUMENT;
}

// Frees the object and its cache only; the source and its handle stay with the caller.
void vl_io_deinit(vl_io* io) {
    if (!io) return;
    if (io->source->kind == VL_SOURCE_MEMORY) write_back(io->source);
    vl_io_cache_free(io->cache);
    vl_free(io);
}

int vl_io_failed(const vl_io* io) { return io->failed; }
void vl_io_clear_failed(vl_io* io) { io->failed = 0; }
vl_io_cache* vl_io_get_cache(vl_io* io) { return io ? io->cache : nullptr; }

// Zeroes the destination so that callers never decode stale bytes. The failed mark stays set until
// vl_io_clear_failed, which lets a caller do several reads and check once.
static int fail(vl_io* io, void* dst, int64_t length) {
    io->failed = 1;
    if (dst && length > 0) memset(dst, 0, size_t(length));
    return VL_ERR_MALFORMED;
}

// A part of one page through the cache.
static int read_in_page(vl_io* io, uint8_t* dst, int64_t length, int64_t absolute) {
    int64_t page = absolute / VL_CACHE_PAGE_SIZE;
    int64_t offset = absolute % VL_CACHE_PAGE_SIZE;
    int valid = 0;
    const uint8_t* data = vl_io_cache_page(io->cache, io->source, page, &valid);
    // valid is below 256 on the last page of a source. In a 300-byte source page 1 holds 44 bytes,
    // so 4 bytes at offset 40 pass and 4 bytes at offset 41 fail.
    if (!data || offset + length > valid) return fail(io, dst, length);
    // The bytes are copied out at once because a later vl_io_cache_page call may evict this page
    // and reuse its buffer.
    memcpy(dst, data + offset, size_t(length));
    return VL_OK;
}

int vl_io_read_bytes(vl_io* io, void* dst, int64_t length, int64_t position) {
    if (length == 0) return VL_OK;
    // The upper bound on position keeps base + position from overflowing in the next step.
    if (position < 0 || length < 0 || position > INT64_MAX / 2 - io->base) return fail(io, dst, length);
    int64_t absolute = io->base + position;
    if (absolute > io->source->length || length > io->source->length - absolute) return fail(io, dst, length);
    uint8_t* out = static_cast<uint8_t*>(dst);
    if (io->cache) {
        int64_t first = absolute / VL_CACHE_PAGE_SIZE, last = (absolute + length - 1) / VL_CACHE_PAGE_SIZE;
        if (first == last) return read_in_page(io, out, length, absolute);
        // A read across one page border is split in two. For 10 bytes at absolute 250, head is 6
        // bytes from page 0 and the other 4 come from page 1. Longer spans skip the cache and go
        // straight to the source.
        if (last == first + 1) {
            int64_t head = (first + 1) * VL_CACHE_PAGE_SIZE - absolute;
            if (read_in_page(io, out, head, absolute) != VL_OK) return VL_ERR_MALFORMED;
            return read_in_page(io, out + head, length - head, absolute + head);
        }
    }
    if (vl_source_read(io->source, out, length, absolute) != length) return fail(io, dst, length);
    return VL_OK;
}

uint32_t vl_io_read_bits(vl_io* io, int64_t bit_position, int width) {
    if (width <= 0) return 0;
    // A field starts up to 7 bits into its first byte, so 25 bits always fit in four bytes, while
    // 32 bits may need five.
    if (width > 32 || bit_position < 0 || (io->cache && width > 25)) {
        io->failed = 1;
        return 0;
    }
    int shift = int(bit_position % 8);
    int bytes = (shift + width + 7) / 8;
    uint8_t raw[8] = {0};
    const vl_data_source* s = io->source;
    const int64_t byte = bit_position / 8;
    if (s->kind == VL_SOURCE_MEMORY && s->handle && byte <= INT64_MAX / 2 - io->base &&
        io->base + byte <= s->length - bytes) {
        // A buffer in memory: the field's bytes are read in place.
        memcpy(raw, static_cast<const uint8_t*>(s->handle) + io->base + byte, size_t(bytes));
    } else if (vl_io_read_bytes(io, raw, bytes, byte) != VL_OK) {
        return 0;
    }
    uint64_t v = 0;
    // The first byte ends up lowest. For bit position 13 and width 6, shift is 5 and two bytes are
    // read from byte 1; A0 05 gives 0x05A0, which shifted and masked is 45.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | raw[i];
    v >>= shift;
    return uint32_t(width == 32 ? v : (v & ((uint64_t(1) << width) - 1)));
}

int vl_io_write_bytes(vl_io* io, const void* src, int64_t length, int64_t position) {
    // A cached object refuses writes, since its resident pages would keep the old bytes.
    if (length < 0 || position < 0 || io->cache) return VL_ERR_ARGUMENT;
    int64_t absolute = io->base + position;
    vl_data_source* s = io->source;
    if (s->kind == VL_SOURCE_STREAM) {
        FILE* f = static_cast<FILE*>(s->handle);
        if (!f || fseeko(f, absolute, SEEK_SET) != 0) return VL_ERR_ARGUMENT;
        if (fwrite(src, 1, size_t(length), f) != size_t(length)) return VL_ERR_ARGUMENT;
        if (absolute + length > s->length) s->length = absolute + length;
        return VL_OK;
    }
    if (absolute + length > s->length) {
        // realloc may move the buffer, so handle is replaced. If it fails, the old buffer and
        // length stay as they were.
        uint8_t* grown = static_cast<uint8_t*>(realloc(s->handle, size_t(absolute + length)));
        if (!grown) return VL_ERR_LIMIT;
        // Clears the gap when a write starts beyond the old end.
        memset(grown + s->length, 0, size_t(absolute + length - s->length));
        s->handle = grown;
        s->length = absolute + length;
    }
    memcpy(static_cast<uint8_t*>(s->handle) + absolute, src, size_t(length));
    return write_back(s);
}

int vl_io_write_bits(vl_io* io, int64_t bit_position, int width, uint32_t value) {
    if (width <= 0 || width > 32 || bit_position < 0 || io->cache) return VL_ERR_ARGUMENT;
    // A value too wide for the field is refused, not truncated; the width test avoids a shift by
    // 32.
    if (width < 32 && value >= (uint32_t(1) << width)) return VL_ERR_ARGUMENT;
    int shift = int(bit_position % 8);
    int bytes = (shift + width + 7) / 8;
    int64_t byte = bit_position / 8;
    uint8_t raw[8] = {0};
    // Bytes beyond the end read as zero; the write extends the source.
    vl_source_read(io->source, raw, bytes, io->base + byte);
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | raw[i];
    uint64_t mask = ((uint64_t(1) << width) - 1) << shift;
    // Neighbouring bits survive. Writing 5 in 3 bits at bit 4 over 0xFF uses mask 0x70 and gives
    // 0xDF.
    v = (v & ~mask) | (uint64_t(value) << shift);
    for (int i = 0; i < bytes; ++i) raw[i] = uint8_t(v >> (8 * i));
    return vl_io_write_bytes(io, raw, bytes, byte);
}

static int write_bits_on(vl_data_source* source, int kind, int64_t bit_position, int width, uint32_t value) {
    if (!source || source->kind != kind) return VL_ERR_ARGUMENT;
    // A temporary object without a cache and with base 0 owns nothing, so it needs no
    // vl_io_deinit.
    vl_io io{source, nullptr, 0, 0};
    return vl_io_write_bits(&io, bit_position, width, value);
}

int vl_io_file_write_bits(vl_data_source* source, int64_t bit_position, int width, uint32_t value) {
    return write_bits_on(source, VL_SOURCE_STREAM, bit_position, width, value);
}

int vl_io_array_write_bits(vl_data_source* source, int64_t bit_position, int width, uint32_t value) {
    return write_bits_on(source, VL_SOURCE_MEMORY, bit_position, width, value);
}

// Moving the stream does not disturb later reads, because vl_source_read seeks to an absolute
// position each time.
int64_t vl_file_seek(vl_data_source* source, int64_t offset, int whence) {
    if (!source || source->kind != VL_SOURCE_STREAM || !source->handle) return -1;
    int w = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
    FILE* f = static_cast<FILE*>(source->handle);
    if (fseeko(f, offset, w) != 0) return -1;
    return ftello(f);
}

}  // extern "C"
