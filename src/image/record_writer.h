#pragma once

namespace brenlo {

// The per-file action of the run: appends one record for the file at path to
// the image (and its lanes), or says why not. A record is written only when
// its body is complete; image_address always equals the start address plus
// the bytes written. Always returns 0, so the expansion goes on.
int write_record(const char* path);

}  // namespace brenlo
