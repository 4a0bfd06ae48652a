// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/decode/ScaledCoefficients.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <jerror.h>

namespace {
// The coefficients the 1 x 1 inverse DCT reads: the DC value.
constexpr int DcOnly[] = {0};
// Those the 2 x 2 one reads: rows and columns 0, 1, 3, 5 and 7.
constexpr int TwoByTwo[] = {0,  1,  3,  5,  7,  8,  9,  11, 13, 15, 24, 25, 27,
                            29, 31, 40, 41, 43, 45, 47, 56, 57, 59, 61, 63};

// Sets one bit for each listed position, the bit number being the coefficient's index in natural
// order.
constexpr std::uint64_t Places(const int *positions, int count)
{
    std::uint64_t places = 0;
    for (int i = 0; i < count; ++i)
        places |= std::uint64_t(1) << positions[i];
    return places;
}

// These are 1 and 25, the values Array::kept takes, which Store and Load tell apart.
constexpr int DcOnlyCount = int(sizeof DcOnly / sizeof DcOnly[0]);
constexpr int TwoByTwoCount = int(sizeof TwoByTwo / sizeof TwoByTwo[0]);

// Which of a block's 64 coefficients are nonzero, one bit each in natural order.
std::uint64_t NonzeroPlaces(const JCOEF *block)
{
#ifdef __SSE2__
    // Each pass compares 16 coefficients with zero, giving all-ones lanes where they are zero.
    // Packing with signed saturation turns each lane into one byte, 0xFF or 0, and the byte mask
    // puts those 16 bits at bit 16 * part and up. Inverting the zero bits gives the nonzero ones.
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t zeros = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * part));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * part + 8));
        const __m128i bytes = _mm_packs_epi16(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero));
        zeros |= std::uint64_t(std::uint16_t(_mm_movemask_epi8(bytes))) << (16 * part);
    }
    return ~zeros;
#else
    std::uint64_t places = 0;
    for (int k = 0; k < DCTSIZE2; ++k)
        places |= std::uint64_t(block[k] != 0) << k;
    return places;
#endif
}

// Packs a row of whole blocks: each block's kept coefficients go, in Positions order, to kept
// consecutive values. Of the other places only their nonzero bits stay, and masking with dropped
// leaves the kept places' bits at 0.
template <const auto &Positions>
void StoreRow(const JBLOCKROW blocks, JDIMENSION columns, JCOEF *values, std::uint64_t *nonzero)
{
    constexpr int kept = int(sizeof Positions / sizeof Positions[0]);
    constexpr std::uint64_t dropped = ~Places(Positions, kept);
    for (JDIMENSION column = 0; column < columns; ++column) {
        const JCOEF *block = blocks[column];
        nonzero[column] = NonzeroPlaces(block) & dropped;
#pragma GCC unroll 32
        for (int i = 0; i < kept; ++i)
            values[std::size_t(column) * kept + i] = block[Positions[i]];
    }
}

// Each byte's eight bits as eight coefficients of 0 or 1.
struct BitsAsCoefficients
{
    // Entry bits spreads that byte over eight coefficients, bit k to coefficient k, so one copy
    // turns a byte of flags into a block row.
    JCOEF rows[256][8];

    constexpr BitsAsCoefficients() : rows()
    {
        for (int bits = 0; bits < 256; ++bits) {
            for (int k = 0; k < 8; ++k)
                rows[bits][k] = JCOEF((bits >> k) & 1);
        }
    }
};
constexpr BitsAsCoefficients Bits;

