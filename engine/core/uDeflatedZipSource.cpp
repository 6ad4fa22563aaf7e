// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uDeflatedZipSource.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace qlx {

namespace {

// Serves already-deflated blocks to libzip as a function source. Once libzip has accepted it, the
// object owns itself and deletes itself on ZIP_SOURCE_FREE.
class TDeflatedSource {
public:
    TDeflatedSource(TDeflatedBlocks blocks, time_t modified)
        : m_blocks(std::move(blocks))
        , m_modified(modified)
    {
        // m_error holds the error that ZIP_SOURCE_ERROR hands back to libzip; it is set up here
        // and released in the destructor.
        zip_error_init(&m_error);
    }
    ~TDeflatedSource() { zip_error_fini(&m_error); }
    TDeflatedSource(const TDeflatedSource&) = delete;
    TDeflatedSource& operator=(const TDeflatedSource&) = delete;

    // This is the trampoline libzip calls. `self` is the pointer that was given to
    // zip_source_function, so it is always a live TDeflatedSource until FREE.
    static zip_int64_t Callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<TDeflatedSource*>(self)->run(data, length, command);
    }

private:
    zip_int64_t run(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            // Opening rewinds to the first byte, so each open reads the stream from its start
            // again.
            m_block = 0;
            m_offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            auto* out = static_cast<unsigned char*>(data);
            zip_uint64_t done = 0;
            // A read copies across block borders until `length` is filled or the blocks run out.
            // With blocks of 60 and 80 bytes, a read of 100 takes 60 bytes, then 40, and leaves
            // m_block at 1 and m_offset at 40. A short count comes only at the end of the stream,
            // and 0 means all was read.
            while (done < length && m_block < m_blocks.Blocks.size()) {
                const std::vector<unsigned char>& block = m_blocks.Blocks[m_block];
                const std::size_t n = std::min<std::size_t>(length - done, block.size() - m_offset);
                std::memcpy(out + done, block.data() + m_offset, n);
                done += n;
                m_offset += n;
                if (m_offset == block.size()) {
                    ++m_block;
                    m_offset = 0;
                }
            }
            return static_cast<zip_int64_t>(done);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            // The caller's buffer must hold a whole zip_stat_t; otherwise the read fails with
            // ZIP_ER_INVAL.
            if (length < sizeof(zip_stat_t)) {
                zip_error_set(&m_error, ZIP_ER_INVAL, 0);
                return -1;
            }
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            // Sizes, CRC and method come from the blocks, not from reading the data, and the
            // method is stated as deflate.
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME;
            st->size = m_blocks.Size;
            st->comp_size = m_blocks.CompressedSize;
            st->crc = m_blocks.Crc;
            st->comp_method = ZIP_CM_DEFLATE;
            st->mtime = m_modified;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_FREE:
            // FREE is the last command libzip sends. After the delete, no member may be touched.
            delete this;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // Only these six commands are listed (the -1 ends the list); there is no seek, so
            // libzip reads the data front to back.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            // Any other command is refused with ZIP_ER_OPNOTSUPP.
            zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    TDeflatedBlocks m_blocks;
    time_t m_modified;
    zip_error_t m_error;
    // This is the read position: the index of the block and the byte within it. m_offset goes back
    // to 0 whenever a block is used up, so an empty block is simply passed over.
    std::size_t m_block = 0;
    std::size_t m_offset = 0;
};

} // namespace

zip_source_t* DeflatedZipSource(zip_t* za, TDeflatedBlocks blocks, time_t modified)
{
    // The unique_ptr owns the source until libzip takes it. If zip_source_function returns null,
    // the source is deleted here, along with its blocks.
    auto source = std::make_unique<TDeflatedSource>(std::move(blocks), modified);
    zip_source_t* zs = zip_source_function(za, &TDeflatedSource::Callback, source.get());
    // On success, ownership passes to libzip, which ends it through ZIP_SOURCE_FREE.
    if (zs)
        static_cast<void>(source.release());
    return zs;
}

} // namespace qlx
