// The readers of libarchive for the formats the kit only reads, in a file
// of their own so that only the programs that read them link them (and the
// compression libraries they need): the self-extractor does not.
#include <archive.h>

#include "formats/archive_reader.h"

namespace zb::kit {

void SetReadOnlySupport(void (*support)(struct archive*, unsigned));

namespace {

void Support(struct archive* a, unsigned formats) {
  if (formats & kTarFormat) archive_read_support_format_tar(a);
  if (formats & kCpioFormat) archive_read_support_format_cpio(a);
  if (formats & k7zFormat) archive_read_support_format_7zip(a);
  if (formats & kCabFormat) archive_read_support_format_cab(a);
  if (formats & kIsoFormat) archive_read_support_format_iso9660(a);
  if (formats & (kTarFormat | kCpioFormat)) {
    // The compressors of today's tar files, each by its library; none that
    // libarchive would run as an outside program.
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_lzma(a);
    archive_read_support_filter_lzip(a);
    archive_read_support_filter_zstd(a);
    archive_read_support_filter_lz4(a);
    archive_read_support_filter_compress(a);
  }
}

}  // namespace

void EnableReadOnlyFormats() { SetReadOnlySupport(Support); }

}  // namespace zb::kit