// Unpacks a row from the compact store into whole blocks. Byte r of the flag word is row r of the
// block, with bit k as its coefficient k; the kept values then go back to their places.
template <const auto &Positions>
void LoadRow(JBLOCKROW blocks, JDIMENSION columns, const JCOEF *values, const std::uint64_t *nonzero)
{
    constexpr int kept = int(sizeof Positions / sizeof Positions[0]);
    for (JDIMENSION column = 0; column < columns; ++column) {
        JCOEF *block = blocks[column];
        // A coefficient not kept is only known to be nonzero; 1 says so. Every place is written.
        const std::uint64_t flags = nonzero[column];
        for (int row = 0; row < DCTSIZE; ++row)
            std::memcpy(block + DCTSIZE * row, Bits.rows[(flags >> (DCTSIZE * row)) & 0xFF], sizeof Bits.rows[0]);
#pragma GCC unroll 32
        for (int i = 0; i < kept; ++i)
            block[Positions[i]] = values[std::size_t(column) * kept + i];
    }
}

// Marks a slot that holds no row; no row index reaches this value.
constexpr JDIMENSION NoRow = ~JDIMENSION(0);

// libjpeg asks for this many block rows of a progressive picture at a time, for its smoothing.
constexpr JDIMENSION AccessRowsPerSample = 5;

// Rounds up to a multiple of step, a step under 1 counting as 1: RoundUp(11, 2) is 12 and
// RoundUp(10, 2) stays 10. Request matches libjpeg's array sizes against this, and Bytes counts
// with it.
JDIMENSION RoundUp(JDIMENSION value, int step)
{
    const JDIMENSION unit = JDIMENSION(step > 0 ? step : 1);
    return (value + unit - 1) / unit * unit;
}

// How many of a block's coefficients the store keeps for a component, or 0 for libjpeg's own store.
int KeptFor(const jpeg_component_info &component)
{
    // DCT_scaled_size 1 is a block read as 1 x 1 and 2 one read as 2 x 2; every other scale is
    // left to libjpeg's store.
    switch (component.DCT_scaled_size) {
    case 1:
        return DcOnlyCount;
    case 2:
        return TwoByTwoCount;
    default:
        return 0;
    }
}
}

// The callbacks are static and get only the common pointer, so client_data carries this object to
// them. libjpeg's functions are saved before they are replaced, because every array this store
// does not take is passed on to them.
void ScaledCoefficients::Install(j_decompress_ptr info)
{
    info->client_data = this;
    request_ = info->mem->request_virt_barray;
    realize_ = info->mem->realize_virt_arrays;
    access_ = info->mem->access_virt_barray;
    info->mem->request_virt_barray = Request;
    info->mem->realize_virt_arrays = Realize;
    info->mem->access_virt_barray = Access;
}

qint64 ScaledCoefficients::Bytes(j_decompress_ptr info)
{
    // libjpeg's store holds a whole JBLOCK of 64 coefficients per block. This one holds kept
    // coefficients and one 64-bit flag word per block, plus a window of whole blocks
    // AccessRowsPerSample times the vertical sampling factor rows tall. With 2-byte coefficients a
    // block costs 10 bytes instead of 128 at 1 x 1, and 58 at 2 x 2.
    qint64 bytes = 0;
    for (int c = 0; c < info->num_components; ++c) {
        const jpeg_component_info &component = info->comp_info[c];
        const qint64 columns = RoundUp(component.width_in_blocks, component.h_samp_factor);
        const qint64 rows = RoundUp(component.height_in_blocks, component.v_samp_factor);
        const int kept = KeptFor(component);
        if (kept == 0) {
            bytes += columns * rows * qint64(sizeof(JBLOCK));
        } else {
            const qint64 window = AccessRowsPerSample * qMax(1, component.v_samp_factor);
            bytes += columns * rows * (kept * qint64(sizeof(JCOEF)) + qint64(sizeof(std::uint64_t))) +
                     columns * window * qint64(sizeof(JBLOCK));
        }
    }
    return bytes;
}

