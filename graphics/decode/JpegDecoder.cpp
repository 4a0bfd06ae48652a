// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/decode/JpegDecoder.h"

#include "graphics/decode/ColorManagement.h"
#include "graphics/decode/ExifOrientation.h"
#include "graphics/decode/PixelRows.h"
#include "graphics/decode/ScaledCoefficients.h"
#include "graphics/decode/WholePictureMemory.h"
#include "graphics/PixelLimits.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <jpeglib.h>
#include <jerror.h>

namespace {
// More scans than any encoder writes: a file with more only costs time.
constexpr int MaxScans = 1000;

// libjpeg keeps the coefficients of a picture stored in several scans whole; that much and no
// more may be allocated.
constexpr long MaxJpegMemory = 1024L * 1024 * 1024;

struct Errors
{
    jpeg_error_mgr manager; // first, so that libjpeg's pointer to it is a pointer to Errors
    std::jmp_buf jump;
    bool dataLost;
    // Why the read failed, in libjpeg's words: the first warning that lost data, then the error
    // that ended the read; or the scan limit. Plain bytes: nothing that needs destroying lives
    // across the jump.
    char why[2 * JMSG_LENGTH_MAX + 32];

    QString Why() const { return QString::fromLatin1(why); }
};

// Adds libjpeg's message for its latest warning or error to the reason. An error after lost
// data is often only its consequence, as "no image" is in a file cut short: both are kept.
void KeepMessage(j_common_ptr info)
{
    Errors &errors = *reinterpret_cast<Errors *>(info->err);
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    if (errors.dataLost) {
        const std::size_t kept = std::strlen(errors.why);
        std::snprintf(errors.why + kept, sizeof errors.why - kept, ", then %s", message);
    } else {
        std::snprintf(errors.why, sizeof errors.why, "libjpeg-turbo: %s", message);
    }
}

[[noreturn]] void ExitOnError(j_common_ptr info)
{
    KeepMessage(info);
    std::longjmp(reinterpret_cast<Errors *>(info->err)->jump, 1);
}

void Warn(j_common_ptr info, int level)
{
    // Warnings that leave part of the picture undecoded make it unreadable; the others
    // (stray bytes, unusual markers) leave a whole picture.
    if (level >= 0)
        return;
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE: {
        Errors &errors = *reinterpret_cast<Errors *>(info->err);
        // The first loss is the cause; the losses after it follow from it.
        if (!errors.dataLost)
            KeepMessage(info);
        errors.dataLost = true;
        break;
    }
    default:
        break;
    }
}

void Quiet(j_common_ptr) {}

// Why libjpeg gave a read up: memory it could not have, a limit it keeps, or the data.
GraphicsStatus FailureStatus(const jpeg_error_mgr &errors)
{
    switch (errors.msg_code) {
    case JERR_OUT_OF_MEMORY:
        return GraphicsStatus::OutOfMemory;
    case JERR_NO_BACKING_STORE: // more than MaxJpegMemory asked for
        return GraphicsStatus::PictureTooLarge;
    default:
        return GraphicsStatus::CorruptPicture;
    }
}

void KeepScanLimit(Errors &errors)
{
    std::snprintf(errors.why, sizeof errors.why, "more than %d scans", MaxScans);
}

void LimitScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= MaxScans)
        return;
    auto *errors = reinterpret_cast<Errors *>(info->err);
    KeepScanLimit(*errors);
    std::longjmp(errors->jump, 1);
}

// The smallest of 1/8, 1/4 and 1/2 that leaves at least twice the wanted
// size, for the area-averaging shrink that follows; else the whole size. The
// 3-, 5-, 6- and 7-point IDCTs in between cost up to 1 dB against a full
// decode shrunk, on photos.
int ScaleNumerator(const QSize &stored, const QSize &wanted)
{
    for (int m : {1, 2, 4}) {
        const qint64 w = (qint64(stored.width()) * m + 7) / 8;
        const qint64 h = (qint64(stored.height()) * m + 7) / 8;
        if (w >= 2 * qint64(wanted.width()) && h >= 2 * qint64(wanted.height()))
            return m;
    }
    return 8;
}

