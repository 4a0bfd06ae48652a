// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

// The coefficient store for a picture in several scans read at 1/8 or 1/4.
// libjpeg holds such a picture whole as coefficients, 64 for every 8 x 8 block,
// before the first row comes out; its reduced inverse DCTs then read only a
// few of them: the DC value for a block that becomes one pixel, rows and
// columns 0, 1, 3, 5 and 7 for a block that becomes 2 x 2. For such
// components this store keeps those coefficients and, of the others, only
// whether each is nonzero, which is all that decoding the later scans asks of
// them: a refinement scan reads a correction bit for every coefficient that is
// already nonzero, and adds to it. Held that way, the largest photos of a
// progressive batch at thumbnail sizes take a sixth to a half of the memory,
// with the same pixels. The other components keep libjpeg's own store.
class ScaledCoefficients
{
public:
    // Takes over the coefficient arrays of info's components read at 1 x 1 or
    // 2 x 2. Call after jpeg_calc_output_dimensions and before
    // jpeg_start_decompress; this object must outlive the decompression, and
    // takes info's client_data.
    void Install(j_decompress_ptr info);

    // The bytes every component's coefficients take with this store, windows
    // included, at info's output scale.
    static qint64 Bytes(j_decompress_ptr info);

private:
    struct Array
    {
        JDIMENSION columns = 0; // blocks in a row
        JDIMENSION rows = 0;
        JDIMENSION maxAccess = 0;
        int kept = 0;                     // coefficients kept of each block: 1 or 25
        JCOEF *values = nullptr;          // rows * columns * kept
        std::uint64_t *nonzero = nullptr; // of the places not kept, one word a block
        // maxAccess rows of whole blocks, each holding the row slotRow names or none, and the
        // rows handed out, pointing into them.
        JBLOCKARRAY rowBuffers = nullptr;
        JDIMENSION *slotRow = nullptr;
        JBLOCKARRAY window = nullptr;
        JDIMENSION written = 0; // the rows last handed out to be written, none when writtenCount is 0
        JDIMENSION writtenCount = 0;
    };

    static void Store(Array &array, JDIMENSION slot);
    static void Load(Array &array, JDIMENSION slot, JDIMENSION row);

    static jvirt_barray_ptr Request(j_common_ptr info, int pool, boolean preZero, JDIMENSION columns, JDIMENSION rows,
                                    JDIMENSION maxAccess);
    static void Realize(j_common_ptr info);
    static JBLOCKARRAY Access(j_common_ptr info, jvirt_barray_ptr array, JDIMENSION first, JDIMENSION count,
                              boolean writable);

    jvirt_barray_ptr (*request_)(j_common_ptr, int, boolean, JDIMENSION, JDIMENSION, JDIMENSION) = nullptr;
    void (*realize_)(j_common_ptr) = nullptr;
    JBLOCKARRAY (*access_)(j_common_ptr, jvirt_barray_ptr, JDIMENSION, JDIMENSION, boolean) = nullptr;
    int requested_ = 0; // arrays asked for so far: libjpeg asks for one per component, in order
    Array arrays_[MAX_COMPONENTS];
    int count_ = 0;
};
