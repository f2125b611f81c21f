// The ZIP reader of libarchive, in a file of its own so that only the
// programs that read ZIP link it (and the libraries it needs).
#include <archive.h>

#include "formats/archive_reader.h"

namespace zb::kit {

void SetZipSupport(int (*support)(struct archive*));

void EnableZipReader() { SetZipSupport(archive_read_support_format_zip_seekable); }

}  // namespace zb::kit