// requested_ counts every request, so only the first num_components of them, in the image pool,
// can be taken as the components' arrays. The handle returned is the Array's own address, by which
// Access tells these arrays from libjpeg's. Another size, a zero maxAccess or a component left to
// libjpeg goes to libjpeg's function.
jvirt_barray_ptr ScaledCoefficients::Request(j_common_ptr common, int pool, boolean preZero, JDIMENSION columns,
                                             JDIMENSION rows, JDIMENSION maxAccess)
{
    auto *self = static_cast<ScaledCoefficients *>(common->client_data);
    auto info = reinterpret_cast<j_decompress_ptr>(common);
    const int index = self->requested_++;
    // Anything but the arrays of the components, as libjpeg asks for them, goes to libjpeg.
    if (index < info->num_components && pool == JPOOL_IMAGE) {
        const jpeg_component_info &component = info->comp_info[index];
        const int kept = KeptFor(component);
        if (kept > 0 && columns == RoundUp(component.width_in_blocks, component.h_samp_factor) &&
            rows == RoundUp(component.height_in_blocks, component.v_samp_factor) && maxAccess > 0) {
            Array &array = self->arrays_[self->count_++];
            array.columns = columns;
            array.rows = rows;
            array.maxAccess = maxAccess;
            array.kept = kept;
            return reinterpret_cast<jvirt_barray_ptr>(&array);
        }
    }
    return self->request_(common, pool, preZero, columns, rows, maxAccess);
}

void ScaledCoefficients::Realize(j_common_ptr common)
{
    auto *self = static_cast<ScaledCoefficients *>(common->client_data);
    // libjpeg's own arrays are realized first. An Array that already has a window is skipped, so a
    // second call allocates nothing twice; everything goes in the image pool.
    self->realize_(common);
    for (int i = 0; i < self->count_; ++i) {
        Array &array = self->arrays_[i];
        if (array.window)
            continue;
        const std::size_t blocks = std::size_t(array.columns) * array.rows;
        const std::size_t valueBytes = blocks * std::size_t(array.kept) * sizeof(JCOEF);
        const std::size_t flagBytes = blocks * sizeof(std::uint64_t);
        // Every block starts at zero, as libjpeg's own arrays do for a picture in several scans.
        array.values = static_cast<JCOEF *>((*common->mem->alloc_large)(common, JPOOL_IMAGE, valueBytes));
        std::memset(array.values, 0, valueBytes);
        array.nonzero = static_cast<std::uint64_t *>((*common->mem->alloc_large)(common, JPOOL_IMAGE, flagBytes));
        std::memset(array.nonzero, 0, flagBytes);
        // These are maxAccess rows of whole blocks that rows are unpacked into. slotRow starts at
        // NoRow everywhere, so the first Access loads every row it hands out.
        auto *rows = static_cast<JBLOCKROW>((*common->mem->alloc_large)(
            common, JPOOL_IMAGE, std::size_t(array.maxAccess) * array.columns * sizeof(JBLOCK)));
        const std::size_t pointers = std::size_t(array.maxAccess) * sizeof(JBLOCKROW);
        array.rowBuffers = static_cast<JBLOCKARRAY>((*common->mem->alloc_small)(common, JPOOL_IMAGE, pointers));
        array.window = static_cast<JBLOCKARRAY>((*common->mem->alloc_small)(common, JPOOL_IMAGE, pointers));
        array.slotRow = static_cast<JDIMENSION *>(
            (*common->mem->alloc_small)(common, JPOOL_IMAGE, std::size_t(array.maxAccess) * sizeof(JDIMENSION)));
        for (JDIMENSION slot = 0; slot < array.maxAccess; ++slot) {
            array.rowBuffers[slot] = rows + std::size_t(slot) * array.columns;
            array.slotRow[slot] = NoRow;
        }
    }
}

void ScaledCoefficients::Store(Array &array, JDIMENSION slot)
{
    // Packs the slot's blocks back into the row slotRow names: kept values per block and one flag
    // word per block.
    const std::size_t at = std::size_t(array.slotRow[slot]) * array.columns;
    const JBLOCKROW blocks = array.rowBuffers[slot];
    if (array.kept == DcOnlyCount)
        StoreRow<DcOnly>(blocks, array.columns, array.values + at, array.nonzero + at);
    else
        StoreRow<TwoByTwo>(blocks, array.columns, array.values + at * TwoByTwoCount, array.nonzero + at);
}