// The bytes libjpeg holds for the coefficients of a picture in several scans:
// every component's blocks, in whole sampling units, 64 coefficients each.
qint64 CoefficientBytes(j_decompress_ptr info)
{
    qint64 bytes = 0;
    for (int c = 0; c < info->num_components; ++c) {
        const jpeg_component_info &component = info->comp_info[c];
        const qint64 h = qMax(1, component.h_samp_factor);
        const qint64 v = qMax(1, component.v_samp_factor);
        const qint64 columns = (qint64(component.width_in_blocks) + h - 1) / h * h;
        const qint64 rows = (qint64(component.height_in_blocks) + v - 1) / v * v;
        bytes += columns * rows * DCTSIZE2 * qint64(sizeof(JCOEF));
    }
    return bytes;
}

// Whether a progressive picture's scans so far give what an 1/8 decode
// reads: a block is one pixel there, its DC value, and the first DC scan gives
// it (chroma decoded at 2x2 by libjpeg, from its DC too).
bool HasDcValues(j_decompress_ptr info)
{
    if (!info->coef_bits)
        return false;
    for (int c = 0; c < info->num_components; ++c) {
        if (info->coef_bits[c][0] < 0)
            return false;
    }
    return true;
}

// The bytes of the file from where libjpeg stopped: those its source holds, then the file's.
class RestOfFile
{
public:
    RestOfFile(const jpeg_source_mgr &source, std::FILE *file)
        : at_(source.next_input_byte),
          end_(at_ + source.bytes_in_buffer),
          file_(file)
    {}

    bool Next(JOCTET &byte)
    {
        if (at_ == end_ && !Fill())
            return false;
        byte = *at_++;
        return true;
    }

    // Moves to the next 0xFF byte.
    bool FindMarkerByte()
    {
        for (;;) {
            if (at_ == end_ && !Fill())
                return false;
            const void *found = std::memchr(at_, 0xFF, std::size_t(end_ - at_));
            if (found) {
                at_ = static_cast<const JOCTET *>(found);
                return true;
            }
            at_ = end_;
        }
    }

    bool Skip(std::size_t bytes)
    {
        while (bytes > 0) {
            if (at_ == end_ && !Fill())
                return false;
            const std::size_t step = std::min(bytes, std::size_t(end_ - at_));
            at_ += step;
            bytes -= step;
        }
        return true;
    }

private:
    bool Fill()
    {
        const std::size_t read = std::fread(buffer_, 1, sizeof buffer_, file_);
        at_ = buffer_;
        end_ = buffer_ + read;
        return read > 0;
    }

    const JOCTET *at_;
    const JOCTET *end_;
    std::FILE *file_;
    JOCTET buffer_[65536];
};

bool HasSignature(jpeg_saved_marker_ptr marker, int code, const char *signature, std::size_t length)
{
    return marker->marker == code && marker->data_length > length && std::memcmp(marker->data, signature, length) == 0;
}

QByteArray Payload(jpeg_saved_marker_ptr marker, std::size_t signature)
{
    return QByteArray(reinterpret_cast<const char *>(marker->data + signature), int(marker->data_length - signature));
}

// The first EXIF and the first XMP segment, and every Photoshop segment joined, as the
// metadata copy reads them. A segment holds at most 65,533 bytes; the joined resources
// are kept up to MaxMetadataBlockBytes.
void CollectMetadata(jpeg_saved_marker_ptr markers, SourceMetadata &metadata)
{
    static const char exif[] = "Exif\0";                      // and the terminating zero
    static const char xmp[] = "http://ns.adobe.com/xap/1.0/"; // and the terminating zero
    static const char photoshop[] = "Photoshop 3.0";          // and the terminating zero
    static const char extendedXmp[] = "http://ns.adobe.com/xmp/extension/";
    bool photoshopTooLarge = false;
    bool extensionSeen = false;
    for (jpeg_saved_marker_ptr marker = markers; marker; marker = marker->next) {
        if (!extensionSeen && HasSignature(marker, JPEG_APP0 + 1, extendedXmp, sizeof extendedXmp)) {
            // The part of a packet too large for one segment; the main packet is read without it.
            metadata.dropped << QStringLiteral("XMP: its extension in further segments");
            extensionSeen = true;
        } else if (metadata.exif.isEmpty() && HasSignature(marker, JPEG_APP0 + 1, exif, sizeof exif)) {
            metadata.exif = Payload(marker, sizeof exif);
        } else if (metadata.xmp.isEmpty() && HasSignature(marker, JPEG_APP0 + 1, xmp, sizeof xmp)) {
            metadata.xmp = Payload(marker, sizeof xmp);
        } else if (!photoshopTooLarge && HasSignature(marker, JPEG_APP0 + 13, photoshop, sizeof photoshop)) {
            if (metadata.photoshop.size() + qint64(marker->data_length) > MaxMetadataBlockBytes) {
                metadata.dropped
                    << QStringLiteral("IPTC: Photoshop resources over %1 bytes").arg(MaxMetadataBlockBytes);
                metadata.photoshop.clear();
                photoshopTooLarge = true;
            } else {
                metadata.photoshop += Payload(marker, sizeof photoshop);
            }
        }
    }
}

