/*
 * Thin wrappers that hand the whole unpacking to ziparchive::extractAll.
 */
#include "update/handover/extractzip.h"

namespace update {

bool EXTRACTZIP(const std::filesystem::path& archive, const std::filesystem::path& target) {
    return EXTRACTZIPDETAIL(archive, target).ok;
}

ziparchive::Extraction EXTRACTZIPDETAIL(const std::filesystem::path& archive,
                                        const std::filesystem::path& target) {
    return ziparchive::extractAll(archive, target);
}

} // namespace update