void ScaledCoefficients::Load(Array &array, JDIMENSION slot, JDIMENSION row)
{
    const std::size_t at = std::size_t(row) * array.columns;
    JBLOCKROW blocks = array.rowBuffers[slot];
    if (array.kept == DcOnlyCount)
        LoadRow<DcOnly>(blocks, array.columns, array.values + at, array.nonzero + at);
    else
        LoadRow<TwoByTwo>(blocks, array.columns, array.values + at * TwoByTwoCount, array.nonzero + at);
    // Recording the row lets Access reuse this slot later without unpacking the row again.
    array.slotRow[slot] = row;
}

JBLOCKARRAY ScaledCoefficients::Access(j_common_ptr common, jvirt_barray_ptr handle, JDIMENSION first, JDIMENSION count,
                                       boolean writable)
{
    // Only the count_ arrays this store took are searched; any other handle is libjpeg's own.
    auto *self = static_cast<ScaledCoefficients *>(common->client_data);
    Array *found = nullptr;
    for (int i = 0; i < self->count_ && !found; ++i) {
        if (reinterpret_cast<jvirt_barray_ptr>(&self->arrays_[i]) == handle)
            found = &self->arrays_[i];
    }
    if (!found)
        return self->access_(common, handle, first, count, writable);
    Array &array = *found;
    // As libjpeg's own store, refuses rows outside the array or more than were asked for; the
    // error handler does not return.
    if (!array.window || count > array.maxAccess || first > array.rows || count > array.rows - first)
        ERREXIT(common, JERR_BAD_VIRTUAL_ACCESS);

    // The rows handed out to be written go back to the store.
    for (JDIMENSION slot = 0; slot < array.maxAccess && array.writtenCount > 0; ++slot) {
        const JDIMENSION row = array.slotRow[slot];
        // Storing back must happen before any slot is reloaded below, or changes made through the
        // last writable window would be lost.
        if (row != NoRow && row >= array.written && row - array.written < array.writtenCount)
            Store(array, slot);
    }
    // A read-only access leaves nothing to store back on the next call.
    array.writtenCount = writable ? count : 0;
    array.written = first;

    // libjpeg's smoothing reads a row or two past those it asks for, which its own store
    // holds in memory: rows to be read are handed out as far as the array's access allows.
    const JDIMENSION wanted = writable ? count : qMin(array.maxAccess, array.rows - first);
    // With maxAccess 5 and 100 rows, a read of rows 10 to 12 hands out rows 10 to 14, and a read
    // at 98 only rows 98 and 99. A write hands out just the rows asked for.
    const auto inWindow = [&](JDIMENSION row) { return row != NoRow && row >= first && row - first < wanted; };
    for (JDIMENSION i = 0; i < wanted; ++i)
        array.window[i] = nullptr;
    // Slots already holding a wanted row are used as they stand; any written ones were just packed
    // back, so they still match the store.
    for (JDIMENSION slot = 0; slot < array.maxAccess; ++slot) {
        if (inWindow(array.slotRow[slot]))
            array.window[array.slotRow[slot] - first] = array.rowBuffers[slot];
    }
    JDIMENSION spare = 0;
    // Each gap takes the next slot whose row is outside the window, dropping that row; written
    // rows are already stored. wanted is at most maxAccess, and each slot skipped or loaded ends
    // up in the window, so spare stays below maxAccess.
    for (JDIMENSION i = 0; i < wanted; ++i) {
        if (array.window[i])
            continue;
        while (inWindow(array.slotRow[spare]))
            ++spare;
        Load(array, spare, first + i);
        array.window[i] = array.rowBuffers[spare++];
    }
    return array.window;
}