// Whether the file goes on to its end-of-image marker from where libjpeg
// stopped reading: the markers left are skimmed, their segments skipped and
// their entropy-coded data only searched for the next marker, not decoded.
bool ReachesEnd(j_decompress_ptr info, std::FILE *file)
{
    if (jpeg_input_complete(info))
        return true;
    RestOfFile rest(*info->src, file);
    // A marker libjpeg has read but not yet handled comes first.
    int marker = info->unread_marker;
    for (;;) {
        if (marker == 0) {
            JOCTET byte = 0;
            if (!rest.FindMarkerByte() || !rest.Next(byte))
                return false;
            do {
                if (!rest.Next(byte))
                    return false;
            } while (byte == 0xFF);
            // A stuffed zero or a restart marker is part of the entropy-coded data.
            if (byte == 0 || (byte >= JPEG_RST0 && byte <= JPEG_RST0 + 7))
                continue;
            marker = byte;
        }
        if (marker == JPEG_EOI)
            return true;
        // A second start of image, which libjpeg refuses too.
        if (marker == 0xD8)
            return false;
        // Markers without a segment: restarts and TEM.
        if (marker == 0x01 || (marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7)) {
            marker = 0;
            continue;
        }
        JOCTET length[2];
        if (!rest.Next(length[0]) || !rest.Next(length[1]))
            return false;
        const int bytes = (length[0] << 8) | length[1];
        if (bytes < 2 || !rest.Skip(std::size_t(bytes - 2)))
            return false;
        marker = 0;
    }
}
}

struct JpegDecoder::State
{
    jpeg_decompress_struct info;
    Errors errors;
    jpeg_progress_mgr progress;
    bool created = false;
    ColorProfile profile;
    ScaledCoefficients store;
    // Released after libjpeg has freed the coefficients: the decoder dies after its State's owner.
    std::optional<WholePictureMemory> coefficients;
};

JpegDecoder::JpegDecoder(FilePointer file, Coefficients coefficients)
    : file_(std::move(file)),
      coefficients_(coefficients),
      state_(std::make_unique<State>())
{
    std::memset(&state_->info, 0, sizeof state_->info);
    std::memset(&state_->progress, 0, sizeof state_->progress);
    state_->info.err = jpeg_std_error(&state_->errors.manager);
    state_->errors.manager.error_exit = ExitOnError;
    state_->errors.manager.emit_message = Warn;
    state_->errors.manager.output_message = Quiet;
    state_->errors.dataLost = false;
    state_->errors.why[0] = '\0';
    state_->progress.progress_monitor = LimitScans;
}

JpegDecoder::~JpegDecoder()
{
    if (state_->created)
        jpeg_destroy_decompress(&state_->info);
}

GraphicsStatus JpegDecoder::ReadHeader(PictureHeader &header)
{
    State &s = *state_;
    j_decompress_ptr info = &s.info;
    if (setjmp(s.errors.jump))
        return Fail(FailureStatus(s.errors.manager), s.errors.Why());
    jpeg_create_decompress(info);
    s.created = true;
    info->progress = &s.progress;
    jpeg_stdio_src(info, file_.get());
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_save_markers(info, JPEG_APP0 + 13, 0xFFFF); // Photoshop's resources, IPTC among them
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK || s.errors.dataLost)
        return Fail(GraphicsStatus::CorruptPicture, s.errors.Why());

    header.stored = QSize(int(info->image_width), int(info->image_height));
    CollectMetadata(info->marker_list, header.metadata);
    if (!header.metadata.exif.isEmpty()) {
        header.orientation = ExifOrientation(reinterpret_cast<const unsigned char *>(header.metadata.exif.constData()),
                                             std::size_t(header.metadata.exif.size()));
    }
    JOCTET *icc = nullptr;
    unsigned int iccSize = 0;
    if (jpeg_read_icc_profile(info, &icc, &iccSize)) {
        s.profile = ColorProfile::FromIcc(icc, iccSize);
        std::free(icc);
    }
    return GraphicsStatus::Ok;
}

GraphicsStatus JpegDecoder::Decode(PixelRows &rows)
{
    State &s = *state_;
    j_decompress_ptr info = &s.info;
    if (!s.created)
        return GraphicsStatus::CorruptPicture;
    if (setjmp(s.errors.jump))
        return Fail(FailureStatus(s.errors.manager), s.errors.Why());

    const QSize stored(int(info->image_width), int(info->image_height));
    info->scale_num = unsigned(ScaleNumerator(stored, rows.Wanted()));
    info->scale_denom = 8;
    info->dct_method = JDCT_ISLOW;
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    info->mem->max_memory_to_use = MaxJpegMemory;
    // A picture in several scans, progressive or a scan per component, is held whole as
    // coefficients before any row comes out: allocated as decoding starts, and only as far as
    // the output scale reads them.
    if (jpeg_has_multiple_scans(info)) {
        if (!IsBitmapSizeAllowed(stored.width(), stored.height()) || CoefficientBytes(info) > MaxJpegMemory) {
            return Fail(GraphicsStatus::PictureTooLarge,
                        QStringLiteral("%1 x %2 in several scans, too large to be held whole")
                            .arg(stored.width())
                            .arg(stored.height()));
        }
        if (coefficients_ == Coefficients::AsRead) {
            jpeg_calc_output_dimensions(info);
            s.coefficients.emplace(ScaledCoefficients::Bytes(info));
            s.store.Install(info);
        } else {
            s.coefficients.emplace(CoefficientBytes(info));
        }
    }
    // At 1/8 a progressive picture is decoded only up to its DC values; the other scales decode nearly all.
    info->buffered_image = info->progressive_mode && info->scale_num == 1;

    jpeg_start_decompress(info);
    if (info->buffered_image) {
        for (;;) {
            const int event = jpeg_consume_input(info);
            if (event == JPEG_REACHED_EOI || event == JPEG_SUSPENDED || info->input_scan_number > MaxScans)
                break;
            if (event == JPEG_SCAN_COMPLETED && HasDcValues(info))
                break;
        }
        if (info->input_scan_number > MaxScans) {
            KeepScanLimit(s.errors);
            return Fail(GraphicsStatus::CorruptPicture, s.errors.Why());
        }
        if (s.errors.dataLost || (!HasDcValues(info) && !jpeg_input_complete(info)))
            return Fail(GraphicsStatus::CorruptPicture, s.errors.Why());
        // The scans not decoded must still be there: a file is whole or unreadable at every size.
        if (!ReachesEnd(info, file_.get())) {
            return Fail(GraphicsStatus::CorruptPicture,
                        QStringLiteral("the scans left undecoded end before the end-of-image marker"));
        }
        jpeg_start_output(info, info->input_scan_number);
    }
    if (s.errors.dataLost)
        return Fail(GraphicsStatus::CorruptPicture, s.errors.Why());

    // Adobe's programs store CMYK inverted and mark their files with an APP14 marker.
    const RowFormat format = !cmyk                    ? RowFormat::Argb32
                             : info->saw_Adobe_marker ? RowFormat::InvertedCmyk8
                                                      : RowFormat::Cmyk8;
    const GraphicsStatus begun =
        rows.Begin(QSize(int(info->output_width), int(info->output_height)), format, s.profile);
    if (begun != GraphicsStatus::Ok)
        return begun;
    JSAMPARRAY row = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                info->output_width * JDIMENSION(info->output_components), 1);
    while (info->output_scanline < info->output_height) {
        if (jpeg_read_scanlines(info, row, 1) != 1)
            return Fail(GraphicsStatus::CorruptPicture, s.errors.Why());
        rows.AddRow(row[0]);
    }
    // Read on to the end-of-image marker; a file that ends before it loses its data (a warning).
    if (!info->buffered_image)
        jpeg_finish_decompress(info);
    return s.errors.dataLost ? Fail(GraphicsStatus::CorruptPicture, s.errors.Why()) : GraphicsStatus::Ok;
}
